// One side of an online match: the person here plays one side (home, the
// host, or away, the joiner), the other game's person the other.
//
// Each frame the local input is scheduled InputDelay frames ahead and sent
// with every input the other side has not acknowledged. A frame whose
// remote input has not come yet is played on a prediction (the last remote
// input, its buttons held, no fresh tap); when the real input comes and
// differs, the match is put back as it was at the last confirmed frame and
// played again to the present. The session never runs more than
// MaxRollbackFrames ahead of the last confirmed frame: past that it waits;
// a side that keeps running ahead of the other's present (its clock a little
// fast) gives up a frame now and then, so the two share the rollbacks.
// Every NetHashFrames confirmed frames the two sides compare state hashes.
//
// The session plays the match record it is given: the game's CurrentMatch,
// or (two sessions in one process) a record of its own, which it puts in
// CurrentMatch for the length of each call and takes out again.
#pragma once
#include <cstdint>
#include <memory>

#include "input/Control.h"
#include "net/NetLink.h"
#include "net/NetPacket.h"
#include "sim/World.h"

constexpr uint32_t DefaultInputDelay = 2;
constexpr uint32_t MaxInputDelay = 8;
constexpr uint32_t MaxRollbackFrames = 8;
constexpr uint32_t NetHashFrames = 60;
constexpr uint32_t NetSilenceLimitMs = 5000;
// A side this many frames ahead of the other's present gives up one frame,
// at most one in EaseSpacingFrames.
constexpr int32_t EaseAheadFrames = 3;
constexpr uint32_t EaseSpacingFrames = 10;

enum class NetState : uint8_t {
  Playing,
  FullTime,        // both sides played the match to its end
  Disagree,        // the state hashes differ: the two simulations went apart
  ConnectionLost,  // nothing heard for NetSilenceLimitMs
  OtherLeft,       // the other person quit the match
  Left             // the person here quit it
};
// "The two games disagree", "Connection lost", "The other player left the
// match", ...; empty while playing.
const char* NetStateText(NetState state);

struct TNetStats {
  int32_t RoundTripMs = -1;  // -1 until the first acknowledgement
  uint32_t RolledBackTotal = 0;  // frames played again, over the match
  uint32_t RolledBackLast = 0;   // frames played again by the last rollback
  uint32_t BytesPerSecond = 0;   // sent over the last whole second
  uint64_t BytesSent = 0;
  uint32_t Waits = 0;  // frames the session waited for the other side
  uint32_t Eased = 0;  // frames it gave up for running ahead of it
};

struct TNetSession {
  static constexpr uint32_t Ring = 64;  // inputs kept; frames beyond it are out of range
  static constexpr uint32_t SnapshotRing = 16;
  static_assert(SnapshotRing > MaxRollbackFrames + 1);

  // Starts at the match as the record stands (frame 0 of the session).
  // side: 0 home, 1 away. The link and record outlive the session.
  void Start(int side, NetLink* link, uint32_t now_ms, TMatchState* match = &CurrentMatch,
             uint32_t input_delay = DefaultInputDelay);

  // One screen frame: what arrived is taken, and unless the session waits
  // (paused, too far ahead, over) the match steps one frame on, the local
  // input scheduled InputDelay frames ahead; a packet goes out either way.
  // True when the match stepped.
  bool Frame(const TControlInput& local, uint32_t now_ms);
  // Only what arrived (and the silence check), for screens between frames.
  void Pump(uint32_t now_ms);

  // The person here holds the match paused (both sides stop) or lets go.
  void SetPaused(bool paused);
  bool Paused() const { return LocalPause || RemotePause; }
  // The person here quits: the other side is told.
  void Quit();

  NetState State = NetState::Playing;
  // True while frames already shown are played again: the presentation
  // plays cues and lays marks only for frames played for the first time.
  bool Resimulating = false;
  TNetStats Stats;

  int Side = 0;
  uint32_t InputDelay = DefaultInputDelay;
  uint32_t Present = 0;    // frames stepped since the start
  uint32_t Confirmed = 0;  // frames stepped on the real remote input, all of them
  uint32_t EndFrame = 0;   // the frame count at which the match ended (0: not yet)

  // Internal.
  NetLink* Link = nullptr;
  TMatchState* Match = nullptr;
  TControlInput LocalIn[Ring]{};
  uint32_t LocalScheduled = 0;  // local frames scheduled
  uint32_t RemoteAcked = 0;     // local frames the other side holds without a gap
  uint32_t FirstUnsent = 0;
  uint32_t SentAt[Ring]{};
  TControlInput RemoteIn[Ring]{};
  uint32_t RemoteFrame[Ring]{};  // which frame each entry holds; Ring + frame means none yet
  uint32_t RemoteContiguous = 0;
  uint32_t RemotePresent = 0;
  TControlInput UsedRemote[Ring]{};  // what each stepped frame was played with
  std::unique_ptr<TMatchState[]> Snapshots;  // the state before each frame, by frame mod SnapshotRing
  bool LocalPause = false, RemotePause = false;
  bool RemoteFinished = false;
  bool PeriodEnded = false;  // the frame being stepped ended the match
  uint32_t FramesSinceEase = EaseSpacingFrames;
  uint32_t LastHeardMs = 0, SecondStartMs = 0, BytesThisSecond = 0;
  struct THashAt {
    uint32_t Frame = 0;
    uint64_t Hash = 0;
    bool Known = false;
  };
  static constexpr uint32_t HashRing = 8;
  THashAt LocalHashes[HashRing]{}, RemoteHashes[HashRing]{};

  void Receive(uint32_t now_ms);
  void Handle(const TNetPacket& packet, uint32_t now_ms);
  void TakeInputs(const TNetPacket& packet, uint32_t now_ms);
  void TakeHash(uint32_t frame, uint64_t hash, bool local);
  void ConfirmAndRollBack();
  void AdvanceConfirmed();
  void StepFrame(bool first_time);
  TControlInput RemoteInputFor(uint32_t frame) const;
  // How far our present is ahead of the other side's, as best we know it.
  int32_t FramesAhead() const;
  void SendInputs(uint32_t now_ms);
  void SendPacket(const TNetPacket& packet, NetChannel channel);
  void End(NetState state, NetLeaving tell);
};
