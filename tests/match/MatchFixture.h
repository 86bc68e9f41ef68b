// A match layer with the shipped team set and tactics, a fresh world, and
// every screen, sound and frame end unplugged; the tests plug in recorders.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "match/Match.h"
#include "match/MatchParts.h"
#include "platform/Files.h"
#include "shell/Messages.h"
#include "shell/Random.h"
#include "sim/SimParts.h"
#include "sim/World.h"

// What the plugged-in parts were asked to do, in order.
inline std::vector<std::string>& PartCalls() {
  static std::vector<std::string> calls;
  return calls;
}

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();  // nothing here writes the shipped team set
    ResetTactics();
    ResetControls();
    ResetMatchWorld();
    ResetMatchState();
    ResetKeyState();
    MatchParts = TMatchParts{};
    SimParts = TSimParts{};
    PartCalls().clear();
    SeedRandom(11);
  }
  void TearDown() override {
    ResetMatchParts();
    SimParts = TSimParts{};
    ResetMatchState();
    ResetKeyState();
    plat::SetDataFolder({});
  }
  static void Press(uint8_t vk) { KeyState[vk] = 1; }
};
