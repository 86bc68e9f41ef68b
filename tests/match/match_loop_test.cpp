// The match clock, possession and territory, the in-match keys and the
// replay keys, and the loop's handling of tactics requests across the
// change of ends.
#include <algorithm>
#include <cstring>

#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Controls.h"
#include "platform/Automation.h"
#include "platform/InputInjection.h"
#include "match/MatchInput.h"
#include "platform/Win.h"
#include "sim/MatchClock.h"
#include "sim/Phases.h"
#include "sim/PlayerControl.h"
#include "sim/SimEvents.h"
#include "tests/match/MatchFixture.h"

namespace {

// Starts each test in open play with the ball on the halfway line, where the clock runs and time
// up can end the half. A test for any other state changes those globals itself.
class MatchClockTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    Ball.Y = HalfwayY;
    // A whole second to go: the next 59 ticks leave the text alone and the 60th changes it.
    ClockTick = 60;
  }
  // Sixty ticks are one whole cycle of ClockTick, so calls can follow one another without drifting
  // off the second.
  void Second() {
    for (int i = 0; i < 60; ++i) TickMatchClock();
  }
};

// The cases make a borrow run through each digit: "01.00" takes one from the minutes, "10.00"
// carries that on into the tens, and "00.10" borrows within the seconds. Both separators, dot and
// colon, must come through untouched.
TEST_F(MatchClockTest, CountsDownDigitByDigit) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"01.00", "00.59"}, {"10.00", "09.59"}, {"00.10", "00.09"}, {"01.01", "01.00"},
               {"20:00", "19:59"}, {"00:01", "00:00"}, {"59.30", "59.29"}};
  for (const Case& c : cases) {
    // Six bytes are the five characters and the closing null that EXPECT_STREQ needs.
    std::memcpy(ClockText, c.from, 6);
    for (int i = 0; i < 59; ++i) TickMatchClock();
    EXPECT_STREQ(ClockText, c.from) << "a second is 60 frames";
    TickMatchClock();
    EXPECT_STREQ(ClockText, c.to) << c.from;
    EXPECT_EQ(GamePhase, gpOpenPlay);
  }
}

// The bound is strict and the same on both sides of halfway: 614399 away ends the half, 614400
// away lets play go on. HalfNumber 0 leads to half time and 1 to full time.
TEST_F(MatchClockTest, TimeUpEndsTheHalfOnlyNearTheHalfwayLine) {
  struct Case {
    int32_t y;
    uint8_t half;
    uint8_t phase;
  } cases[] = {{HalfwayY + 614399, 0, gpHalfTime},
               {HalfwayY - 614399, 1, gpFullTime},
               {HalfwayY + 614400, 0, gpOpenPlay},
               {HalfwayY - 614400, 1, gpOpenPlay}};
  for (const Case& c : cases) {
    // The case before may have ended the half, and the clock stands still outside open play.
    GamePhase = gpOpenPlay;
    HalfNumber = c.half;
    Ball.Y = c.y;
    std::memcpy(ClockText, "00:00", 6);
    Second();
    EXPECT_EQ(GamePhase, c.phase) << c.y;
    EXPECT_STREQ(ClockText, "00:00") << "the clock stays at zero, separator kept";
  }
  // Still open: the test comes back every second of open play.
  Ball.Y = HalfwayY;
  // The last case left the second half in open play at 00:00 with a second just used up. Moving
  // the ball to halfway therefore has no effect until the 60th tick, when time up is tested again.
  for (int i = 0; i < 59; ++i) TickMatchClock();
  EXPECT_EQ(GamePhase, gpOpenPlay);
  TickMatchClock();
  EXPECT_EQ(GamePhase, gpFullTime);
}

// With the clock at zero and the ball on halfway, an ordinary half would end at the first
// Second(). At 2-2 it must go on, and at 2-3 the next test of the clock ends the match.
TEST_F(MatchClockTest, GoldenGoalTimeEndsOnlyWhenTheScoresDiffer) {
  GoldenGoal = true;
  Ball.Y = HalfwayY;
  std::memcpy(ClockText, "00.00", 6);
  Score[0] = Score[1] = 2;
  Second();
  EXPECT_EQ(GamePhase, gpOpenPlay);
  Score[1] = 3;
  Second();
  EXPECT_EQ(GamePhase, gpFullTime);
}

TEST_F(MatchClockTest, NothingRunsOutsideOpenPlay) {
  for (uint8_t phase : {gpGoalKick, gpKeeperBall, gpFreeKick, gpPenalty, gpKickOff, gpCorner, gpThrowIn,
                        gpHalfTime, gpFullTime, gpWalkOn}) {
    GamePhase = phase;
    std::memcpy(ClockText, "01.00", 6);
    PossessionTime[0] = PossessionTime[1] = 3;
    Territory[0] = Territory[1] = Territory[2] = 2;
    // A distance of 1 is well within reach of the ball, so possession would be counted here if the
    // phase did not hold it back.
    NearestDist[0] = NearestDist[1] = 1;
    // Two seconds' worth of ticks, enough for the clock to have moved twice.
    for (int i = 0; i < 120; ++i) TickMatchClock();
    EXPECT_STREQ(ClockText, "01.00") << int(phase);
    EXPECT_EQ(PossessionTime[0] + PossessionTime[1], 6) << int(phase);
    EXPECT_EQ(Territory[0] + Territory[1] + Territory[2], 6) << int(phase);
  }
}

// Each pair of cases sits on either side of a bound. Possession goes to BallTeam while its nearest
// distance is below 14400. Territory goes to count 0 from Y 2075308 up, to count 1 from 1135956
// down, and to count 2 between them. A single tick per case adds at most one to each.
TEST_F(MatchClockTest, PossessionAndTerritoryCountTheirFrames) {
  std::memcpy(ClockText, "05.00", 6);
  struct Case {
    uint8_t team;
    int32_t nearest;
    int32_t y;
    int poss0, poss1, t0, t1, t2;
  } cases[] = {
      {0, 14399, 2075308, 1, 0, 1, 0, 0},
      {1, 14399, 2075307, 0, 1, 0, 0, 1},
      {1, 14400, 1135956, 0, 0, 0, 1, 0},
      {0, 14400, 1135957, 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    PossessionTime[0] = PossessionTime[1] = 0;
    Territory[0] = Territory[1] = Territory[2] = 0;
    BallTeam = c.team;
    NearestDist[c.team] = c.nearest;
    Ball.Y = c.y;
    TickMatchClock();
    EXPECT_EQ(PossessionTime[0], c.poss0) << c.nearest << " " << c.y;
    EXPECT_EQ(PossessionTime[1], c.poss1);
    EXPECT_EQ(Territory[0], c.t0) << c.y;
    EXPECT_EQ(Territory[1], c.t1) << c.y;
    EXPECT_EQ(Territory[2], c.t2) << c.y;
  }
}

// ---- Keys ----

std::vector<int32_t> ScreensOpened;

class MatchKeysTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    ScreensOpened.clear();
    shown.team_screen = [](int32_t slot, bool in_match, TTeam&, uint8_t&) {
      EXPECT_TRUE(in_match);
      ScreensOpened.push_back(slot);
    };
    shown.quit_menu = [] { QuitMatch = true; };
    Controls[0].ControllerType = ctKeys1;
    Controls[1].ControllerType = ctKeys2;
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    // The zoom limits depend on these three globals. Fixed values make the numbers in the zoom
    // tests hold, and TearDown puts the old ones back for whatever runs next.
    saved_width = ScreenWidth, saved_half_height = HalfHeight, saved_proj = ProjScale;
    ScreenWidth = 640;
    HalfHeight = 240;
    ProjScale = 711;
  }
  void TearDown() override {
    ScreenWidth = saved_width, HalfHeight = saved_half_height, ProjScale = saved_proj;
    MatchTest::TearDown();
  }
  int32_t saved_width = 0, saved_half_height = 0, saved_proj = 0;
};

// TacticsRequests holds one bit per slot: 1 for slot 0 and 2 for slot 1. A key flips its bit, so a
// request not yet served can be taken back.
TEST_F(MatchKeysTest, TacticsRequestsToggleAndSkipComputerSides) {
  Press(0x7A);
  HandleMatchKeys();
  EXPECT_EQ(TacticsRequests, 1);
  Press(0x7A);
  HandleMatchKeys();
  EXPECT_EQ(TacticsRequests, 0) << "a second press cancels";
  Press(0x7B);
  HandleMatchKeys();
  EXPECT_EQ(TacticsRequests, 2);
  Controls[0].ControllerType = ctComputer;
  Press(0x7A);
  HandleMatchKeys();
  EXPECT_EQ(TacticsRequests, 2) << "a computer side has no tactics screen";
}

// The key belongs to a side, the bit to a slot. In half 1 the sides have swapped slots, so F11
// sets bit 2 instead of 1; half 2 is back to the layout of half 0.
TEST_F(MatchKeysTest, TacticsKeysFollowTheSidesAcrossTheChangeOfEnds) {
  struct Case {
    uint8_t half;
    uint8_t key;
    uint8_t bit;
  } cases[] = {{0, 0x7A, 1}, {0, 0x7B, 2}, {1, 0x7A, 2}, {1, 0x7B, 1}, {2, 0x7A, 1}, {2, 0x7B, 2}};
  for (const Case& c : cases) {
    TacticsRequests = 0;
    HalfNumber = c.half;
    Press(c.key);
    HandleMatchKeys();
    EXPECT_EQ(TacticsRequests, c.bit) << "half " << int(c.half) << " key " << int(c.key);
  }
}

// A request waits until a restart has reached step 1; a keeper holding the ball does not count.
// Both bits are set here, so a served case opens slot 0 and then slot 1 and clears them, while an
// unserved case must keep both for later.
TEST_F(MatchKeysTest, RequestsAreServedAtASetUpStoppageOnly) {
  struct Case {
    uint8_t phase, step;
    bool served;
  } cases[] = {{gpOpenPlay, 1, false}, {gpKeeperBall, 1, false}, {gpThrowIn, 0, false},
               {gpThrowIn, 1, true},   {gpCorner, 1, true},      {gpKickOff, 1, true}};
  for (const Case& c : cases) {
    ScreensOpened.clear();
    GamePhase = c.phase;
    PhaseStep = c.step;
    TacticsRequests = 3;
    const TMatchState before = CurrentMatch;
    HandleMatchKeys();
    if (c.served) {
      EXPECT_EQ(ScreensOpened, (std::vector<int32_t>{0, 1})) << int(c.phase);
      EXPECT_EQ(TacticsRequests, 0);
      EXPECT_TRUE(CurrentMatch == before) << "looking at the sheets changes nothing";
    } else {
      EXPECT_TRUE(ScreensOpened.empty()) << int(c.phase) << " step " << int(c.step);
      EXPECT_EQ(TacticsRequests, 3);
    }
  }
}

TEST_F(MatchKeysTest, AChangedSheetIsTakenByTheMatchAndNothingElse) {
  // A substitution and a new play style for the away side.
  shown.team_screen = [](int32_t slot, bool, TTeam& team, uint8_t& subs_left) {
    if (slot != 1) return;
    team.PlayStyle = 4;
    std::swap(team.Squad[3], team.Squad[12]);
    subs_left = static_cast<uint8_t>(subs_left - 1);
  };
  MatchTeams[1].SkillFactor = 100;
  MatchTeams[1].Squad[12].Speed = 100;
  SubsLeft[1] = 2;
  GamePhase = gpThrowIn;
  PhaseStep = 1;
  TacticsRequests = 3;
  const TTeam home = MatchTeams[0];
  HandleMatchKeys();
  EXPECT_EQ(MatchTeams[1].PlayStyle, 4);
  EXPECT_EQ(MatchTeams[1].Squad[3].Speed, 100);
  // The player swapped in has speed 100 and the team's skill factor is 100, so the result is 100 *
  // (50 + 65) / 100 = 115. A plain 100 would mean the attributes were not worked out again after
  // the swap.
  EXPECT_EQ(Players[1][3]->Speed, 100 * (100 / 2 + 65) / 100) << "attributes derived again";
  EXPECT_EQ(SubsLeft[1], 1);
  EXPECT_NE(TeamTactics[1][0][5][4].X, 0) << "its formation loaded";
  EXPECT_TRUE(MatchTeams[0] == home);
  EXPECT_EQ(TeamTactics[0][0][5][4].X, 0) << "the other side's left alone";
}

// Esc has three meanings, tried in this order of state: it lifts a pause, leaves a finished match
// at once, or otherwise opens the quit menu with the sounds quieted before it and restored after.
TEST_F(MatchKeysTest, EscapeEnterPauseAndReplay) {
  Paused = true;
  Press(0x1B);
  HandleMatchKeys();
  EXPECT_FALSE(Paused);
  EXPECT_FALSE(QuitMatch) << "Esc while paused only un-pauses";
  EXPECT_TRUE(PartCalls().empty());

  Press(0x0D);
  HandleMatchKeys();
  EXPECT_FALSE(QuitMatch) << "Enter ends only a finished match";

  Press(0x1B);
  HandleMatchKeys();
  EXPECT_EQ(PartCalls(), (std::vector<std::string>{"quiet-sounds", "quit-menu", "restore-sounds"}));
  EXPECT_TRUE(QuitMatch);

  for (uint8_t key : {uint8_t{0x1B}, uint8_t{0x0D}}) {
    QuitMatch = false;
    // Dropped so that the empty list below speaks for this key press alone.
    PartCalls().clear();
    GamePhase = gpFullTime;
    Press(key);
    HandleMatchKeys();
    EXPECT_TRUE(QuitMatch) << int(key);
    EXPECT_TRUE(PartCalls().empty()) << "no menu at full time";
  }

  // The phase is still full time from the loop above, so pause and replay are accepted after the
  // match has ended too.
  Press(0x70);
  HandleMatchKeys();
  EXPECT_TRUE(Paused);
  Press(0x74);
  HandleMatchKeys();
  EXPECT_TRUE(ReplayRequested);
}

TEST_F(MatchKeysTest, ZoomKeysKeepWithinTheirBounds) {
  ZoomLevel = 100;
  Press(0x24);
  HandleMatchKeys();
  EXPECT_EQ(ZoomLevel, 148);
  ZoomLevel = 238;
  Press(0x21);
  HandleMatchKeys();
  EXPECT_EQ(ZoomLevel, 240);
  Press(0x21);
  HandleMatchKeys();
  EXPECT_EQ(ZoomLevel, 240) << "241 would pass HalfHeight";
  // Zooming out stops once the seen width of ground would pass 30528:
  // (711 * 3072 / (z - 2)) * 640 / 711.
  ZoomLevel = 70;
  int presses = 0;
  // Stops at the first press that leaves the level alone; the cap of 50 keeps a missing limit from
  // looping for ever.
  for (; presses < 50; ++presses) {
    const int32_t before = ZoomLevel;
    Press(0x22);
    HandleMatchKeys();
    if (ZoomLevel == before) break;
  }
  // At 66 the width is 33093 * 640 / 711 = 29788, within the limit; at 64 it would be 34128 * 640
  // / 711 = 30720, beyond it. From 70, two presses go through and the third is refused.
  EXPECT_LE((711 * 3072 / ZoomLevel) * 640 / 711, 30528);
  EXPECT_GT((711 * 3072 / (ZoomLevel - 2)) * 640 / 711, 30528) << "one more step would see too much";
  EXPECT_EQ(ZoomLevel, 66);
  EXPECT_EQ(shown.zooms.front(), 148);
  EXPECT_EQ(shown.zooms.back(), ZoomLevel);
}

// Counts frames for the frame-end hooks of more than one test, so each of them sets it to 0 before
// its loop starts.
int FrameNumber = 0;

// Key messages as the platform sends them, pressed and let go within one
// frame.
void Tap(uint8_t vk) {
  plat::PostMessage({plat::WM_KEYDOWN, vk, 0});
  // Bits 30 and 31 are set in a Windows key-up message: the key was down before, and is now being
  // let go. The shift is done in intptr_t because 3 << 30 does not fit a 32-bit int.
  plat::PostMessage({plat::WM_KEYUP, vk, intptr_t{3} << 30});
}

// One frame of the match's key reading: the pump ends the frame before,
// then the in-match keys and the first side's control record.
void ReadMatchKeys() {
  PumpMessages();
  HandleMatchKeys();
  TControlInput inputs[2];
  ReadFrameInputs(inputs);
  TakeInput(Controls[0], inputs[0]);
}

// Down and up both arrive in one pump, so key state read after it could miss the tap. The press
// must show in the first read, with the kick held for that frame, and the release in the second;
// by the third nothing is left.
TEST_F(MatchKeysTest, APressShorterThanAFrameActsOnce) {
  plat::ResetPlatform();
  const int16_t keys[6] = {'W', 'S', 'A', 'D', plat::VK_CONTROL, plat::VK_SHIFT};
  SetKeyBindings(1, keys);
  Tap(0x7A);  // F11
  Tap(plat::VK_CONTROL);
  ReadMatchKeys();
  EXPECT_EQ(TacticsRequests, 1);
  EXPECT_TRUE(Controls[0].KickPressed && Controls[0].KickHeld);
  ReadMatchKeys();
  EXPECT_EQ(TacticsRequests, 1) << "not toggled back";
  EXPECT_FALSE(Controls[0].KickPressed || Controls[0].KickHeld);
  EXPECT_TRUE(Controls[0].KickReleased);
  ReadMatchKeys();
  EXPECT_FALSE(Controls[0].KickReleased);
  plat::ResetPlatform();
}

// Each key-down report, first or repeat, is worth one step of 2. One press and five repeats take
// PageUp from 148 to 160 and PageDown to 136, both inside the zoom limits. The read without a
// report and the one after the release must add nothing.
TEST_F(MatchKeysTest, HeldZoomKeysZoomAtTheKeyboardsRepeatRate) {
  // The keys as SDL reports them from the keyboard, repeats included.
  plat::ResetPlatform();
  struct Case {
    const char* key;
    int32_t step;
  } cases[] = {{"PageUp", 2}, {"PageDown", -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ZoomLevel = 148;
    ASSERT_TRUE(plat::inject::Key(c.key, true));
    ReadMatchKeys();
    EXPECT_EQ(ZoomLevel, 148 + c.step);
    for (int repeat = 1; repeat <= 5; ++repeat) {
      plat::inject::Key(c.key, true, true);
      ReadMatchKeys();
      EXPECT_EQ(ZoomLevel, 148 + c.step * (1 + repeat)) << "repeat " << repeat;
    }
    ReadMatchKeys();  // still held, no repeat due yet
    plat::inject::Key(c.key, false);
    ReadMatchKeys();
    EXPECT_EQ(ZoomLevel, 148 + c.step * 6) << "one step per key-down report";
  }
  plat::ResetPlatform();
}

TEST_F(MatchKeysTest, ATapBetweenTwoFramesOfTheLoopIsServedOnce) {
  plat::ResetPlatform();
  FrameNumber = 0;
  shown.frame_end = [] {
    ++FrameNumber;
    // Tapped at the end of frame 3 and pumped just below, so the loop meets it in the next frame.
    // Running on to frame 8 leaves room for a second viewer to show up if the press were served
    // twice.
    if (FrameNumber == 3) Tap(plat::VK_F5);
    if (FrameNumber == 8) QuitMatch = true;
    PumpMessages();
  };
  PlaceActorsForMatch();
  RunMatchLoop();
  const auto& calls = PartCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "replay-viewer"), 1);
  plat::ResetPlatform();
}

// The views run from 0 to 9 and wrap both ways. The view is applied again only when the step
// leaves or reaches view 0: 9 to 8 and 1 to 2 change the number alone, while 5 to 0 and 0 to 1
// also make the call.
TEST_F(MatchKeysTest, ReplayKeysStepTheViews) {
  struct Case {
    int32_t from;
    uint8_t key;
    int32_t to;
    bool applied;
  } cases[] = {{0, 0x22, 9, true}, {9, 0x22, 8, false}, {1, 0x22, 0, true}, {9, 0x21, 0, true},
               {0, 0x21, 1, true}, {1, 0x21, 2, false}, {5, 0x24, 0, true}};
  for (const Case& c : cases) {
    PartCalls().clear();
    ReplayView = c.from;
    Press(c.key);
    HandleReplayKeys();
    EXPECT_EQ(ReplayView, c.to) << c.from << " key " << int(c.key);
    EXPECT_EQ(PartCalls(), c.applied ? std::vector<std::string>{"replay-view"} : std::vector<std::string>{})
        << c.from << " key " << int(c.key);
  }
  ReplayRequested = true;
  // Three keys down at once: all must act within the same call, so ending the replay may not cut
  // the handling short.
  Press(0x1B);
  Press(0x76);
  Press(0x77);
  HandleReplayKeys();
  EXPECT_FALSE(ReplayRequested);
  EXPECT_TRUE(SlowMotion);
  EXPECT_TRUE(PlotBall);
  // These are globals that would otherwise carry over into the next test.
  SlowMotion = PlotBall = false;
}

// ---- The loop ----

bool Asked = false;
int LoopFrames = 0;
void AskForTacticsAtHalfTime() {
  if (++LoopFrames > 20000) QuitMatch = true;  // never hang the test run
  // Side 1 (home, in slot 0) asks during the half-time walk.
  if (GamePhase == gpHalfTime && PhaseTimer == 50 && !Asked) {
    KeyState[0x7A] = 1;
    Asked = true;
  }
  // Open play in the second half comes after its kick-off stoppage, so the request has had its
  // chance to be served by then.
  if (HalfNumber == 1 && GamePhase == gpOpenPlay) QuitMatch = true;
}

// F11 at half time asks for the home side while it is in slot 0. The change of ends then moves
// that side to slot 1, and the loop has to move the waiting request with it, or the wrong team's
// sheet would open.
TEST_F(MatchKeysTest, ARequestMadeBeforeTheChangeOfEndsFollowsItsSide) {
  Asked = false;
  LoopFrames = 0;
  shown.frame_end = AskForTacticsAtHalfTime;
  MatchTeams[0] = TeamSet[0];
  MatchTeams[1] = TeamSet[1];
  MatchTeams[0].SkillFactor = MatchTeams[1].SkillFactor = 100;
  // One second per half brings the change of ends within a short run.
  std::memcpy(HalfLengthText, "00:01", 6);
  std::memcpy(ClockText, "00.01", 6);
  PlaceActorsForMatch();
  EXPECT_FALSE(RunMatchLoop()) << "left in the second half: abandoned";
  EXPECT_TRUE(Asked);
  EXPECT_EQ(ScreensOpened, std::vector<int32_t>{1}) << "served for slot 1 at the second-half kick-off";
  EXPECT_EQ(HalfNumber, 1);
  // Leaving in the second half still undoes the swap of slots, although HalfNumber stays at 1.
  EXPECT_EQ(Players[0][0], &Actors[0]) << "slot 0 holds the home side again";
  EXPECT_LT(LoopFrames, 20000);
}

// The order matters to what is seen and stored: recording comes after the simulation, so the
// replay holds the frame just played. Quitting at the end of the third frame gives three full
// passes and a single closing of the menu, 13 calls in all.
TEST_F(MatchKeysTest, EachPassRunsItsStepsInTheFrameOrder) {
  FrameNumber = 0;
  shown.every_frame = true;
  shown.frame_end = [] {
    if (++FrameNumber == 3) QuitMatch = true;
  };
  PlaceActorsForMatch();
  EXPECT_FALSE(RunMatchLoop());
  // The sound, then the simulation, whose ball step ends with the camera's
  // aim, then the replay's recording, then the end of the frame.
  std::vector<std::string> one = {"sound", "camera", "record-replay", "frame-end"};
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), one.begin(), one.end());
  expected.push_back("close-menu");
  EXPECT_EQ(PartCalls(), expected);
}

// Volumes are held to 0 to 31: -5 becomes 0, 0 and 31 pass unchanged, and 35 and 4500 / 80 = 56
// become 31. Quitting in the first frame start keeps the list to one set of five.
TEST_F(MatchKeysTest, CuesReachTheSoundWithinItsVolumes) {
  shown.frame_start = [] {
    for (int32_t volume : {-5, 0, 31, 35, 4500 / 80}) Events().PlayCue(cueBounce, volume);
    QuitMatch = true;
  };
  PlaceActorsForMatch();
  RunMatchLoop();
  EXPECT_EQ(shown.cue_volumes, (std::vector<int32_t>{0, 0, 31, 31, 31}));
}

}  // namespace
