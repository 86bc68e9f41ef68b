/*
 * Turns a match (its set-up, the frames' input pairs, team-sheet changes and state hashes) into a
 * compact byte file and back. TRecorder collects the match as it is played; WriteRecording encodes
 * it as a fixed header, runs of equal input pairs, sheets, checkpoints, the final hash and a
 * checksum. ReadRecording goes the other way, through DecodeHeader first, whose counts fix the
 * file's exact size and so let the rest be read by plain offsets. Encoder and decoder share their
 * soundness checks and must change together. PrepareRecordedMatch puts the recorded teams in place
 * for playing the match again.
 */
#include "match/MatchRecording.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "platform/Files.h"

namespace {

// Four bits could hold directions up to 15; 9 to 15 are refused both when writing and when
// reading.
constexpr uint8_t LastDirection = 8;
constexpr int InputFlags = 5;
constexpr uint32_t InputSpareBit = 1u << (4 + InputFlags);  // the tenth bit, always 0

}  // namespace

// The direction takes bits 0 to 3 and the flags follow from bit 4 in the array's order, which
// UnpackInput must mirror. Direction 3 with KickDown and PassTapped gives 3 + 16 + 128 = 147.
uint32_t PackInput(const TControlInput& in) {
  const bool flags[InputFlags] = {in.KickDown, in.KickTapped, in.PassDown, in.PassTapped, in.Forget};
  uint32_t bits = in.Dir & 0xFu;
  for (int i = 0; i < InputFlags; ++i) bits |= uint32_t{flags[i]} << (4 + i);
  return bits;
}

// Fills the input even when it returns false, so the result must be checked before the input is
// used.
bool UnpackInput(uint32_t bits, TControlInput& in) {
  in.Dir = static_cast<uint8_t>(bits & 0xF);
  const auto flag = [bits](int i) { return ((bits >> (4 + i)) & 1) != 0; };
  in.KickDown = flag(0), in.KickTapped = flag(1), in.PassDown = flag(2), in.PassTapped = flag(3);
  in.Forget = flag(4);
  return in.Dir <= LastDirection && (bits & InputSpareBit) == 0;
}

namespace {

constexpr uint8_t Magic[4] = {'G', 'V', 'M', 'R'};
// Fields of the header.
constexpr size_t VersionAt = 4, SimVersionAt = 6, SeedAt = 10, HomeAt = 18, AwayAt = 19, KindAt = 20,
                 ControllersAt = 21, ButtonsAt = 23, PitchAt = 24, WindAt = 28, RefereeAt = 32, SkillAt = 36,
                 HalfLengthAt = 40, TeamsAt = 52, FramesAt = TeamsAt + 2 * sizeof(TTeam),
                 RunsAt = FramesAt + 4, SheetsAt = RunsAt + 4, CheckpointsAt = SheetsAt + 4,
                 HeaderCrcAt = CheckpointsAt + 4;
// The offsets after the teams follow from sizeof(TTeam); the header's own checksum takes its last
// four bytes.
static_assert(HeaderCrcAt + 4 == RecordingHeaderBytes);
constexpr size_t HalfLengthChars = HalfLengthTextSize - 1;
// The text has one length byte at 40 and then 11 characters, padded with zeros up to the teams at
// 52.
static_assert(HalfLengthAt + 1 + HalfLengthChars == TeamsAt);

constexpr uint8_t Joy1AlternativeBit = 1, Joy2AlternativeBit = 2;
// One side's input in the low 10 bits of a run's pair, the other's above it.
constexpr int InputBits = RecordedInputBits;
constexpr uint32_t InputMask = (1u << InputBits) - 1;
constexpr uint32_t PairSpareBits = 0xF00000;  // bits 20..23 of a run's input pair

// Used before writing and after reading, so that a file the encoder makes passes here again. A
// text without a zero inside its buffer measures HalfLengthTextSize and is refused.
bool SetupSound(const TRecordingSetup& s) {
  const size_t length = strnlen(s.HalfLength, HalfLengthTextSize);
  return s.Home != s.Away && s.Home < MaxTeams && s.Away < MaxTeams && s.HomeController <= ctComputer &&
         s.AwayController <= ctComputer && length <= HalfLengthChars;
}

// In frame order, each within the frames played and for a team slot.
bool SheetsSound(const std::vector<TTeamSheetEvent>& sheets, size_t frames) {
  if (sheets.size() > MaxRecordingSheets) return false;
  uint32_t last = 0;
  for (const TTeamSheetEvent& e : sheets) {
    // Several sheets may share a frame, and a sheet may carry the frame count itself: that is a
    // change made after the last frame.
    if (e.Slot > 1 || e.Frame < last || e.Frame > frames) return false;
    last = e.Frame;
  }
  return true;
}

// Must split exactly as the loop in EncodeRecording does, because the header gives this count
// before the runs are written. 70000 equal frames make two runs, 65535 and 4465.
size_t RunCount(const std::vector<std::array<TControlInput, 2>>& frames) {
  size_t runs = 0, length = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    if (f == 0 || frames[f] != frames[f - 1] || length == MaxRecordingRunFrames) {
      runs += 1;
      length = 0;
    }
    length += 1;
  }
  return runs;
}

// Two bytes of length, then both inputs in three bytes, side 0 lowest. The length must fit 16
// bits, which the run limit ensures.
void PutRun(std::vector<uint8_t>& out, size_t length, const std::array<TControlInput, 2>& pair) {
  uint8_t run[RecordingRunBytes];
  PutLittleEndian(run, length, 2);
  PutLittleEndian(run + 2, PackInput(pair[0]) | (PackInput(pair[1]) << InputBits), 3);
  out.insert(out.end(), run, run + RecordingRunBytes);
}

void PutField(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  uint8_t field[8];
  PutLittleEndian(field, v, bytes);
  out.insert(out.end(), field, field + bytes);
}

// The team is written as its raw memory, so a change to TTeam's fields or padding changes the file
// format.
void PutTeam(std::vector<uint8_t>& out, const TTeam& team) {
  const auto* at = reinterpret_cast<const uint8_t*>(&team);
  out.insert(out.end(), at, at + sizeof team);
}

uint32_t Get32(const uint8_t* at) { return static_cast<uint32_t>(GetLittleEndian(at, 4)); }
int32_t GetInt32(const uint8_t* at) { return static_cast<int32_t>(Get32(at)); }

// The header's counts, as the file gives them.
struct TCounts {
  uint32_t Frames, Runs, Sheets, Checkpoints;
};

// The set-up and counts of a file whose header is whole and sound; the
// file's size decides between cut short and too long.
RecordingFault DecodeHeader(std::span<const uint8_t> bytes, TRecordingSetup& s, TCounts& n) {
  if (bytes.empty()) return RecordingFault::Short;
  const uint8_t* p = bytes.data();
  // Too little to tell: ours when what there is starts as ours does.
  if (std::memcmp(p, Magic, std::min(bytes.size(), sizeof Magic)) != 0) return RecordingFault::Foreign;
  // The version is judged before the header's length and checksum, since another version's header
  // may be laid out differently.
  if (bytes.size() < VersionAt + 2) return RecordingFault::Short;
  if (GetLittleEndian(p + VersionAt, 2) != RecordingFileVersion) return RecordingFault::OtherVersion;
  if (bytes.size() < RecordingHeaderBytes) return RecordingFault::Short;
  // A changed byte of the simulation version reads as damage, not as another simulation.
  if (Get32(p + HeaderCrcAt) != Crc32(p, HeaderCrcAt)) return RecordingFault::Damaged;
  s.SimVersion = Get32(p + SimVersionAt);
  if (s.SimVersion != MatchSimVersion) return RecordingFault::OtherSimulation;

  s.Seed = GetLittleEndian(p + SeedAt, 8);
  s.Home = p[HomeAt];
  s.Away = p[AwayAt];
  s.Kind = p[KindAt];
  s.HomeController = p[ControllersAt];
  s.AwayController = p[ControllersAt + 1];
  const uint8_t buttons = p[ButtonsAt];
  s.Joy1Alternative = (buttons & Joy1AlternativeBit) != 0;
  s.Joy2Alternative = (buttons & Joy2AlternativeBit) != 0;
  s.Pitch = GetInt32(p + PitchAt);
  s.Wind = GetInt32(p + WindAt);
  s.Referee = GetInt32(p + RefereeAt);
  s.Skill = GetInt32(p + SkillAt);
  const uint8_t length = p[HalfLengthAt];
  const uint8_t* text = p + HalfLengthAt + 1;
  std::memset(s.HalfLength, 0, sizeof s.HalfLength);
  // A length too large for the buffer copies nothing here; text_sound then refuses the file.
  if (length <= HalfLengthChars) std::memcpy(s.HalfLength, text, length);
  std::memcpy(s.Teams, p + TeamsAt, sizeof s.Teams);
  n = {Get32(p + FramesAt), Get32(p + RunsAt), Get32(p + SheetsAt), Get32(p + CheckpointsAt)};

  // The length is tested first, as the searches rely on it. A zero inside the text or anything
  // else in the padding is refused, so a text has just one valid form.
  const bool text_sound =
      length <= HalfLengthChars && std::find(text, text + length, 0) == text + length &&
      std::all_of(text + length, text + HalfLengthChars, [](uint8_t c) { return c == 0; });
  // Every run holds a frame, and a run holds at most 65535 of them.
  const bool runs_sound = n.Runs <= n.Frames && uint64_t{n.Runs} * MaxRecordingRunFrames >= n.Frames;
  // The counts are bounded here before the file size is worked out from them. For 70000 frames,
  // one run is too few (it covers 65535) and two are enough.
  const bool sound = text_sound && SetupSound(s) &&
                     (buttons & ~(Joy1AlternativeBit | Joy2AlternativeBit)) == 0 &&
                     n.Frames <= MaxRecordingFrames && runs_sound && n.Sheets <= MaxRecordingSheets &&
                     n.Checkpoints == n.Frames / RecordingCheckpointFrames;
  if (!sound) return RecordingFault::Damaged;
  const size_t size = RecordingFileBytes(n.Runs, n.Sheets, n.Checkpoints);
  if (bytes.size() < size) return RecordingFault::Short;
  if (bytes.size() > size) return RecordingFault::Damaged;
  return RecordingFault::None;
}

}  // namespace

// Damaged leaves the switch for the last return, which also serves a value outside the
// enumeration.
const char* RecordingFaultText(RecordingFault fault) {
  switch (fault) {
    case RecordingFault::None: return "sound";
    case RecordingFault::Unreadable: return "cannot be read";
    case RecordingFault::Short: return "cut short";
    case RecordingFault::Foreign: return "not a match recording";
    case RecordingFault::OtherVersion: return "made by another version of the game";
    case RecordingFault::OtherSimulation: return "made by another version of the simulation";
    case RecordingFault::Damaged: break;
  }
  return "damaged";
}

TRecordingSetup RecordingSetup(const TMatchOptions& o, uint64_t seed, const TTeam& home, const TTeam& away) {
  TRecordingSetup s;
  s.Seed = seed;
  s.Teams[0] = home;
  s.Teams[1] = away;
  s.Home = o.Home;
  s.Away = o.Away;
  s.Kind = o.Kind;
  s.HomeController = o.HomeController;
  s.AwayController = o.AwayController;
  s.Pitch = o.Pitch;
  s.Wind = o.Wind;
  s.Referee = o.Referee;
  s.Skill = o.Skill;
  // The match keeps no more of it either (and stops at a zero byte).
  std::memset(s.HalfLength, 0, sizeof s.HalfLength);
  // At most 11 characters are copied into the zeroed buffer, so a terminating zero remains.
  std::memcpy(s.HalfLength, o.HalfLength.c_str(), strnlen(o.HalfLength.c_str(), HalfLengthChars));
  s.Joy1Alternative = o.Joy1Alternative;
  s.Joy2Alternative = o.Joy2Alternative;
  return s;
}

TMatchOptions RecordedOptions(const TRecordingSetup& s) {
  TMatchOptions o;
  o.Home = s.Home;
  o.Away = s.Away;
  o.Kind = s.Kind;
  o.HomeController = s.HomeController;
  o.AwayController = s.AwayController;
  o.Pitch = s.Pitch;
  o.Wind = s.Wind;
  o.Referee = s.Referee;
  o.Skill = s.Skill;
  o.HalfLength.assign(s.HalfLength, strnlen(s.HalfLength, HalfLengthTextSize));
  o.Joy1Alternative = s.Joy1Alternative;
  o.Joy2Alternative = s.Joy2Alternative;
  // The recorded teams overwrite entries of TeamSet, and playing a recording must not save them
  // over the person's own.
  o.SaveTeamSet = false;
  return o;
}

// The setup must have passed SetupSound, as a decoded one has: its team numbers index TeamSet
// unchecked here. The seed is added to the options here because RecordedOptions leaves it out.
TMatchOptions PrepareRecordedMatch(const TRecordingSetup& setup) {
  TeamSet[setup.Home] = setup.Teams[0];
  TeamSet[setup.Away] = setup.Teams[1];
  // Raised, never lowered, so that both recorded teams count as present: with 64 teams and a
  // recorded team 70 it becomes 71.
  TeamCount = std::max<int32_t>(TeamCount, std::max(setup.Home, setup.Away) + 1);
  TMatchOptions options = RecordedOptions(setup);
  options.Seed = setup.Seed;
  return options;
}

// Returns an empty vector for a recording the decoder would refuse; WriteRecording takes that as
// failure.
std::vector<uint8_t> EncodeRecording(const TMatchRecording& r) {
  const TRecordingSetup& s = r.Setup;
  const size_t frames = r.Frames.size();
  // PackInput keeps only four bits of a direction, so a larger one would silently become another.
  const bool directions_sound = std::all_of(r.Frames.begin(), r.Frames.end(), [](const auto& pair) {
    return pair[0].Dir <= LastDirection && pair[1].Dir <= LastDirection;
  });
  if (!SetupSound(s) || frames > MaxRecordingFrames || !directions_sound || !SheetsSound(r.Sheets, frames) ||
      r.Checkpoints.size() != frames / RecordingCheckpointFrames)
    return {};

  const size_t runs = RunCount(r.Frames);
  std::vector<uint8_t> out;
  out.reserve(RecordingFileBytes(runs, r.Sheets.size(), r.Checkpoints.size()));
  out.insert(out.end(), Magic, Magic + sizeof Magic);
  PutField(out, RecordingFileVersion, 2);
  PutField(out, s.SimVersion, 4);
  PutField(out, s.Seed, 8);
  out.insert(out.end(), {s.Home, s.Away, s.Kind, s.HomeController, s.AwayController});
  out.push_back(static_cast<uint8_t>((s.Joy1Alternative ? Joy1AlternativeBit : 0) |
                                     (s.Joy2Alternative ? Joy2AlternativeBit : 0)));
  for (int32_t v : {s.Pitch, s.Wind, s.Referee, s.Skill}) PutField(out, static_cast<uint32_t>(v), 4);
  const size_t length = strnlen(s.HalfLength, HalfLengthTextSize);
  out.push_back(static_cast<uint8_t>(length));
  out.insert(out.end(), s.HalfLength, s.HalfLength + length);
  out.insert(out.end(), HalfLengthChars - length, 0);
  PutTeam(out, s.Teams[0]);
  PutTeam(out, s.Teams[1]);
  for (size_t v : {frames, runs, r.Sheets.size(), r.Checkpoints.size()}) PutField(out, v, 4);
  // Covers the header bytes before it, so DecodeHeader can trust the counts before it looks at the
  // rest.
  PutField(out, Crc32(out.data(), out.size()), 4);

  size_t length_of_run = 0;
  for (size_t f = 0; f < frames; ++f) {
    length_of_run += 1;
    // The test for the last frame comes first and keeps Frames[f + 1] within the vector.
    const bool last_of_run =
        f + 1 == frames || r.Frames[f + 1] != r.Frames[f] || length_of_run == MaxRecordingRunFrames;
    if (last_of_run) {
      PutRun(out, length_of_run, r.Frames[f]);
      length_of_run = 0;
    }
  }
  for (const TTeamSheetEvent& e : r.Sheets) {
    PutField(out, e.Frame, 4);
    out.push_back(e.Slot);
    out.push_back(e.SubsLeft);
    PutTeam(out, e.Team);
  }
  for (uint64_t hash : r.Checkpoints) PutField(out, hash, 8);
  PutField(out, r.FinalHash, 8);
  // Covers everything before it, the header and its checksum included.
  PutField(out, Crc32(out.data(), out.size()), 4);
  return out;
}

// Works on a local recording and moves it out at the end, so a fault leaves the caller's recording
// as it was.
RecordingFault DecodeRecording(std::span<const uint8_t> bytes, TMatchRecording& recording) {
  TMatchRecording r;
  TCounts n{};
  const RecordingFault fault = DecodeHeader(bytes, r.Setup, n);
  if (fault != RecordingFault::None) return fault;
  const size_t size = bytes.size();
  if (Get32(bytes.data() + size - 4) != Crc32(bytes.data(), size - 4)) return RecordingFault::Damaged;

  // Every run and sheet checked before room is taken for the frames.
  const uint8_t* runs = bytes.data() + RecordingHeaderBytes;
  uint64_t frames = 0;
  for (uint32_t i = 0; i < n.Runs; ++i) {
    const uint8_t* at = runs + i * RecordingRunBytes;
    const uint64_t length = GetLittleEndian(at, 2);
    const auto pair = static_cast<uint32_t>(GetLittleEndian(at + 2, 3));
    std::array<TControlInput, 2> inputs;
    if (length == 0 || (pair & PairSpareBits) != 0 || !UnpackInput(pair & InputMask, inputs[0]) ||
        !UnpackInput((pair >> InputBits) & InputMask, inputs[1]))
      return RecordingFault::Damaged;
    frames += length;
  }
  // The runs must add up to the header's frame count, which later sizes the frame vector.
  if (frames != n.Frames) return RecordingFault::Damaged;
  const uint8_t* at = runs + size_t{n.Runs} * RecordingRunBytes;
  r.Sheets.resize(n.Sheets);
  // No bounds are tested while reading sheets and hashes: DecodeHeader has already matched the
  // file's size to the counts.
  for (TTeamSheetEvent& e : r.Sheets) {
    e.Frame = Get32(at);
    e.Slot = at[4];
    e.SubsLeft = at[5];
    std::memcpy(&e.Team, at + 6, sizeof e.Team);
    at += RecordingSheetBytes;
  }
  if (!SheetsSound(r.Sheets, n.Frames)) return RecordingFault::Damaged;
  r.Checkpoints.resize(n.Checkpoints);
  for (uint64_t& hash : r.Checkpoints) {
    hash = GetLittleEndian(at, 8);
    at += 8;
  }
  r.FinalHash = GetLittleEndian(at, 8);

  r.Frames.reserve(n.Frames);
  for (uint32_t i = 0; i < n.Runs; ++i) {
    const uint8_t* run = runs + i * RecordingRunBytes;
    const auto pair = static_cast<uint32_t>(GetLittleEndian(run + 2, 3));
    std::array<TControlInput, 2> inputs;
    // The results are ignored because the first pass has checked these same runs.
    UnpackInput(pair & InputMask, inputs[0]);
    UnpackInput((pair >> InputBits) & InputMask, inputs[1]);
    // Repeats the pair for the run's length: runs of 3 and 2 give five frames, so that a frame
    // number indexes Frames directly.
    r.Frames.insert(r.Frames.end(), GetLittleEndian(run, 2), inputs);
  }
  recording = std::move(r);
  return RecordingFault::None;
}

// Encoding is finished before the path is touched, so an unsound recording leaves an existing file
// alone.
bool WriteRecording(const std::filesystem::path& path, const TMatchRecording& recording) {
  const std::vector<uint8_t> bytes = EncodeRecording(recording);
  return !bytes.empty() && plat::WritePathReplacing(path, bytes.data(), bytes.size());
}

RecordingFault ReadRecording(const std::filesystem::path& path, TMatchRecording& recording) {
  // A byte past the largest recording is enough to tell a file too long.
  const auto bytes = plat::ReadPath(path, MaxRecordingFileBytes + 1);
  if (!bytes) return RecordingFault::Unreadable;
  return DecodeRecording(*bytes, recording);
}

void TRecorder::Begin(const TRecordingSetup& setup) {
  Recording = TMatchRecording{};
  Recording.Setup = setup;
  Full = false;
  // The clock stands at stoppages: a match runs about a fifth longer than
  // its halves, and a minute more for good measure.
  const int64_t expected = int64_t{HalfLengthFrames(setup.HalfLength)} * 2 * 5 / 4 + 60 * 60;
  // Only a reservation: a longer match still grows the vectors. Halves of 16200 frames give 40500
  // + 3600 = 44100 frames.
  const auto frames = static_cast<size_t>(std::clamp<int64_t>(expected, 0, MaxRecordingFrames));
  Recording.Frames.reserve(frames);
  Recording.Checkpoints.reserve(frames / RecordingCheckpointFrames + 1);
  Recording.Sheets.reserve(16);
}

void TRecorder::Frame(const std::array<TControlInput, 2>& inputs, uint64_t hash_after_frame) {
  if (Full || Recording.Frames.size() >= MaxRecordingFrames) {
    Full = true;
    return;
  }
  Recording.Frames.push_back(inputs);
  // The size counts the frame just added, so this falls on the frames for which NoteFrameInputs
  // computes a hash only if recording began at match frame 0. Between checkpoints the hash passed
  // in is 0.
  if (Recording.Frames.size() % RecordingCheckpointFrames == 0)
    Recording.Checkpoints.push_back(hash_after_frame);
  Recording.FinalHash = hash_after_frame;
}

void TRecorder::Sheet(uint8_t slot, const TTeam& team, uint8_t subs_left) {
  if (slot > 1 || Full) return;
  if (Recording.Sheets.size() >= MaxRecordingSheets) {
    // Leaving out one sheet and going on would make the later frames replay with the wrong team,
    // so the recording stops here instead.
    Full = true;
    return;
  }
  // Stamped with the number of frames so far, which is the index of the next one: after 300 frames
  // the sheet gets 300 and playback applies it just before reading Frames[300].
  Recording.Sheets.push_back({static_cast<uint32_t>(Recording.Frames.size()), slot, subs_left, team});
}

void TRecorder::End(uint64_t final_hash) {
  // Once Full, the match has gone on past what was kept, and its final hash no longer belongs to
  // the recording.
  if (!Full) Recording.FinalHash = final_hash;
}
