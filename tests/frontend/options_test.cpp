// The options file: its 228-byte layout read and written back, short and
// missing files, the safe write, and the match the options set up.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontend/Options.h"
#include "input/Control.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace {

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

TEST_F(OptionsTest, TheShippedFileReadsAsTheDesignLaysItOut) {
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
  OptionsState = {10, 4, {4, 1, 2, 3, 5, 2, 1, 7, 4, 1, 0, 0}};
  Keys1State = {6, 2, {'I', 'K', 'J', 'L', 'N', 'M', 0, 0, 0, 0, 0, 0}};
  JoystickState = {5, 1, {2, 3, 1, 4, 1, 0, 0, 0, 0, 0, 0, 0}};
  ControlsState.Cursor = 1;
  ReplayView = 6;
  ASSERT_TRUE(WriteOptions());
  EXPECT_EQ(folder.Get("sys/soccer.opt").size(), OptionsFileSize);
  const TMenuState options = OptionsState, keys = Keys1State;
  ResetOptions();
  ReplayView = 0;
  ASSERT_TRUE(ReadOptions());
  EXPECT_EQ(std::memcmp(&OptionsState, &options, sizeof options), 0);
  EXPECT_EQ(std::memcmp(&Keys1State, &keys, sizeof keys), 0);
  EXPECT_EQ(ControlsState.Cursor, 1);
  EXPECT_EQ(ReplayView, 6);
  const std::vector<uint8_t> bytes = folder.Get("sys/soccer.opt");
  EXPECT_EQ(bytes[92], 1) << "the teams record's constant";
  const TMatchOptions o = MatchOptionsFromSettings(0, 1);
  EXPECT_EQ(o.HalfLength, "Golden Goal");
  EXPECT_EQ(o.Skill, 4);
  EXPECT_TRUE(o.Joy1Alternative);
  EXPECT_FALSE(o.Joy2Alternative);
}

TEST_F(OptionsTest, AShortOrMissingFileLeavesWhatItDoesNotHold) {
  EXPECT_FALSE(ReadOptions()) << "no file";
  EXPECT_EQ(ControlsState.Choice[1], ctComputer) << "the defaults stay";
  // The main menu's record and half of the controls record.
  std::vector<uint8_t> bytes(48, 0);
  bytes[0] = 8;
  bytes[40] = 9;
  folder.Put("sys/soccer.opt", bytes.data(), bytes.size());
  ASSERT_TRUE(ReadOptions());
  EXPECT_EQ(MainMenuState.Count, 8);
  EXPECT_EQ(ControlsState.Choice[0], ctKeys1) << "a cut-off record keeps what it held";
}

TEST_F(OptionsTest, AFailedWriteLeavesTheOldFile) {
  std::vector<uint8_t> old(OptionsFileSize, 7);
  folder.Put("sys/soccer.opt", old.data(), old.size());
  // A folder where the new file would go beside it makes the write fail.
  std::filesystem::permissions(folder.path() / "sys",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool written = WriteOptions();
  std::filesystem::permissions(folder.path() / "sys", std::filesystem::perms::owner_all);
  if (written) GTEST_SKIP() << "the folder could still be written (running as root)";
  EXPECT_EQ(folder.Get("sys/soccer.opt"), old);
}

TEST_F(OptionsTest, ADamagedControllerLeavesTheSideToTheComputer) {
  ControlsState.Choice[0] = 0;
  ControlsState.Choice[1] = 77;
  const TMatchOptions o = MatchOptionsFromSettings(0, 1);
  EXPECT_EQ(o.HomeController, ctComputer);
  EXPECT_EQ(o.AwayController, ctComputer);
}

}  // namespace
