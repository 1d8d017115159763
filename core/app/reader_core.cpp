#include "app/reader_core.h"

#include "app/library_commands.h"

#include <charconv>
#include <filesystem>

#include "common/file_locations.h"
#include "common/file_replace.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "common/text_mode.h"
#include "common/user_interface.h"
#include "settings/option_table.h"
#include "settings/reading_history.h"
#include "sound/music.h"
#include "tables/table_registry.h"

namespace orv {

ReaderCore::ReaderCore(UserDialogs& dialogs, std::string baseDir, FileSystem* files)
    : settingsRecord_(std::make_unique<ReaderSettings>()),
      optionControlsRecord_(std::make_unique<OptionControls>()),
      settings(*settingsRecord_),
      rules(rules_),
      messages(messages_),
      optionControls(*optionControlsRecord_),
      translatedDialogs_(dialogs, localizer_),
      dialogs_(translatedDialogs_),
      files_(files ? files : &RealFileSystem()),
      baseDir_(std::move(baseDir)),
      settings_(*settingsRecord_),
      optionControls_(*optionControlsRecord_),
      localizer_(baseDir_ + "/orvandelle"),
      dateOrder_(UserDateOrder()) {
  session_ =
      std::make_unique<ReadingSession>(settings_, delimiters_, rules_, messages_, dialogs_, views_);
  tables_ = std::make_unique<TableRegistry>(settings_, messages_, dialogs_, baseDir_,
                                            &session_->translation(), &views_);
  FindOrAddCategory(library_, TLibrary::kHistoryName);
  history_ = std::make_unique<ReadingHistory>(library_, settings_, messages_, views_);
  libraryCommands_ = std::make_unique<LibraryCommands>(*this);
  localizer_.IniPath = settingsPath();
  // The start-up's parse of the settings file, when one runs, holds the
  // stored language: the file is not read a second time for it.
  localizer_.storedLocaleId = [](const std::string& path) { return PrefetchedLocaleId(path); };
  localizer_.localeChanged = [this](std::int32_t id) {
    keptLocale_ = id;
    keepLocaleSection();
  };
  music_ = std::make_unique<Music>(playlist_, settings_, messages_, dialogs_, views_);
  UseStepTimer(nullptr);
}

// Defined here, where LibraryCommands is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
ReaderCore::~ReaderCore() = default;

void ReaderCore::InstallRules() {
  InstallDefaultRules(rules_, messages_);
}

void ReaderCore::InstallDefaultDelimitersIfNone() {
  // A list that already has entries is kept as it is, and the exclusion tags are then left alone
  // too.
  if (delimiters_.empty()) InstallDefaultDelimiters(delimiters_, settings_.ExclusionTags);
}

// The rules hold the switches; these four settings are copies, brought level after a read.
void ReaderCore::mirrorRulesToSettings() {
  settings_.Hyphens = RuleEnabled(rules_, kHyphens);
  settings_.Underscores = RuleEnabled(rules_, kUnderscores);
  settings_.Emdashes = RuleEnabled(rules_, kEmdashes);
  settings_.HTMLTags = RuleEnabled(rules_, kHtmlTags);
}

TBook* ReaderCore::CurrentBook() const {
  return history_->CurrentBook();
}

void ReaderCore::SelectNextTable() {
  tables_->SelectNextTable();
}

void ReaderCore::SelectTableByName(const std::string& name) {
  tables_->SelectTableByName(name);
}

OptionTarget ReaderCore::optionTarget() {
  return {settings_, rules_, optionControls_, views_};
}

// The silent form: a failure is only returned, so a load can gather many into one message. The
// orv:: prefix is needed because the member functions hide the free one of the same name.
Result ReaderCore::applyOption(OptionKey key, std::string_view value) {
  OptionTarget target = optionTarget();
  Result r = orv::ApplyOption(target, key, value);
  // The slow-down check starts the slow-down over.
  if (r && key == OptionKey::SlowDown) session_->setSlowDownCounter(0);
  return r;
}

// The form for a single change by the user, which shows a rejected value at once.
Result ReaderCore::ApplyOption(OptionKey key, std::string_view value) {
  Result r = applyOption(key, value);
  if (!r) dialogs_.ShowMessage(messages_.Text(Msg::OVError), r.message());
  return r;
}

void ReaderCore::ApplyOption(OptionKey key, std::int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Only a text that is no number is refused.
  (void)ApplyOption(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void ReaderCore::SetSpeedScroll(std::int32_t position) {
  OptionTarget target = optionTarget();
  orv::SetSpeedScroll(target, position);
}

void ReaderCore::SetWindowGeometry(std::int32_t left, std::int32_t top, std::int32_t width,
                                   std::int32_t height) {
  settings_.MainLeft = left;
  settings_.MainTop = top;
  settings_.MainWidth = width;
  settings_.MainHeight = height;
}

std::string ReaderCore::settingsPath() const {
  return settingsPath_.empty() ? baseDir_ + "/ov.ini" : settingsPath_;
}

void ReaderCore::UseLocations(const FileLocations& where) {
  settingsPath_ = where.settingsFile;
  // The language choice is kept in the same file.
  localizer_.IniPath = settingsPath();
  tables_->setTableDirectories(where.dataDirs, where.userDataDir);
  localizer_.setLanguageFolders(where.dataDirs);
}

// The model refers to this object's own members, so it must not outlive the core, and whatever is
// read into it changes the live state directly.
SettingsModel ReaderCore::settingsModel() {
  return SettingsModel{
      settings_,
      rules_,
      delimiters_,
      library_,
      playlist_,
      [this](OptionKey key, std::string_view value) { return applyOption(key, value); },
      views_,
      otherSections_,
      messages_.Text(Msg::Created),
      dateOrder_};
}

SettingsReadResult ReaderCore::ReadSettingsFile(const std::string& path) {
  return readSettings(path,
                      [&](SettingsModel& model) { return orv::ReadSettingsFile(path, model); });
}

SettingsReadResult ReaderCore::ReadSettingsData(std::string data) {
  // The empty path marks data without a file, so no backup is promised or made.
  return readSettings(
      {}, [&](SettingsModel& model) { return orv::ReadSettingsData(std::move(data), model); });
}

SettingsReadResult ReaderCore::readSettings(
    const std::string& path, const std::function<SettingsReadResult(SettingsModel&)>& read) {
  const ViewNotifier::Batch batch(views_);
  SettingsModel model = settingsModel();
  SettingsReadResult r = read(model);
  if (r.status == SettingsReadResult::kMissing) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpenConfigFile));
  } else if (!r.whole()) {
    // What could not be read keeps its default; the file as it was stays
    // beside the next one written over it.
    std::string text =
        r.status == SettingsReadResult::kFieldTooLong
            ? "A field of the settings file is longer than " + std::to_string(kSettingsFieldLimit) +
                  " bytes; what follows it was not read."
        : r.status == SettingsReadResult::kCtrlZ
            ? std::string(
                  "The settings file holds a Ctrl-Z byte (0x1A), which ends its text; "
                  "what follows it was not read.")
            : r.error;
    if (r.rejected > 1) {
      text += "\n(" + std::to_string(r.rejected) + " values could not be read.)";
    }
    if (!path.empty() && backupOnSave_) {
      backupOf_ = path;
      backupRead_ = r;
      text += "\nThe file as it was read is kept as " + path + ".bak when the settings are saved.";
    }
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), text);
  }
  mirrorRulesToSettings();
  keepLocaleSection();
  return r;
}

Result ReaderCore::keepBackup(const std::string& path) {
  if (path != backupOf_) return Result::Ok();
  const std::optional<std::string> bytes = SettingsFileAsRead(path, backupRead_);
  if (!bytes) {
    // Gone since it was read: there is nothing left to lose by the write.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec) {
      backupOf_.clear();
      return Result::Ok();
    }
    return Result::Fail(path + " cannot be read");
  }
  const ReplaceResult r = ReplaceFileAtomically(*files_, path + ".bak", *bytes);
  // Not synced to the folder is still a copy on disk.
  if (!r && r.status != ReplaceResult::kNotDurable) return Result::Fail(r.reason);
  backupOf_.clear();
  return Result::Ok();
}

std::string ReaderCore::lastFile() const {
  // A start-up text not opened yet (its folder does not answer) stays the
  // last text, for the next start to try again.
  return startupText_ && session_->fileName().empty() ? *startupText_ : session_->fileName();
}

std::string ReaderCore::FormatSettings() const {
  const std::string table = CurrentTableName();
  const std::string last = lastFile();
  const LiveOptionValues live{last, table};
  auto& self = const_cast<ReaderCore&>(*this);  // the model's references are only read here
  return FormatSettingsFile(self.settingsModel(), live);
}

Result ReaderCore::WriteSettingsFile() {
  // A start-up text not opened yet (its folder does not answer) stays the
  // last text, for the next start to try again.
  settings_.LastFile =
      startupText_ && session_->fileName().empty() ? *startupText_ : session_->fileName();
  const std::string path = settingsPath();
  // The first save of a new user makes the folder; when that fails, the
  // write below says why.
  if (settings_.SaveOptions) MakeFolders(std::filesystem::path(path).parent_path().string(), 0700);
  return WriteSettingsFile(path);
}

Result ReaderCore::WriteSettingsFile(const std::string& path) {
  if (!settings_.SaveOptions) return Result::Ok();
  // A file not read whole is written over only once its copy stands beside
  // it; until then it stays as it is (each later save tries the copy again).
  if (const Result kept = keepBackup(path); !kept) {
    if (!backupFailureReported_) {
      backupFailureReported_ = true;
      dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                           messages_.Text(Msg::CannotSaveConfigFile) + path + " (" + path +
                               ".bak cannot be written: " + kept.message() +
                               "; the file is left as it is, and the settings are not saved)");
    }
    return kept;
  }
  const ReplaceResult r = ReplaceFileAtomically(*files_, path, FormatSettings());
  if (r) {
    writeFailureReported_ = false;
    return Result::Ok();
  }
  // A read-only file stays read-only for the run: saying so at every autosave
  // would only nag. Any other failure is said again after a write succeeded.
  const bool report = r.status == ReplaceResult::kReadOnly ? readOnlyReported_.insert(path).second
                                                           : !writeFailureReported_;
  if (r.status != ReplaceResult::kReadOnly) writeFailureReported_ = true;
  if (report) {
    const std::string text =
        messages_.Text(Msg::CannotSaveConfigFile) + path + " (" + r.reason + ")";
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), text);
  }
  return Result::Fail(r.reason);
}

std::string ReaderCore::CurrentTableName() const {
  const TCoding* table = tables_->current();
  return table ? table->name : settings_.DefaultCoding;
}

ReadingProgress ReaderCore::progress() const {
  return {session_->positionBar(), session_->readingTime(), optionControls_.SpeedScroll,
          CurrentTableName()};
}

void ReaderCore::setStatus(const std::string& text) {
  session_->labels().StatusLabel = text;
  views_.Changed(kViewStatus);
}

}  // namespace orv
