/*
 * Drives the match through its phases and checks when each one changes, what the ball and the
 * players do on the way, and which cues and panels the recorder receives. Phases builds on the
 * simulation fixture, and its subclasses start the world at one point: the kick-off's last step, a
 * ball in the net, a break, or a pass on its way. Some tests step whole frames through
 * StepSimulation until a condition holds; others call StepGamePhase alone, after UpdateProximity
 * where distances matter. Phase, ball and score are shared state, so several loops call SetUp
 * again to clear what the row before left.
 */
#include <cmath>
#include <cstring>
#include <functional>

#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

namespace {

class Phases : public SimTest {
 protected:
  // Steps the world frame by frame, in the match frame's order, until the
  // condition holds; the number of frames run, or -1.
  static int RunUntil(const std::function<bool()>& done, int max_frames) {
    // The step comes before the check, so a condition that already holds still costs a frame and a
    // successful result is at least 1. A wait that runs out gives -1, which no frame count can
    // equal.
    for (int n = 1; n <= max_frames; ++n) {
      StepSimulation();
      if (done()) return n;
    }
    return -1;
  }
  static std::function<bool()> InPhase(uint8_t phase, uint8_t step) {
    return [=] { return GamePhase == phase && PhaseStep == step; };
  }
};

TEST_F(Phases, WalkOnToKickOffTimings) {
  StartMatchPeriod();
  EXPECT_EQ(GamePhase, gpWalkOn);
  EXPECT_EQ(BallPlayer, 10);
  StepSimulation();
  EXPECT_EQ(BallTeam, 1);
  EXPECT_EQ(Ball.X, 0x30000);
  EXPECT_TRUE(recorder.Has("panel", 1));
  // The StepSimulation above was the first frame of the walk-on, so 151 more make the 152.
  EXPECT_EQ(RunUntil(InPhase(gpWalkOn, 1), 500), 151);  // 152 frames of walking on
  EXPECT_EQ(RunUntil(InPhase(gpKickOff, 1), 500), 151);
  EXPECT_TRUE(recorder.Has("panel", 0));
  EXPECT_EQ(Ball.X, CentreX);
  EXPECT_EQ(Ball.Y, HalfwayY);
  // From the walk-on the kick-off waits 181 frames before its last step.
  EXPECT_EQ(RunUntil(InPhase(gpKickOff, 2), 500), 181);
  // The kicker walks to the ball; play starts when he reaches it.
  const int frames = RunUntil(InPhase(gpOpenPlay, 1), 600);
  EXPECT_GT(frames, 0);
  EXPECT_EQ(BallTeam, 1);
  EXPECT_EQ(Controls[1].DecisionCountdown, 1);
  EXPECT_EQ(Controls[1].RunCounter, -30);
  EXPECT_EQ(Controls[0].PreferredDir, 1);
  EXPECT_EQ(Controls[1].PreferredDir, 2);
  EXPECT_GE(recorder.Count("cue"), frames - 1);  // the whistle asked for every frame until the kick
}

class KickOffStep : public Phases {
 protected:
  void SetUp() override {
    Phases::SetUp();
    Spread();
    GamePhase = gpKickOff;
    PhaseStep = 2;
    PhaseTimer = 0;
    BallTeam = 0;
    Ball = TBall{};
    Ball.X = CentreX;
    Ball.Y = HalfwayY;
  }
};

TEST_F(KickOffStep, TakenOnlyWithin18Units) {
  struct Case {
    int32_t units;
    bool taken;
  } cases[] = {{19, false}, {17, true}};
  for (const auto& c : cases) {
    SetUp();
    Put(*Players[0][10], CentreX + c.units * 1024, HalfwayY);
    Put(*Players[0][9], 0xFF000, 0x188800);
    Players[0][10]->Running = true;
    // The kicker has just been moved, so his distance to the ball must be measured again before
    // the phase step decides whether he is near enough.
    UpdateProximity();
    StepGamePhase();
    EXPECT_EQ(GamePhase == gpOpenPlay, c.taken) << c.units;
    EXPECT_TRUE(recorder.Has("cue", cueWhistleShort0)) << c.units;
    if (c.taken) {
      EXPECT_EQ(Ball.VX, -4500);
      EXPECT_EQ(Ball.VY, 0);
      EXPECT_EQ(Ball.VZ, 500);
      EXPECT_FALSE(Players[0][10]->Running);
      EXPECT_EQ(PassTarget[0], 0xFF000 + 0x6000);
      EXPECT_EQ(PassTarget[1], 0x188800);
      EXPECT_EQ(PhaseTimer, 1);
    } else {
      EXPECT_EQ(Ball.VX, 0);
      EXPECT_EQ(Ball.X, CentreX);
    }
  }
}

TEST_F(KickOffStep, SentOffPlayersAreNeverInThePair) {
  struct Case {
    std::vector<int> sent_off;
    int32_t kicker, receiver;
  } cases[] = {{{}, 10, 9}, {{10}, 9, 8}, {{10, 8}, 9, 7}, {{9}, 10, 8}};
  for (const auto& c : cases) {
    // Players sent off in the previous row would otherwise still be out. The pair is the two
    // highest numbers left, the higher one kicking: without 10 and 8 that is 9 and 7.
    for (int i = 1; i <= 10; ++i) Players[1][i]->Action = acRun;
    for (int i : c.sent_off) Players[1][i]->Action = acSentOff;
    const TKickOffPair pair = PickKickOffPair(1);
    EXPECT_EQ(pair.Kicker, c.kicker);
    EXPECT_EQ(pair.Receiver, c.receiver);
  }
}

class GoalSequence : public Phases {
 protected:
  void SetUp() override {
    Phases::SetUp();
    Spread();
    GamePhase = gpOpenPlay;
    // Step 2 of open play is the time after a goal, and timer 0 below makes the next step its
    // first frame. The ball lies in the goal at high y, which side 1 defends, and player 7 of side
    // 0 counts as the scorer.
    PhaseStep = 2;
    PhaseTimer = 0;
    BallTeam = 0;
    BallPlayer = 7;
    Ball = TBall{};
    Ball.X = CentreX;
    Ball.Y = 0x2E8000;
  }
};

TEST_F(GoalSequence, FirstFrameWhistlesAndPicksTheRunOff) {
  FramesSinceShot = 61;
  SeedRandom(11);
  // These draws repeat, in the same order and with the same ranges, the ones StepGamePhase makes
  // after the second SeedRandom(11). A draw added, dropped or moved in that frame shifts the later
  // values and breaks the checks below.
  const int32_t volume = Random(8);
  Random(2);  // the whistle: does the computer rethink? (no computer side here)
  const int32_t rx = Random(0x1B0000);
  const int32_t ry = Random(0x134000);
  SeedRandom(11);
  StepGamePhase();
  EXPECT_TRUE(recorder.Has("cue", cueWhistleShort1));
  EXPECT_EQ(recorder.events[0].b, volume + 16);
  EXPECT_EQ(RestartX, rx + 0x30000);
  // With ry between 0 and 0x134000 the result lies between 0x238000 and 0x2D2000, so the run-off
  // ends in the half where the goal was scored.
  EXPECT_EQ(RestartY, (0x2E8000 + 0x188000 + ry) / 2);  // side 0: 2G - 1 is -1
  EXPECT_EQ(MatchStats[msShots][0], 1);
  EXPECT_EQ(PhaseTimer, 3);
  // A shot already counted in the last 60 frames is not counted again.
  SetUp();
  FramesSinceShot = 60;
  StepGamePhase();
  EXPECT_EQ(MatchStats[msShots][0], 0);
}

TEST_F(GoalSequence, SideWhoseNetHoldsTheBallKicksOffAfter120Frames) {
  int frames = 0;
  while (GamePhase == gpOpenPlay && frames < 400) {
    // The phase step may move the ball, so it is put back in the net before each frame. The limit
    // of 400 ends the loop if the kick-off does not come.
    Ball.X = CentreX;
    Ball.Y = 0x2E8000;
    Keepers[0]->Action = acDiveLow0;
    StepGamePhase();
    ++frames;
  }
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(GamePhase, gpKickOff);
  EXPECT_EQ(PhaseStep, 0);
  EXPECT_EQ(BallTeam, 1);
  EXPECT_EQ(Keepers[0]->Action, acRun);
}

TEST_F(GoalSequence, TeamsRunToTheScorerAndTheKickOffPlaces) {
  TeamTactics[1][1][4][13] = {0x100000, 0x200000};
  Put(*Players[1][4], 0x100000, 0x100000);
  Put(*Players[0][3], 0x60000, 0x100000);
  Put(*Players[0][7], 0x100000, 0x100000);
  StepGamePhase();
  EXPECT_EQ(Players[1][4]->Dir, 2);
  EXPECT_TRUE(Players[1][4]->Running);
  EXPECT_EQ(Players[0][3]->Dir, 3);  // toward the scorer
  // RestartX and RestartY are drawn in the step above, so the expected direction can only be
  // worked out after it.
  EXPECT_EQ(Players[0][7]->Dir, DirFine(0x100000, 0x100000, RestartX, RestartY));
}

TEST_F(GoalSequence, BallCannotLeaveTheNet) {
  struct Case {
    const char* what;
    // The ball is held 3 units, 0xC00, inside the net, so 0x2EA000 becomes 0x2E9400. The speed
    // into the net turns back at a fixed 1000, whatever it was, and the speed along it is kept. VZ
    // is cut to a third but to 100 at most: 90 gives 30, and both 300 and 500 give 100. The roof
    // turns 301 into -150.
    int32_t x, y, z, vx, vy, vz;
    int32_t ex, ey, evx, evy, evz;
  } cases[] = {
      {"back of net 1", CentreX, 0x2EA000 - 3000, 0, 600, 7000, 90, CentreX, 0x2E9400, 600, -1000, 30},
      {"back of net 0", CentreX, 0x26000 + 3000, 0, 0, -7000, 90, CentreX, 0x26C00, 0, 1000, 30},
      {"low side", 0xF0000 + 3000, 0x2E8000, 0, -6000, 0, 500, 0xF0C00, 0x2E8000, 1000, 0, 100},
      {"high side", 0x120000 - 3000, 0x2E8000, 0, 6000, 0, 300, 0x11F400, 0x2E8000, -1000, 0, 100},
      {"roof", CentreX, 0x2E8000, 0x10000, 0, 0, 301, CentreX, 0x2E8000, 0, 0, -150},
  };
  for (const auto& c : cases) {
    SetUp();
    PhaseTimer = 5;
    Ball.X = c.x;
    Ball.Y = c.y;
    Ball.Z = c.z;
    Ball.VX = c.vx;
    Ball.VY = c.vy;
    Ball.VZ = c.vz;
    StepGamePhase();
    EXPECT_EQ(Ball.X, c.ex) << c.what;
    EXPECT_EQ(Ball.Y, c.ey) << c.what;
    EXPECT_EQ(Ball.VX, c.evx) << c.what;
    EXPECT_EQ(Ball.VY, c.evy) << c.what;
    EXPECT_EQ(Ball.VZ, c.evz) << c.what;
  }
}

class Breaks : public Phases {
 protected:
  void SetUp() override {
    Phases::SetUp();
    GamePhase = gpHalfTime;
    PhaseStep = 0;
    PhaseTimer = 0;
  }
  static int RunPhaseFrames(int n) {
    for (int i = 0; i < n; ++i) StepGamePhase();
    return n;
  }
};

TEST_F(Breaks, HalfTimeWhistlesWalksChangesEndsAndKicksOff) {
  Score[0] = 2;
  MatchTeams[0].Squad[3].Speed = 98;
  RunPhaseFrames(1);
  EXPECT_EQ(recorder.Count("cue"), 1);
  // Player 5 heads for a point 512 - 32 * 5 = 352 units short of the halfway line in y, so the
  // places are 32 units apart from one number to the next.
  EXPECT_EQ(Players[1][5]->Dir,
            DirFine(Players[1][5]->X, Players[1][5]->Y, 0x18000, HalfwayY - (512 - 32 * 5) * 1024));
  RunPhaseFrames(25);
  EXPECT_EQ(recorder.Count("cue"), 2);
  RunPhaseFrames(25);
  EXPECT_TRUE(recorder.Has("cue", cueWhistleLong));
  std::memcpy(HalfLengthText, "05:00", 6);
  std::memcpy(ClockText, "00.00", 6);
  // 1 + 25 + 25 + 49 makes 100 frames with the ends still unchanged. The next one, the 101st,
  // changes them, and the score and squads move to the other slot with them.
  RunPhaseFrames(49);  // timer 100 next
  EXPECT_EQ(PhaseStep, 0);
  EXPECT_EQ(HalfNumber, 0);
  RunPhaseFrames(1);
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(HalfNumber, 1);
  EXPECT_EQ(Score[1], 2);  // the ends changed
  EXPECT_EQ(MatchTeams[1].Squad[3].Speed, 100);
  EXPECT_STREQ(ClockText, "05:00") << "a fresh half on the clock";
  EXPECT_TRUE(recorder.Has("panel", 1));
  // Spoils the separator just checked, so the colon found at the kick-off must have been written
  // again.
  ClockText[2] = '.';
  RunPhaseFrames(249);
  EXPECT_EQ(GamePhase, gpHalfTime);
  RunPhaseFrames(1);
  EXPECT_EQ(GamePhase, gpKickOff);
  EXPECT_EQ(PhaseStep, 0);
  EXPECT_EQ(BallTeam, 1);  // slot 1 kicks off the second half
  EXPECT_EQ(ClockText[2], ':');
  EXPECT_FALSE(recorder.quit);
}

TEST_F(Breaks, FullTimeChangesBackAndEndsTheLoop) {
  GamePhase = gpFullTime;
  HalfNumber = 1;
  Score[0] = 1;
  RunPhaseFrames(101);
  EXPECT_EQ(HalfNumber, 2);
  EXPECT_EQ(Score[1], 1);
  // The second step lasts 300 frames: 299 leave the loop running and the next one ends it.
  RunPhaseFrames(299);
  EXPECT_EQ(GamePhase, gpFullTime);
  EXPECT_FALSE(recorder.quit);
  RunPhaseFrames(1);
  EXPECT_TRUE(recorder.quit);
}

TEST_F(Breaks, GoldenGoalTimeKeepsTheEnds) {
  for (uint8_t phase : {gpHalfTime, gpFullTime}) {
    SetUp();
    GamePhase = phase;
    GoldenGoal = true;
    Score[0] = 1;
    // Cleared after SetUp, so the count of ends events covers only the frames of this phase.
    recorder.events.clear();
    std::memcpy(ClockText, "01.23", 6);
    RunPhaseFrames(401);
    EXPECT_EQ(HalfNumber, 0);
    EXPECT_EQ(Score[0], 1);
    EXPECT_EQ(GamePhase, phase);
    EXPECT_STREQ(ClockText, "00:00");
    EXPECT_TRUE(recorder.quit);
    EXPECT_EQ(recorder.Count("ends"), 0);
    recorder.quit = false;
  }
}

TEST_F(Breaks, ChangeEndsExchangesEverythingOfTheSlots) {
  SetShortString(MatchTeams[0].Name, sizeof MatchTeams[0].Name, "Home");
  SetShortString(MatchTeams[1].Name, sizeof MatchTeams[1].Name, "Away");
  MatchTeams[1].SkillFactor = 89;
  for (int i = 0; i < SquadSize; ++i) MatchTeams[0].Squad[i].Speed = 97;
  Score[0] = 1;
  Score[1] = 4;
  MatchStats[msCorners][0] = 6;
  PossessionTime[0] = 100;
  Territory[0] = 10;
  Territory[1] = 20;
  Territory[2] = 30;
  Controls[1].ControllerType = ctComputer;
  // Kept as addresses because the same actor objects must turn up in the other slot, with Keepers
  // following; equal values in other objects would not do.
  TActor* home_keeper = Players[0][0];
  TActor* away_nine = Players[1][9];
  ChangeEnds();
  EXPECT_EQ(ShortString(MatchTeams[0].Name, sizeof MatchTeams[0].Name), "Away");
  EXPECT_EQ(Score[0], 4);
  EXPECT_EQ(Score[1], 1);
  EXPECT_EQ(MatchStats[msCorners][1], 6);
  EXPECT_EQ(PossessionTime[1], 100);
  EXPECT_EQ(Territory[0], 20);
  EXPECT_EQ(Territory[1], 10);
  EXPECT_EQ(Territory[2], 30);
  EXPECT_EQ(Controls[0].ControllerType, ctComputer);
  EXPECT_EQ(Players[1][0], home_keeper);
  EXPECT_EQ(Keepers[1], home_keeper);
  EXPECT_EQ(Players[0][9], away_nine);
  // The rest raises outfield starters only, to at most 100.
  EXPECT_EQ(MatchTeams[1].Squad[0].Speed, 97);
  EXPECT_EQ(MatchTeams[1].Squad[5].Speed, 100);
  EXPECT_EQ(MatchTeams[1].Squad[11].Speed, 97);
  // Attributes follow the teams: slot 0 now has the computer's skill factor.
  EXPECT_EQ(away_nine->Speed, 89 * (84 / 2 + 65) / 100);  // rested, then derived
  // Both sides' formations are loaded again: the computer side, now in slot
  // 0, draws a shape of its own.
  const std::string tactics = ShortString(MatchTeams[0].Tactics, sizeof MatchTeams[0].Tactics);
  EXPECT_TRUE(tactics == "*433" || tactics == "*442") << tactics;
  EXPECT_EQ(recorder.Count("score"), 1);
  EXPECT_EQ(recorder.Count("ends"), 1);
  // Changing twice puts everything back.
  ChangeEnds();
  EXPECT_EQ(Players[0][0], home_keeper);
  EXPECT_EQ(Score[0], 1);
}

class PassTracking : public Phases {
 protected:
  void SetUp() override {
    Phases::SetUp();
    Spread();
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    Ball = TBall{};
    Ball.X = 0x100000;
    Ball.Y = 0x100000;
    PassSide = 0;
    PassReceiver = 6;
    PassTimer = 40;
    FramesSincePass = 20;
    PassTarget[0] = 0x100000;
    PassTarget[1] = 0x180000;
  }
  TActor& Receiver() { return *Players[0][6]; }
  void Frame() {
    // StepGamePhase judges the pass by the measured distances, so they must be brought up to date
    // first.
    UpdateProximity();
    StepGamePhase();
  }
};

TEST_F(PassTracking, ArrivalTrapsTheBall) {
  Put(Receiver(), Ball.X, Ball.Y + 14 * 1024);
  // Traced through the checks below, 5000 becomes 4250 after 85 / 100 and 2550 after 3 / 5; the
  // -5000 across shrinks the same way and keeps its sign.
  Ball.VY = 5000;
  Ball.VX = -5000;
  PassDist = 10000;
  Frame();
  EXPECT_EQ(PassSide, -1);
  // Standing by it, he deadens the ball first; arriving takes 2/5 more.
  EXPECT_EQ(Ball.VY, 5000 * 85 / 100 * 3 / 5);
  EXPECT_EQ(Ball.VX, -5000 * 85 / 100 * 3 / 5);
  EXPECT_EQ(PassTimer, -1);  // zeroed, then the frame's count
}

TEST_F(PassTracking, LowBallRunningAwayIsAbandonedLoftedOneIsNot) {
  struct Case {
    int32_t z;
    bool tracked;
  } cases[] = {{34132, false}, {34133, true}};
  for (const auto& c : cases) {
    SetUp();
    Put(Receiver(), Ball.X, Ball.Y + 100 * 1024);
    // The measured figure is 100 * 100 + 1, so he is farther than before by just one. That is
    // enough to give up a ball at 34132, while one at 34133 counts as lofted.
    PassDist = 100 * 100;  // he was nearer before
    Ball.Z = c.z;
    Frame();
    EXPECT_EQ(PassSide >= 0, c.tracked) << c.z;
  }
}

TEST_F(PassTracking, ReceiverWaitsEightFramesThenRuns) {
  Put(Receiver(), Ball.X, Ball.Y + 100 * 1024);
  PassDist = 200 * 200;
  Receiver().Dir = 5;
  FramesSincePass = 0;
  for (int n = 0; n < 8; ++n) {
    Frame();
    ASSERT_EQ(PassSide, 0) << n;
    EXPECT_EQ(Receiver().Dir, 0) << n;
  }
  EXPECT_EQ(PassDist, (10001 + PassDist * 2 - 10001) / 2);  // smoothed toward d
  Frame();                                                  // FramesSincePass is 8 going in: still waiting
  EXPECT_EQ(Receiver().Dir, 0);
  Frame();
  EXPECT_EQ(Receiver().Dir, 2);  // toward the target
  EXPECT_TRUE(Receiver().Running);
}

TEST_F(PassTracking, ExpiredPassIsNoLongerTracked) {
  Put(Receiver(), Ball.X, Ball.Y + 100 * 1024);
  // Larger than the present distance, so the ball is not running away, and 100 units is too far
  // for an arrival: only the timer at 0 can end the tracking.
  PassDist = 200 * 200;
  PassTimer = 0;
  Frame();
  EXPECT_EQ(PassSide, -1);
}

TEST_F(PassTracking, SlowBallWithAnOpponentNearerMovesTheTarget) {
  Put(Receiver(), Ball.X, Ball.Y + 100 * 1024);
  Receiver().Speed = 110;
  Put(*Players[1][3], Ball.X + 30 * 1024, Ball.Y);
  PassDist = 200 * 200;
  Ball.VY = 4 * 1024;
  Frame();
  const int32_t d = 100 * 100 + 1;
  // The root of 10001 times 110 / 1100 rounds to 10. The ball moves 4 units a frame along y, so 10
  // frames take it from 1024 to 1064 units; averaged with the old target at 1536 that gives 1300.
  const auto k = static_cast<int32_t>(std::nearbyint(std::sqrt(double(d)) * 110 / 1100.0));
  EXPECT_EQ(PassTarget[0], (0x100000 + 0x100000) / 2);
  EXPECT_EQ(PassTarget[1], (0x180000 + 0x100000 + k * 4 * 1024) / 2);
}

TEST_F(Phases, OpenPlayCountsDown) {
  Spread();
  GamePhase = gpOpenPlay;
  PhaseStep = 0;
  PhaseTimer = 7;
  Ball.X = 0x1D0000;
  Ball.Y = 0x2D0000;
  PassTimer = 5;
  TackleClock = 0;
  KeeperWait = 2;
  StepGamePhase();
  EXPECT_EQ(PhaseStep, 1);
  EXPECT_EQ(PhaseTimer, 8);  // step 0 does not restart the timer
  EXPECT_EQ(PassTimer, 4);
  EXPECT_EQ(FramesSincePass, 1);
  EXPECT_EQ(FramesSinceShot, 1);
  EXPECT_EQ(DribbleClock, 1);
  EXPECT_EQ(KeeperClock, 1);
  EXPECT_EQ(KeeperWait, 1);
  EXPECT_EQ(TackleClock, -1);
}

TEST_F(Phases, OpenPlayCountersStandStillInARestart) {
  for (uint8_t phase : {gpGoalKick, gpKeeperBall, gpFreeKick, gpPenalty, gpCorner, gpThrowIn}) {
    SCOPED_TRACE(int(phase));
    GamePhase = phase;
    PhaseStep = 0;
    PhaseTimer = 3;
    BallTeam = 0;
    BallPlayer = 5;
    FramesSincePass = FramesSinceShot = DribbleClock = KeeperClock = 0;
    PassTimer = 5;
    Ball = TBall{};
    Ball.X = CentreX;
    Ball.Y = HalfwayY;  // a free kick here is no penalty
    StepGamePhase();
    // If the restart had ended within this frame, the checks below would no longer be about a
    // restart.
    EXPECT_EQ(GamePhase, phase);
    EXPECT_EQ(FramesSincePass, 0);
    EXPECT_EQ(FramesSinceShot, 0);
    EXPECT_EQ(DribbleClock, 0);
    EXPECT_EQ(KeeperClock, 0);
    EXPECT_EQ(PassTimer, 5);
  }
}

TEST_F(Phases, WholePeriodFromWalkOnToTheEnd) {
  StartMatchPeriod();
  EXPECT_GT(RunUntil(InPhase(gpOpenPlay, 1), 2000), 0);
  // The clock calls time (the match loop's job): the second half is over.
  HalfNumber = 1;
  SetGamePhase(gpFullTime);
  // These are whole simulation frames, unlike the bare phase steps in Breaks, yet the count is the
  // same 401.
  EXPECT_EQ(RunUntil([this] { return recorder.quit; }, 1000), 401);  // 101 leaving, 300 returning
  EXPECT_EQ(HalfNumber, 2);
}

}  // namespace
