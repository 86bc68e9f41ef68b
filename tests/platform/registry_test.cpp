// The registry stand-in: keys exist only once created; values are binary
// blobs that survive in the hive file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "platform/Registry.h"

namespace fs = std::filesystem;

namespace {

// The first two tests open this key without creating it; the second creates it in a separate step
// beforehand.
const char kExplorer[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
const char kAutoRun[] = "NoDriveTypeAutoRun";

// Points GRASSVANE_CONFIG_DIR at a private folder for the length of a test, so the hive file,
// registry.txt, starts out absent and the user's own settings stay untouched.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("gv_registry_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is removed and not made again, so creating the first key has to make it. A test
    // that writes the hive by hand must create it itself.
    fs::remove_all(folder_);
    const char* old = std::getenv("GRASSVANE_CONFIG_DIR");
    had_old_ = old != nullptr;
    // Copied before setenv runs, since that call may invalidate the text getenv returned.
    if (old) old_ = old;
    ::setenv("GRASSVANE_CONFIG_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (had_old_)
      ::setenv("GRASSVANE_CONFIG_DIR", old_.c_str(), 1);
    else
      ::unsetenv("GRASSVANE_CONFIG_DIR");
    // The write fault outlives a test that stops early on a failed ASSERT, so it is switched off
    // here too.
    plat::SetReplaceWriteFault(-1);
    fs::remove_all(folder_);
  }
  fs::path folder_;
  std::string old_;
  // Tells a variable that was unset from one that was set but empty; the two are restored
  // differently.
  bool had_old_ = false;
};

TEST_F(RegistryTest, OpeningWithoutCreatingFindsNothingOnAFreshMachine) {
  plat::Registry reg;
  EXPECT_FALSE(reg.OpenKey(kExplorer, false));
  EXPECT_FALSE(reg.ValueExists(kAutoRun));
  // The 7 is a marker: the failed read must leave the caller's variable as it was.
  uint32_t v = 7;
  EXPECT_FALSE(reg.ReadBinaryData(kAutoRun, &v, 4));
  EXPECT_FALSE(reg.WriteBinaryData(kAutoRun, &v, 4)) << "no key open";
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(fs::exists(folder_ / "registry.txt")) << "looking must not write anything";
}

// The start-up and exit steps of the main program, against a key that exists.
TEST_F(RegistryTest, SavesSetsAndRestoresTheAutorunValue) {
  {
    // This object is gone before the steps begin, so the key they open must come from the stored
    // hive, existing but with no values.
    plat::Registry setup;
    ASSERT_TRUE(setup.OpenKey(kExplorer, true));
  }
  uint32_t saved = 149;
  {
    plat::Registry reg;
    ASSERT_TRUE(reg.OpenKey(kExplorer, false));
    EXPECT_FALSE(reg.ValueExists(kAutoRun));
    const uint32_t off = 255;
    ASSERT_TRUE(reg.WriteBinaryData(kAutoRun, &off, 4));
    reg.CloseKey();
    // The value was written, yet lookups need an open key, so it can't be seen through this object
    // any more.
    EXPECT_FALSE(reg.ValueExists(kAutoRun)) << "closed";
  }
  {
    plat::Registry reg;
    // Key and value names are given in lower case here: lookups ignore case, and a new object sees
    // what the previous one wrote.
    ASSERT_TRUE(reg.OpenKey("software\\microsoft\\windows\\currentversion\\policies\\explorer", false));
    uint32_t now = 0;
    ASSERT_TRUE(reg.ReadBinaryData("nodrivetypeautorun", &now, 4));
    EXPECT_EQ(now, 255u);
    ASSERT_TRUE(reg.WriteBinaryData(kAutoRun, &saved, 4));
  }
  plat::Registry reg;
  ASSERT_TRUE(reg.OpenKey(kExplorer, false));
  uint32_t restored = 0;
  ASSERT_TRUE(reg.ReadBinaryData(kAutoRun, &restored, 4));
  EXPECT_EQ(restored, 149u);
}

TEST_F(RegistryTest, ValuesAreExactBinaryBlobs) {
  plat::Registry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Grassvane\\Odd [name]=", true));
  // Zero, newline, '=', '[' and 0xff would break a plain text line, so they show that the hive
  // escapes or encodes its data. The key and value names carry such characters too.
  const uint8_t blob[] = {0, 1, 0x25, '\n', '=', '[', 0xff};
  ASSERT_TRUE(reg.WriteBinaryData("odd=name%\n[x]", blob, sizeof blob));
  ASSERT_TRUE(reg.WriteBinaryData("empty", nullptr, 0));

  // Opened while reg is still open, so a write must be visible at once and not wait for CloseKey.
  plat::Registry again;
  ASSERT_TRUE(again.OpenKey("Software\\Grassvane\\Odd [name]=", false));
  uint8_t back[sizeof blob] = {};
  ASSERT_TRUE(again.ReadBinaryData("odd=name%\n[x]", back, sizeof back));
  EXPECT_EQ(0, std::memcmp(back, blob, sizeof blob));
  uint8_t wrong[4];
  EXPECT_FALSE(again.ReadBinaryData("odd=name%\n[x]", wrong, sizeof wrong)) << "size must match";
  EXPECT_TRUE(again.ReadBinaryData("empty", nullptr, 0));
  EXPECT_FALSE(again.OpenKey("Software\\Grassvane", false)) << "a parent is not created with its child";
}

TEST_F(RegistryTest, KeysKeepTheirValuesApartAndSurviveAFailedWrite) {
  // Both objects stay open on one hive, so b's write must not drop what a stored, nor a's value of
  // the same name leak into B.
  plat::Registry a, b;
  ASSERT_TRUE(a.OpenKey("Software\\A", true));
  ASSERT_TRUE(b.OpenKey("Software\\B", true));
  const uint32_t one = 1, two = 2;
  ASSERT_TRUE(a.WriteBinaryData("v", &one, 4));
  ASSERT_TRUE(b.WriteBinaryData("v", &two, 4));
  plat::SetReplaceWriteFault(0);
  const uint32_t three = 3;
  EXPECT_FALSE(a.WriteBinaryData("v", &three, 4));
  plat::SetReplaceWriteFault(-1);
  uint32_t got = 0;
  ASSERT_TRUE(a.ReadBinaryData("v", &got, 4));
  // The refused write of 3 leaves the old 1 readable, in memory as well as on disk.
  EXPECT_EQ(got, 1u);
  ASSERT_TRUE(b.ReadBinaryData("v", &got, 4));
  EXPECT_EQ(got, 2u);
}

TEST_F(RegistryTest, AHandEditedHiveWithBadLinesStillReads) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "registry.txt")
      << "# comment\r\nstray=01\r\n[Software\\K]\r\ngood=0a0b\r\nbad=0g\r\n"
         "odd=abc\r\nnoequals\r\n[]\r\n";
  plat::Registry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\K", false));
  uint16_t good = 0;
  ASSERT_TRUE(reg.ReadBinaryData("good", &good, 2));
  // The hex pairs are bytes in order, 0a then 0b, which a little-endian machine reads as 0x0b0a.
  // The carriage returns at the line ends are not part of the value.
  EXPECT_EQ(good, 0x0b0a);
  // Bad lines are dropped one by one: "0g" has a non-hex digit, "abc" has an odd number of digits,
  // and "stray" comes before any key. The good value beside them survives.
  EXPECT_FALSE(reg.ValueExists("bad"));
  EXPECT_FALSE(reg.ValueExists("odd"));
  EXPECT_FALSE(reg.ValueExists("stray"));
}

}  // namespace
