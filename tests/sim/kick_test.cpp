// The arithmetic of one frame of player control: the kick strength table,
// the strike (ground kick, high ball, header, shot), the slide that wins the
// ball, the trap's conditions, the dribble's pull and the deadening.
#include <algorithm>

#include "tests/sim/controls_fixture.h"

namespace {

// Each player test builds a position by hand, runs RunControls alone rather than a whole frame,
// and compares the result with the same integer arithmetic written out in the test. Divisions
// truncate at every step, so the order of operations in an expected value matters as much as its
// factors. Place or Measure must come before RunControls, because the distances are worked out
// there and not when positions change. Cues and slide marks come back through the bound recorder,
// which keeps its contents from case to case until a test clears them.
constexpr int32_t Unit = 1024;

struct MarkMoves : EventRecorder {
  int moved = 0;
  int32_t length_change = 0;
  void MarkMoved(int32_t, int32_t, int32_t, int32_t change) override {
    moved += 1;
    length_change = change;
  }
};

class KickTest : public PlayTest {
 protected:
  MarkMoves marks;
  void SetUp() override {
    PlayTest::SetUp();
    BindSimEvents(&marks);
  }
  // Side 0's player 5 at (x, y) and the ball (dx, dy) units from him; the
  // distances measured with everybody at rest.
  static TActor& Place(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    // Moves everybody away first, so that nobody left near by an earlier case competes for the
    // ball. Heights and velocities that a test sets after Place are not part of what was measured.
    Spread();
    TActor& p = Player(0, 5);
    Put(p, x, y);
    PutBall(x + dx * Unit, y + dy * Unit);
    Measure();
    return p;
  }
  // Gives the first matching cue, so a test that loops over cases must clear the events or it
  // reads an old volume. -1 means that the cue was not played.
  static int32_t CueVolume(const EventRecorder& r, int32_t cue) {
    for (const auto& e : r.events)
      if (e.kind == "cue" && e.a == cue) return e.b;
    return -1;
  }
};

TEST(KickCurveTable, FourthRootOfTheRemainingDistance) {
  BuildKickCurve();
  // 512 - i a perfect fourth power gives an exact entry.
  const struct {
    // The entries follow 234 + 18 times the fourth root of 512 - i: i = 431 leaves 81, whose root
    // is 3, giving 288. At i = 0 the root is about 4.757 and the sum 319.6, stored as 320.
    int i;
    int32_t k;
  } cases[] = {{0, 320}, {256, 306}, {431, 288}, {496, 270}, {511, 252}};
  for (const auto& c : cases) EXPECT_EQ(KickCurve[c.i], c.k) << c.i;
}

TEST_F(KickTest, StrikeStrengthAftertouchAndLift) {
  struct Case {
    const char* what;
    int32_t y;      // the kicker's Y
    int32_t z, vz;  // in the air: a header
    uint8_t dir;    // the pressed direction, or the facing he jumped with
    int32_t ball_z;
    int32_t head;  // the header's strength factor (/256), 0 on the ground
    bool shot;
  } cases[] = {
      {"ground kick far from goal: a clearance", 0x150000, 0, 0, 2, 0, 0, false},
      {"a high ball kicked from the ground", 0x150000, 0, 0, 2, 45000, 0, false},
      {"header far from goal", 0x150000, 8000, 500, 2, 30000, 165, false},
      {"header near goal, facing away from it", GoalLine1 - 200 * Unit, 8000, 500, 1, 30000, 195, false},
      {"facing the goal from near it: a shot", GoalLine1 - 150 * Unit, 0, 0, 2, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    marks.events.clear();
    MatchStats[msPasses][0] = MatchStats[msShots][0] = 0;
    // dP is the squared distance in units plus one: 2 x 2 + 5 x 5 + 1 = 30, which is also the
    // index into KickCurve below.
    TActor& p = Place(CentreX, c.y, 2, 5);  // dP = 30
    ASSERT_EQ(ActivePlayer[0], 5);
    if (c.head != 0) {
      // GoalDist is a squared distance in units and 97344 is 312 x 312. This makes sure that each
      // header case is on the side of that limit its strength factor belongs to.
      ASSERT_EQ(GoalDist[1] < 97344, c.head == 195);
    }
    Ball.Z = c.ball_z;
    p.Z = c.z;
    p.VZ = c.vz;
    p.VX = 300;
    p.VY = 1200;
    TControl& ctl = Controls[0];
    if (c.z > 0) {
      // In the air the facing he jumped with decides, and the header needs no press, so both kick
      // flags are off.
      ctl.PreferredDir = c.dir;
      ctl.Dir = 6;  // ignored in the air
      ctl.KickPressed = ctl.KickHeld = false;
    } else {
      ctl.Dir = c.dir;
      ctl.KickPressed = ctl.KickHeld = true;
    }
    // The last touch was the opponent's player 3: his control sets the aftertouch.
    BallTeam = 1;
    BallPlayer = 3;
    Player(1, 3).BallControl = 61;
    // Not zero, so that the check for 0 further down shows the strike ending the other side's
    // aftertouch.
    Controls[1].Aftertouch = 50;
    const int32_t px = p.X, bx = Ball.X;

    // Draws the numbers RunControls will draw, in the same order, then seeds again so that it gets
    // them too. One more or one fewer draw before the strike's scatter would shift rx and ry and
    // fail the velocity checks.
    SeedRandom(9);
    Random(2);  // the side order
    const int32_t rx = Random(2048), ry = Random(2048);
    SeedRandom(9);
    RunControls();

    int32_t h = c.ball_z - c.z;
    int32_t k = KickCurve[30];
    // Uses the plain height difference, so it has to be checked before h is remapped for a header.
    EXPECT_EQ(ctl.Aftertouch, (102400 - h) * KickPower(61) / 102400);
    if (c.head != 0) {
      // For the headers h is 30000 - 8000 = 22000, which becomes (51200 - 22000) / 4 = 7300. That
      // takes 10 off k and leaves Ball.VZ at 100 - 182 = -82.
      h = (51200 - h) / 4;
      k = k * c.head / 256;
      EXPECT_EQ(p.X, (2 * px + bx) / 3);
    }
    // Below 40 units of height the loss grows with h; from there on a fixed factor replaces it.
    // The ball at 45000 takes the factor, and its VZ becomes 100 - 1125 = -1025.
    if (h < 40960)
      k -= h / 700;
    else
      k = k * 195 / 256;
    EXPECT_EQ(p.Dir, c.dir);
    EXPECT_EQ(p.VZ, -1001);
    EXPECT_EQ(Ball.VZ, 100 - h / 40);
    EXPECT_EQ(BallTeam, 0);
    EXPECT_EQ(BallPlayer, 5);
    EXPECT_EQ(Controls[1].Aftertouch, 0);
    EXPECT_EQ(CueVolume(marks, cueKick), k / 7);
    if (c.shot) {
      EXPECT_EQ(MatchStats[msShots][0], 1);
      EXPECT_EQ(MatchStats[msPasses][0], 0);
    } else {
      EXPECT_EQ(MatchStats[msShots][0], 0);
      EXPECT_EQ(MatchStats[msPasses][0], 1);  // a clearance counts as a pass
      // Scatter centred on zero, plus his own velocity and three times the direction vector,
      // scaled by k / 400. The shot is left out of this check.
      EXPECT_EQ(Ball.VX, rx - 1024 + (300 + 3 * DirVec[c.dir].x) * k / 400);
      EXPECT_EQ(Ball.VY, ry - 1024 + (1200 + 3 * DirVec[c.dir].y) * k / 400);
    }
  }
}

TEST_F(KickTest, SlideWinsTheBallOnlyWithinReachLowAndRunning) {
  struct Case {
    const char* what;
    uint8_t tackling;
    int32_t ball_z;
    bool running;
    bool wins;
  } cases[] = {
      {"within reach", 76, 0, true, true},        // 4 x 76 - 100 = 204 > 201
      {"just out of reach", 75, 0, true, false},  // 200 is not above 201
      {"ball just low enough", 76, 16383, true, true},
      {"ball too high", 76, 16384, true, false},
      {"no longer running", 76, 0, false, false},
  };
  PitchType = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TActor& p = Place(CentreX, 0x150000, 10, 10);  // dP = 201
    p.Action = acSlide;
    p.Running = c.running;
    p.Tackling = c.tackling;
    p.VX = 2000;
    p.VY = 500;
    Ball.Z = c.ball_z;
    Ball.VX = 1000;
    Ball.VY = -2000;
    Ball.VZ = 300;
    Controls[0].Dir = 5;
    BallTeam = 1;
    // A value that a won ball replaces with 0, so a failed slide can be told by its still being
    // there.
    TackleClock = -1000;
    marks.moved = 0;
    RunControls();
    // The mark follows the slide whether or not the ball is won, even when he is no longer
    // running.
    EXPECT_EQ(marks.moved, 1);
    EXPECT_EQ(marks.length_change, 7);
    if (c.wins) {
      // A third of the sum of the push and his own velocity, plus three fifths of the ball's.
      // Direction 5 is the diagonal toward +x and +y, so the push is the same on both axes.
      EXPECT_EQ(Ball.VX, (p.Speed * 3182 / 150 + 2000) / 3 + 3 * 1000 / 5);
      EXPECT_EQ(Ball.VY, (p.Speed * 3182 / 150 + 500) / 3 + 3 * -2000 / 5);
      EXPECT_EQ(Ball.VZ, 375);
      EXPECT_EQ(BallTeam, 0);
      EXPECT_EQ(BallPlayer, 5);
      EXPECT_EQ(TackleClock, 0);
    } else {
      EXPECT_EQ(Ball.VX, 1000);
      EXPECT_EQ(Ball.VZ, 300);
      EXPECT_EQ(BallTeam, 1);
      EXPECT_EQ(TackleClock, -1000);
    }
  }
}

TEST_F(KickTest, TrapNeedsAQuietLowSlowBallClearlyHis) {
  struct Case {
    const char* what;
    int32_t since_pass;
    int32_t ball_z;
    int32_t speed_sq;  // 49 or 50
    int32_t dx, dy;    // the ball from him
    int32_t odx, ody;  // the opponent from the ball; 0, 0 for far away
    bool traps;
  } cases[] = {
      {"every condition holds", 11, 5119, 49, 12, 8, 0, 0, true},  // dP 209
      {"a pass ten frames ago", 10, 5119, 49, 12, 8, 0, 0, false},
      {"ball at 5120", 11, 5120, 49, 12, 8, 0, 0, false},
      {"SpeedSq 50", 11, 5119, 50, 12, 8, 0, 0, false},
      {"ball too far", 11, 5119, 49, 14, 4, 0, 0, false},                  // dP 213
      {"opponent more than twice as far", 11, 0, 49, 10, 0, 11, 9, true},  // dP 101, dO 203
      {"opponent not twice as far", 11, 0, 49, 10, 0, 14, 2, false},       // dO 201
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Spread();
    TActor& p = Player(0, 5);
    Put(p, CentreX, 0x150000);
    Ball.X = p.X + c.dx * Unit;
    Ball.Y = p.Y + c.dy * Unit;
    Ball.Z = c.ball_z;
    Ball.VX = 7 * Unit;
    // 7 x 7 = 49, and one unit a frame along y makes it 50. The velocity is set before Measure,
    // which works out SpeedSq from it.
    Ball.VY = c.speed_sq == 50 ? Unit : 0;
    Ball.VZ = 0;
    if (c.odx != 0 || c.ody != 0) Put(Player(1, 5), Ball.X + c.odx * Unit, Ball.Y + c.ody * Unit);
    Measure();
    ASSERT_EQ(Ball.SpeedSq, c.speed_sq);
    FramesSincePass = c.since_pass;
    Controls[0].Dir = 0;
    Controls[0].PassPressed = false;
    Controls[0].PassHeld = true;
    // A trap outlasts the frame that started it, so the flag from the case before has to be
    // cleared.
    Controls[0].Trapping = false;
    const int32_t bx = Ball.X;
    RunControls();
    EXPECT_EQ(Controls[0].Trapping, c.traps);
    if (c.traps) {
      // The ball is drawn a fifth of the way to him: 12 units off along x becomes 9.6.
      EXPECT_EQ(Ball.X, (p.X + 4 * bx) / 5);
      EXPECT_EQ(Ball.VX, 0);
      EXPECT_EQ(Ball.VY, 0);
    } else {
      EXPECT_EQ(Ball.X, bx);
    }
  }
}

TEST_F(KickTest, DribblePullsTheBallAheadAndAStandingPlayerDeadensIt) {
  TActor& p = Place(CentreX, 0x150000, 2, 5);  // dP 30: 5 units by the table
  Ball.VX = 0;
  Ball.VY = 3 * Unit;  // SpeedSq 9
  Ball.VZ = 0;
  // Set by hand, because Place measured the ball while it was at rest.
  Ball.SpeedSq = 9;
  p.VX = 100;
  p.VY = 2500;
  Controls[0].Dir = 2;
  DribbleClock = 13;
  BallTeam = 1;
  const int32_t px = p.X, py = p.Y, bx = Ball.X, by = Ball.Y;
  RunControls();
  // Weight of the ball's own place against 55 for the point 5 units ahead of him. Better control
  // lowers it and so pulls harder, but the floor of 55 limits the pull to half the way: a control
  // of 61 gives 89, and 95 or more gives 55.
  const int32_t w = std::max(30 * 5 - p.BallControl, 55);
  EXPECT_EQ(Ball.X, (px * 55 + w * bx) / (w + 55));
  EXPECT_EQ(Ball.Y, (int64_t{py + 5 * Unit} * 55 + int64_t{w} * by) / (w + 55));
  // The push shrinks as the ball gets faster, here 250 - 72 = 178, and is larger for a player with
  // poorer control.
  const int32_t j = 8 * (250 - 8 * 9) * p.Speed * (300 - p.BallControl) / 5300;
  EXPECT_EQ(Ball.VX, 28 * 100 / 100);
  // The new velocity is 72 percent the ball's own and 28 percent his, with the push added to his
  // part along the direction he runs.
  EXPECT_EQ(Ball.VY, (72 * 3 * Unit + 28 * (Unit * j / 4000 + 2500)) / 100);
  EXPECT_EQ(Ball.VZ, 170 / 3);
  EXPECT_EQ(BallTeam, 0);
  EXPECT_EQ(BallPlayer, 5);
  EXPECT_EQ(DribbleClock, 0);
  EXPECT_EQ(CueVolume(marks, cueTouch), 9 / 2);

  // Standing next to it, he only takes the pace off it.
  Place(CentreX, 0x150000, 2, 5);
  Ball.VX = 1000;
  Ball.VY = 3 * Unit;
  Ball.VZ = 200;
  Ball.SpeedSq = 9;
  Controls[0].Dir = 0;
  BallTeam = 1;
  RunControls();
  EXPECT_EQ(Ball.VX, 850);
  EXPECT_EQ(Ball.VY, 3 * Unit * 85 / 100);
  EXPECT_EQ(Ball.VZ, 170);
  // Deadening keeps 85 percent of each velocity component but does not count as a touch, so the
  // ball stays the other side's.
  EXPECT_EQ(BallTeam, 1);
}

}  // namespace
