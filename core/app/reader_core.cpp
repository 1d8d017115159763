#include "app/reader_core.h"

#include <charconv>

#include "common/user_interface.h"

namespace orv {

ReaderCore::ReaderCore(UserDialogs& dialogs, std::string baseDir)
    : dialogs_(dialogs), baseDir_(std::move(baseDir)) {
  session_ = std::make_unique<ReadingSession>(settings, delimiters, rules, messages, dialogs_, this);
  tables_ = std::make_unique<TableRegistry>(settings, messages, dialogs_, baseDir_, this);
  FindOrAddCategory(library, TLibrary::kHistoryName);
  history_ = std::make_unique<ReadingHistory>(library, settings, *session_, messages, *this);
}

ReaderCore::~ReaderCore() = default;


void ReaderCore::SetStatusText(const std::string& text) {
  session_->labels().StatusLabel = text;
  ViewChanged(kViewStatus);
}

void ReaderCore::InstallRules() { InstallDefaultRules(rules, messages); }

void ReaderCore::InstallDefaultDelimitersIfNone() {
  if (delimiters.empty()) InstallDefaultDelimiters(delimiters, settings.ExclusionTags);
}

void ReaderCore::MirrorRulesToSettings() {
  settings.Hyphens = RuleEnabled(rules, kHyphens);
  settings.Underscores = RuleEnabled(rules, kUnderscores);
  settings.Emdashes = RuleEnabled(rules, kEmdashes);
  settings.HTMLTags = RuleEnabled(rules, kHtmlTags);
}

Result ReaderCore::ApplyOption(OptionKey key, std::string_view value) {
  OptionTarget target{settings, rules, optionControls, *this};
  Result r = orv::ApplyOption(target, key, value);
  if (!r) dialogs_.ShowMessage(messages.Text(Msg::OVError), r.message());
  return r;
}

Result ReaderCore::ApplyOption(OptionKey key, std::int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return ApplyOption(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void ReaderCore::SetSpeedScroll(std::int32_t position) {
  OptionTarget target{settings, rules, optionControls, *this};
  orv::SetSpeedScroll(target, position);
}

std::string ReaderCore::settingsPath() const { return baseDir_ + "/ov.ini"; }

SettingsModel ReaderCore::settingsModel() {
  return SettingsModel{settings, rules, optionControls, *this, delimiters, library, playlist};
}

SettingsReadResult ReaderCore::ReadSettingsFile(const std::string& path) {
  SettingsModel model = settingsModel();
  SettingsReadResult r = orv::ReadSettingsFile(path, model);
  if (r.status == SettingsReadResult::kMissing) {
    dialogs_.ShowMessage(messages.Text(Msg::OVError), messages.Text(Msg::CannotOpenConfigFile));
  } else if (r.status == SettingsReadResult::kStopped) {
    dialogs_.ShowMessage(messages.Text(Msg::OVError), r.error);
  }
  MirrorRulesToSettings();
  return r;
}

std::string ReaderCore::FormatSettings() {
  SettingsLiveValues live{session_->fileName(), CurrentTableName()};
  return FormatSettingsFile(settingsModel(), live);
}

Result ReaderCore::WriteSettingsFile(const std::string& path) {
  if (!settings.SaveOptions) return Result::Ok();
  Result r = ReplaceFileAtomically(path, FormatSettings());
  if (r) {
    writeFailureReported_ = false;
  } else if (!writeFailureReported_) {
    writeFailureReported_ = true;
    const std::string text =
        messages.Text(Msg::CannotSaveConfigFile) + path + " (" + r.message() + ")";
    dialogs_.ShowMessage(messages.Text(Msg::OVError), text);
  }
  return r;
}

// Before any table is loaded (the tool's resave, a test) the name read from
// the settings file stands, so it survives a write.
std::string ReaderCore::CurrentTableName() {
  const TCoding* table = tables_->current();
  return table ? table->name : settings.DefaultCoding;
}

void ReaderCore::SelectTableByName(const std::string& name) { tables_->SelectTableByName(name); }

void ReaderCore::DetectFileTable(const std::string& path) { tables_->DetectFileTable(path); }

}  // namespace orv
