// Moving files to the user's trash: where the trash is, what it records, and
// that a failure leaves the file where it was.

#include "common/trash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// The lookup owns its copy of the map, so it stays valid after the caller's temporary is gone. An
// unset name gives nullopt, which differs from a variable set to an empty string.
EnvironmentLookup environmentOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

// The one-digit fields show that the deletion date is padded with zeros: 2024-03-05T07:08:09.
const DateTime kWhen{2024, 3, 5, 7, 8, 9};

TEST(Trash, TheHomeTrashFollowsTheDataFolder) {
  EXPECT_EQ(HomeTrashFolder(environmentOf({{"HOME", "/home/u"}})), "/home/u/.local/share/Trash");
  // The slash at the end of "/d/" must not be doubled in the result.
  EXPECT_EQ(HomeTrashFolder(environmentOf({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d/"}})),
            "/d/Trash");
  // A relative value is no XDG folder: never the working directory's.
  EXPECT_EQ(HomeTrashFolder(environmentOf({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "share"}})),
            "/home/u/.local/share/Trash");
}

TEST(Trash, FilesGoIntoAMissingTrashWithTheirRecords) {
  test::TempDir dir;
  // Not even the data folder exists yet.
  const std::string trash = dir.file("home/.local/share/Trash");
  const std::string first = dir.write("a/my book.txt", "one");
  const std::string second = dir.write("b/my book.txt", "two");
  const std::string third = dir.write("b/\xC3\xA9t\xC3\xA9%.txt", "three");
  // The order matters: the second file finds "my book.txt" taken by the first and is stored with
  // ".2" added.
  for (const std::string& f : {first, second, third}) ASSERT_TRUE(MoveToTrash(f, trash, kWhen));

  for (const std::string& f : {first, second, third}) EXPECT_FALSE(fs::exists(f)) << f;
  EXPECT_EQ(test::ReadAll(trash + "/files/my book.txt"), "one");
  // The same name again gets a name of its own.
  EXPECT_EQ(test::ReadAll(trash + "/files/my book.txt.2"), "two");
  EXPECT_EQ(test::ReadAll(trash + "/info/my book.txt.trashinfo"),
            "[Trash Info]\nPath=" + TrashInfoPath(first) + "\nDeletionDate=2024-03-05T07:08:09\n");
  // The record is named after the stored file, but its Path keeps the original name without ".2".
  // The expected text is spelled out here, so the escaping is not checked only against
  // TrashInfoPath itself.
  EXPECT_NE(test::ReadAll(trash + "/info/my book.txt.2.trashinfo")
                .find("Path=" + dir.path() + "/b/my%20book.txt\n"),
            std::string::npos);
  // Only the Path is escaped, byte by byte: the two bytes of the accented letter become %C3%A9 and
  // the percent sign %25. The record's own file name keeps the raw bytes.
  EXPECT_NE(test::ReadAll(trash + "/info/\xC3\xA9t\xC3\xA9%.txt.trashinfo")
                .find("/b/%C3%A9t%C3%A9%25.txt\n"),
            std::string::npos);
  // The trash is the user's alone.
  EXPECT_EQ(fs::status(trash).permissions() & fs::perms::others_all, fs::perms::none);
}

TEST(Trash, AFailureLeavesTheFileWhereItWas) {
  test::TempDir dir;
  const std::string file = dir.write("book.txt", "one");
  struct Case {
    const char* what;
    std::string path;
    std::string trash;
    const char* reason;
  };
  // With a regular file in the trash's place, no folder can be made beneath it, whatever rights
  // the user running the test has.
  dir.write("blocked/Trash", "a file where the trash should be");
  const std::vector<Case> cases = {
      {"no such file", dir.file("missing.txt"), dir.file("t1"), "No such file"},
      {"the trash cannot be made", file, dir.file("blocked/Trash"), "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = MoveToTrash(c.path, c.trash, kWhen);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message().find(c.reason), std::string::npos) << r.message();
    EXPECT_EQ(test::ReadAll(file), "one");
  }
  // A move that fails must not leave a record of a file that never reached the trash.
  EXPECT_FALSE(fs::exists(dir.file("t1/info/missing.txt.trashinfo")));
}

TEST(Trash, AFileOnAnotherFileSystemIsNotCopied) {
  test::TempDir dir;
  struct stat here {
  }, shm{};
  // The test needs two different devices, because a rename cannot cross from one file system to
  // another. Without them it is skipped.
  if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system at hand";
  }
  // This file lies outside the temporary folder, so the test removes it itself at the end. The
  // process id keeps runs at the same time apart.
  const std::string file = "/dev/shm/orv-trash-test-" + std::to_string(::getpid());
  { std::ofstream(file) << "one"; }
  const Result r = MoveToTrash(file, dir.file("Trash"), kWhen);
  EXPECT_FALSE(r);
  EXPECT_NE(r.message().find("another file system"), std::string::npos) << r.message();
  EXPECT_TRUE(fs::exists(file));
  // The info folder has been made by now, but it must hold no record of the refused move.
  EXPECT_TRUE(fs::is_empty(dir.file("Trash/info")));
  fs::remove(file);
}

}  // namespace
}  // namespace orv
