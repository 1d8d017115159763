// Writing the settings file: a fault at any step of the replace loses nothing
// on disk, leaves no temporary file and is said once; a symbolic link stays a
// link, the mode and the owner stay, a read-only file is left alone, and the
// temporaries of an interrupted save are cleared.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/reader_core.h"
#include "common/file_replace.h"
#include "settings/option_keys.h"
#include "support/faulty_file_system.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

using test::FaultyFileSystem;
using test::ReadAll;
using test::ScriptedDialogs;
using test::TempDir;
using Step = FaultyFileSystem::Step;
namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::uint32_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string saveFailure(const std::string& path, const std::string& reason) {
  return "Cannot save config file " + path + " (" + reason + ")";
}

// A ReaderCore that writes through the faulty file system.
struct Writer {
  explicit Writer(const std::string& dir) : core(dialogs, dir, &files) { core.InstallRules(); }
  // Changes an option, so that the next file differs from the last one.
  std::string changed(std::int32_t minLength) {
    core.ApplyOption(OptionKey::MinLength, minLength);
    return core.FormatSettings();
  }
  FaultyFileSystem files;
  ScriptedDialogs dialogs;
  ReaderCore core;
};

struct FaultCase {
  const char* name;
  Step step;
  int error;
  int atWrite;    // for a write fault: which write fails
  bool replaced;  // whether the new file is in place after the fault
};

const FaultCase kFaultCases[] = {
    {"create", Step::kCreate, EACCES, 1, false},  // the folder cannot be written
    {"first_write", Step::kWrite, ENOSPC, 1, false},
    {"later_write", Step::kWrite, ENOSPC, 3, false},  // the disk fills up half-way
    {"sync", Step::kSync, EIO, 1, false},
    {"close", Step::kClose, EIO, 1, false},
    {"rename", Step::kRename, EIO, 1, false},
    // After the rename the new file is complete; only its durability is in doubt.
    {"folder_sync", Step::kFolderSync, EIO, 1, true},
};

// A case prints as its name: the test's name stays the same from run to run.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class WriteFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WriteFault, LosesNothingLeavesNoTemporaryAndIsSaidOnce) {
  const FaultCase& c = GetParam();
  TempDir dir;
  Writer w(dir.path());
  w.files.maxWrite = 256;  // a save takes many writes
  ASSERT_TRUE(w.core.WriteSettingsFile());
  const std::string path = w.core.settingsPath();
  const std::string before = ReadAll(path);
  const std::string after = w.changed(9);
  ASSERT_NE(after, before);
  ASSERT_GT(after.size(), 3 * w.files.maxWrite);

  w.files.FailAt(c.step, c.error, c.atWrite);
  EXPECT_FALSE(w.core.WriteSettingsFile());
  if (c.step == Step::kWrite) {
    EXPECT_EQ(w.files.writes(), c.atWrite);
  }
  EXPECT_FALSE(w.core.WriteSettingsFile());
  EXPECT_EQ(ReadAll(path), c.replaced ? after : before);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ov.ini"});
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.dialogs.messages[0].caption, "Orvandelle :: Error");
  EXPECT_EQ(w.dialogs.messages[0].text, saveFailure(path, std::strerror(c.error)));

  // Once the fault is gone the next write goes through, silently.
  w.files.Clear();
  const std::string third = w.changed(5);
  EXPECT_TRUE(w.core.WriteSettingsFile());
  EXPECT_EQ(ReadAll(path), third);
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ov.ini"});
  EXPECT_EQ(w.dialogs.messages.size(), 1u);

  // A success ends the silence: the next failure is said again.
  w.files.FailAt(c.step, c.error, c.atWrite);
  EXPECT_FALSE(w.core.WriteSettingsFile());
  EXPECT_EQ(w.dialogs.messages.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Steps, WriteFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SettingsWrite, ANewFileHasTheUsualModeLessTheUmask) {
  TempDir dir;
  Writer w(dir.path());
  const mode_t old = ::umask(027);
  const bool written = static_cast<bool>(w.core.WriteSettingsFile());
  ::umask(old);
  ASSERT_TRUE(written);
  EXPECT_EQ(modeOf(w.core.settingsPath()), 0640u);
}

// Whatever mode the user gave the file, it keeps through every save.
TEST(SettingsWrite, TheModeOfTheFileStays) {
  for (const std::uint32_t mode : {0600u, 0640u, 0604u, 0660u, 0755u}) {
    TempDir dir;
    Writer w(dir.path());
    const std::string path = dir.write("ov.ini", "[OPTIONS]\r\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    const std::string after = w.changed(9);
    ASSERT_TRUE(w.core.WriteSettingsFile()) << std::oct << mode;
    EXPECT_EQ(ReadAll(path), after);
    EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
  }
}

TEST(SettingsWrite, TheOwnerOfTheFileStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  TempDir dir;
  Writer w(dir.path());
  const std::string path = dir.write("ov.ini", "[OPTIONS]\r\n");
  ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
  ASSERT_TRUE(w.core.WriteSettingsFile());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
}

struct LinkCase {
  const char* name;
  // Links made before the save, in order: where, and what they hold. "@"
  // stands for the test's folder.
  std::vector<std::pair<std::string, std::string>> links;
  bool targetExists;
};

const LinkCase kLinkCases[] = {
    {"relative", {{"base/ov.ini", "../real/ov.ini"}}, true},
    {"absolute", {{"base/ov.ini", "@/real/ov.ini"}}, true},
    {"chain", {{"base/ov.ini", "../mid/link.ini"}, {"mid/link.ini", "../real/ov.ini"}}, true},
    {"dangling", {{"base/ov.ini", "../real/ov.ini"}}, false},
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class LinkedSettings : public ::testing::TestWithParam<LinkCase> {};

// The link is the user's (a settings file kept in a dotfiles folder): it
// stays, and the file it points to is replaced in its own folder.
TEST_P(LinkedSettings, TheLinkStaysAndItsTargetIsReplaced) {
  const LinkCase& c = GetParam();
  TempDir dir;
  for (const char* sub : {"base", "mid", "real"}) fs::create_directory(dir.file(sub));
  const std::string real = dir.file("real/ov.ini");
  if (c.targetExists) {
    dir.write("real/ov.ini", "[OPTIONS]\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  }
  std::vector<std::string> contents;
  for (const auto& [where, what] : c.links) {
    std::string target = what;
    if (target.front() == '@') target = dir.path() + target.substr(1);
    fs::create_symlink(target, dir.file(where));
    contents.push_back(target);
  }
  Writer w(dir.file("base"));
  const std::string after = w.changed(9);
  ASSERT_TRUE(w.core.WriteSettingsFile());

  for (std::size_t i = 0; i < c.links.size(); ++i) {
    const std::string link = dir.file(c.links[i].first);
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link).string(), contents[i]);
  }
  EXPECT_EQ(ReadAll(real), after);
  if (c.targetExists) {
    EXPECT_EQ(modeOf(real), 0640u);
  }
  EXPECT_EQ(namesIn(dir.file("real")), std::vector<std::string>{"ov.ini"});
  EXPECT_EQ(namesIn(dir.file("base")), std::vector<std::string>{"ov.ini"});
  EXPECT_TRUE(w.dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSettings, ::testing::ValuesIn(kLinkCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(SettingsWrite, LinksThatLoopAreAFailureNotAHang) {
  TempDir dir;
  fs::create_symlink("b.ini", dir.file("a.ini"));
  fs::create_symlink("a.ini", dir.file("b.ini"));
  Writer w(dir.path());
  EXPECT_FALSE(w.core.WriteSettingsFile(dir.file("a.ini")));
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.dialogs.messages[0].text, saveFailure(dir.file("a.ini"), std::strerror(ELOOP)));
  EXPECT_TRUE(w.files.created.empty());
}

// A settings file without write permission was made read-only to keep it as
// it is: it is not replaced (though the folder would let the rename through,
// and root could write it anyway), and that is said once in the run.
TEST(SettingsWrite, AReadOnlyFileIsNotReplacedAndThatIsSaidOnce) {
  for (const std::uint32_t mode : {0444u, 0400u, 0440u, 0555u}) {
    TempDir dir;
    Writer w(dir.path());
    ASSERT_TRUE(w.core.WriteSettingsFile());
    const std::string path = w.core.settingsPath();
    const std::string before = ReadAll(path);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    struct stat was {};
    ASSERT_EQ(::stat(path.c_str(), &was), 0);
    const std::size_t created = w.files.created.size();

    const std::string after = w.changed(9);
    EXPECT_FALSE(w.core.WriteSettingsFile()) << std::oct << mode;
    EXPECT_FALSE(w.core.WriteSettingsFile());
    // Another file written in between does not make the read-only one said again.
    EXPECT_TRUE(w.core.WriteSettingsFile(dir.file("copy.ini")));
    EXPECT_FALSE(w.core.WriteSettingsFile());

    EXPECT_EQ(w.files.created.size(), created + 1);  // the copy's only
    struct stat now {};
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode & 07777, mode);
    EXPECT_EQ(ReadAll(path), before);
    ASSERT_EQ(w.dialogs.messages.size(), 1u) << std::oct << mode;
    EXPECT_EQ(w.dialogs.messages[0].text, saveFailure(path, "the file is read-only"));

    // Made writable again, it is written.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_TRUE(w.core.WriteSettingsFile());
    EXPECT_EQ(ReadAll(path), after);
  }
}

TEST(SettingsWrite, SomethingOtherThanAFileInTheWayIsAFailure) {
  TempDir dir;
  fs::create_directories(dir.file("ov.ini/inside"));
  Writer w(dir.path());
  EXPECT_FALSE(w.core.WriteSettingsFile());
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.dialogs.messages[0].text, saveFailure(w.core.settingsPath(), "not a regular file"));
  EXPECT_TRUE(w.files.created.empty());
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"ov.ini"});
}

// A save killed between making its temporary file and the rename leaves the
// temporary behind. The next save removes those old enough to be no other
// writer's, and nothing else.
TEST(SettingsWrite, TemporariesOfAnInterruptedSaveAreRemoved) {
  TempDir dir;
  Writer w(dir.path());
  constexpr std::int64_t kNow = 1'700'000'000;
  w.files.now = kNow;
  struct Left {
    const char* name;
    std::int64_t age;
    bool removed;
  };
  const Left left[] = {
      {"ov.ini.tmp-Ab12Cd", 3600, true},
      {"ov.ini.tmp-zzzzzz", kStaleTemporarySeconds, true},
      {"ov.ini.tmp-Young1", kStaleTemporarySeconds - 1, false},  // perhaps being written now
      {"ov.ini.tmp-Ab12Cde", 3600, false},                       // not a name the save makes
      {"ov.ini.tmp-Ab.2Cd", 3600, false},
      {"other.ini.tmp-Ab12Cd", 3600, false},
      {"ov.ini.tmp-", 3600, false},
  };
  std::vector<std::string> expected{"ov.ini", "ov.ini.tmp-Folder"};
  for (const Left& l : left) {
    const std::string path = dir.write(l.name, "half a settings fi");
    const timespec times[2] = {{kNow - l.age, 0}, {kNow - l.age, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    if (!l.removed) expected.push_back(l.name);
  }
  fs::create_directory(dir.file("ov.ini.tmp-Folder"));  // not a file: left alone
  std::sort(expected.begin(), expected.end());

  ASSERT_TRUE(w.core.WriteSettingsFile());
  EXPECT_EQ(namesIn(dir.path()), expected);
  EXPECT_TRUE(w.dialogs.messages.empty());
}

TEST(SettingsWrite, TemporaryFilesAreNamedAfterTheTarget) {
  TempDir dir;
  Writer w(dir.path());
  ASSERT_TRUE(w.core.WriteSettingsFile());
  ASSERT_EQ(w.files.created.size(), 1u);
  const std::string made = w.files.created[0];
  const std::string prefix = w.core.settingsPath() + ".tmp-";
  EXPECT_EQ(made.substr(0, prefix.size()), prefix);
  EXPECT_EQ(made.size(), prefix.size() + 6);
  EXPECT_FALSE(fs::exists(made));
}

}  // namespace
}  // namespace orv
