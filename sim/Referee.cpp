#include "sim/Referee.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "base/Random.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "input/Controls.h"
#include "sim/Phases.h"
#include "sim/PlayerControl.h"
#include "sim/SimEvents.h"
#include "sim/World.h"

namespace {

constexpr uint8_t RedCard = 221;
constexpr uint8_t YellowCard = 251;

// The card text, built in place: a booking happens mid-match, where nothing
// may allocate. Each append is cut to the length the banner allows so far.
struct TCardText {
  char Text[64] = {};
  size_t Length = 0;
  void Append(const char* s, size_t n, size_t keep_to) {
    for (size_t k = 0; k < n && Length < keep_to; ++k) Text[Length++] = s[k];
    Text[Length] = '\0';
  }
  void Append(const char* s, size_t keep_to) { Append(s, std::strlen(s), keep_to); }
  void AppendShort(const uint8_t* field, size_t field_size, size_t keep_to) {
    const size_t n = std::min<size_t>(field[0], field_size - 1);
    Append(reinterpret_cast<const char*>(field + 1), n, keep_to);
  }
};

void MoveReferee() {
  TActor& r = *Officials[0];
  if (GamePhase == gpPenalty) {
    // Beside the penalty spot of his half, to the side he is on.
    const int32_t tx = r.X < CentreX ? 0xD8000 : 0x138000;
    const int32_t ty = r.Y > HalfwayY ? 0x298000 : 0x78000;
    const uint8_t d = DirFine(r.X, r.Y, tx, ty);
    if (d != 0) {
      r.Dir = d;
      r.Running = true;
    } else {
      r.X = (r.X + tx) / 2;
      r.Y = (r.Y + ty) / 2;
      r.Dir = r.X < CentreX ? 3 : 6;
      r.Running = false;
    }
    return;
  }
  const int32_t a = std::abs(r.Y - HalfwayY);
  const int32_t b = std::abs(Ball.Y - HalfwayY);
  if (a < b || a < 0x30000 || RefereeDist < 97344) {
    if (RefereeDist > 97344) {
      r.Dir = DirFine(r.X, r.Y, Ball.X, Ball.Y);
      r.Running = true;
    } else if (RefereeDist < 46656) {
      r.Dir = OppositeDir[DirFine(r.X, r.Y, Ball.X, Ball.Y)];
      r.Running = true;
    } else {
      r.Dir = DirSector(r.X, r.Y, Ball.X, Ball.Y);
      r.Running = false;
    }
  } else {
    // The ball is nearer the halfway line than he is: back toward it.
    r.Dir = r.Y > HalfwayY ? 1 : 2;
    r.Running = true;
  }
  if (r.Dir == 0) {
    r.Dir = DirSector(r.X, r.Y, Ball.X, Ball.Y);
    r.Running = false;
  }
}

// A linesman runs along his line toward the ball's Y and never past the stop
// line of his half.
void MoveLinesman(TActor& l, int32_t x, uint8_t facing, bool beyond_stop) {
  l.X = x;
  l.Dir = facing;
  if (beyond_stop) {
    l.Running = false;
  } else if (l.Y > Ball.Y + 0xC000) {
    l.Dir = 1;
    l.Running = true;
  } else if (l.Y < Ball.Y - 0xC000) {
    l.Dir = 2;
    l.Running = true;
  } else {
    l.Running = false;
  }
}

}  // namespace

void SetRefereeRatings(const TPlayerEntry& referee) {
  CardRate = referee.Speed;  // byte 24
  CardReach = referee.Keep;  // byte 25
}

void TackleContact(int side) {
  // Fouls arise only in open play: a foul already given this frame stands.
  if (GamePhase != gpOpenPlay) return;
  const int o = 1 - side;
  TActor& fouled = *Players[o][ActivePlayer[o]];
  // For 15 frames after winning the ball the slider may run into the man;
  // between 15 and 60 frames afterwards contact has no effect.
  if (!(ActiveGap < 169 && fouled.Action != acSlide && (TackleClock > -15 || TackleClock < -60))) return;

  fouled.Dir = Controls[o].Dir;
  fouled.Action = acFallen;
  fouled.Frame = ActionSets[fouled.Kind][acFallen].FirstFrame;
  fouled.FrameStep = 1;
  fouled.Running = true;
  fouled.VZ = 0;
  fouled.Z = 0;

  if (TackleClock >= -120) {
    Events().CrowdJeer(Random(25) + 30);  // he had won the ball
    return;
  }
  BallTeam = static_cast<uint8_t>(o);
  SetGamePhase(gpFreeKick);
  BallPlayer = static_cast<uint8_t>(ActivePlayer[o]);
  bool card = ActiveGap < 25;  // through the man
  if (!card) {
    const int32_t r = Random(20) + 115 - CardReach;
    card = r * r < BallDist[side][ActivePlayer[side]];  // far from the ball
  }
  if (card && Random(100) <= CardRate) {
    Events().CrowdJeer(Random(10) + 90);
    Offender = static_cast<uint8_t>(ActivePlayer[side]);
  } else {
    Events().CrowdJeer(Random(10) + 70);
    Offender = 0;
  }
}

void BookOffender() {
  const int d = 1 - BallTeam;
  const int i = Offender;
  if (i == 0) return;
  TTeam& team = MatchTeams[d];
  TPlayerEntry& e = team.Squad[i];
  const int32_t cue = Random(2);
  SoundCue(cue, Random(4) + 20);

  TCardText text;
  text.AppendShort(e.Name, sizeof e.Name, 19);
  text.Append(" of ", 19);
  text.AppendShort(team.Name, sizeof team.Name, 43);
  if (e.Bookings == 1) {
    text.Append(" Sent Off", 52);
    Events().ShowCard(text.Text, RedCard);
    e.Bookings = 2;
    e.Suspension = static_cast<uint8_t>(e.Suspension + 2);  // a byte in the team record
    // Offender stays: he leaves when the kick is taken.
  } else {
    text.Append(" Booked", 50);
    Events().ShowCard(text.Text, YellowCard);
    e.Bookings = 1;
    Offender = 0;
  }
}

void SendOffOffender() {
  const int d = 1 - BallTeam;
  if (Offender == 0) return;
  TActor& p = *Players[d][Offender];
  p.Action = acSentOff;
  p.X = 0x5EC000;  // far outside the stadium
  p.Y = HalfwayY + (2 * BallTeam - 1) * Offender * 0xC000;
  p.Running = false;
  p.Dir = 6;
  Offender = 0;  // he has gone
}

void MoveOfficials() {
  if (PhaseTimer & 4) return;  // four frames on, four off
  MoveReferee();
  TActor& l1 = *Officials[1];
  TActor& l2 = *Officials[2];
  MoveLinesman(l1, 0x2A000, 3, Ball.Y > 0x17C000 && l1.Y > 0x17C000);
  MoveLinesman(l2, 0x1E6000, 6, Ball.Y < 0x194000 && l2.Y < 0x194000);
}
