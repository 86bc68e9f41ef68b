// Game names resolved under the data folder, whole-file reads and writes,
// wildcard search.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder set as the data folder, and takes it away afterwards. Put and
// Get reach the disk directly, so that a test can prepare and check files without relying on the
// plat functions it tests. Those take game names, with backslashes and in any case, while Put, Get
// and root_ use real paths spelled as on disk. The data folder and the write fault are state of
// the whole process, which is why TearDown puts both back.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two runs of the test program at the same time apart, and the test name
    // does so for tests within one run.
    root_ = fs::temp_directory_path() / ("gv_files_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    plat::SetDataFolder(root_);
  }
  void TearDown() override {
    plat::SetDataFolder({});
    // A value of -1 switches the fault off. Without this, a test that stopped early would make
    // replace writes fail in the tests after it.
    plat::SetReplaceWriteFault(-1);
    fs::remove_all(root_);
  }
  // Makes the folders on the way, so a test can name a file in a folder that does not exist yet.
  // Binary mode writes the text byte for byte.
  void Put(const std::string& relative, const std::string& text) {
    const fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // A file that cannot be opened gives an empty string, the same as an empty file. Comparing with
  // text that is not empty therefore also proves that the file exists.
  std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path root_;
};

TEST_F(FilesTest, ResolvesGameNamesCaseInsensitivelyInsideTheDataFolder) {
  Put("gfx/title.gfx", "t");
  Put("Team Data/default.tdt", "d");
  Put("audio/Whistle1.WAV", "w");
  Put("tactics/DEFAULT.TAC", "x");
  fs::create_directories(root_ / "replays");

  // Either separator and any case is accepted, and the answer is spelled as on disk. Doubled
  // separators and a leading ".\" drop out. A name with ".." is refused even where it would lead
  // back inside, as in "gfx\..\gfx\title.gfx", and so are absolute names and drive letters.
  struct Case {
    const char* name;
    const char* expected;  // relative to the data folder; nullptr: nothing
  } cases[] = {
      {"gfx\\title.gfx", "gfx/title.gfx"},
      {"gfx/title.gfx", "gfx/title.gfx"},
      {"GFX\\Title.GFX", "gfx/title.gfx"},
      {"Team Data\\default.tdt", "Team Data/default.tdt"},
      {"team data/DEFAULT.tdt", "Team Data/default.tdt"},
      {"Audio\\whistle1.wav", "audio/Whistle1.WAV"},
      {"Tactics\\default.tac", "tactics/DEFAULT.TAC"},
      {"gfx\\\\title.gfx", "gfx/title.gfx"},  // doubled separator
      {".\\gfx\\title.gfx", "gfx/title.gfx"},
      {"replays\\", "replays"},
      {"gfx\\missing.gfx", nullptr},
      {"nofolder\\title.gfx", nullptr},
      {"gfx\\title.gfx\\more", nullptr},
      {"..\\etc\\passwd", nullptr},
      {"gfx\\..\\gfx\\title.gfx", nullptr},
      {"gfx/../../x", nullptr},
      {"\\gfx\\title.gfx", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\gfx\\title.gfx", nullptr},
      {"c:gfx\\title.gfx", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = plat::ResolveExisting(c.name);
    if (c.expected) {
      // Stops here on an empty result, because the next line dereferences it.
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, root_ / c.expected) << c.name;
    } else {
      EXPECT_FALSE(got.has_value()) << c.name << " -> " << (got ? got->string() : "");
    }
  }
}

TEST_F(FilesTest, PrefersTheExactCaseWhenSeveralCasesExist) {
  // The two names differ only in case, so this test needs a file system that keeps them apart. On
  // one that does not, the second Put would overwrite the first file.
  Put("Audio/a.wav", "upper");
  Put("audio/a.wav", "lower");
  EXPECT_EQ(*plat::ResolveExisting("Audio\\a.wav"), root_ / "Audio/a.wav");
  EXPECT_EQ(*plat::ResolveExisting("audio\\a.wav"), root_ / "audio/a.wav");
  // Neither exact: a fixed choice, whatever the listing order.
  EXPECT_EQ(*plat::ResolveExisting("AUDIO\\a.wav"), root_ / "Audio/a.wav");
}

TEST_F(FilesTest, WriteResolutionMatchesExistingFoldersAndKeepsTheNewRest) {
  Put("Team Data/default.tdt", "d");
  Put("sys/soccer.opt", "o");
  // Unlike ResolveExisting, this also answers for names that do not exist yet. The parts found on
  // disk take their spelling from there and the rest stays as asked: "team data\new.tdt" becomes
  // "Team Data/new.tdt", while "replays", which is missing, is kept as written.
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"team data\\new.tdt", "Team Data/new.tdt"},
      {"SYS\\SOCCER.OPT", "sys/soccer.opt"},  // an existing file is replaced, not doubled
      {"replays\\Highlight1.gvr", "replays/Highlight1.gvr"},
      {"gvdebug.txt", "gvdebug.txt"},
      {"..\\outside.txt", nullptr},
      {"/tmp/outside.txt", nullptr},
      {"sys\\..\\..\\outside.txt", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = plat::ResolveForWrite(c.name);
    if (c.expected) {
      ASSERT_TRUE(got.has_value()) << c.name;
      EXPECT_EQ(*got, root_ / c.expected) << c.name;
    } else {
      EXPECT_FALSE(got.has_value()) << c.name;
    }
  }
}

TEST_F(FilesTest, LinksLeadingOutOfTheDataFolderResolveToNothing) {
  // This folder stands beside root_ and its path begins with the whole text of root_. A check that
  // only compared the start of the two strings would take it for a folder inside.
  const fs::path outside = root_.string() + "_outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "s";
  Put("gfx/title.gfx", "t");
  fs::create_directory_symlink(outside, root_ / "out");
  fs::create_symlink(root_ / "gfx", root_ / "pictures");
  // The link's target does not exist, so there is nothing to read through it. Opening it for
  // appending would create the file outside the data folder, which the checks below rule out.
  fs::create_symlink(outside / "nothing-yet.txt", root_ / "dangling.txt");

  EXPECT_FALSE(plat::ResolveExisting("out\\secret.txt"));
  EXPECT_FALSE(plat::ResolveForWrite("out\\new.txt"));
  EXPECT_FALSE(plat::AppendFile("dangling.txt", "x", 1));
  EXPECT_FALSE(fs::exists(outside / "nothing-yet.txt"));
  EXPECT_TRUE(plat::FindFiles("out\\*.txt").empty());
  // A link that stays inside works like the folder it names.
  ASSERT_TRUE(plat::ResolveExisting("Pictures\\TITLE.gfx"));
  // One byte, the "t" written above, so the link was followed to the real file.
  EXPECT_EQ(plat::ReadWholeFile("pictures\\title.gfx")->size(), 1u);
  // Lies beside root_ and not in it, so TearDown would leave it behind.
  fs::remove_all(outside);
}

TEST_F(FilesTest, ReadsWholeFilesAndBoundedReads) {
  Put("sys/referee.dat", "0123456789");
  auto whole = plat::ReadWholeFile("SYS\\referee.dat");
  ASSERT_TRUE(whole);
  EXPECT_EQ(std::string(whole->begin(), whole->end()), "0123456789");

  char buf[16] = {};
  // The result is the number of bytes read, held down by the buffer or by the file, whichever is
  // smaller: 4 of 10 here, then 10 with room for 16. A failure is -1, which keeps it apart from an
  // empty file.
  EXPECT_EQ(plat::ReadFileBytes("sys\\referee.dat", buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(plat::ReadFileBytes("sys\\referee.dat", buf, sizeof buf), 10);
  EXPECT_EQ(plat::ReadFileBytes("sys\\missing.dat", buf, sizeof buf), -1);
  EXPECT_EQ(plat::ReadFileBytes("sys", buf, sizeof buf), -1);  // a folder is not a file
  EXPECT_FALSE(plat::ReadWholeFile("sys"));

  Put("empty.bin", "");
  // An empty file is a success with no bytes. Only a missing file or a folder gives no value, so
  // callers have to test the optional and not the size.
  auto empty = plat::ReadWholeFile("empty.bin");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  // Sizes without reading: files only.
  EXPECT_EQ(plat::GameFileSize("Sys\\REFEREE.dat"), 10u);
  EXPECT_EQ(plat::GameFileSize("empty.bin"), 0u);
  EXPECT_FALSE(plat::GameFileSize("sys"));
  EXPECT_FALSE(plat::GameFileSize("sys\\missing.dat"));
}

// Real paths (from the command line), read up to a limit: a huge file
// costs no more than the limit.
TEST_F(FilesTest, ReadsRealPathsUpToALimit) {
  Put("rec/match.gvm", "0123456789");
  const fs::path file = root_ / "rec/match.gvm";
  EXPECT_EQ(plat::ReadPath(file, 100),
            (std::vector<uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
  EXPECT_EQ(plat::ReadPath(file, 3), (std::vector<uint8_t>{'0', '1', '2'}));
  // A limit of 0 still gives a value, an empty one, so the caller can tell it from a file that
  // cannot be read.
  EXPECT_EQ(plat::ReadPath(file, 0), std::vector<uint8_t>{});
  EXPECT_FALSE(plat::ReadPath(root_ / "rec", 100)) << "a folder";
  EXPECT_FALSE(plat::ReadPath(root_ / "rec/missing.gvm", 100));
  // Sparse: takes no room on disk, and could never be read whole.
  fs::resize_file(file, uint64_t{1} << 40);
  const auto start = plat::ReadPath(file, 70000);
  ASSERT_TRUE(start);
  EXPECT_EQ(start->size(), 70000u);
  // Byte 9 is the last of the ten written at first. Everything after it comes from the enlarged
  // part, which reads as zeros.
  EXPECT_EQ((*start)[9], '9');
  EXPECT_EQ(start->back(), 0);
}

TEST_F(FilesTest, ReplaceWritingCreatesAndReplacesWithoutLeftovers) {
  Put("Team Data/default.tdt", "old team set");
  // The name differs in case from the file on disk. The new text has to land in that file and not
  // in a second one beside it, which the count at the end would show.
  ASSERT_TRUE(plat::WriteFileReplacing("team data\\DEFAULT.TDT", "new", 3));
  EXPECT_EQ(Get(root_ / "Team Data/default.tdt"), "new");
  ASSERT_TRUE(plat::WriteFileReplacing("replays\\new.bin", "abc", 3));  // folder made on demand
  EXPECT_EQ(Get(root_ / "replays/new.bin"), "abc");
  // With a length of 0 the data pointer may be null, and the result is an empty file.
  ASSERT_TRUE(plat::WriteFileReplacing("zero.bin", nullptr, 0));
  EXPECT_EQ(fs::file_size(root_ / "zero.bin"), 0u);
  size_t entries = 0;
  // The listing includes names that begin with a dot, so a temporary file left beside the real one
  // would be counted.
  for (auto& e : fs::directory_iterator(root_ / "Team Data")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u);
}

TEST_F(FilesTest, FailedReplaceWriteLeavesTheOldFileIntact) {
  Put("Team Data/default.tdt", "the old team set");
  // While the fault is set the write fails, and the old text must still be there in full. That
  // holds only if new text is put in a file of its own first and takes the old one's place when
  // complete.
  plat::SetReplaceWriteFault(4);
  EXPECT_FALSE(plat::WriteFileReplacing("Team Data\\default.tdt", "a new team set", 14));
  EXPECT_EQ(Get(root_ / "Team Data/default.tdt"), "the old team set");
  size_t entries = 0;
  for (auto& e : fs::directory_iterator(root_ / "Team Data")) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1u) << "the half-written file must be cleaned away";

  // The same call now succeeds, so it was the fault that stopped it and the failed try left
  // nothing in the way.
  plat::SetReplaceWriteFault(-1);
  EXPECT_TRUE(plat::WriteFileReplacing("Team Data\\default.tdt", "a new team set", 14));
  EXPECT_EQ(Get(root_ / "Team Data/default.tdt"), "a new team set");
}

// An interrupted save leaves ".NAME.part-" and six letters or digits beside
// the file; only plain files named exactly so are ours to remove.
TEST_F(FilesTest, ReplaceLeftoversAreRemovedAndNothingElse) {
  Put("Team Data/DEFAULT.TDT", "teams");
  Put("outside.txt", "not ours");
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".DEFAULT.TDT.part-a1B2c3", true},      {".DEFAULT.TDT.part-XXXXXX", true},
      {".DEFAULT.TDT.part-a1B2c", false},    // one short
      {".DEFAULT.TDT.part-a1B2c34", false},  // one long
      {".DEFAULT.TDT.part-a1B2c-", false},   // not what mkstemp writes
      {".DEFAULT.TDT.part-a1B2c3.bak", false}, {"DEFAULT.TDT.part-a1B2c3", false},
      {".default.tdt.part-a1B2c3", false},  // another file's (the name differs in case)
      {".OTHER.TDT.part-a1B2c3", false},
  };
  for (const auto& c : cases) Put(std::string("Team Data/") + c.name, "x");
  // The name matches exactly but the folder is another one, so only the folder of the file asked
  // for may be cleaned.
  Put("sys/.DEFAULT.TDT.part-a1B2c3", "another folder");
  // "folder" and "link01" are both six letters or digits, so these two names fit the pattern. Only
  // their kind, a folder and a link, keeps them from being removed.
  fs::create_directories(root_ / "Team Data/.DEFAULT.TDT.part-folder");
  fs::create_symlink(root_ / "outside.txt", root_ / "Team Data/.DEFAULT.TDT.part-link01");

  // Asked for in lower case, but the leftovers are compared with the name as it is on disk,
  // DEFAULT.TDT. That is why ".default.tdt.part-a1B2c3" stays.
  plat::RemoveReplaceLeftovers("team data\\default.tdt");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(root_ / "Team Data" / c.name), !c.removed) << c.name;
  EXPECT_EQ(Get(root_ / "Team Data/DEFAULT.TDT"), "teams");
  EXPECT_TRUE(fs::exists(root_ / "sys/.DEFAULT.TDT.part-a1B2c3"));
  EXPECT_TRUE(fs::is_directory(root_ / "Team Data/.DEFAULT.TDT.part-folder"));
  EXPECT_TRUE(fs::is_symlink(root_ / "Team Data/.DEFAULT.TDT.part-link01"));
  EXPECT_EQ(Get(root_ / "outside.txt"), "not ours");
  plat::RemoveReplaceLeftovers("..\\outside.txt");  // outside the data folder: nothing happens
  plat::RemoveReplaceLeftovers("missing folder\\file.bin");
}

TEST_F(FilesTest, ReplaceWriteKeepsTheOldFileWhenTheFolderCannotTakeANewFile) {
  // Root may write into a folder whatever its permissions say, so the failure could not be brought
  // about.
  if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
  Put("sys/soccer.opt", "old");
  // The folder can be listed and entered but takes no new files. The old file itself can still be
  // written, so a version that fell back to writing it in place would succeed and be caught here.
  fs::permissions(root_ / "sys", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(plat::WriteFileReplacing("sys\\soccer.opt", "new!", 4));
  // Given back before the check, and so that TearDown can delete what is in the folder.
  fs::permissions(root_ / "sys", fs::perms::owner_all);
  EXPECT_EQ(Get(root_ / "sys/soccer.opt"), "old");
}

TEST_F(FilesTest, AppendsAndDeletes) {
  ASSERT_TRUE(plat::AppendFile("gvdebug.txt", "one\r\n", 5));
  // Another spelling of the same name has to extend the file, not start a second one.
  ASSERT_TRUE(plat::AppendFile("GVDEBUG.TXT", "two\r\n", 5));
  EXPECT_EQ(Get(root_ / "gvdebug.txt"), "one\r\ntwo\r\n");

  EXPECT_TRUE(plat::DeleteGameFile("GvDebug.txt"));
  EXPECT_FALSE(fs::exists(root_ / "gvdebug.txt"));
  // The file is already gone, so a second delete reports failure.
  EXPECT_FALSE(plat::DeleteGameFile("gvdebug.txt"));
  fs::create_directories(root_ / "replays");
  // Folders are refused even when empty, as this one is.
  EXPECT_FALSE(plat::DeleteGameFile("replays"));
  EXPECT_TRUE(fs::exists(root_ / "replays"));
  EXPECT_FALSE(plat::DeleteGameFile("..\\whatever"));
}

TEST_F(FilesTest, FindsFilesByWildcardCaseInsensitively) {
  Put("tactics/DEFAULT.TAC", "");
  Put("tactics/433.TAC", "");
  Put("tactics/442.tac", "");
  Put("tactics/notes.txt", "");
  Put("tactics/old.tac.bak", "");
  fs::create_directories(root_ / "tactics/folder.tac");
  Put("replays/highlight1.gvr", "");
  Put("replays/Highlight22.GVR", "");
  Put("replays/lowlight.gvr", "");
  Put("replays/highlight.gvr.txt", "");

  // FindFiles promises no sorted order, so the results are sorted before comparing. Capitals come
  // before small letters in this order, which is why the lists below have "Highlight22.GVR" ahead
  // of "highlight1.gvr".
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  using V = std::vector<std::string>;
  // A pattern must cover the whole name, so "*.tac" leaves out "old.tac.bak", and "?" stands for
  // one character, so "4?2.tac" takes 442 but not 433. The folder "folder.tac" is never listed.
  // Results are bare file names without their folder, and a missing or outside folder gives an
  // empty list.
  struct Case {
    const char* pattern;
    V expected;
  } cases[] = {
      {"tactics\\*.tac", V{"433.TAC", "442.tac", "DEFAULT.TAC"}},
      {"Tactics/*.TAC", V{"433.TAC", "442.tac", "DEFAULT.TAC"}},
      {"tactics\\4?2.tac", V{"442.tac"}},
      {"tactics\\*.*", V{"433.TAC", "442.tac", "DEFAULT.TAC", "notes.txt", "old.tac.bak"}},
      {"replays\\highlight*.gvr", V{"Highlight22.GVR", "highlight1.gvr"}},
      {"replays\\*light*", V{"Highlight22.GVR", "highlight.gvr.txt", "highlight1.gvr", "lowlight.gvr"}},
      {"replays\\nothing*.gvr", V{}},
      {"missing\\*.tac", V{}},
      {"..\\*", V{}},
      {"/tmp/*", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(sorted(plat::FindFiles(c.pattern)), c.expected) << c.pattern;
}

TEST_F(FilesTest, FindFilesKeepsTheFileSystemOrder) {
  // The files are not made in alphabetical order, so a sorted result is less likely to match the
  // listing by chance.
  for (const char* n : {"b.tac", "a.tac", "c.tac", "e.tac", "d.tac"}) Put(std::string("tactics/") + n, "");
  std::vector<std::string> listed;
  // The expected order is whatever the file system reports, and neither side is sorted. Sorting
  // inside FindFiles would make this fail wherever the two orders differ.
  for (auto& e : fs::directory_iterator(root_ / "tactics")) listed.push_back(e.path().filename().string());
  EXPECT_EQ(plat::FindFiles("tactics\\*.tac"), listed);
}

TEST_F(FilesTest, DataFolderComesFromTheEnvironmentUnlessSet) {
  // SetUp has set a folder, and a set folder wins over the environment, so it has to be cleared
  // first.
  plat::SetDataFolder({});
  ::setenv("GRASSVANE_DATA", root_.c_str(), 1);
  EXPECT_EQ(plat::DataFolder(), root_);
  ::unsetenv("GRASSVANE_DATA");
  // With neither a set folder nor the variable, the folder of the running program is used.
  EXPECT_EQ(plat::DataFolder(), plat::ExecutableFolder());
  EXPECT_TRUE(fs::exists(plat::ExecutableFolder() / "grassvane_tests"));
  plat::SetDataFolder(root_);
  EXPECT_EQ(plat::DataFolder(), root_);
}

// An installed game: the player's folder first, the shipped data behind
// it, read but never written or deleted.
TEST_F(FilesTest, TheShippedDataStandsBehindThePlayersFolder) {
  const fs::path shipped = root_ / "shipped", mine = root_ / "mine";
  Put("shipped/Team Data/default.tdt", "shipped teams");
  Put("shipped/sys/soccer.opt", "shipped options");
  Put("shipped/tactics/433.tac", "a");
  Put("shipped/tactics/442.tac", "b");
  Put("shipped/gfx/title.gfx", "title");
  Put("mine/tactics/MINE.tac", "c");
  // Differs from the shipped 433.tac only in case, so the two have to count as one file name.
  Put("mine/tactics/433.TAC", "his own 433");
  // SetDataFolder drops the shipped folder, as the end of this test checks, so the shipped one has
  // to be set after it.
  plat::SetDataFolder(mine);
  plat::SetShippedDataFolder(shipped);
  EXPECT_EQ(plat::ShippedDataFolder(), shipped);

  EXPECT_EQ(plat::ResolveExisting("gfx\\TITLE.GFX"), shipped / "gfx/title.gfx") << "read from behind";
  EXPECT_EQ(plat::ResolveExisting("tactics\\433.tac"), mine / "tactics/433.TAC") << "his own comes first";
  EXPECT_FALSE(plat::ResolveExisting("gfx\\none.gfx"));
  std::vector<std::string> tactics = plat::FindFiles("tactics\\*.tac");
  std::sort(tactics.begin(), tactics.end());
  // Four files match in the two folders but only three names come back: the player's 433.TAC hides
  // the shipped 433.tac.
  EXPECT_EQ(tactics, (std::vector<std::string>{"433.TAC", "442.tac", "MINE.tac"})) << "one of each name";

  // First start: the player's copies made once, never over his own.
  EXPECT_TRUE(plat::CopyShippedFile("Team Data\\default.tdt"));
  EXPECT_EQ(Get(mine / "Team Data/default.tdt"), "shipped teams");
  ASSERT_TRUE(plat::WriteFileReplacing("Team Data\\default.tdt", "his teams", 9));
  // True although nothing is copied this time: the result says that the player has the file, and
  // his own text stays.
  EXPECT_TRUE(plat::CopyShippedFile("Team Data\\default.tdt"));
  EXPECT_EQ(Get(mine / "Team Data/default.tdt"), "his teams");
  EXPECT_FALSE(plat::CopyShippedFile("sys\\none.dat"));

  // Writes and deletes keep to his folder.
  ASSERT_TRUE(plat::WriteFileReplacing("sys\\soccer.opt", "his options", 11));
  EXPECT_EQ(Get(mine / "sys/soccer.opt"), "his options");
  EXPECT_EQ(Get(shipped / "sys/soccer.opt"), "shipped options");
  // Only the shipped folder has this file, so there is nothing of the player's to delete and the
  // call fails.
  EXPECT_FALSE(plat::DeleteGameFile("gfx\\title.gfx"));
  EXPECT_TRUE(fs::exists(shipped / "gfx/title.gfx"));
  // Removes the player's 433.TAC. The shipped file it was hiding is found again, so deleting does
  // not make the name disappear.
  EXPECT_TRUE(plat::DeleteGameFile("tactics\\433.tac"));
  EXPECT_EQ(plat::ResolveExisting("tactics\\433.tac"), shipped / "tactics/433.tac") << "the shipped one again";

  plat::SetDataFolder(root_);
  EXPECT_TRUE(plat::ShippedDataFolder().empty()) << "a folder of its own has nothing behind it";
}

TEST_F(FilesTest, ThePlayersFolderFollowsTheDesktopsRules) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  // Copied into a string, because the setenv below can make the pointer from getenv invalid.
  const std::string keep_xdg = old_xdg ? old_xdg : "";
  ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  EXPECT_EQ(plat::UserDataFolder(), root_ / "xdg" / "grassvane");
  ::setenv("XDG_DATA_HOME", "relative/not/used", 1);
  // The variable now holds a relative path, which is ignored, so the answer is built from HOME.
  // HOME may be unset where the tests run, and then this part is skipped.
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(plat::UserDataFolder(), fs::path(home) / ".local/share/grassvane");
  }
  // Puts the variable back as it was. One that was not set is removed again, since an empty value
  // is not the same as none.
  if (old_xdg)
    ::setenv("XDG_DATA_HOME", keep_xdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, ConfigFolderFollowsTheEnvironmentAndIsCreated) {
  const char* saved = std::getenv("GRASSVANE_CONFIG_DIR");
  const std::string keep = saved ? saved : "";
  ::setenv("GRASSVANE_CONFIG_DIR", (root_ / "cfg").c_str(), 1);
  // The game's own variable names the folder itself, while the desktop's variable further down
  // gets "grassvane" added to it. Asking for the folder is enough to create it.
  EXPECT_EQ(plat::ConfigFolder(), root_ / "cfg");
  EXPECT_TRUE(fs::is_directory(root_ / "cfg"));
  ::unsetenv("GRASSVANE_CONFIG_DIR");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string keep_xdg = xdg ? xdg : "";
  ::setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  EXPECT_EQ(plat::ConfigFolder(), root_ / "xdg/grassvane");
  if (xdg)
    ::setenv("XDG_CONFIG_HOME", keep_xdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  // Nothing to do when it was not set before, because it has already been unset above.
  if (saved) ::setenv("GRASSVANE_CONFIG_DIR", keep.c_str(), 1);
}

}  // namespace
