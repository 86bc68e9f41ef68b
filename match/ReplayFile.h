// Replays on disk: the ring of the instant replay with the match it was
// kept in (both teams as they were then, so names and kits still look right
// after the team set has changed; the referee, the kits, the score, the
// minute and when it was kept). Highlights of the match last played are
// "replays\highlightNN.gvr" (cleared at every match set-up); replays kept
// for good are "replays\replayNNNN.gvr".
//
// The file, little-endian throughout:
//   0     "GVRP"
//   4     u16 version (1)
//   6     u16 frames, 1..500
//   8     i64 when it was kept, seconds since 1970 (UTC)
//   16    u16 minute; u8 score of slot 0, of slot 1; u8 half number; u8 kit changed; u16 0
//   24    the two team records (MatchTeams by slot), 771 bytes each
//   1566  the referee's record, 43 bytes
//   1609  u32 CRC-32 of bytes 0..1608
//   1613  the tracks, each for every frame from the oldest: per person (25
//         rows) direction (u8), figure frame (i16), facing (i16), x, y, z
//         (i32); then the ball's x, y, z (i32) and figure frame (i16), the
//         cue (u16) and the two crowd levels (i32)
//   end   u32 CRC-32 of everything before it
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/TeamSet.h"
#include "match/Replay.h"

struct TReplayHeader {
  TTeam Teams[2];  // MatchTeams, by team slot
  TPlayerEntry Referee;
  uint8_t Score[2];    // by team slot
  uint8_t HalfNumber;  // odd: slot 0 holds the away team
  bool KitChanged;     // slot 1 wears its second kit (already in Teams[1])
  int32_t Minute;      // 1..LastMatchMinute
  int64_t Kept;        // seconds since 1970, UTC
  int32_t Frames;      // 1..ReplayFrames
};

// Why a file cannot be shown. Unreadable, Short and Damaged all read as
// damaged to the player; Foreign is not a replay of ours at all.
enum class ReplayFault : uint8_t { None, Unreadable, Short, Foreign, OtherVersion, Damaged };
// "cannot be read", "cut short", "not a replay", "made by another version", "damaged".
const char* ReplayFaultText(ReplayFault fault);

constexpr uint16_t ReplayFileVersion = 1;
constexpr size_t ReplayHeaderBytes = 1613;
constexpr size_t ReplayFrameBytes = ReplayPersons * (1 + 2 + 2 + 3 * 4) + 3 * 4 + 2 + 2 + 2 * 4;
constexpr size_t ReplayFileBytes(int32_t frames) {
  return ReplayHeaderBytes + static_cast<size_t>(frames) * ReplayFrameBytes + 4;
}
constexpr size_t MaxReplayFileBytes = ReplayFileBytes(ReplayFrames);
constexpr int64_t LastReplayDate = 253402300799;  // the end of 9999

// The match as it stands, for a replay kept now: MatchTeams, MatchReferee,
// Score, HalfNumber, KitChanged, the time now and ReplayCount frames.
TReplayHeader CurrentReplayHeader(int32_t minute);

// The file for a header and the ring: header.Frames frames up to the newest,
// from slot ReplayOldest mod 500 on (where the ring's oldest frame is, also
// while the viewer is playing it). Returns the bytes written, 0 when there
// is no frame to keep or out cannot hold them.
size_t EncodeReplay(const TReplayHeader& header, std::span<uint8_t> out);
// The header alone (the first ReplayHeaderBytes of the file, or fewer) with
// the file's whole size: checks what can be checked without the frames.
ReplayFault DecodeReplayHeader(std::span<const uint8_t> bytes, uint64_t file_size, TReplayHeader& header);
// The whole file, every value checked; only a sound file is loaded into
// the ring (its first frame in slot 0, so RewindReplay starts there). A
// refused file leaves the ring as it was.
ReplayFault LoadReplay(std::span<const uint8_t> bytes, TReplayHeader& header);

// The whole ring as it stands (every slot of every track, and where it
// is), to be put back once a file has been shown in it.
struct TRingCopy {
  std::vector<uint8_t> Bytes;
  int32_t Pos = 0, Count = 0, Oldest = 0;
};
TRingCopy CopyRing();
void PutRingBack(const TRingCopy& copy);

// The files themselves (game names). Written as a new file that then takes
// the name, so an old file is never half overwritten.
bool WriteReplayFile(const std::string& game_name, const TReplayHeader& header);
ReplayFault ReadReplayFile(const std::string& game_name, TReplayHeader& header);
ReplayFault ReadReplayHeader(const std::string& game_name, TReplayHeader& header);

constexpr const char* ReplayFolder = "replays\\";
constexpr int32_t MaxHighlights = 99;
constexpr int32_t MaxKeptReplays = 9999;
// "replays\highlightNN.gvr" with the first number from 01 not in use;
// empty when all 99 are.
std::string NextHighlightName();
// "replays\replayNNNN.gvr", one past the highest number in use (or, past
// 9999, the first free one); empty when none is free.
std::string NextKeptReplayName();
// The highlight files, by their number (the order they were kept in).
std::vector<std::string> HighlightFiles();

// One kept replay as the list shows it, from its header.
struct TReplayEntry {
  std::string Name;  // the file's name within the replays folder
  ReplayFault Fault = ReplayFault::None;
  TReplayHeader Header{};  // when Fault is None
};
// Every "replays\replay*.gvr", newest first (by when it was kept, then by
// name); files that cannot be shown after them, by name. Reads headers only.
std::vector<TReplayEntry> ListKeptReplays();
