/*
 * Reduces a match record to one 64-bit number. MatchStateHash feeds the record's fields one after
 * another to a THasher, whose Add overloads break structures and arrays down to integers or raw
 * bytes. Each of these ends in Mix, which folds a word into the running value. The result depends
 * on the order of the words as well as on their values, so the order of the calls is part of the
 * hash.
 */
#include <cstring>
#include <type_traits>

#include "sim/World.h"

namespace {

// Every field goes in as one 64-bit word (byte records eight bytes to a
// word), mixed by a multiply and a shift: both steps are one-to-one, so one
// changed field always changes the running value.
class THasher {
 public:
  // The last fold brings high bits down into the low ones and is itself reversible, so it merges
  // no two running values.
  uint64_t Value() const { return h_ ^ (h_ >> 29); }

  template <typename T>
    requires std::is_integral_v<T>
  void Add(T v) {
    // Signed values are sign-extended, so -1 gives the same word whether the field has 16 or 32
    // bits.
    Mix(static_cast<uint64_t>(static_cast<int64_t>(v)));
  }
  template <typename T, size_t N>
  void Add(const T (&a)[N]) {
    // Only single-byte elements are packed. Other arrays recurse, so each row of a two-dimensional
    // byte array starts a new word.
    if constexpr (sizeof(T) == 1 && std::is_integral_v<T>)
      Bytes(a, N);
    else
      for (const T& e : a) Add(e);
  }
  // The index goes in, not an address, so the hash doesn't depend on where the actors lie in
  // memory.
  void Add(const TActorRef& r) { Mix(r.Index); }
  void Add(const TTacticsPoint& p) { Add(p.X), Add(p.Y); }
  void Add(const TBallViewPoint& p) { Add(p.X), Add(p.Y); }
  // The team records are bytes throughout, with no padding.
  void Add(const TTeam& t) { Bytes(&t, sizeof t); }
  void Add(const TPlayerEntry& e) { Bytes(&e, sizeof e); }
  void Add(const TRandom& r) { Add(r.State); }

  // Structures listed field by field keep padding bytes out of the hash. A field added to the
  // structure must be added here too, or changes in it go unnoticed.
  void Add(const TActor& a) {
    Add(a.Kind), Add(a.Action), Add(a.Dir), Add(a.Frame), Add(a.Reserved), Add(a.FrameStep);
    Add(a.X), Add(a.Y), Add(a.VX), Add(a.VY), Add(a.Z), Add(a.VZ), Add(a.NearestSq);
    Add(a.ShownFrame), Add(a.Yaw), Add(a.Running);
    Add(a.Strength), Add(a.BallControl), Add(a.Speed), Add(a.Tackling), Add(a.Passing), Add(a.Shooting);
    Add(a.Reserved2);
  }
  void Add(const TBall& b) {
    Add(b.X), Add(b.Y), Add(b.Z), Add(b.VX), Add(b.VY), Add(b.VZ), Add(b.SpeedSq), Add(b.PredX), Add(b.PredY);
    Add(b.HistX), Add(b.HistY), Add(b.HistVX), Add(b.HistVY), Add(b.HistVZ), Add(b.HistIndex);
  }
  void Add(const TControlInput& i) {
    Add(i.Dir), Add(i.KickDown), Add(i.KickTapped), Add(i.PassDown), Add(i.PassTapped), Add(i.Forget);
  }
  void Add(const TControl& c) {
    Add(c.PlayerIndex), Add(c.LastDir), Add(c.Dir);
    Add(c.KickPressed), Add(c.KickHeld), Add(c.KickReleased), Add(c.PassPressed), Add(c.PassHeld);
    Add(c.PassReleased), Add(c.Aftertouch), Add(c.Trapping), Add(c.PreferredDir), Add(c.RunCounter);
    Add(c.DecisionCountdown), Add(c.ControllerType), Add(c.ViewIndex), Add(c.BallView);
    Add(c.ClaimPercent), Add(c.ReactionLag), Add(c.DribbleDamping);
    Add(c.SkillFactor);
  }

 private:
  void Mix(uint64_t v) {
    h_ = (h_ ^ v) * 0xFF51AFD7ED558CCDULL;
    // The multiply carries differences only upward: a change in bit 63 alone stays in bit 63. The
    // shift copies it to bit 31, where the next multiply can spread it.
    h_ ^= h_ >> 32;
  }
  // Little-endian words of eight bytes, the last one short.
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i += 8) {
      uint64_t word = 0;
      // The byte is widened before the shift, as k reaches 7 and a shift of 56 needs 64 bits.
      // Eleven bytes make two words, the second holding three.
      for (size_t k = 0; k < 8 && i + k < size; ++k) word |= uint64_t{p[i + k]} << (8 * k);
      Mix(word);
    }
  }

  // From a zero start, leading zero fields would leave the value at zero and so leave no trace.
  uint64_t h_ = 0x6A09E667F3BCC908ULL;
};

}  // namespace

uint64_t MatchStateHash(const TMatchState& m) {
  THasher h;
  h.Add(m.Actors), h.Add(m.ActorCount), h.Add(m.Players), h.Add(m.Keepers), h.Add(m.Officials);
  h.Add(m.Ball);
  h.Add(m.BallDist), h.Add(m.PredDist), h.Add(m.NearestDist), h.Add(m.ActivePlayer), h.Add(m.NextPlayer);
  h.Add(m.PredNearest), h.Add(m.PredSecond), h.Add(m.ActiveActor), h.Add(m.ActiveGap), h.Add(m.LooseBallTeam);
  h.Add(m.GoalDist), h.Add(m.RefereeDist), h.Add(m.MarkDist);
  h.Add(m.GamePhase), h.Add(m.PhaseStep), h.Add(m.PhaseTimer), h.Add(m.Offender), h.Add(m.BallTeam);
  h.Add(m.BallPlayer), h.Add(m.PrevBallPlayer), h.Add(m.OwnGoal), h.Add(m.RestartX), h.Add(m.RestartY);
  h.Add(m.RestartParam), h.Add(m.RestartDir), h.Add(m.Score), h.Add(m.MatchStats), h.Add(m.PossessionTime);
  h.Add(m.Territory), h.Add(m.HalfNumber), h.Add(m.GoldenGoal), h.Add(m.PitchType), h.Add(m.BounceFactor);
  h.Add(m.RollFactor), h.Add(m.WindX), h.Add(m.WindY), h.Add(m.HalfUnits);
  h.Add(m.CardRate), h.Add(m.CardReach), h.Add(m.WallX), h.Add(m.WallY), h.Add(m.MarkerSpeed);
  h.Add(m.OnsideLine);
  h.Add(m.PassSide), h.Add(m.PassReceiver), h.Add(m.PassTarget), h.Add(m.PassDist), h.Add(m.PassTimer);
  h.Add(m.FramesSincePass), h.Add(m.FramesSinceShot), h.Add(m.KeeperClock), h.Add(m.KeeperWait);
  h.Add(m.DribbleClock), h.Add(m.TackleClock);
  h.Add(m.Controls), h.Add(m.Inputs), h.Add(m.MatchTeams), h.Add(m.TeamTactics), h.Add(m.MatchReferee);
  h.Add(m.ComputerSkill), h.Add(m.SubsLeft), h.Add(m.MatchKind), h.Add(m.KitChanged);
  h.Add(m.HalfLengthText), h.Add(m.ClockText), h.Add(m.ClockTick), h.Add(m.HalfFrames), h.Add(m.MatchFrames);
  h.Add(m.Rng), h.Add(m.Frame);
  return h.Value();
}
