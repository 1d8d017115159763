// Only regular files are read: a named pipe, a folder, a device or a socket in
// the place of a settings file, a table file, a text, a frequency sample or a
// book of a folder being added is refused or skipped without being opened (a
// pipe would block whoever opens it for reading until someone writes).

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/reader_core.h"
#include "common/file_system.h"
#include "common/reader_settings.h"
#include "common/text_mode.h"
#include "engine/text_source.h"
#include "library/book_import.h"
#include "library/library.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"
#include "tables/table_registry.h"

namespace orv {
namespace {

using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
namespace fs = std::filesystem;

enum class Kind { kPipe, kFolder, kDevice, kSocket };

struct KindCase {
  const char* name;
  Kind kind;
  int error;  // what OpenRegularFile says
};

const KindCase kKinds[] = {
    {"pipe", Kind::kPipe, EINVAL},
    {"folder", Kind::kFolder, EISDIR},
    {"device", Kind::kDevice, EINVAL},  // a link to /dev/null
    {"socket", Kind::kSocket, EINVAL},
};

// A case prints as its name: the test's name stays the same from run to run.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

class NotARegularFile : public ::testing::TestWithParam<KindCase> {
 protected:
  ~NotARegularFile() override {
    if (socket_ >= 0) ::close(socket_);
  }

  // Puts something of the case's kind at the path.
  void make(const std::string& path) {
    switch (GetParam().kind) {
      case Kind::kPipe:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
      case Kind::kFolder:
        fs::create_directories(path);
        break;
      case Kind::kDevice:
        fs::create_symlink("/dev/null", path);
        break;
      case Kind::kSocket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        break;
      }
    }
  }
  // A pipe that a reader had opened, or still holds, would have a reader:
  // opening it for writing without waiting would then succeed.
  void expectNoReaderOf(const std::string& path) {
    if (GetParam().kind != Kind::kPipe) return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_LT(fd, 0);
    EXPECT_EQ(errno, ENXIO);
    if (fd >= 0) ::close(fd);
  }

  TempDir dir;
  ScriptedDialogs dialogs;

 private:
  int socket_ = -1;
};

TEST_P(NotARegularFile, IsNotOpenedForReading) {
  const std::string path = dir.file("thing.txt");
  make(path);
  int error = 0;
  EXPECT_EQ(OpenRegularFile(path, error), nullptr);
  EXPECT_EQ(error, GetParam().error);
  error = 0;
  EXPECT_FALSE(ReadTextModeFile(path, &error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(FileLength32(path), -1);
  expectNoReaderOf(path);
}

TEST_P(NotARegularFile, AsTheSettingsFileGetsTheOpenBox) {
  ReaderCore core(dialogs, dir.path());
  make(core.settingsPath());
  EXPECT_EQ(core.ReadSettingsFile(core.settingsPath()).status, SettingsReadResult::kMissing);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0],
            (ScriptedDialogs::Box{"Orvandelle :: Error", "Cannot open config file"}));
  expectNoReaderOf(core.settingsPath());
}

TEST_P(NotARegularFile, AsATableFileIsRefused) {
  ReaderSettings settings;
  MessageCatalogue messages;
  TableRegistry registry{settings, messages, dialogs, dir.path()};
  make(dir.file("odd.data"));
  EXPECT_EQ(registry.LoadTableFile("odd.data"), "");
  EXPECT_TRUE(registry.tables().empty());
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Cannot open data file: odd.data");
  expectNoReaderOf(dir.file("odd.data"));
}

TEST_P(NotARegularFile, AsAFrequencySampleOrTheTableToAppendToIsRefused) {
  ReaderSettings settings;
  MessageCatalogue messages;
  TableRegistry registry{settings, messages, dialogs, dir.path()};
  const std::string table =
      dir.write("lang.data", ReadAll(std::string(ORV_FIXTURES_DIR) + "/tables/two_tables.data"));
  settings.Language = "lang.data";
  registry.LoadLanguage();
  ASSERT_FALSE(registry.tables().empty());
  const std::string before = ReadAll(table);

  const std::string sample = dir.file("sample.txt");
  make(sample);
  dialogs.files = {sample};
  registry.GenerateFrequencyInfo();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, "Cannot open specified file");
  EXPECT_EQ(ReadAll(table), before);
  expectNoReaderOf(sample);

  // The table file itself replaced by such a thing after it was loaded.
  fs::remove(table);
  make(table);
  dialogs.files = {dir.write("enough.txt", std::string(3000, '\xB5'))};
  registry.GenerateFrequencyInfo();
  EXPECT_EQ(dialogs.messages.back().text, "Cannot open lang.data file");
}

TEST_P(NotARegularFile, AsATextIsNeitherOpenedNorShown) {
  const std::string path = dir.file("text.txt");
  make(path);
  TText text(&dialogs);
  text.open(path, 4096);
  EXPECT_FALSE(text.is_open());
  EXPECT_EQ(text.get(), TText::kEnd);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], (ScriptedDialogs::Box{TText::kErrorCaption, TText::kOpenError}));
  expectNoReaderOf(path);

  // Opening it as a text the user chose does nothing, as for a missing file.
  dialogs.messages.clear();
  ReaderCore core(dialogs, dir.path());
  EXPECT_FALSE(core.OpenText(path));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(core.CurrentBook(), nullptr);
}

TEST_P(NotARegularFile, InAFolderOfBooksIsSkipped) {
  TLibrary library;
  MessageCatalogue messages;
  FindOrAddCategory(library, TLibrary::kHistoryName);
  FindOrAddCategory(library, "Poems");
  const BookImport in{library, messages, 300, DateTime{}};
  dir.write("tree/a.txt", "x");
  make(dir.file("tree/b.txt"));
  EXPECT_EQ(AddDirectoryTree(in, dir.file("tree"), "Poems"), 1);
  ASSERT_EQ(FindCategory(library, "Poems")->books().size(), 1u);
  EXPECT_EQ(FindCategory(library, "Poems")->books()[0]->FileName, dir.file("tree/a.txt"));
  expectNoReaderOf(dir.file("tree/b.txt"));

  dir.write("lib/Prose/c.txt", "x");
  make(dir.file("lib/Prose/d.txt"));
  EXPECT_EQ(ImportDirectory(in, dir.file("lib")), 1);
  ASSERT_EQ(FindCategory(library, "Prose")->books().size(), 1u);
  EXPECT_EQ(FindCategory(library, "Prose")->books()[0]->FileName, dir.file("lib/Prose/c.txt"));
  expectNoReaderOf(dir.file("lib/Prose/d.txt"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile, ::testing::ValuesIn(kKinds),
                         [](const auto& p) { return std::string(p.param.name); });

// A regular file behind a link is read as the file it is.
TEST(RegularFile, BehindALinkIsRead) {
  TempDir dir;
  const std::string file = dir.write("real.txt", "one\r\ntwo");
  fs::create_symlink(file, dir.file("link.txt"));
  EXPECT_EQ(ReadTextModeFile(dir.file("link.txt")), std::optional<std::string>("one\ntwo"));
  ScriptedDialogs dialogs;
  TText text(&dialogs);
  text.open(dir.file("link.txt"), 2);
  ASSERT_TRUE(text.is_open());
  EXPECT_EQ(text.get(), 'o');
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace orv
