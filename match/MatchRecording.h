// Whole-match recordings: a match is its set-up (the two teams as the team
// set held them, the options, the seed) and what the two control records
// were given in every frame, with the team sheets people changed at
// stoppages. State hashes every 60 frames and at the end let a player tell
// at once where playing a recording stops agreeing with the simulation.
//
// The file, little-endian throughout:
//   0     "GVMR"
//   4     u16 file version (1)
//   6     u32 simulation version
//   10    u64 seed
//   18    u8 home, u8 away: team set indexes, different, below MaxTeams
//   20    u8 kind; u8 home controller, u8 away controller (ct*, 0..5);
//         u8 joystick buttons: bit 0 joystick 1 "1-Pass 2-Kick", bit 1
//         joystick 2, the other bits 0
//   24    i32 pitch, i32 wind, i32 referee, i32 skill (as the options give them)
//   40    u8 length of the half length (0..11), its text (no zero byte),
//         zeros to 11 bytes
//   52    the home team's record, then the away team's, 771 bytes each
//   1594  u32 frames, 0..2^24
//   1598  u32 runs of frames with the same input
//   1602  u32 team-sheet changes, 0..1000
//   1606  u32 checkpoints, frames / 60
//   1610  u32 CRC-32 of bytes 0..1609
//   1614  the runs, in frame order, 5 bytes each: u16 frames in the run
//         (1..65535); then 3 bytes holding control record 0's input in bits
//         0..9 and record 1's in bits 10..19, bits 20..23 zero. An input:
//         bits 0..3 the direction (0..8), then kick down, kick tapped, pass
//         down, pass tapped, focus lost, and bit 9 zero. The runs add up to
//         the frames.
//   then  the team-sheet changes, in frame order, 777 bytes each: u32 frame
//         (0..frames), u8 team slot (0 or 1), u8 substitutions left, the
//         team record
//   then  the checkpoints, u64 each; then the final state hash, u64
//   end   u32 CRC-32 of everything before it
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "data/TeamSet.h"
#include "input/Control.h"
#include "match/Match.h"

// Which simulation a recording was made by: a recording only ever plays on
// the simulation that made it.
constexpr uint32_t MatchSimVersion = 1;

constexpr uint16_t RecordingFileVersion = 1;
constexpr uint32_t MaxRecordingFrames = 1u << 24;  // over 77 hours
constexpr uint32_t MaxRecordingSheets = 1000;
constexpr uint32_t RecordingCheckpointFrames = 60;
constexpr uint32_t MaxRecordingRunFrames = 65535;
constexpr size_t RecordingHeaderBytes = 1614;
constexpr size_t RecordingRunBytes = 5;
constexpr size_t RecordingSheetBytes = 4 + 1 + 1 + sizeof(TTeam);
constexpr size_t RecordingFileBytes(uint64_t runs, uint64_t sheets, uint64_t checkpoints) {
  return RecordingHeaderBytes + runs * RecordingRunBytes + sheets * RecordingSheetBytes + checkpoints * 8 +
         8 + 4;
}
// Every frame a run of its own, every sheet change there can be.
constexpr size_t MaxRecordingFileBytes = RecordingFileBytes(MaxRecordingFrames, MaxRecordingSheets,
                                                            MaxRecordingFrames / RecordingCheckpointFrames);

// One side's input of one frame in RecordedInputBits bits, as the file keeps
// it (and online play sends it): bits 0..3 the direction, then kick down,
// kick tapped, pass down, pass tapped, focus lost; the tenth bit 0.
constexpr int RecordedInputBits = 10;
uint32_t PackInput(const TControlInput& in);
// False for a direction no device gives or the spare bit set.
bool UnpackInput(uint32_t bits, TControlInput& in);

// How the match was set up, as PlayMatch was asked to play it.
struct TRecordingSetup {
  uint32_t SimVersion = MatchSimVersion;
  uint64_t Seed = 0;
  TTeam Teams[2]{};            // home, away, as the team set held them before the set-up
  uint8_t Home = 0, Away = 1;  // their team set indexes
  uint8_t Kind = mkFriendly;
  uint8_t HomeController = ctComputer, AwayController = ctComputer;
  int32_t Pitch = 3, Wind = 1, Referee = 16, Skill = 3;
  char HalfLength[HalfLengthTextSize] = "01:00";  // up to 11 characters, zero-ended
  bool Joy1Alternative = false, Joy2Alternative = false;
};

// A team sheet a person chose on the tactics screen, before the kick-off
// or at a stoppage: the slot's whole team record and its substitutions
// left as they were once the screen closed, Frame frames into the match
// (before the frame of that index runs).
struct TTeamSheetEvent {
  uint32_t Frame = 0;
  uint8_t Slot = 0;  // team slot, 0 or 1
  uint8_t SubsLeft = 0;
  TTeam Team{};
};

struct TMatchRecording {
  TRecordingSetup Setup;
  // Per frame, what control records 0 and 1 were given (the team slots as
  // they stood in that frame).
  std::vector<std::array<TControlInput, 2>> Frames;
  std::vector<TTeamSheetEvent> Sheets;  // in frame order
  // Checkpoints[k]: the state hash once frame 60 * (k + 1) - 1 has run.
  std::vector<uint64_t> Checkpoints;
  // The state hash once the last frame has run (with no frame, the state
  // the match started from).
  uint64_t FinalHash = 0;
};

// The set-up of a match about to be played (a half length longer than 11
// characters kept to its first 11), and the options that play it again;
// these never save the team set.
TRecordingSetup RecordingSetup(const TMatchOptions& options, uint64_t seed, const TTeam& home,
                               const TTeam& away);
TMatchOptions RecordedOptions(const TRecordingSetup& setup);
// Ready to play a recording again: its two teams put in the team set's
// slots it names (in memory only: the file is never written from here),
// and the options with the recording's seed.
TMatchOptions PrepareRecordedMatch(const TRecordingSetup& setup);

// Why a recording cannot be played. A file of our version made by another
// simulation is refused: it would play as a different match.
enum class RecordingFault : uint8_t {
  None,
  Unreadable,
  Short,
  Foreign,
  OtherVersion,
  OtherSimulation,
  Damaged
};
// "cannot be read", "cut short", "not a match recording", "made by another
// version of the game", "made by another version of the simulation", "damaged".
const char* RecordingFaultText(RecordingFault fault);

// The file's bytes; empty for a recording the reader would refuse (a
// direction above 8, a count beyond its limit, sheets out of order or for
// no slot, checkpoints that are not one per 60 frames), so none is written.
std::vector<uint8_t> EncodeRecording(const TMatchRecording& recording);
// Every value checked; recording is left as it was unless the file is sound.
RecordingFault DecodeRecording(std::span<const uint8_t> bytes, TMatchRecording& recording);

// Files named on the command line (real paths). Written as a new file that
// then takes the name, so an old recording is never half overwritten.
bool WriteRecording(const std::filesystem::path& path, const TMatchRecording& recording);
RecordingFault ReadRecording(const std::filesystem::path& path, TMatchRecording& recording);

// Records a match as it is played: Begin at the set-up, Frame at the end
// of every match frame, Sheet when a person leaves the tactics screen with
// a changed team, End once the match is over. Room for the frames of the
// half length is taken at Begin, so the match loop does not allocate.
// Once a count reaches its limit the recording stops there: what it holds
// is still the match up to that frame, its final hash the state then.
struct TRecorder {
  TMatchRecording Recording;
  bool Full = false;

  void Begin(const TRecordingSetup& setup);
  void Frame(const std::array<TControlInput, 2>& inputs, uint64_t hash_after_frame);
  void Sheet(uint8_t slot, const TTeam& team, uint8_t subs_left);
  void End(uint64_t final_hash);
};
