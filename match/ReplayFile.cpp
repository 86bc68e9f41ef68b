/*
 * Turns the replay ring and a match header into one checksummed file image and back, and finds,
 * numbers and sorts such files on disk. One table, Tracks, describes each array of the ring, and
 * encoding, checking, loading and the in-memory copy all walk it, so they agree on order and
 * width. Writing goes from CurrentReplayHeader through EncodeReplay to the disk; reading goes
 * through DecodeReplayHeader, then LoadReplay, which fills the ring after the whole file has
 * passed. The ring is global state shared with the viewer: showing a file overwrites it, so
 * CopyRing has to come before a load and PutRingBack after it.
 */
#include "match/ReplayFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "audio/Cues.h"
#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "engine3d/Figure.h"
#include "match/Match.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "sim/World.h"

namespace {

constexpr uint8_t Magic[4] = {'G', 'V', 'R', 'P'};
// The header's checksum fills its last four bytes, 1609 to 1612, and covers everything before
// them.
constexpr size_t HeaderCrcAt = ReplayHeaderBytes - 4;
// Fields of the header.
constexpr size_t VersionAt = 4, FramesAt = 6, KeptAt = 8, MinuteAt = 16, ScoreAt = 18, HalfAt = 20,
                 KitAt = 21, SpareAt = 22, TeamsAt = 24, RefereeAt = TeamsAt + 2 * sizeof(TTeam);
// The team and referee records are copied as raw memory, so a change to either struct's size would
// shift the file layout; this stops the build instead.
static_assert(RefereeAt + sizeof(TPlayerEntry) == HeaderCrcAt);

// Far beyond the stadium in every direction, and still far from overflowing
// anything the viewer works out from a position.
constexpr int32_t PositionReach = 1 << 24;
constexpr int32_t CrowdReach = 10000;
constexpr int32_t HalfNumberLimit = 2;  // 2 once the full-time whistle has gone

// A signed field of 1, 2 or 4 bytes (two's complement).
int32_t GetSigned(const uint8_t* at, int bytes) {
  // Flipping the sign bit and then subtracting its weight extends the sign without a branch per
  // width. Two bytes FF FF give v = 65535; xor 32768 leaves 32767, and minus 32768 that is -1.
  const uint64_t v = GetLittleEndian(at, bytes);
  const uint64_t sign = uint64_t{1} << (8 * bytes - 1);
  return static_cast<int32_t>(static_cast<int64_t>(v ^ sign) - static_cast<int64_t>(sign));
}

// ---- The tracks, in file order ----
enum class Kind : uint8_t { Plain, Cue };
// One array of the ring seen as untyped memory: where it lies, how wide a value is and which
// values a file may hold. The width serves both memory and file, so Bytes has to equal the element
// size of the array.
struct TTrack {
  void* Data;     // row 0, slot 0; rows follow each other, ReplayFrames slots apart
  int32_t Rows;   // ReplayPersons or 1
  int32_t Bytes;  // per value
  bool Signed;    // how the stored value reads back
  int32_t Low, High;
  Kind Check;
};

constexpr int32_t LastFigureFrame = FigureFrameCount - 1;

// The order here is the order in the file, and widths and rows fix each track's offset. Moving,
// adding or resizing an entry therefore makes a different format, which needs another
// ReplayFileVersion.
constexpr TTrack Tracks[] = {
    {DirTrack, ReplayPersons, 1, false, 0, 8, Kind::Plain},
    {FrameTrack, ReplayPersons, 2, true, 0, LastFigureFrame, Kind::Plain},
    {YawTrack, ReplayPersons, 2, true, 0, 2047, Kind::Plain},
    {XTrack, ReplayPersons, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {YTrack, ReplayPersons, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {ZTrack, ReplayPersons, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {BallTrackX, 1, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {BallTrackY, 1, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {BallTrackZ, 1, 4, true, -PositionReach, PositionReach, Kind::Plain},
    {BallFrameTrack, 1, 2, true, 0, LastFigureFrame, Kind::Plain},
    {CueTrack, 1, 2, false, 0, SoundCount * 32 - 1, Kind::Cue},
    {CrowdTrackA, 1, 4, true, -CrowdReach, CrowdReach, Kind::Plain},
    {CrowdTrackB, 1, 4, true, -CrowdReach, CrowdReach, Kind::Plain},
};

// With 25 people this is 25 * 17 = 425 bytes, plus 14 for the ball, 2 for the cue and 8 for the
// crowd: 449 a frame. The assertion below holds the table to the size the header computes.
constexpr size_t TrackBytesPerFrame() {
  size_t n = 0;
  for (const TTrack& t : Tracks) n += static_cast<size_t>(t.Rows * t.Bytes);
  return n;
}
static_assert(TrackBytesPerFrame() == ReplayFrameBytes);

// Rows are always ReplayFrames slots apart, however many frames are recorded. In a two-byte track,
// row 2 slot 10 lies (2 * 500 + 10) * 2 = 2020 bytes in.
uint8_t* SlotAt(const TTrack& t, int32_t row, int32_t slot) {
  return static_cast<uint8_t*>(t.Data) + (static_cast<size_t>(row) * ReplayFrames + slot) * t.Bytes;
}

// Goes through memcpy because Data has lost its type. The two-byte case needs Signed to tell -1
// from 65535; the one-byte track is unsigned.
int32_t ReadSlot(const TTrack& t, int32_t row, int32_t slot) {
  const uint8_t* p = SlotAt(t, row, slot);
  switch (t.Bytes) {
    case 1: return *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return t.Signed ? static_cast<int16_t>(v) : v;
    }
    default: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

// Narrows the value to the track's width without checking it, so LoadReplay runs ValueFits over
// the whole file first.
void WriteSlot(const TTrack& t, int32_t row, int32_t slot, int32_t value) {
  uint8_t* p = SlotAt(t, row, slot);
  switch (t.Bytes) {
    case 1: *p = static_cast<uint8_t>(value); break;
    case 2: {
      const auto v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    default: std::memcpy(p, &value, 4); break;
  }
}

// NoCue marks a frame without a sound and is accepted apart from the range of real cues.
bool ValueFits(const TTrack& t, int32_t v) {
  if (t.Check == Kind::Cue && v == NoCue) return true;
  return v >= t.Low && v <= t.High;
}

// A length-prefixed name that stays inside its field.
template <size_t N>
bool NameFits(const uint8_t (&field)[N]) {
  // Byte 0 holds the length and the text follows in the same array, so a field of N bytes has room
  // for N - 1 characters.
  return field[0] < N;
}

// A name longer than its field (a damaged team set) is written cut to it,
// so the game never writes a file it would refuse.
template <size_t N>
void FitName(uint8_t (&field)[N]) {
  if (field[0] >= N) field[0] = static_cast<uint8_t>(N - 1);
}

void FitTeam(TTeam& team) {
  FitName(team.Name);
  FitName(team.Tactics);
  for (TPlayerEntry& e : team.Squad) FitName(e.Name);
}

bool TeamFits(const TTeam& team) {
  if (!NameFits(team.Name) || !NameFits(team.Tactics)) return false;
  for (const TPlayerEntry& e : team.Squad)
    if (!NameFits(e.Name)) return false;
  return true;
}

uint32_t StoredCrc(const uint8_t* at) { return static_cast<uint32_t>(GetLittleEndian(at, 4)); }

// "highlight07.gvr" -> 7 with prefix "highlight"; -1 for a name not so made.
int32_t NumberIn(const std::string& name, const char* prefix) {
  // The prefix has to be given in lower case, since only the file name is lowered before
  // comparing.
  const size_t n = std::strlen(prefix);
  constexpr const char* Extension = ".gvr";
  // Allows one to six digits between prefix and extension, so the number stays at or below 999999
  // and cannot overflow.
  if (name.size() <= n + 4 || name.size() > n + 4 + 6) return -1;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return -1;
  for (size_t i = 0; i < 4; ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - 4 + i])) != Extension[i]) return -1;
  int32_t v = 0;
  for (size_t i = n; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    v = v * 10 + (name[i] - '0');
  }
  return v;
}

// The digits are a minimum width filled with zeros: prefix "replay", number 12 and 4 digits give
// "replays\replay0012.gvr".
std::string Numbered(const char* prefix, int32_t number, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%s%0*d.gvr", ReplayFolder, prefix, digits, number);
  return text;
}

// Kept in one place so a match's write allocates nothing for the frames.
uint8_t WriteBuffer[MaxReplayFileBytes];

}  // namespace

const char* ReplayFaultText(ReplayFault fault) {
  switch (fault) {
    case ReplayFault::None: return "sound";
    case ReplayFault::Unreadable: return "cannot be read";
    case ReplayFault::Short: return "cut short";
    case ReplayFault::Foreign: return "not a replay";
    case ReplayFault::OtherVersion: return "made by another version";
    case ReplayFault::Damaged: break;
  }
  return "damaged";
}

// The clamps keep the fields within what DecodeReplayHeader accepts. With nothing recorded Frames
// is 0, and EncodeReplay then declines to make a file.
TReplayHeader CurrentReplayHeader(int32_t minute) {
  TReplayHeader h{};
  h.Teams[0] = MatchTeams[0];
  h.Teams[1] = MatchTeams[1];
  h.Referee = MatchReferee;
  h.Score[0] = Score[0];
  h.Score[1] = Score[1];
  h.HalfNumber = static_cast<uint8_t>(std::min<int32_t>(HalfNumber, HalfNumberLimit));
  h.KitChanged = KitChanged;
  h.Minute = std::clamp(minute, 1, LastMatchMinute);
  h.Kept = std::clamp<int64_t>(plat::UtcSeconds(), 0, LastReplayDate);
  h.Frames = std::clamp(ReplayCount, 0, ReplayFrames);
  return h;
}

size_t EncodeReplay(const TReplayHeader& h, std::span<uint8_t> out) {
  // Asking for more frames than were recorded would store slots that hold no frame of this match.
  if (h.Frames < 1 || h.Frames > ReplayFrames || h.Frames > ReplayCount) return 0;
  const size_t size = ReplayFileBytes(h.Frames);
  if (out.size() < size) return 0;
  uint8_t* p = out.data();
  // Clearing the header also zeroes the spare field, which the decoder requires to be 0.
  std::memset(p, 0, ReplayHeaderBytes);
  std::memcpy(p, Magic, sizeof Magic);
  PutLittleEndian(p + VersionAt, ReplayFileVersion, 2);
  PutLittleEndian(p + FramesAt, static_cast<uint64_t>(h.Frames), 2);
  PutLittleEndian(p + KeptAt, static_cast<uint64_t>(std::clamp<int64_t>(h.Kept, 0, LastReplayDate)), 8);
  PutLittleEndian(p + MinuteAt, static_cast<uint64_t>(std::clamp(h.Minute, 1, LastMatchMinute)), 2);
  p[ScoreAt] = h.Score[0];
  p[ScoreAt + 1] = h.Score[1];
  p[HalfAt] = std::min<uint8_t>(h.HalfNumber, HalfNumberLimit);
  p[KitAt] = h.KitChanged ? 1 : 0;
  // The names are fitted in copies, so the caller's header stays as it was.
  TTeam teams[2] = {h.Teams[0], h.Teams[1]};
  TPlayerEntry referee = h.Referee;
  for (TTeam& team : teams) FitTeam(team);
  FitName(referee.Name);
  std::memcpy(p + TeamsAt, teams, sizeof teams);
  std::memcpy(p + RefereeAt, &referee, sizeof referee);
  // Has to follow the last header field. A checksum of its own lets the header be verified without
  // reading the tracks.
  PutLittleEndian(p + HeaderCrcAt, Crc32(p, HeaderCrcAt), 4);

  // Up to the newest frame: the last h.Frames of the ReplayCount recorded.
  const int32_t oldest = ReplayOldest % ReplayFrames;
  // Counts back from the newest frame. With ReplayOldest 620 and a full ring the oldest slot is
  // 120; keeping 100 frames starts at (120 + 500 - 100) % 500 = 20 and ends at slot 119, the
  // newest.
  const int32_t first = (oldest + ReplayCount - h.Frames) % ReplayFrames;
  uint8_t* at = p + ReplayHeaderBytes;
  for (const TTrack& t : Tracks)
    for (int32_t row = 0; row < t.Rows; ++row)
      for (int32_t i = 0; i < h.Frames; ++i) {
        // Negative values go out as the low bytes of their two's complement, which GetSigned
        // undoes.
        PutLittleEndian(at, static_cast<uint32_t>(ReadSlot(t, row, (first + i) % ReplayFrames)), t.Bytes);
        at += t.Bytes;
      }
  // Here at stands four bytes before the end; the sum covers the header's own checksum too.
  PutLittleEndian(at, Crc32(p, size - 4), 4);
  return size;
}

// The checks run from the most general to the most particular, so the fault names the first thing
// wrong: magic, version, checksum, values, then length. The caller's h is written only on success.
ReplayFault DecodeReplayHeader(std::span<const uint8_t> bytes, uint64_t file_size, TReplayHeader& h) {
  if (bytes.empty()) return ReplayFault::Short;
  const uint8_t* p = bytes.data();
  // Too little to tell: ours when what there is starts as ours does.
  const size_t seen = std::min(bytes.size(), sizeof Magic);
  if (std::memcmp(p, Magic, seen) != 0) return ReplayFault::Foreign;
  // A header cut off after its version field can still be told apart as another version's;
  // otherwise it counts as cut short.
  if (bytes.size() < ReplayHeaderBytes || file_size < ReplayHeaderBytes)
    return bytes.size() >= VersionAt + 2 && GetLittleEndian(p + VersionAt, 2) != ReplayFileVersion
               ? ReplayFault::OtherVersion
               : ReplayFault::Short;
  if (GetLittleEndian(p + VersionAt, 2) != ReplayFileVersion) return ReplayFault::OtherVersion;
  // Comes after the version test, because another version may keep its checksum elsewhere.
  if (StoredCrc(p + HeaderCrcAt) != Crc32(p, HeaderCrcAt)) return ReplayFault::Damaged;
  TReplayHeader r{};
  r.Frames = static_cast<int32_t>(GetLittleEndian(p + FramesAt, 2));
  r.Kept = static_cast<int64_t>(GetLittleEndian(p + KeptAt, 8));
  r.Minute = static_cast<int32_t>(GetLittleEndian(p + MinuteAt, 2));
  r.Score[0] = p[ScoreAt];
  r.Score[1] = p[ScoreAt + 1];
  r.HalfNumber = p[HalfAt];
  std::memcpy(r.Teams, p + TeamsAt, sizeof r.Teams);
  std::memcpy(&r.Referee, p + RefereeAt, sizeof r.Referee);
  // A matching checksum shows the bytes are unchanged, not that the values make sense, so ranges
  // are tested as well. The kit byte is tested raw, before it becomes a bool.
  const bool sound = r.Frames >= 1 && r.Frames <= ReplayFrames && r.Kept >= 0 && r.Kept <= LastReplayDate &&
                     r.Minute >= 1 && r.Minute <= LastMatchMinute && r.HalfNumber <= HalfNumberLimit &&
                     p[KitAt] <= 1 && GetLittleEndian(p + SpareAt, 2) == 0 && TeamFits(r.Teams[0]) &&
                     TeamFits(r.Teams[1]) && NameFits(r.Referee.Name);
  if (!sound) return ReplayFault::Damaged;
  r.KitChanged = p[KitAt] == 1;
  // Frames is in range by now, so the size is exact: 100 frames need 1613 + 44900 + 4 = 46517
  // bytes. Fewer means cut short, more means damaged.
  const uint64_t size = ReplayFileBytes(r.Frames);
  if (file_size < size) return ReplayFault::Short;
  if (file_size > size) return ReplayFault::Damaged;
  h = r;
  return ReplayFault::None;
}

ReplayFault LoadReplay(std::span<const uint8_t> bytes, TReplayHeader& h) {
  TReplayHeader r;
  // Passing the real length as the file size makes the decoder prove that it matches Frames, which
  // keeps the track loops below within the bytes.
  const ReplayFault fault = DecodeReplayHeader(bytes, bytes.size(), r);
  if (fault != ReplayFault::None) return fault;
  const size_t size = bytes.size();
  if (StoredCrc(bytes.data() + size - 4) != Crc32(bytes.data(), size - 4)) return ReplayFault::Damaged;
  // Every value checked before the ring is touched.
  const uint8_t* at = bytes.data() + ReplayHeaderBytes;
  for (const TTrack& t : Tracks)
    for (int32_t row = 0; row < t.Rows; ++row)
      for (int32_t i = 0; i < r.Frames; ++i, at += t.Bytes) {
        const int32_t v =
            t.Signed ? GetSigned(at, t.Bytes) : static_cast<int32_t>(GetLittleEndian(at, t.Bytes));
        if (!ValueFits(t, v)) return ReplayFault::Damaged;
      }
  // The second pass repeats the walk of the first, now writing. Slots from r.Frames on keep their
  // old contents, and ReplayCount keeps them out of the replay.
  at = bytes.data() + ReplayHeaderBytes;
  for (const TTrack& t : Tracks)
    for (int32_t row = 0; row < t.Rows; ++row)
      for (int32_t i = 0; i < r.Frames; ++i, at += t.Bytes)
        WriteSlot(t, row, i,
                  t.Signed ? GetSigned(at, t.Bytes) : static_cast<int32_t>(GetLittleEndian(at, t.Bytes)));
  ReplayCount = r.Frames;
  ReplayOldest = 0;
  // The slot after the newest frame: 120 frames give 120, a full 500 wraps to 0. The viewer needs
  // RewindReplay before it plays from the start.
  ReplayPos = r.Frames % ReplayFrames;
  h = r;
  return ReplayFault::None;
}

// Copies the arrays as they lie in memory, unused slots included, so the result is neither in file
// form nor rotated to the oldest frame.
TRingCopy CopyRing() {
  TRingCopy copy;
  copy.Bytes.reserve(ReplayFrameBytes * ReplayFrames);
  for (const TTrack& t : Tracks) {
    const uint8_t* from = SlotAt(t, 0, 0);
    copy.Bytes.insert(copy.Bytes.end(), from, from + static_cast<size_t>(t.Rows) * ReplayFrames * t.Bytes);
  }
  copy.Pos = ReplayPos;
  copy.Count = ReplayCount;
  copy.Oldest = ReplayOldest;
  return copy;
}

void PutRingBack(const TRingCopy& copy) {
  // A copy that was never filled is ignored as a whole, leaving both the tracks and the positions
  // alone.
  if (copy.Bytes.size() != ReplayFrameBytes * ReplayFrames) return;
  const uint8_t* from = copy.Bytes.data();
  for (const TTrack& t : Tracks) {
    const size_t n = static_cast<size_t>(t.Rows) * ReplayFrames * t.Bytes;
    std::memcpy(SlotAt(t, 0, 0), from, n);
    from += n;
  }
  ReplayPos = copy.Pos;
  ReplayCount = copy.Count;
  ReplayOldest = copy.Oldest;
}

// When EncodeReplay returns 0 nothing is written, and a file already under that name stays.
bool WriteReplayFile(const std::string& game_name, const TReplayHeader& header) {
  const size_t size = EncodeReplay(header, WriteBuffer);
  return size > 0 && plat::WriteFileReplacing(game_name, WriteBuffer, size);
}

ReplayFault ReadReplayFile(const std::string& game_name, TReplayHeader& header) {
  const auto bytes = plat::ReadWholeFile(game_name);
  if (!bytes) return ReplayFault::Unreadable;
  return LoadReplay(*bytes, header);
}

// Reads just the header bytes and takes the length from the file system, so listing many replays
// stays cheap. The tracks and the final checksum go unchecked: a file that passes here can still
// be refused by ReadReplayFile.
ReplayFault ReadReplayHeader(const std::string& game_name, TReplayHeader& header) {
  uint8_t bytes[ReplayHeaderBytes];
  const auto size = plat::GameFileSize(game_name);
  const long n = plat::ReadFileBytes(game_name, bytes, sizeof bytes);
  if (!size || n < 0) return ReplayFault::Unreadable;
  return DecodeReplayHeader(std::span<const uint8_t>(bytes, static_cast<size_t>(n)), *size, header);
}

// Takes the lowest free number, so a gap left by a deleted file is filled again.
std::string NextHighlightName() {
  for (int32_t n = 1; n <= MaxHighlights; ++n) {
    std::string name = Numbered("highlight", n, 2);
    if (!plat::ResolveExisting(name)) return name;
  }
  return {};
}

// Names that are not numbered give -1 and do not raise the highest. With 1, 2 and 7 present the
// next is 8, and the gap at 3 is left until the numbers above run out.
std::string NextKeptReplayName() {
  int32_t highest = 0;
  for (const std::string& name : plat::FindFiles(std::string(ReplayFolder) + "replay*.gvr"))
    highest = std::max(highest, NumberIn(name, "replay"));
  // Something else of the name (a folder) is passed over too.
  for (int32_t n = highest + 1; n <= MaxKeptReplays; ++n) {
    std::string name = Numbered("replay", n, 4);
    if (!plat::ResolveExisting(name)) return name;
  }
  for (int32_t n = 1; n <= MaxKeptReplays; ++n) {
    std::string name = Numbered("replay", n, 4);
    if (!plat::ResolveExisting(name)) return name;
  }
  return {};
}

std::vector<std::string> HighlightFiles() {
  std::vector<std::string> names;
  for (const std::string& name : plat::FindFiles(std::string(ReplayFolder) + "highlight*.gvr"))
    names.push_back(name);
  // Sorts by value, so an unpadded 9 comes before 10. Names without a number count as -1 and come
  // first; equal numbers, such as 7 and 07, fall back to the name.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int32_t x = NumberIn(a, "highlight"), y = NumberIn(b, "highlight");
    return x != y ? x < y : a < b;
  });
  return names;
}

std::vector<TReplayEntry> ListKeptReplays() {
  std::vector<TReplayEntry> list;
  for (const std::string& name : plat::FindFiles(std::string(ReplayFolder) + "replay*.gvr")) {
    TReplayEntry e;
    e.Name = name;
    // FindFiles gives names without the folder, so it is put in front here. On a fault the entry's
    // Header keeps its zeroed default.
    e.Fault = ReadReplayHeader(ReplayFolder + name, e.Header);
    list.push_back(std::move(e));
  }
  // Kept is compared only between two sound entries, as the others have no date to go by. Equal
  // dates put the higher name first, while faulty files run upward by name.
  std::sort(list.begin(), list.end(), [](const TReplayEntry& a, const TReplayEntry& b) {
    const bool ga = a.Fault == ReplayFault::None, gb = b.Fault == ReplayFault::None;
    if (ga != gb) return ga;
    if (ga && a.Header.Kept != b.Header.Kept) return a.Header.Kept > b.Header.Kept;
    return ga ? a.Name > b.Name : a.Name < b.Name;
  });
  return list;
}
