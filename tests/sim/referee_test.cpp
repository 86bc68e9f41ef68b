#include <cstring>
#include <string>

#include "data/TeamSet.h"

#include "sim/Referee.h"
#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

namespace {

class CardRecorder : public EventRecorder {
 public:
  std::string text;
  int colour = -1;
  void ShowCard(const char* t, uint8_t c) override {
    text = t;
    colour = c;
    events.push_back({"card", c});
  }
};

// Side 0's active player 3 slides into side 1's active player 5.
class Referee : public SimTest {
 protected:
  CardRecorder cards;

  void SetUp() override {
    SimTest::SetUp();
    BindSimEvents(&cards);
    Spread();
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    ActivePlayer[0] = 3;
    ActivePlayer[1] = 5;
    ActiveActor[0] = Players[0][3];
    ActiveActor[1] = Players[1][5];
    Players[0][3]->Action = acSlide;
    ActiveGap = 100;
    BallDist[0][3] = 50;
    Controls[1].Dir = 4;
    CardRate = 50;
    CardReach = 100;
    Offender = 0;
  }
  TActor& Fouled() { return *Players[1][5]; }
};

struct ClockCase {
  int32_t tackle_clock;
  bool brought_down;
  bool foul;
};

TEST_F(Referee, FoulWindowsFollowTheTackleClock) {
  const ClockCase cases[] = {
      {0, true, false},     // just won the ball: runs through the man freely
      {-14, true, false},   //
      {-15, false, false},  // 15..60 frames after winning it: no effect
      {-60, false, false},  //
      {-61, true, false},   // brought down, still no foul
      {-120, true, false},  //
      {-121, true, true},   // no ball won lately: a foul
      {-5000, true, true},
  };
  for (const ClockCase& c : cases) {
    SetUp();
    TackleClock = c.tackle_clock;
    TackleContact(0);
    SCOPED_TRACE(c.tackle_clock);
    EXPECT_EQ(Fouled().Action, c.brought_down ? acFallen : acRun);
    if (c.brought_down) {
      EXPECT_EQ(Fouled().Dir, 4);  // falls the way he was running
      EXPECT_EQ(Fouled().Frame, ActionSets[akOutfield][acFallen].FirstFrame);
      EXPECT_TRUE(Fouled().Running);
    }
    EXPECT_EQ(GamePhase, c.foul ? gpFreeKick : gpOpenPlay);
    if (c.foul) {
      EXPECT_EQ(BallTeam, 1);
      EXPECT_EQ(BallPlayer, 5);
    }
  }
}

TEST_F(Referee, NoContactWhenApartOrWhenTheManSlidesToo) {
  TackleClock = -500;
  ActiveGap = 169;
  TackleContact(0);
  EXPECT_EQ(Fouled().Action, acRun);
  ActiveGap = 168;
  Fouled().Action = acSlide;
  TackleContact(0);
  EXPECT_EQ(Fouled().Action, acSlide);
  EXPECT_EQ(GamePhase, gpOpenPlay);
}

TEST_F(Referee, ASecondFoulInTheSameFrameDoesNotOverturnTheFirst) {
  TackleClock = -500;
  TackleContact(0);
  ASSERT_EQ(GamePhase, gpFreeKick);
  // Side 1's slider meets side 0's man in the same frame.
  Players[1][5]->Action = acSlide;
  Players[0][3]->Action = acRun;
  TackleContact(1);
  EXPECT_EQ(BallTeam, 1);
  EXPECT_EQ(Players[0][3]->Action, acRun);
}

// With CardRate 0 a considered card still comes once in a hundred: the draw
// Random(100) must be 0.
TEST_F(Referee, CardRateZeroStillBooksOnADrawOfZero) {
  int booked = 0;
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    SetUp();
    CardRate = 0;
    ActiveGap = 24;  // through the man: a card is considered without a draw
    TackleClock = -500;
    SeedRandom(seed);
    const bool expect = Random(100) == 0;
    SeedRandom(seed);
    TackleContact(0);
    ASSERT_EQ(Offender, expect ? 3 : 0) << seed;
    booked += expect;
  }
  EXPECT_GT(booked, 5);
  EXPECT_LT(booked, 40);
}

TEST_F(Referee, AFarTackleIsConsideredByTheRefereesReach) {
  // r = Random(20) + 115 - CardReach; considered when r^2 < the slider's
  // distance to the ball.
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    SetUp();
    CardRate = 100;  // every considered offence is punished
    CardReach = 105;
    BallDist[0][3] = 200;
    TackleClock = -500;
    SeedRandom(seed);
    const int32_t r = Random(20) + 115 - CardReach;
    SeedRandom(seed);
    TackleContact(0);
    ASSERT_EQ(Offender, r * r < 200 ? 3 : 0) << seed;
  }
}

// The two ratings come from bytes 24 and 25 of the referee's 43-byte entry
// as it lies in the referee file (25 derived at match set-up).
TEST_F(Referee, RatingsAreBytes24And25OfTheRefereesEntry) {
  uint8_t raw[sizeof(TPlayerEntry)];
  for (size_t i = 0; i < sizeof raw; ++i) raw[i] = static_cast<uint8_t>(i + 100);
  raw[23] = 70;
  raw[24] = 40;
  raw[25] = 100;
  TPlayerEntry referee;
  std::memcpy(&referee, raw, sizeof raw);
  SetRefereeRatings(referee);
  EXPECT_EQ(CardRate, 40);
  EXPECT_EQ(CardReach, 100);
}

TEST_F(Referee, FirstBookingIsYellowSecondIsRedAndSendsOff) {
  SetShortString(MatchTeams[0].Name, sizeof MatchTeams[0].Name, "Harbour Town");
  SetShortString(MatchTeams[0].Squad[3].Name, sizeof MatchTeams[0].Squad[3].Name, "Smith");
  BallTeam = 1;  // side 1 was fouled; side 0's player 3 offended
  Offender = 3;
  BookOffender();
  EXPECT_EQ(cards.colour, 251);
  EXPECT_EQ(cards.text, "Smith of Harbour Town Booked");
  EXPECT_EQ(MatchTeams[0].Squad[3].Bookings, 1);
  EXPECT_EQ(MatchTeams[0].Squad[3].Suspension, 0);
  EXPECT_EQ(Offender, 0);
  SendOffOffender();  // nothing to do
  EXPECT_NE(Players[0][3]->Action, acSentOff);

  Offender = 3;
  BookOffender();
  EXPECT_EQ(cards.colour, 221);
  EXPECT_EQ(cards.text, "Smith of Harbour Town Sent Off");
  EXPECT_EQ(MatchTeams[0].Squad[3].Bookings, 2);
  EXPECT_EQ(MatchTeams[0].Squad[3].Suspension, 2);
  EXPECT_EQ(Offender, 3);  // he leaves when the kick is taken
  SendOffOffender();
  const TActor& p = *Players[0][3];
  EXPECT_EQ(p.Action, acSentOff);
  EXPECT_EQ(p.X, 0x5EC000);
  EXPECT_EQ(p.Y, 0x188000 + 3 * 0xC000);
  EXPECT_FALSE(p.Running);
  EXPECT_EQ(p.Dir, 6);
  EXPECT_EQ(Offender, 0);
}

TEST_F(Referee, NoBookingWithoutAnOffender) {
  Offender = 0;
  BookOffender();
  EXPECT_EQ(cards.colour, -1);
  EXPECT_EQ(cards.Count("cue"), 0);
}

TEST_F(Referee, CardTextIsCutLikeTheBanner) {
  SetShortString(MatchTeams[0].Name, sizeof MatchTeams[0].Name, "Abcdefghijklmnopqrstuvwx");
  SetShortString(MatchTeams[0].Squad[3].Name, sizeof MatchTeams[0].Squad[3].Name, "Longnamedplayerx");
  BallTeam = 1;
  Offender = 3;
  BookOffender();
  // The longest name and team fill the text exactly: name and " of " to 19,
  // the team to 43, " Booked" to 50.
  EXPECT_EQ(cards.text, "Longnamedplayer of Abcdefghijklmnopqrstuvwx Booked");
}

TEST_F(Referee, SentOffPlayerIsNeverPickedForTheKickOff) {
  BallTeam = 0;  // side 1 offended
  Offender = 10;
  MatchTeams[1].Squad[10].Bookings = 1;
  BookOffender();
  SendOffOffender();
  const TKickOffPair pair = PickKickOffPair(1);
  EXPECT_EQ(pair.Kicker, 9);
  EXPECT_EQ(pair.Receiver, 8);
  EXPECT_EQ(Players[1][10]->Y, 0x188000 - 10 * 0xC000);
}

TEST_F(Referee, LinesmenKeepToTheirHalves) {
  TActor& l1 = *Officials[1];
  TActor& l2 = *Officials[2];
  struct Case {
    int32_t ball_y, l1_y, l2_y;
    bool l1_runs;
    uint8_t l1_dir;
    bool l2_runs;
    uint8_t l2_dir;
  };
  const Case cases[] = {
      {0x280000, 0x180000, 0x280000, false, 3, false, 6},  // both beyond l1's stop line
      {0x280000, 0x100000, 0x200000, true, 2, true, 2},
      {0x080000, 0x100000, 0x190000, true, 1, false, 6},  // both below l2's stop line
      {0x100000, 0x100000, 0x200000, false, 3, true, 1},
  };
  for (const Case& c : cases) {
    Ball.Y = c.ball_y;
    l1.Y = c.l1_y;
    l2.Y = c.l2_y;
    PhaseTimer = 8;
    MoveOfficials();
    EXPECT_EQ(l1.X, 0x2A000);
    EXPECT_EQ(l2.X, 0x1E6000);
    EXPECT_EQ(l1.Running, c.l1_runs) << c.ball_y;
    EXPECT_EQ(l1.Dir, c.l1_dir) << c.ball_y;
    EXPECT_EQ(l2.Running, c.l2_runs) << c.ball_y;
    EXPECT_EQ(l2.Dir, c.l2_dir) << c.ball_y;
  }
  // Four frames off: nothing changes.
  l1.Dir = 8;
  PhaseTimer = 4;
  MoveOfficials();
  EXPECT_EQ(l1.Dir, 8);
}

TEST_F(Referee, RefereeKeepsHisDistanceFromTheBall) {
  TActor& r = *Officials[0];
  Ball.X = 0x108000;
  Ball.Y = 0x200000;
  PhaseTimer = 0;
  struct Case {
    int32_t dist;
    bool runs;
    uint8_t dir;
  };
  r.X = 0x108000;
  r.Y = 0x180000;  // behind the ball, below it in y
  const Case cases[] = {{97345, true, 2}, {46655, true, 1}, {50000, false, 2}};
  for (const Case& c : cases) {
    RefereeDist = c.dist;
    MoveOfficials();
    EXPECT_EQ(r.Running, c.runs) << c.dist;
    EXPECT_EQ(r.Dir, c.dir) << c.dist;
  }
  // At a penalty he goes beside the spot of his half.
  SetGamePhase(gpPenalty);
  PhaseTimer = 0;
  r.X = 0xD8000 + 100;
  r.Y = 0x78000 - 100;
  MoveOfficials();
  EXPECT_FALSE(r.Running);
  EXPECT_EQ(r.X, 0xD8000 + 50);
  EXPECT_EQ(r.Dir, 3);
}

}  // namespace
