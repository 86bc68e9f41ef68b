// The options file: its 228-byte layout read and written back, short and
// missing files and values out of range, the safe write, and the match the
// options set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "data/TeamSet.h"
#include "frontend/Options.h"
#include "input/Control.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "tests/shell/TempFolder.h"

namespace {

// The options live in globals shared by the whole test program, so both ends of each test reset
// them, ReplayView included. Pointing the data folder at a temporary one makes sys/soccer.opt a
// private file that tests can cut, damage or lock.
class OptionsTest : public ::testing::Test {
 protected:
  TempFolder folder{"options"};
  void SetUp() override {
    plat::SetDataFolder(folder.path());
    ResetOptions();
    ReplayView = 0;
  }
  void TearDown() override {
    ResetOptions();
    ReplayView = 0;
    plat::SetDataFolder({});
  }
};

TEST_F(OptionsTest, TheShippedFileReadsAsLaidOut) {
  // Replaces the temporary folder from SetUp with the game's own. This test only reads, so the
  // shipped file stays as it is; a WriteOptions here would go to the real folder.
  plat::SetDataFolder(GV_GAME_DIR);
  ASSERT_TRUE(ReadOptions());
  EXPECT_EQ(MainMenuState.Count, 8);
  EXPECT_EQ(ControlsState.Choice[0], ctKeys1);
  EXPECT_EQ(ControlsState.Choice[1], ctComputer);
  EXPECT_EQ(OptionsState.Count, 10);
  EXPECT_EQ(OptionsState.Choice[opPitchType], 3);      // "Normal"
  EXPECT_EQ(OptionsState.Choice[opTargetFps], 2);      // "60"
  EXPECT_EQ(OptionsState.Choice[opReferee], 16);       // "Random"
  EXPECT_EQ(OptionsState.Choice[opComputerSkill], 1);  // "Low"
  EXPECT_EQ(Keys1State.Choice[0], 0x26);               // Up
  EXPECT_EQ(Keys2State.Choice[0], 'W');
  EXPECT_EQ(JoystickState.Count, 5);
  const TMatchOptions o = MatchOptionsFromSettings(3, 7);
  EXPECT_EQ(o.Home, 3);
  EXPECT_EQ(o.Away, 7);
  EXPECT_EQ(o.HomeController, ctKeys1);
  EXPECT_EQ(o.AwayController, ctComputer);
  EXPECT_EQ(o.Pitch, 3);
  EXPECT_EQ(o.Wind, 1);
  EXPECT_EQ(o.HalfLength, "01:00");
  EXPECT_EQ(o.Referee, 16);
  EXPECT_EQ(o.Skill, 1);
  EXPECT_FALSE(o.Joy1Alternative || o.Joy2Alternative);
}

TEST_F(OptionsTest, WrittenOptionsReadBackExactly) {
  // The initialisers run count, cursor, then twelve choices. Half Length is choice 4, so its 5
  // comes back below as "Golden Goal"; Computer Skill is choice 8, giving skill 4.
  OptionsState = {10, 4, {4, 1, 2, 3, 5, 2, 1, 7, 4, 1, 0, 0}};
  Keys1State = {6, 2, {'I', 'K', 'J', 'L', 'N', 'M', 0, 0, 0, 0, 0, 0}};
  JoystickState = {5, 1, {2, 3, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0}};
  ControlsState.Cursor = 1;
  ReplayView = 6;
  ASSERT_TRUE(WriteOptions());
  EXPECT_EQ(folder.Get("sys/soccer.opt").size(), OptionsFileSize);
  const TMenuState options = OptionsState, keys = Keys1State;
  // Without this reset the globals would still hold what was just written, and the comparisons
  // would pass even if the read did nothing.
  ResetOptions();
  ReplayView = 0;
  ASSERT_TRUE(ReadOptions());
  EXPECT_EQ(std::memcmp(&OptionsState, &options, sizeof options), 0);
  EXPECT_EQ(std::memcmp(&Keys1State, &keys, sizeof keys), 0);
  EXPECT_EQ(ControlsState.Cursor, 1);
  EXPECT_EQ(ReplayView, 6);
  const std::vector<uint8_t> bytes = folder.Get("sys/soccer.opt");
  // Records are 32 bytes each, so the teams record starts at 64 and its choices at 72; byte 92 is
  // the low byte of its choice 10.
  EXPECT_EQ(bytes[92], 1) << "the teams record's constant";
  const TMatchOptions o = MatchOptionsFromSettings(0, 1);
  EXPECT_EQ(o.HalfLength, "Golden Goal");
  EXPECT_EQ(o.Skill, 4);
  EXPECT_TRUE(o.Joy1Alternative);
  EXPECT_FALSE(o.Joy2Alternative);
}

// The bytes the game writes now.
std::vector<uint8_t> Written(const TempFolder& folder) {
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns a vector.
  EXPECT_TRUE(WriteOptions());
  return folder.Get("sys/soccer.opt");
}

std::vector<uint8_t> ShippedBytes() {
  uint8_t bytes[OptionsFileSize];
  EncodeOptions(ShippedOptions(), bytes);
  return {bytes, bytes + OptionsFileSize};
}

TEST_F(OptionsTest, AMissingOrShortFileGivesTheShippedOptionsWhole) {
  const std::vector<uint8_t> shipped = ShippedBytes();
  // 9999 is no length but the mark for a missing file. Size 0 still creates a file, an empty one,
  // and OptionsFileSize - 1 is one byte short of a full one.
  for (const size_t size : {size_t{0}, size_t{1}, size_t{48}, OptionsFileSize - 1, size_t{9999}}) {
    SCOPED_TRACE(size);
    // The previous round ended by writing a full options file, which the missing-file case would
    // otherwise find.
    std::filesystem::remove_all(folder.path() / "sys");
    if (size != 9999) {
      // A file cut off somewhere in a player's own choices.
      std::vector<uint8_t> cut(size, 3);
      folder.Put("sys/soccer.opt", cut.data(), cut.size());
    }
    ResetOptions();
    ReplayView = 5;
    // False reports that the file was not used, yet the globals must be filled by then, as the
    // checks below go straight to them.
    EXPECT_FALSE(ReadOptions());
    EXPECT_EQ(Keys1State.Choice[0], plat::VK_UP) << "a person can move";
    EXPECT_EQ(OptionsState.Choice[opSoundEffects], 1) << "sound on";
    // What "Quit" then writes is the shipped file, every byte of it.
    EXPECT_EQ(Written(folder), shipped);
  }
}

TEST_F(OptionsTest, ABadValueTakesItsShippedOneRowByRow) {
  // Saved so that 32 can be the first team number out of range whatever set is loaded. The checks
  // in this test are all non-fatal, so the restore at the end is reached; an ASSERT in between
  // could skip it.
  const int32_t teams = TeamCount;
  TeamCount = 32;
  // A player's own choices, every one in range and none the shipped one.
  ControlsState = {2, 1, {2, 3}};
  TeamsState = {2, 1, {3, 7}};
  OptionsState = {10, 4, {4, 1, 2, 3, 5, 2, 2, 7, 4, 1}};
  Keys1State = {6, 6, {'I', 'K', 'J', 'L', 'N', 'M'}};
  Keys2State = {6, 2, {'T', 'G', 'F', 'H', 'R', 'Y'}};
  JoystickState = {5, 3, {2, 3, 1, 4, 1}};
  MainMenuState = {8, 5, {}};
  ReplayView = 6;
  const std::vector<uint8_t> own = Written(folder);
  const std::vector<uint8_t> shipped = ShippedBytes();
  struct Case {
    const char* what;
    size_t at;      // a little-endian 16-bit value put here
    int32_t value;  // (32-bit at a 4-byte field's offset)
    // Half open, and wider than the changed value where two entries are judged together: a bad
    // away controller at 42 sends both controllers, 40 to 44, back. Offsets follow from the
    // record: Referee is choice 7 of the record at 96, so 96 + 8 + 2 * 7 = 118.
    size_t from, to;  // the bytes that go back to the shipped ones
  } cases[] = {
      {"main menu cursor past the last row", 4, 8, 4, 8},
      {"options row count", 96, 3, 96, 100},
      {"options cursor", 100, -1, 100, 104},
      {"home controller 0", 40, 0, 40, 44},
      {"away controller 6", 42, 6, 40, 44},
      {"both sides the same controller", 42, 2, 40, 44},
      {"home team past the team set", 72, 32, 72, 76},
      {"away team negative", 74, -1, 72, 76},
      {"both the same team", 74, 3, 72, 76},
      {"Pitch Mode without a text", 104, 1, 104, 106},
      {"Target FPS 3", 106, 3, 106, 108},
      {"Pitch Type 0", 108, 0, 108, 110},
      {"Wind 5", 110, 5, 110, 112},
      {"Half Length 6", 112, 6, 112, 114},
      {"Sound Effects 3", 114, 3, 114, 116},
      {"Crowd Effects -1", 116, -1, 116, 118},
      {"Referee 17", 118, 17, 118, 120},
      {"Computer Skill 5", 120, 5, 120, 122},
      {"Exit row 2", 122, 2, 122, 124},
      {"key set 1 Up no key", 136, 0, 136, 138},
      {"key set 1 Kick past 255", 144, 0x141, 144, 146},
      {"key set 1 Pass a match key (Esc)", 146, 0x1B, 146, 148},
      {"key set 1 Right the same as its Left", 142, 'J', 142, 144},
      {"key set 2 Down one of set 1's", 170, 'I', 170, 172},
      {"key set 2 cursor 7", 164, 7, 164, 168},
      {"joystick 1 buttons 3", 200, 3, 200, 202},
      {"joystick 1 rotation 5", 202, 5, 202, 204},
      {"joystick 2 buttons 0", 204, 0, 204, 206},
      {"joystick 2 rotation -4", 206, -4, 206, 208},
      {"joystick Exit row 0", 208, 0, 208, 210},
      {"replay view 10", 224, 10, 224, 228},
      {"replay view negative", 224, -1, 224, 228},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = own;
    // Four bytes are written only when the restored range is four long and starts at the value.
    // The cursor -1 at 100 fills 100 to 103 with 0xFF, while the away controller at 42 lies inside
    // its range and gets two bytes.
    const bool wide = c.to - c.from == 4 && c.at == c.from;
    for (size_t k = 0; k < (wide ? 4u : 2u); ++k) bytes[c.at + k] = static_cast<uint8_t>(c.value >> (8 * k));
    folder.Put("sys/soccer.opt", bytes.data(), bytes.size());
    ResetOptions();
    // A bad value in a file of full length is mended, not reported, so the read still succeeds.
    EXPECT_TRUE(ReadOptions());
    std::vector<uint8_t> expected = own;
    // Comparing the whole file shows both that the bad entry went back and that every other choice
    // of the player's survived.
    std::copy(shipped.begin() + c.from, shipped.begin() + c.to, expected.begin() + c.from);
    EXPECT_EQ(Written(folder), expected);
  }
  TeamCount = teams;
}

TEST_F(OptionsTest, AFailedWriteLeavesTheOldFile) {
  std::vector<uint8_t> old(OptionsFileSize, 7);
  folder.Put("sys/soccer.opt", old.data(), old.size());
  // A folder where the new file would go beside it makes the write fail.
  std::filesystem::permissions(folder.path() / "sys",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool written = WriteOptions();
  // Put back before the result is looked at, because GTEST_SKIP returns from the test and would
  // leave the folder locked.
  std::filesystem::permissions(folder.path() / "sys", std::filesystem::perms::owner_all);
  if (written) GTEST_SKIP() << "the folder could still be written (running as root)";
  EXPECT_EQ(folder.Get("sys/soccer.opt"), old);
}

TEST_F(OptionsTest, ADamagedControllerLeavesTheSideToTheComputer) {
  // Set directly in the globals, past the checks ReadOptions makes, so MatchOptionsFromSettings
  // has to catch them itself. Both sides may end up with the computer here, although a file naming
  // the same controller twice is refused.
  ControlsState.Choice[0] = 0;
  ControlsState.Choice[1] = 77;
  const TMatchOptions o = MatchOptionsFromSettings(0, 1);
  EXPECT_EQ(o.HomeController, ctComputer);
  EXPECT_EQ(o.AwayController, ctComputer);
}

}  // namespace
