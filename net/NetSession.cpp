#include "net/NetSession.h"

#include <algorithm>
#include <utility>

#include "sim/MatchClock.h"
#include "sim/SimEvents.h"

namespace {

constexpr uint32_t NoFrame = UINT32_MAX;
constexpr size_t MaxPacketsPerPump = 256;  // more than ever come in a frame; the rest wait

// Puts a session's own match record in CurrentMatch for the length of a
// call, and takes it out again (the two swaps leave CurrentMatch as it was).
// The game's session plays CurrentMatch itself and swaps nothing.
class TMatchInPlay {
 public:
  explicit TMatchInPlay(TMatchState* own) : own_(own == &CurrentMatch ? nullptr : own) {
    if (own_) std::swap(*own_, CurrentMatch);
  }
  ~TMatchInPlay() {
    if (own_) std::swap(*own_, CurrentMatch);
  }
  TMatchInPlay(const TMatchInPlay&) = delete;
  TMatchInPlay& operator=(const TMatchInPlay&) = delete;

 private:
  TMatchState* own_;
};

// What the simulation tells while the session steps: frames played again
// are silent (their cues, marks and change of ends were told the first
// time); the score page and the panel follow the corrected present. The end
// of the match is the session's to decide, once it is confirmed.
class TSessionEvents : public SimEvents {
 public:
  TSessionEvents(SimEvents& outer, TNetSession& session) : outer_(outer), session_(session) {}

  void PlayCue(int32_t cue, int32_t volume) override {
    if (Shown()) outer_.PlayCue(cue, volume);
  }
  void CrowdOoh(int32_t level) override {
    if (Shown()) outer_.CrowdOoh(level);
  }
  void CrowdJeer(int32_t level) override {
    if (Shown()) outer_.CrowdJeer(level);
  }
  void ShowCard(const char* text, uint8_t colour) override {
    if (Shown()) outer_.ShowCard(text, colour);
  }
  void MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) override {
    if (Shown()) outer_.MarkLaid(pool, x, y, yaw);
  }
  void MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) override {
    if (Shown()) outer_.MarkMoved(pool, x, y, length_change);
  }
  void CameraFollow() override {
    if (Shown()) outer_.CameraFollow();
  }
  void ScoreChanged() override { outer_.ScoreChanged(); }
  void SetPanelShown(bool shown) override { outer_.SetPanelShown(shown); }
  void EndsChanged() override {
    if (Shown()) outer_.EndsChanged();
  }
  void QuitMatch() override { session_.PeriodEnded = true; }

 private:
  bool Shown() const { return !session_.Resimulating; }
  SimEvents& outer_;
  TNetSession& session_;
};

// Binds the session's events for the length of a call.
class TEventsBound {
 public:
  explicit TEventsBound(SimEvents& events) : outer_(Events()) { BindSimEvents(&events); }
  ~TEventsBound() { BindSimEvents(&outer_); }
  TEventsBound(const TEventsBound&) = delete;
  TEventsBound& operator=(const TEventsBound&) = delete;

 private:
  SimEvents& outer_;
};

}  // namespace

const char* NetStateText(NetState state) {
  switch (state) {
    case NetState::Playing: return "";
    case NetState::FullTime: return "Full time";
    case NetState::Disagree: return "The two games disagree";
    case NetState::ConnectionLost: return "Connection lost";
    case NetState::OtherLeft: return "The other player left the match";
    case NetState::Left: return "You left the match";
  }
  return "";
}

void TNetSession::Start(int side, NetLink* link, uint32_t now_ms, TMatchState* match, uint32_t input_delay) {
  std::unique_ptr<TMatchState[]> snapshots = std::move(Snapshots);
  *this = TNetSession{};
  Snapshots = snapshots ? std::move(snapshots) : std::make_unique<TMatchState[]>(SnapshotRing);
  Side = side & 1;
  Link = link;
  Match = match;
  InputDelay = std::min(input_delay, MaxInputDelay);
  // The first frames, before any input can have come, are played on none.
  LocalScheduled = InputDelay;
  for (uint32_t& f : RemoteFrame) f = NoFrame;
  LastHeardMs = SecondStartMs = now_ms;
}

void TNetSession::Pump(uint32_t now_ms) {
  if (State != NetState::Playing) return;
  Receive(now_ms);
  if (State == NetState::Playing && now_ms - LastHeardMs >= NetSilenceLimitMs) State = NetState::ConnectionLost;
}

bool TNetSession::Frame(const TControlInput& local, uint32_t now_ms) {
  if (State != NetState::Playing) return false;
  TMatchInPlay in_play(Match);
  TSessionEvents events(Events(), *this);
  TEventsBound bound(events);

  Pump(now_ms);
  bool stepped = false;
  if (State == NetState::Playing) ConfirmAndRollBack();
  if (State == NetState::Playing && EndFrame == 0) {
    // Too far ahead of what is confirmed, or of what the other side holds
    // of ours: wait for it. A side that keeps running ahead of the other
    // gives up a frame now and then, so the two share the rollbacks.
    const bool ahead = Present >= Confirmed + MaxRollbackFrames || LocalScheduled - RemoteAcked >= Ring - 1;
    const bool easing = !ahead && FramesAhead() >= EaseAheadFrames && FramesSinceEase >= EaseSpacingFrames;
    FramesSinceEase = easing ? 0 : std::min(FramesSinceEase + 1, EaseSpacingFrames);
    if (!Paused() && ahead) Stats.Waits += 1;
    if (!Paused() && easing) Stats.Eased += 1;
    if (!Paused() && !ahead && !easing) {
      LocalIn[LocalScheduled % Ring] = local;
      LocalScheduled += 1;
      StepFrame(true);
      stepped = true;
      AdvanceConfirmed();
    }
  }
  // Full time once both sides hold every input up to the end: each then
  // plays the same last frame.
  if (State == NetState::Playing && EndFrame != 0 && Confirmed >= EndFrame &&
      (RemoteAcked >= EndFrame || RemoteFinished))
    End(NetState::FullTime, NetLeaving::FullTime);
  if (State == NetState::Playing) SendInputs(now_ms);

  if (now_ms - SecondStartMs >= 1000) {
    Stats.BytesPerSecond = BytesThisSecond;
    BytesThisSecond = 0;
    SecondStartMs = now_ms;
  }
  return stepped;
}

void TNetSession::SetPaused(bool paused) {
  if (paused == LocalPause || State != NetState::Playing) return;
  LocalPause = paused;
  TNetPacket p;
  p.Type = NetPacketType::Pause;
  p.Paused = paused;
  SendPacket(p, NetChannel::Reliable);
}

void TNetSession::Quit() {
  if (State == NetState::Playing) End(NetState::Left, NetLeaving::Quit);
}

void TNetSession::End(NetState state, NetLeaving tell) {
  State = state;
  TNetPacket p;
  p.Type = NetPacketType::Leave;
  p.Reason = static_cast<uint8_t>(tell);
  SendPacket(p, NetChannel::Reliable);
}

void TNetSession::Receive(uint32_t now_ms) {
  uint8_t buffer[MaxNetPacketBytes];
  for (size_t n = 0; n < MaxPacketsPerPump && State == NetState::Playing; ++n) {
    const size_t size = Link->Receive(buffer);
    if (size == 0) break;
    TNetPacket packet;
    if (size > sizeof buffer || DecodeNetPacket({buffer, size}, packet) != NetPacketFault::None) continue;
    Handle(packet, now_ms);
  }
}

void TNetSession::Handle(const TNetPacket& p, uint32_t now_ms) {
  switch (p.Type) {
    case NetPacketType::Inputs: TakeInputs(p, now_ms); break;
    case NetPacketType::Hash:
      LastHeardMs = now_ms;
      TakeHash(p.HashFrame, p.Hash, false);
      break;
    case NetPacketType::Pause:
      LastHeardMs = now_ms;
      RemotePause = p.Paused;
      break;
    case NetPacketType::Leave:
      LastHeardMs = now_ms;
      if (p.Reason == uint8_t(NetLeaving::FullTime))
        RemoteFinished = true;
      else
        State = p.Reason == uint8_t(NetLeaving::Disagree) ? NetState::Disagree : NetState::OtherLeft;
      break;
    default: break;  // the handshake is over
  }
}

void TNetSession::TakeInputs(const TNetPacket& p, uint32_t now_ms) {
  // Acknowledging frames we never scheduled, or sending frames the ring
  // cannot hold yet: not a packet of this match.
  if (p.Ack > LocalScheduled || uint64_t{p.First} + p.Count > uint64_t{Confirmed} + Ring) return;
  LastHeardMs = now_ms;
  if (p.Ack > RemoteAcked) {
    // The time from the first sending of the newest frame acknowledged.
    if (p.Ack - 1 < FirstUnsent) {
      const auto sample = static_cast<int32_t>(std::min<uint32_t>(now_ms - SentAt[(p.Ack - 1) % Ring], 60000));
      Stats.RoundTripMs = Stats.RoundTripMs < 0 ? sample : (7 * Stats.RoundTripMs + sample) / 8;
    }
    RemoteAcked = p.Ack;
  }
  RemotePresent = std::max(RemotePresent, p.Present);
  for (uint32_t i = 0; i < p.Count; ++i) {
    const uint32_t f = p.First + i;
    if (f < RemoteContiguous || RemoteFrame[f % Ring] == f) continue;  // held already: the first copy stands
    RemoteIn[f % Ring] = p.Inputs[i];
    RemoteFrame[f % Ring] = f;
  }
  while (RemoteFrame[RemoteContiguous % Ring] == RemoteContiguous) RemoteContiguous += 1;
}

int32_t TNetSession::FramesAhead() const {
  if (Stats.RoundTripMs < 0) return 0;
  // The other side has gone on since it told its frame: half a round trip.
  const int64_t remote_now = int64_t{RemotePresent} + Stats.RoundTripMs * 60 / 2000;
  constexpr int64_t Limit = Ring;
  return static_cast<int32_t>(std::clamp(int64_t{Present} - remote_now, -Limit, Limit));
}

TControlInput TNetSession::RemoteInputFor(uint32_t frame) const {
  if (RemoteFrame[frame % Ring] == frame) return RemoteIn[frame % Ring];
  // The last input held: the direction and the buttons down, no fresh tap.
  if (RemoteContiguous == 0) return {};
  const TControlInput& last = RemoteIn[(RemoteContiguous - 1) % Ring];
  return {.Dir = last.Dir, .KickDown = last.KickDown, .PassDown = last.PassDown};
}

void TNetSession::StepFrame(bool first_time) {
  const uint32_t f = Present;
  Snapshots[f % SnapshotRing] = CurrentMatch;
  TControlInput by_side[2];
  by_side[Side] = LocalIn[f % Ring];
  by_side[1 - Side] = UsedRemote[f % Ring] = RemoteInputFor(f);
  // The sides change slots at half time.
  const int swapped = CurrentMatch.HalfNumber & 1;
  const TControlInput by_slot[2] = {by_side[swapped], by_side[1 - swapped]};
  Resimulating = !first_time;
  PeriodEnded = false;
  StepMatch(by_slot);
  Resimulating = false;
  Present += 1;
  if (PeriodEnded) EndFrame = Present;
}

void TNetSession::AdvanceConfirmed() {
  while (Confirmed < Present && Confirmed < RemoteContiguous &&
         UsedRemote[Confirmed % Ring] == RemoteIn[Confirmed % Ring]) {
    Confirmed += 1;
    if (Confirmed % NetHashFrames != 0) continue;
    const TMatchState& state = Confirmed == Present ? CurrentMatch : Snapshots[Confirmed % SnapshotRing];
    const uint64_t hash = MatchStateHash(state);
    TNetPacket p;
    p.Type = NetPacketType::Hash;
    p.HashFrame = Confirmed;
    p.Hash = hash;
    SendPacket(p, NetChannel::Reliable);
    TakeHash(Confirmed, hash, true);
    if (State != NetState::Playing) return;
  }
}

void TNetSession::ConfirmAndRollBack() {
  AdvanceConfirmed();
  if (State != NetState::Playing || Confirmed >= std::min(RemoteContiguous, Present)) return;
  // The frame at Confirmed was played on a prediction that proved wrong:
  // from the state before it, play again to the present on what is known.
  const uint32_t from = Confirmed, to = Present;
  CurrentMatch = Snapshots[from % SnapshotRing];
  Present = from;
  if (EndFrame > from) EndFrame = 0;
  while (Present < to && EndFrame == 0) StepFrame(false);
  Stats.RolledBackLast = to - from;
  Stats.RolledBackTotal += to - from;
  AdvanceConfirmed();
}

void TNetSession::TakeHash(uint32_t frame, uint64_t hash, bool local) {
  if (frame == 0 || frame % NetHashFrames != 0) return;
  THashAt& mine = LocalHashes[frame / NetHashFrames % HashRing];
  THashAt& theirs = RemoteHashes[frame / NetHashFrames % HashRing];
  (local ? mine : theirs) = {frame, hash, true};
  if (mine.Known && theirs.Known && mine.Frame == theirs.Frame && mine.Hash != theirs.Hash)
    End(NetState::Disagree, NetLeaving::Disagree);
}

void TNetSession::SendInputs(uint32_t now_ms) {
  TNetPacket p;
  p.Type = NetPacketType::Inputs;
  p.Ack = RemoteContiguous;
  p.Present = Present;
  p.First = RemoteAcked;
  p.Count = std::min(LocalScheduled - RemoteAcked, NetInputWindow);
  for (uint32_t i = 0; i < p.Count; ++i) p.Inputs[i] = LocalIn[(p.First + i) % Ring];
  for (uint32_t f = std::max(p.First, FirstUnsent); f < p.First + p.Count; ++f) SentAt[f % Ring] = now_ms;
  FirstUnsent = std::max(FirstUnsent, p.First + p.Count);
  SendPacket(p, NetChannel::Inputs);
}

void TNetSession::SendPacket(const TNetPacket& packet, NetChannel channel) {
  uint8_t bytes[MaxNetPacketBytes];
  const size_t size = EncodeNetPacket(packet, bytes);
  if (size == 0) return;
  Link->Send({bytes, size}, channel);
  Stats.BytesSent += size;
  BytesThisSecond += static_cast<uint32_t>(size);
}
