/*
 * Keeps a language's character tables in a list, with one of them current, and points the drawing
 * code's Translation at that table's 256-byte map. A scan fills the list of table files. Loading a
 * language then clears the tables, appends those of its file, and adds three built-in ones made
 * from the code pages in force. Parsed files are remembered by path and file identity, so a load
 * after the scan can take its data from memory. Detection, encoding names and user choices end in
 * SelectTable, which moves the current pointer, the Translation and the view together. The scan
 * has to come first wherever a file is looked up by its list entry or its Windows code page.
 */
#include "tables/table_registry.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "common/file_locations.h"
#include "common/file_replace.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "common/text_mode.h"
#include "common/user_interface.h"
#include "common/view_change.h"
#include "localization/message_catalogue.h"
#include "tables/detection.h"
#include "tables/table_file.h"
#include "tables/unicode_detection.h"

namespace orv {

namespace {

constexpr std::string_view kDataSuffix = ".data";

// The size test comes first because compare throws when its start lies past the end, which the
// unsigned subtraction would cause for a short name. "english.data" gives "english", ".data" gives
// an empty string, and a name without the suffix comes back as it is.
std::string withoutDataSuffix(const std::string& fileName) {
  if (fileName.size() >= kDataSuffix.size() &&
      fileName.compare(fileName.size() - kDataSuffix.size(), kDataSuffix.size(), kDataSuffix) ==
          0) {
    return fileName.substr(0, fileName.size() - kDataSuffix.size());
  }
  return fileName;
}

}  // namespace

// The initializers depend on the declaration order in the class: tableDirs_ copies tableDir_, and
// pages_ copies localePages_, so the source of each must be declared before its copy. The fallback
// Translation and notifier are members, so their addresses last as long as the registry.
TableRegistry::TableRegistry(ReaderSettings& settings, const MessageCatalogue& messages,
                             UserDialogs& dialogs, std::string tableDir, Translation* translation,
                             ViewNotifier* views)
    : settings_(settings),
      messages_(messages),
      dialogs_(dialogs),
      tableDir_(std::move(tableDir)),
      tableDirs_{tableDir_},
      translation_(translation ? translation : &ownTranslation_),
      views_(views ? views : &ownViews_),
      localePages_(UserLocaleCodePages()),
      pages_(localePages_) {}

TableRegistry::~TableRegistry() = default;

// fileDirs_ is emptied because its folders belong to the old list. Until the next scan, tablePath
// looks for every name in the first folder. The listed files and the loaded tables are left as
// they are.
void TableRegistry::setTableDirectories(std::vector<std::string> dirs, std::string userDir) {
  tableDirs_ = std::move(dirs);
  tableDir_ = tableDirs_.empty() ? std::string() : tableDirs_.front();
  userTableDir_ = std::move(userDir);
  fileDirs_.clear();
}

// A name the scan has not recorded is taken to be in the first folder, so a language can be loaded
// without a scan. The path is only put together here, and the file need not exist.
std::string TableRegistry::tablePath(const std::string& fileName) const {
  const auto found = fileDirs_.find(fileName);
  const std::string& dir = found != fileDirs_.end() ? found->second : tableDir_;
  return (std::filesystem::path(dir) / fileName).string();
}

int TableRegistry::entryOf(const std::string& fileName) const {
  const auto it = std::find(tableFiles_.begin(), tableFiles_.end(), fileName);
  return it == tableFiles_.end() ? -1 : static_cast<int>(it - tableFiles_.begin());
}

// Tables are compared by address, not by name, so two tables with the same name are still told
// apart. The addresses hold while the list grows, because each table is a separate heap object.
int TableRegistry::currentIndex() const {
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    if (tables_[i].get() == current_) return static_cast<int>(i);
  }
  return -1;
}

void TableRegistry::ScanTableFiles() {
  std::vector<std::string> found;
  for (const std::string& dir : tableDirs_) {
    std::error_code ec;
    // With the error code passed in, a folder that is missing or cannot be read ends its loop
    // instead of throwing, and the scan goes on to the next folder.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // The emplace has to stay last in this condition: it records the folder only for a regular
      // file with the suffix. It fails for a name already recorded, which is how an earlier folder
      // hides a later one's file.
      if (name.size() >= kDataSuffix.size() &&
          name.compare(name.size() - kDataSuffix.size(), kDataSuffix.size(), kDataSuffix) == 0 &&
          it->is_regular_file(ec) && fileDirs_.emplace(name, dir).second) {
        found.push_back(name);
      }
    }
  }
  std::sort(found.begin(), found.end());
  for (const auto& name : found) {
    // Both lists grow in step, so an index into one is valid in the other; entryOf and
    // LoadLanguage rely on this. The item is the bare file name until the file's own language name
    // replaces it.
    tableFiles_.push_back(name);
    view_.LanguageComboItems.push_back(name.substr(0, name.size() - kDataSuffix.size()));
  }
  // Each file is read for its entry; only the last one's tables are made,
  // as loading each in turn leaves them.
  for (std::size_t i = 0; i < found.size(); ++i) {
    // LoadLanguage reads this setting for the last file, provided no language entry is selected; a
    // selected entry would take its place. After the loop the setting holds the last name in
    // sorted order.
    settings_.Language = found[i];
    if (i + 1 < found.size()) {
      listTableFile(found[i]);
    } else {
      LoadLanguage();
    }
  }
  view_.LanguageComboHint =
      messages_.Text(Msg::TotalLanguagesFound) + std::to_string(tableFiles_.size());
  changed(kViewLanguages);
}

// current_ and the Translation both point into the tables, so they are reset before the tables are
// destroyed. Rows and tables are cleared together to keep their indices equal.
void TableRegistry::clearTables() {
  current_ = nullptr;
  translation_->Set(nullptr);
  tables_.clear();
  view_.CodingListRows.clear();
  view_.CodingListIndex = -1;
}

void TableRegistry::appendTable(std::unique_ptr<TCoding> table, std::string row) {
  tables_.push_back(std::move(table));
  view_.CodingListRows.push_back(std::move(row));
}

// settings_.DetectTable is the check's tick, so this sets the tick as well as whether the control
// can be used, overwriting what the user had chosen.
void TableRegistry::setDetectSwitch(bool enabled) {
  view_.TableAutodetectEnabled = enabled;
  settings_.DetectTable = enabled;
  changed(kViewAutodetect);
}

// The steps depend on their order. The file's tables come first in the list, and its code pages
// must be known before the Windows table and the Unicode keys are built from them. The built-in
// tables are added even when the file cannot be read, so there is something to select. A selected
// language entry takes precedence over settings_.Language.
void TableRegistry::LoadLanguage() {
  const int selected = view_.LanguageComboIndex;
  if (selected >= 0 && static_cast<std::size_t>(selected) < tableFiles_.size()) {
    settings_.Language = tableFiles_[static_cast<std::size_t>(selected)];
  }
  clearTables();
  // applyTableFile replaces only the pages its file names, so without this reset a language that
  // names none would inherit those of the language loaded before it.
  pages_ = localePages_;
  const std::string& language = settings_.Language;
  const std::string name = LoadTableFile(language);
  const int entry = entryOf(language);
  if (entry >= 0) {
    auto& item = view_.LanguageComboItems[static_cast<std::size_t>(entry)];
    if (!name.empty() && item != name) {
      item = name;
      changed(kViewLanguages);
    }
    languageName_ = item;
  } else {
    languageName_ = name.empty() ? withoutDataSuffix(language) : name;
  }

  auto oem = std::make_unique<TCoding>();
  // The name carries the file name while the row shows the display name. DefaultCoding is compared
  // with the name, for instance "OEM codepage (english.data)", so a changed display name does not
  // break a stored choice. The Windows table below follows the same scheme.
  oem->name = "OEM codepage (" + language + ")";
  // An identity map: each byte is drawn as itself.
  for (int b = 0; b < 256; ++b)
    oem->entries[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  appendTable(std::move(oem), "OEM codepage (" + languageName_ + ")");

  auto windows = std::make_unique<TCoding>();
  windows->name = "Windows codepage (" + language + ")";
  BuildConversionTable(pages_.windows, pages_.oem, windows->entries);
  appendTable(std::move(windows), "Windows codepage (" + languageName_ + ")");

  // Unicode texts are matched against the delimiters by their bytes in the
  // language's Windows code page.
  BuildUnicodeKeyMap(pages_.windows, *unicodeKeys_);
  auto unicode = std::make_unique<TCoding>();
  unicode->name = kUnicodeTableName;
  unicode->unicode = true;
  for (int b = 0; b < 256; ++b)
    unicode->entries[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
  appendTable(std::move(unicode), kUnicodeTableName);

  setDetectSwitch(frequency_.has_value());

  // Loading the file left its last table selected. Table 0 is the fallback here, and the first
  // table named DefaultCoding replaces it; SelectTableByName differs in that its last match wins.
  SelectTable(0);
  for (std::size_t k = 0; k < tables_.size(); ++k) {
    if (tables_[k]->name == settings_.DefaultCoding) {
      SelectTable(static_cast<int>(k));
      break;
    }
  }
}

void TableRegistry::LoadLanguageFile(const std::string& path) {
  // The path is made absolute first because a bare file name has an empty parent path, which would
  // leave no folder to look in.
  const std::filesystem::path file = std::filesystem::absolute(path);
  setTableDirectories({file.parent_path().string()}, {});
  settings_.Language = file.filename().string();
  LoadLanguage();
}

void TableRegistry::listTableFile(const std::string& fileName) {
  // The list needs the file's language name and its Windows code page (the
  // locale's language is chosen by it); its tables are made when the
  // language is loaded.
  std::optional<TableFileContents> once;
  const TableFileContents* contents = tableFileContents(fileName, once);
  if (!contents) return;
  if (contents->frequency) {
    view_.TableAutodetectHint =
        messages_.Text(Msg::TryToDetectCharacterTable) + contents->frequency->name;
    changed(kViewAutodetect);
  }
  // Noted even for a file that names no page, which is stored as 0. LocaleTableFile searches these
  // numbers, so it can find only files that were listed or loaded before.
  fileWindowsPages_[fileName] = contents->codePages.windows;
  const int entry = entryOf(fileName);
  if (entry < 0) return;
  std::string& item = view_.LanguageComboItems[static_cast<std::size_t>(entry)];
  if (!contents->languageName.empty() && item != contents->languageName) {
    item = contents->languageName;
    changed(kViewLanguages);
  }
}

std::string TableRegistry::LoadTableFile(const std::string& fileName) {
  std::optional<TableFileContents> once;
  const TableFileContents* contents = tableFileContents(fileName, once);
  if (!contents) return {};
  // applyTableFile moves the tables out of its argument. Contents parsed for this one use can be
  // given away, but remembered ones are copied, or the next load of the same file would find them
  // emptied.
  return applyTableFile(fileName, once ? std::move(*once) : *contents);
}

// The result points either into once or into the readFiles_ entry, so the caller must keep once
// alive while using it. A remembered entry stays at its address until a later call finds the file
// changed and erases it.
const TableFileContents* TableRegistry::tableFileContents(const std::string& fileName,
                                                          std::optional<TableFileContents>& once) {
  // An empty Language names no file: nothing to read and nothing to report.
  if (fileName.empty() || fileName == kDataSuffix) return nullptr;
  // A folder, a pipe or a device by the name of a table file is refused
  // without being opened. A file read before and unchanged since is not
  // read again (looked at before it is read: a change while it is read
  // shows at the next look).
  const std::string path = tablePath(fileName);
  const std::optional<FileIdentity> identity = RegularFileIdentity(path);
  auto known = readFiles_.find(path);
  if (!identity || known == readFiles_.end() || known->second.identity != *identity) {
    // The stale entry must go before the new one is added, since emplace leaves an existing key's
    // value alone. If the read then fails, nothing old is kept for this path.
    if (known != readFiles_.end()) readFiles_.erase(known);
    const std::optional<std::string> data = ReadTextModeFile(path);
    if (!data) {
      dialogs_.ShowMessage(messages_.Text(Msg::OVError),
                           messages_.Text(Msg::CannotOpenDataFile) + fileName);
      return nullptr;
    }
    if (!identity) {
      // Nothing to know it by again: used this once.
      once = ParseTableData(*data);
      return &*once;
    }
    known = readFiles_.emplace(path, ReadTableFile{*identity, ParseTableData(*data)}).first;
  }
  return &known->second.contents;
}

// Appends to whatever tables are already there; clearing them is the caller's business. The
// frequency data, by contrast, are replaced, so a file without a FREQUENCY section leaves none.
std::string TableRegistry::applyTableFile(const std::string& fileName, TableFileContents contents) {
  frequency_.reset();
  for (auto& table : contents.tables) {
    // The name is copied out first because the next line moves the whole table, its name included.
    std::string row = table.name;
    appendTable(std::make_unique<TCoding>(std::move(table)), std::move(row));
    SelectTable(static_cast<int>(tables_.size()) - 1);
  }
  if (contents.frequency) {
    frequency_ = std::move(contents.frequency);
    view_.TableAutodetectHint = messages_.Text(Msg::TryToDetectCharacterTable) + frequency_->name;
    changed(kViewAutodetect);
  }
  fileWindowsPages_[fileName] = contents.codePages.windows;
  // A page of 0 means the file names none, and the pair set before stays. A file may replace just
  // one of the two.
  if (contents.codePages.oem) pages_.oem = contents.codePages.oem;
  if (contents.codePages.windows) pages_.windows = contents.codePages.windows;
  changed(kViewTables);
  return contents.languageName;
}

void TableRegistry::SelectLanguageEntry() {
  const int entry = entryOf(settings_.Language);
  if (entry < 0) return;
  view_.LanguageComboIndex = entry;
  changed(kViewLanguages);
}

void TableRegistry::ChooseLanguageEntry(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= tableFiles_.size()) return;
  // The index is set before loading because LoadLanguage takes the language from it.
  view_.LanguageComboIndex = index;
  changed(kViewLanguages);
  LoadLanguage();
}

void TableRegistry::SelectTableByName(const std::string& name) {
  SelectTable(0);
  for (std::size_t k = 0; k < tables_.size(); ++k) {
    if (tables_[k]->name == name) SelectTable(static_cast<int>(k));
  }
}

// An index outside the list changes nothing. Callers count on this: detection passes on -1 when no
// table wins, and table 0 is asked for even when the list may be empty.
void TableRegistry::SelectTable(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= tables_.size()) return;
  current_ = tables_[static_cast<std::size_t>(index)].get();
  view_.CodingListIndex = index;
  view_.CodingLabel = current_->name;
  // The Translation receives the address of the map, not a table index, so the table must outlive
  // its selection. Key data go along only for the Unicode table; an 8-bit table passes null.
  translation_->Set(current_->entries.data(), current_->unicode ? unicodeKeys_.get() : nullptr);
  changed(kViewTables);
}

void TableRegistry::SelectNextTable() {
  // With no current table the index is -1, so the step lands on table 0. With five tables, index 4
  // becomes 5 and wraps to 0.
  int i = currentIndex() + 1;
  if (i >= static_cast<int>(tables_.size())) i = 0;
  SelectTable(i);
}

std::string TableRegistry::LocaleTableFile() const {
  const std::optional<CodePagePair> wanted = KnownCodePagesForLocale(UserLanguageLocale());
  if (!wanted) return {};
  for (const std::string& file : tableFiles_) {
    const auto page = fileWindowsPages_.find(file);
    if (page != fileWindowsPages_.end() && page->second == wanted->windows) return file;
  }
  return {};
}

void TableRegistry::ChooseLocaleLanguage() {
  std::string file = LocaleTableFile();
  // Straight after a scan, the last file is the one whose tables are already loaded.
  if (file.empty() && !tableFiles_.empty()) file = tableFiles_.back();
  if (!file.empty()) settings_.Language = std::move(file);
}

void TableRegistry::FinishStartup() {
  if (settings_.Language.empty() && !tableFiles_.empty()) {
    std::string file = LocaleTableFile();
    if (file.empty()) file = tableFiles_.front();
    // This appends the file's tables behind those already in the list, without the clearing and
    // the built-in tables of LoadLanguage. Selection is settled afterwards, as the file's last
    // table is current at this point.
    LoadTableFile(file);
    settings_.Language = file;
  }
  if (tables_.size() < 2 || !frequency_) setDetectSwitch(false);
  SelectTable(0);
  for (std::size_t k = 0; k < tables_.size(); ++k) {
    if (tables_[k]->name == settings_.DefaultCoding) {
      SelectTable(static_cast<int>(k));
      break;
    }
  }
  // Entry 0 is a default that stays when Language is not among the listed files; otherwise
  // SelectLanguageEntry replaces it at the end.
  if (!tableFiles_.empty()) view_.LanguageComboIndex = 0;
  changed(kViewLanguages);
  SelectLanguageEntry();
}

// The Unicode test runs first because it needs no frequency data. When a sample is given the path
// is not used, which lets DetectTextTable pass an empty one.
void TableRegistry::DetectFileTable(const std::string& path, const TextSample* sample) {
  const UnicodeSniff sniff = sample ? SniffUnicodeText(*sample) : SniffUnicodeText(path);
  if (unicodeIndex() >= 0 && sniff != UnicodeSniff::kNone) {
    SelectTable(unicodeIndex());
    return;
  }
  if (!frequency_) {
    // Whatever the answer, the current table stays, and no detection follows the generation within
    // this call.
    if (dialogs_.AskYesNo(messages_.Text(Msg::OVError), messages_.Text(Msg::NoFreqDistribution))) {
      GenerateFrequencyInfo();
    }
    return;
  }
  const int winner =
      sample ? DetectTableIndex(*sample, tables_, *frequency_, settings_.DetectionExactness)
             : DetectTableIndex(path, tables_, *frequency_, settings_.DetectionExactness);
  SelectTable(winner);
}

int TableRegistry::unicodeIndex() const {
  for (std::size_t k = 0; k < tables_.size(); ++k) {
    if (tables_[k]->unicode) return static_cast<int>(k);
  }
  return -1;
}

// Looks for the mark alone: text that merely resembles UTF-8 gives false and leaves the current
// table unchanged.
bool TableRegistry::FollowByteOrderMark(const std::string& path, const TextSample* sample) {
  const UnicodeSniff sniff = sample ? SniffUnicodeText(*sample) : SniffUnicodeText(path);
  if (sniff != UnicodeSniff::kByteOrderMark) return false;
  SelectTable(unicodeIndex());
  return true;
}

// The sample must satisfy both tests, so the larger size is taken. At exactness 0 the letter
// trials need a maximum of 254, and at 400 characters for each that makes 101600. A shorter text
// is taken in full, which the whole flag records.
void TableRegistry::DetectTextTable(std::string_view text) {
  // The text's start as a sample: all the detection looks at.
  const std::size_t n = std::max<std::size_t>(
      kUnicodeSampleSize + 1,
      static_cast<std::size_t>(DetectionSampleSize(settings_.DetectionExactness)));
  TextSample sample;
  sample.bytes = std::string(text.substr(0, n));
  sample.whole = sample.bytes.size() == text.size();
  DetectFileTable(std::string(), &sample);
}

namespace {
// Letters and digits only, in lower case: "KOI8-R" and "koi8_r" are one name.
std::string encodingKey(std::string_view name) {
  std::string key;
  for (const char c : name) {
    // The cast matters because isalnum and tolower are undefined for negative values, which a
    // plain char above 127 may have.
    if (std::isalnum(static_cast<unsigned char>(c)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}
}  // namespace

bool TableRegistry::SelectTableForEncoding(const std::string& encoding) {
  const std::string key = encodingKey(encoding);
  if (key.empty()) return false;
  if (key == "utf8" || key == "utf16") {
    if (unicodeIndex() < 0) return false;
    SelectTable(unicodeIndex());
    return true;
  }
  // A page number is taken only when nothing but digits follows the prefix: "windows-1251" has the
  // key "windows1251" and gives 1251, "cp866" gives 866, and "koi8-r" leaves 0, so it can match
  // only by name.
  int page = 0;
  for (const char* prefix : {"windows", "cp", "ibm"}) {
    const std::string p = prefix;
    if (key.rfind(p, 0) == 0 && key.size() > p.size() &&
        key.find_first_not_of("0123456789", p.size()) == std::string::npos) {
      page = std::atoi(key.c_str() + p.size());
    }
  }
  // The built-in 8-bit tables match by page number and the language's own tables by name, both
  // with the first match winning. After LoadLanguage the file's tables stand first, so one named
  // like the encoding is preferred to a built-in table for the same page.
  for (std::size_t k = 0; k < tables_.size(); ++k) {
    const std::string& name = tables_[k]->name;
    const bool windows = name.rfind("Windows codepage (", 0) == 0;
    const bool oem = name.rfind("OEM codepage (", 0) == 0;
    if ((page != 0 && windows && page == pages_.windows) ||
        (page != 0 && oem && page == pages_.oem) ||
        (!windows && !oem && !tables_[k]->unicode && encodingKey(name) == key)) {
      SelectTable(static_cast<int>(k));
      return true;
    }
  }
  return false;
}

// The section is appended to the language's file even when one exists, since a later FREQUENCY
// section replaces an earlier one on reading. frequency_ is not touched here; the new data come
// into use when the file is next loaded.
void TableRegistry::GenerateFrequencyInfo() {
  const std::string shortName = withoutDataSuffix(settings_.Language);
  if (frequency_ &&
      !dialogs_.AskYesNo(messages_.Text(Msg::OVWarning), messages_.Text(Msg::File) + shortName +
                                                             messages_.Text(Msg::AlreadyHasFreq))) {
    return;
  }
  const auto sample =
      dialogs_.ChooseFile("Select file in OEM codepage only", "Text files|*.txt|All files|*.*");
  if (!sample) return;
  std::string bytes;
  {
    int error = 0;
    std::FILE* in = OpenRegularFile(*sample, error);
    if (!in) {
      dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpenFile));
      return;
    }
    char buffer[1 << 14];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      bytes.append(buffer, n);
    std::fclose(in);
  }
  int error = 0;
  const std::string target = writableTablePath(settings_.Language);
  std::FILE* out = target.empty() ? nullptr : OpenRegularFileForAppend(target, error);
  if (!out) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpen) + shortName +
                                                           messages_.Text(Msg::DataFile));
    return;
  }
  const std::string section = FrequencySection(CountSample(bytes), settings_.Language);
  // Empty means the most frequent upper-half byte occurred fewer than 2540 times. Nothing has been
  // written to the file by then, so closing it is enough.
  if (section.empty()) {
    std::fclose(out);
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::TooSmall));
    return;
  }
  const bool written = std::fwrite(section.data(), 1, section.size(), out) == section.size();
  // fclose comes first so that it runs even after a short write. Its result counts too, because
  // buffered data may reach the disk only then and fail there.
  if (std::fclose(out) != 0 || !written) {
    dialogs_.ShowMessage(messages_.Text(Msg::OVError), messages_.Text(Msg::CannotOpen) + shortName +
                                                           messages_.Text(Msg::DataFile));
    return;
  }
  dialogs_.ShowMessage(messages_.Text(Msg::OVMessage), messages_.Text(Msg::InfoGenerationSuccess));
}

std::string TableRegistry::writableTablePath(const std::string& fileName) {
  if (fileName.empty()) return {};
  for (const std::string& dir : tableDirs_) {
    const std::string path = (std::filesystem::path(dir) / fileName).string();
    // A file whose mode forbids writing is left alone even where the user
    // could write it (root), as the settings file is.
    FileInfo info;
    if (RealFileSystem().Stat(path, info) == 0 && info.kind == FileInfo::kRegular &&
        (info.mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0) {
      return path;
    }
  }
  // An installed table file is not the user's to change: the data go into a
  // copy of it in the user's folder, which is found first from then on.
  if (userTableDir_.empty()) return tablePath(fileName);
  const std::optional<std::string> bytes = ReadRegularFile(tablePath(fileName));
  if (!bytes || MakeFolders(userTableDir_, 0700) != 0) return {};
  const std::string copy = (std::filesystem::path(userTableDir_) / fileName).string();
  if (!ReplaceFileAtomically(RealFileSystem(), copy, *bytes)) return {};
  // Points later lookups at the copy at once, without a new scan.
  fileDirs_[fileName] = userTableDir_;
  return copy;
}

std::string TableRegistry::ScreenText(std::string_view drawn) {
  // A Unicode text's words are their own characters in UTF-8 already; a word
  // drawn before the table changed is still shown as it was drawn.
  if (current_ && current_->unicode &&
      IsValidUtf8(reinterpret_cast<const unsigned char*>(drawn.data()), drawn.size())) {
    return std::string(drawn);
  }
  // Text under an 8-bit table comes here, as do bytes that are not valid UTF-8 under the Unicode
  // table. The code pages are those of the language loaded now, not those in force when the text
  // was drawn.
  return decoder_.Decode(drawn, settings_.Charset, pages_);
}

}  // namespace orv
