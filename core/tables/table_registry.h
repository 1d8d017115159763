#pragma once
// TableRegistry: the table files found beside the program, the tables of the
// current language, the current table every drawn byte passes through, the
// frequency data, and the operations on them: loading a language, choosing a
// table, detecting a file's table and generating frequency data. It keeps the
// state the options window's character-table page and the main window's
// coding label show, and reports what changed to the view subscribers.
//
// The tables are owned here; the map of the current table stays at one address
// while it is current, and is what the Translation it is given holds, which
// is how the word scanner draws through it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/text_sample.h"
#include "common/view_change.h"
#include "engine/translation.h"
#include "tables/code_pages.h"
#include "tables/coding.h"
#include "tables/table_file.h"

namespace orv {

class MessageCatalogue;
class UserDialogs;
struct ReaderSettings;

// What the character-table controls show.
struct TableView {
  // LanguageCombo: one entry per table file, the selected one (-1: none), hint.
  std::vector<std::string> LanguageComboItems;
  int LanguageComboIndex = -1;
  std::string LanguageComboHint;
  // CodingList: one row per table, the selected row.
  std::vector<std::string> CodingListRows;
  int CodingListIndex = -1;
  // The main window's CodingLabel.
  std::string CodingLabel;
  // TableAutodetectCheck: enabled, and its hint. Its tick is DetectTable.
  bool TableAutodetectEnabled = true;
  std::string TableAutodetectHint = "Try to autodetect character table";
};

class TableRegistry {
 public:
  // translation and views may be left out (a registry on its own, in a tool
  // or a test): the registry then keeps its own.
  TableRegistry(ReaderSettings& settings, const MessageCatalogue& messages, UserDialogs& dialogs,
                std::string tableDir, Translation* translation = nullptr,
                ViewNotifier* views = nullptr);
  ~TableRegistry();
  TableRegistry(const TableRegistry&) = delete;
  TableRegistry& operator=(const TableRegistry&) = delete;

  // The folder of the table files (the program's folder).
  void setTableDirectory(std::string dir) { setTableDirectories({std::move(dir)}, {}); }
  const std::string& tableDirectory() const { return tableDir_; }
  // The folders the table files are looked up in, in order: a file found in
  // one hides a file of the same name in the later ones. userDir is where a
  // table file is copied to when frequency data are generated for it and no
  // folder holds a writable copy (none: the first folder's file is written).
  void setTableDirectories(std::vector<std::string> dirs, std::string userDir);
  // The pair used for languages whose file names none (default: the user's locale).
  void setLocaleCodePages(CodePagePair pages) { localePages_ = pages; }

  // --- Operations ---
  // Lists the *.data files of the table folder (sorted by name), reading
  // each for its language's name, and loads the last one listed.
  void ScanTableFiles();
  // Makes the tables of Language (or of the selected language entry) current.
  void LoadLanguage();
  // The tables of the table file at path, with its folder standing for the
  // program's (orvandelle-tool's --language): Language becomes its name.
  void LoadLanguageFile(const std::string& path);
  // Appends one file's tables; returns its LANGUAGE name (empty when none).
  std::string LoadTableFile(const std::string& fileName);
  // Selects the language entry whose table file is Language, if any.
  void SelectLanguageEntry();
  // LanguageCombo change: select entry index and load that language.
  void ChooseLanguageEntry(int index);
  // Table 0, then every table named name in turn: the last match wins.
  void SelectTableByName(const std::string& name);
  void SelectTable(int index);
  void SelectNextTable();
  unsigned char TranslateByte(unsigned char b) const { return current_ ? current_->entries[b] : b; }
  // The start-up steps after the settings and LoadLanguage: when Language is
  // empty, the first table file's tables are appended and it becomes Language;
  // the detection switch follows the tables; the first table, or the first
  // named DefaultCoding, becomes current; the language list selects entry 0
  // and then Language's entry.
  void FinishStartup();

  // Chooses the table of the file at path: the Unicode table for a text with
  // a byte-order mark or whose sample is UTF-8 with a multi-byte character;
  // otherwise by letter frequencies over the 8-bit tables. Without frequency
  // data it offers to generate them instead. With a sample of the text's
  // start (see ReaderCore::OpeningSample) the file is not read again.
  void DetectFileTable(const std::string& path, const TextSample* sample = nullptr);
  // Selects the Unicode table when the file at path starts with a byte-order
  // mark; true when it does.
  bool FollowByteOrderMark(const std::string& path, const TextSample* sample = nullptr);
  // DetectFileTable for a text held in memory (a book's text).
  void DetectTextTable(std::string_view text);
  // Selects the table that reads a text in this encoding ("utf-8",
  // "windows-1251", "koi8-r", ...): the Unicode table, the language's Windows
  // or OEM table of that code page, or a table of the language named as the
  // encoding. False, changing nothing, when the language has none.
  bool SelectTableForEncoding(const std::string& encoding);
  // Appends a FREQUENCY section made from a sample text to Language's file:
  // the first writable copy of it in the table folders, or a copy made in the
  // user's folder.
  void GenerateFrequencyInfo();
  // The table file made for the user's locale (LC_ALL, LC_MESSAGES, LANG):
  // the first one whose own Windows code page is the one of the locale's
  // language ("C" and "POSIX" are English). Empty when none is, or the
  // locale names no known language.
  std::string LocaleTableFile() const;
  // Language becomes LocaleTableFile(), or the last table file listed when
  // the locale has none (a first start, or a settings file that names no
  // language).
  void ChooseLocaleLanguage();
  // Where the table file of that name is read from.
  std::string TablePath(const std::string& fileName) const { return tablePath(fileName); }

  // --- State ---
  const std::vector<std::string>& tableFiles() const { return tableFiles_; }
  const std::vector<std::unique_ptr<TCoding>>& tables() const { return tables_; }
  const TCoding* current() const { return current_; }
  int currentIndex() const;
  const std::optional<TCoding>& frequency() const { return frequency_; }
  const TableView& view() const { return view_; }
  // The language's display name: its language entry, else its LANGUAGE name,
  // else the file name without ".data".
  const std::string& languageName() const { return languageName_; }
  CodePagePair codePages() const { return pages_; }
  // The keys of Unicode texts in the current language.
  const UnicodeKeyMap& unicodeKeys() const { return *unicodeKeys_; }
  // Drawn bytes as UTF-8, by the option Charset and the language's code pages.
  std::string ScreenText(std::string_view drawn);

 private:
  void changed(unsigned what) { views_->Changed(what); }
  void clearTables();
  void appendTable(std::unique_ptr<TCoding> table, std::string row);
  void setDetectSwitch(bool enabled);
  int entryOf(const std::string& fileName) const;
  std::string tablePath(const std::string& fileName) const;
  // The table file to append frequency data to; empty when none can be had.
  std::string writableTablePath(const std::string& fileName);
  int unicodeIndex() const;
  // The tables, frequency data and code pages of a table file read as
  // fileName; its language's name.
  std::string applyTableFile(const std::string& fileName, TableFileContents contents);
  // The contents of a table file: the ones read before while it is unchanged,
  // else read now (a file that cannot be read is told and gives null). One
  // with nothing to know it by again is parsed into once and not kept.
  const TableFileContents* tableFileContents(const std::string& fileName,
                                             std::optional<TableFileContents>& once);
  // The scan's look at one table file: its entry takes the file's language
  // name, and its Windows code page is noted.
  void listTableFile(const std::string& fileName);

  ReaderSettings& settings_;
  const MessageCatalogue& messages_;
  UserDialogs& dialogs_;
  std::string tableDir_;
  std::vector<std::string> tableDirs_;
  std::string userTableDir_;
  std::map<std::string, std::string> fileDirs_;  // table file -> the folder it was found in
  std::map<std::string, int> fileWindowsPages_;  // table file -> its [CODEPAGES] WINDOWS
  // Each table file as last read, by path, with the identity it had then: the
  // scan reads every file for its language's name, and the language loaded
  // after the settings takes its file from here while it is unchanged.
  struct ReadTableFile {
    FileIdentity identity;
    TableFileContents contents;
  };
  std::map<std::string, ReadTableFile> readFiles_;
  Translation ownTranslation_;
  ViewNotifier ownViews_;
  Translation* translation_;
  ViewNotifier* views_;
  CodePagePair localePages_;
  CodePagePair pages_;

  std::vector<std::string> tableFiles_;
  std::vector<std::unique_ptr<TCoding>> tables_;
  TCoding* current_ = nullptr;
  std::optional<TCoding> frequency_;
  TableView view_;
  std::string languageName_;
  ScreenTextDecoder decoder_;
  // At one address for the whole run, as the text source holds it.
  std::unique_ptr<UnicodeKeyMap> unicodeKeys_ = std::make_unique<UnicodeKeyMap>();
};

}  // namespace orv
