// Whole-match recordings: the set-up, every frame's input, the team sheets
// changed at stoppages and the state hashes written and read back exactly,
// the frames kept small as runs; short, foreign, other-version,
// other-simulation and damaged files refused with their reason and never
// half read; files on real paths written whole or not at all; the recorder
// taking a match frame by frame without allocating.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "match/MatchRecording.h"
#include "platform/Files.h"
#include "tests/match/AllocationCounter.h"
#include "tests/shell/TempFolder.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t HeaderCrcAt = RecordingHeaderBytes - 4;
constexpr size_t FramesAt = 1594, RunsAt = 1598, SheetsAt = 1602, CheckpointsAt = 1606;
constexpr size_t RunsStart = RecordingHeaderBytes;

using TPair = std::array<TControlInput, 2>;

// Flags in file order: kick down, kick tapped, pass down, pass tapped, focus lost.
TControlInput In(int dir, int flags = 0) {
  TControlInput in{};
  in.Dir = static_cast<uint8_t>(dir);
  in.KickDown = flags & 1, in.KickTapped = flags & 2, in.PassDown = flags & 4, in.PassTapped = flags & 8;
  in.Forget = flags & 16;
  return in;
}

// A team record of made-up bytes, a name length beyond its field included:
// a recording keeps the team set's bytes as they were.
TTeam MadeTeam(uint8_t seed) {
  TTeam team;
  auto* bytes = reinterpret_cast<uint8_t*>(&team);
  for (size_t i = 0; i < sizeof team; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  team.Name[0] = 200;
  return team;
}

TRecordingSetup MadeSetup() {
  TRecordingSetup s;
  s.Seed = 0x8123456789ABCDEFull;
  s.Teams[0] = MadeTeam(1);
  s.Teams[1] = MadeTeam(2);
  s.Home = 17;
  s.Away = 0;
  s.Kind = mkWinnerNeeded;
  s.HomeController = ctJoystick2;
  s.AwayController = ctKeys1;
  s.Pitch = -1;
  s.Wind = 4;
  s.Referee = 0x7FFFFFFF;
  s.Skill = 4;
  std::strcpy(s.HalfLength, "Golden Goal");
  s.Joy1Alternative = false;
  s.Joy2Alternative = true;
  return s;
}

// Frames as given, a sheet at each of sheet_frames (slots taking turns),
// and the hashes a recorder would have kept.
TMatchRecording MadeRecording(std::vector<TPair> frames, std::vector<uint32_t> sheet_frames = {}) {
  TMatchRecording r;
  r.Setup = MadeSetup();
  r.Frames = std::move(frames);
  for (size_t i = 0; i < sheet_frames.size(); ++i)
    r.Sheets.push_back(
        {sheet_frames[i], static_cast<uint8_t>(i % 2), static_cast<uint8_t>(i + 1),
         MadeTeam(static_cast<uint8_t>(10 + i))});
  for (size_t k = 1; k <= r.Frames.size() / 60; ++k) r.Checkpoints.push_back(0xC0FFEE00ull * k + 1);
  r.FinalHash = 0xFEEDFACECAFEBEEFull;
  return r;
}

bool SameTeam(const TTeam& a, const TTeam& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSame(const TMatchRecording& a, const TMatchRecording& b) {
  const auto setup = [](const TRecordingSetup& x) {
    return std::tuple(x.SimVersion, x.Seed, x.Home, x.Away, x.Kind, x.HomeController, x.AwayController,
                      x.Pitch, x.Wind, x.Referee, x.Skill, std::string(x.HalfLength), x.Joy1Alternative,
                      x.Joy2Alternative);
  };
  EXPECT_EQ(setup(a.Setup), setup(b.Setup));
  EXPECT_TRUE(SameTeam(a.Setup.Teams[0], b.Setup.Teams[0]) && SameTeam(a.Setup.Teams[1], b.Setup.Teams[1]));
  EXPECT_TRUE(a.Frames == b.Frames);
  ASSERT_EQ(a.Sheets.size(), b.Sheets.size());
  for (size_t i = 0; i < a.Sheets.size(); ++i) {
    EXPECT_EQ(a.Sheets[i].Frame, b.Sheets[i].Frame) << i;
    EXPECT_EQ(a.Sheets[i].Slot, b.Sheets[i].Slot) << i;
    EXPECT_EQ(a.Sheets[i].SubsLeft, b.Sheets[i].SubsLeft) << i;
    EXPECT_TRUE(SameTeam(a.Sheets[i].Team, b.Sheets[i].Team)) << i;
  }
  EXPECT_EQ(a.Checkpoints, b.Checkpoints);
  EXPECT_EQ(a.FinalHash, b.FinalHash);
}

// Both checksums made right again after an edit, so only the edit is wrong.
void Reseal(std::vector<uint8_t>& bytes) {
  PutLittleEndian(bytes.data() + HeaderCrcAt, Crc32(bytes.data(), HeaderCrcAt), 4);
  PutLittleEndian(bytes.data() + bytes.size() - 4, Crc32(bytes.data(), bytes.size() - 4), 4);
}

// Every direction with every set of flags for record 0, record 1 counting
// another way: no two frames in a row alike.
std::vector<TPair> EveryInput() {
  std::vector<TPair> frames;
  for (int flags = 0; flags < 32; ++flags)
    for (int dir = 0; dir <= 8; ++dir) frames.push_back({In(dir, flags), In(8 - dir, 31 - flags)});
  return frames;
}

std::vector<TPair> Held(size_t n, const TPair& pair) { return std::vector<TPair>(n, pair); }

std::vector<TPair> Joined(std::vector<TPair> a, const std::vector<TPair>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(MatchRecordingTest, RecordingsComeBackAsTheyWereWritten) {
  const TPair idle{In(0), In(0)};
  const TPair running{In(3, 2), In(7, 16)};
  const struct Case {
    const char* what;
    TMatchRecording recording;
    size_t runs;  // as the file keeps them
  } cases[] = {
      {"nothing played", MadeRecording({}), 0},
      {"a new input every frame", MadeRecording(EveryInput()), 288},
      {"59 frames, no checkpoint yet", MadeRecording(Held(59, running)), 1},
      // A run holds 65535 frames at most: held keys still take few.
      {"held for a long time", MadeRecording(Joined(Held(100000, idle), Held(100003, running))), 4},
      {"the longest run and one more frame", MadeRecording(Held(65536, running)), 2},
      {"sheets before the kick-off, twice at one stoppage and after the last frame",
       MadeRecording(Joined(EveryInput(), Held(3000, idle)), {0, 0, 300, 300, 3000, 3288}), 289},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = EncodeRecording(c.recording);
    EXPECT_EQ(bytes.size(),
              RecordingFileBytes(c.runs, c.recording.Sheets.size(), c.recording.Frames.size() / 60));
    TMatchRecording read;
    ASSERT_EQ(DecodeRecording(bytes, read), RecordingFault::None);
    ExpectSame(read, c.recording);
    EXPECT_EQ(EncodeRecording(read), bytes) << "written again, the same bytes";
  }
}

// The layout pinned, so files written by this version keep reading.
TEST(MatchRecordingTest, TheLayoutIsAsDocumented) {
  const TPair a{In(3, 2), In(8, 16)}, b{In(0), In(1, 1 | 8)};
  const TMatchRecording r = MadeRecording({a, a, b}, {2});
  const std::vector<uint8_t> bytes = EncodeRecording(r);
  ASSERT_EQ(bytes.size(), RecordingHeaderBytes + 2 * 5 + 777 + 8 + 4);
  const auto at = [&](size_t offset, size_t n) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
  };
  EXPECT_EQ(at(0, 10), (std::vector<uint8_t>{'G', 'V', 'M', 'R', 1, 0, 1, 0, 0, 0}));
  EXPECT_EQ(at(10, 8), (std::vector<uint8_t>{0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x81}));
  EXPECT_EQ(at(18, 6), (std::vector<uint8_t>{17, 0, mkWinnerNeeded, ctJoystick2, ctKeys1, 2}));
  EXPECT_EQ(at(24, 16),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 4, 0, 0, 0}));
  EXPECT_EQ(at(40, 12), (std::vector<uint8_t>{11, 'G', 'o', 'l', 'd', 'e', 'n', ' ', 'G', 'o', 'a', 'l'}));
  EXPECT_EQ(std::memcmp(bytes.data() + 52, &r.Setup.Teams, 2 * sizeof(TTeam)), 0);
  EXPECT_EQ(at(FramesAt, 16), (std::vector<uint8_t>{3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GetLittleEndian(bytes.data() + HeaderCrcAt, 4), Crc32(bytes.data(), HeaderCrcAt));
  // Two frames of a: record 0 direction 3 with kick tapped (0x023), record 1
  // direction 8 with the focus lost (0x108 << 10). Then one of b: record 1
  // direction 1 with kick down and pass tapped (0x091 << 10).
  EXPECT_EQ(at(RunsStart, 10), (std::vector<uint8_t>{2, 0, 0x23, 0x20, 0x04, 1, 0, 0x00, 0x44, 0x02}));
  EXPECT_EQ(at(RunsStart + 10, 6), (std::vector<uint8_t>{2, 0, 0, 0, 0, 1}));
  EXPECT_EQ(std::memcmp(bytes.data() + RunsStart + 16, &r.Sheets[0].Team, sizeof(TTeam)), 0);
  EXPECT_EQ(GetLittleEndian(bytes.data() + bytes.size() - 12, 8), r.FinalHash);
  EXPECT_EQ(GetLittleEndian(bytes.data() + bytes.size() - 4, 4), Crc32(bytes.data(), bytes.size() - 4));
}

TEST(MatchRecordingTest, TheSetUpComesFromTheOptionsAndGivesThemBack) {
  const auto fields = [](const TMatchOptions& o) {
    return std::tuple(o.Home, o.Away, o.Kind, o.HomeController, o.AwayController, o.Pitch, o.Wind, o.Referee,
                      o.Skill, o.HalfLength, o.Joy1Alternative, o.Joy2Alternative);
  };
  const TTeam home = MadeTeam(40), away = MadeTeam(41);
  // No value the default, so none can be lost on the way.
  TMatchOptions o;
  o.Home = 12, o.Away = 3, o.Kind = mkWinnerNeeded;
  o.HomeController = ctKeys2, o.AwayController = ctJoystick1;
  o.Pitch = 5, o.Wind = -7, o.Referee = 9, o.Skill = 2;
  o.HalfLength = "Golden Goal";
  for (const bool joy1 : {false, true}) {
    o.Joy1Alternative = joy1, o.Joy2Alternative = !joy1;
    const TRecordingSetup s = RecordingSetup(o, 99, home, away);
    EXPECT_EQ(s.SimVersion, MatchSimVersion);
    EXPECT_EQ(s.Seed, 99u);
    EXPECT_TRUE(SameTeam(s.Teams[0], home) && SameTeam(s.Teams[1], away));
    const TMatchOptions back = RecordedOptions(s);
    EXPECT_EQ(fields(back), fields(o));
    EXPECT_FALSE(back.SaveTeamSet) << "playing a recording never writes the team set";
  }

  // Longer than the match keeps: the first 11 characters, written and read.
  o.HalfLength = "10:00 and then some";
  TMatchRecording r;
  r.Setup = RecordingSetup(o, 1, home, away);
  TMatchRecording read;
  ASSERT_EQ(DecodeRecording(EncodeRecording(r), read), RecordingFault::None);
  EXPECT_EQ(RecordedOptions(read.Setup).HalfLength, "10:00 and t");
}

TEST(MatchRecordingTest, EachFaultReadsAsOnePlainLine) {
  const std::pair<RecordingFault, const char*> texts[] = {
      {RecordingFault::Unreadable, "cannot be read"},
      {RecordingFault::Short, "cut short"},
      {RecordingFault::Foreign, "not a match recording"},
      {RecordingFault::OtherVersion, "made by another version of the game"},
      {RecordingFault::OtherSimulation, "made by another version of the simulation"},
      {RecordingFault::Damaged, "damaged"},
  };
  for (const auto& [fault, text] : texts) EXPECT_STREQ(RecordingFaultText(fault), text);
}

// Every cut, every byte changed, other tags and versions: refused with the
// right reason, and what the reader was given left as it was.
TEST(MatchRecordingTest, ShortForeignOtherVersionOtherSimulationAndDamagedFilesAreRefused) {
  const std::vector<uint8_t> good =
      EncodeRecording(MadeRecording(Joined(EveryInput(), Held(30, {In(2), In(6)})), {0, 17}));
  TMatchRecording target = MadeRecording(Held(7, {In(5), In(4)}));
  const std::vector<uint8_t> before = EncodeRecording(target);
  const auto refused = [&](const std::vector<uint8_t>& bytes) {
    const RecordingFault f = DecodeRecording(bytes, target);
    EXPECT_EQ(EncodeRecording(target), before) << "left as it was";
    return f;
  };

  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_EQ(refused({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)}), RecordingFault::Short)
        << "cut to " << n;
  for (size_t at = 0; at < good.size(); ++at) {
    std::vector<uint8_t> bad = good;
    bad[at] ^= static_cast<uint8_t>(1u << (at % 8));
    const RecordingFault expected = at < 4   ? RecordingFault::Foreign
                                    : at < 6 ? RecordingFault::OtherVersion
                                             : RecordingFault::Damaged;
    ASSERT_EQ(refused(bad), expected) << "byte " << at;
  }
  std::vector<uint8_t> longer = good;
  longer.insert(longer.end() - 4, 0);
  Reseal(longer);
  EXPECT_EQ(refused(longer), RecordingFault::Damaged) << "a byte too many";

  EXPECT_EQ(refused({'G', 'X'}), RecordingFault::Foreign);
  EXPECT_EQ(refused({'G', 'V', 'M'}), RecordingFault::Short);
  std::vector<uint8_t> foreign = good;
  std::memcpy(foreign.data(), "GVRP", 4);  // a replay, not a recording
  EXPECT_EQ(refused(foreign), RecordingFault::Foreign);

  for (uint16_t version : {0, 2, 256}) {
    std::vector<uint8_t> other = good;
    PutLittleEndian(other.data() + 4, version, 2);
    EXPECT_EQ(refused(other), RecordingFault::OtherVersion) << version;
    other.resize(6);
    EXPECT_EQ(refused(other), RecordingFault::OtherVersion) << "said even when cut short";
  }
  // Ours, whole and sound, but made by another simulation: it would play a
  // different match.
  for (uint32_t sim : {MatchSimVersion - 1, MatchSimVersion + 1, 0xFFFFFFFFu}) {
    std::vector<uint8_t> other = good;
    PutLittleEndian(other.data() + 6, sim, 4);
    Reseal(other);
    EXPECT_EQ(refused(other), RecordingFault::OtherSimulation) << sim;
    other.resize(RecordingHeaderBytes + 3);
    EXPECT_EQ(refused(other), RecordingFault::OtherSimulation) << "said once the set-up is whole";
  }
  ASSERT_EQ(DecodeRecording(good, target), RecordingFault::None);
}

// Values no recording holds, behind checksums that are right: each refuses
// the file. The file: frames a, a, a, b; sheets at frames 1 and 3.
TEST(MatchRecordingTest, ValuesNoRecordingHoldsAreRefusedBehindSoundChecksums) {
  const TPair a{In(2, 1), In(6)}, b{In(0), In(0)};
  const std::vector<uint8_t> good = EncodeRecording(MadeRecording({a, a, a, b}, {1, 3}));
  const size_t run0 = RunsStart, run1 = RunsStart + 5, sheet0 = RunsStart + 10, sheet1 = sheet0 + 777;
  const auto put = [](size_t at, uint64_t v, int n) {
    return [=](std::vector<uint8_t>& f) { PutLittleEndian(f.data() + at, v, n); };
  };
  const auto both = [](std::function<void(std::vector<uint8_t>&)> x,
                       std::function<void(std::vector<uint8_t>&)> y) {
    return [=](std::vector<uint8_t>& f) { x(f), y(f); };
  };
  const struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> edit;
    RecordingFault fault;
  } cases[] = {
      // The runs.
      {"a run of no frames", both(put(run0, 0, 2), put(run1, 4, 2)), RecordingFault::Damaged},
      {"runs one frame over", put(run0, 4, 2), RecordingFault::Damaged},
      {"runs one frame short", put(run0, 2, 2), RecordingFault::Damaged},
      {"direction 9 for record 0", put(run0 + 2, 0x009, 2), RecordingFault::Damaged},
      {"direction 15 for record 1", put(run1 + 2, 0xFu << 10, 3), RecordingFault::Damaged},
      {"a spare bit", put(run1 + 4, 0x10, 1), RecordingFault::Damaged},
      {"an input's spare flag", put(run0 + 3, 0x02, 1), RecordingFault::Damaged},
      {"the highest spare bit", put(run0 + 4, 0x80, 1), RecordingFault::Damaged},
      // The sheets.
      {"slot 2", put(sheet0 + 4, 2, 1), RecordingFault::Damaged},
      {"slot 255", put(sheet1 + 4, 255, 1), RecordingFault::Damaged},
      {"a sheet past the last frame", put(sheet1, 5, 4), RecordingFault::Damaged},
      {"sheets out of frame order", put(sheet0, 4, 4), RecordingFault::Damaged},
      // The counts: refused before anything is taken for them.
      {"too many frames", put(FramesAt, MaxRecordingFrames + 1, 4), RecordingFault::Damaged},
      {"more runs than frames", put(RunsAt, 5, 4), RecordingFault::Damaged},
      {"too few runs to hold the frames", both(put(FramesAt, 65536 * 2 + 1, 4), put(CheckpointsAt, 2184, 4)),
       RecordingFault::Damaged},
      {"too many sheets", put(SheetsAt, MaxRecordingSheets + 1, 4), RecordingFault::Damaged},
      {"every sheet count there can be", put(SheetsAt, 0xFFFFFFFF, 4), RecordingFault::Damaged},
      {"a checkpoint too many", put(CheckpointsAt, 1, 4), RecordingFault::Damaged},
      {"frames that want a checkpoint", put(FramesAt, 60, 4), RecordingFault::Damaged},
      // The set-up.
      {"a half length of 12", put(40, 12, 1), RecordingFault::Damaged},
      {"a zero byte in the half length", put(45, 0, 1), RecordingFault::Damaged},
      {"a byte after the half length's end", put(40, 10, 1), RecordingFault::Damaged},
      {"a spare joystick bit", put(23, 2 | 4, 1), RecordingFault::Damaged},
      {"home and away one team", put(19, 17, 1), RecordingFault::Damaged},
      {"a team index past the team set", put(19, MaxTeams, 1), RecordingFault::Damaged},
      {"controller 6", put(22, 6, 1), RecordingFault::Damaged},
      // The edges themselves are fine.
      {"direction 8 and every flag", both(put(run0 + 2, 0x7E1F8, 3), put(run1 + 2, 0x1F8, 2)),
       RecordingFault::None},
      {"sheets at the first and last frame", both(put(sheet0, 0, 4), put(sheet1, 4, 4)),
       RecordingFault::None},
      {"the last team index, the computer", both(put(18, MaxTeams - 1, 1), put(21, ctComputer, 1)),
       RecordingFault::None},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.edit(bad);
    Reseal(bad);
    TMatchRecording read;
    EXPECT_EQ(DecodeRecording(bad, read), c.fault) << c.what;
  }
}

// What the reader would refuse is never written.
TEST(MatchRecordingTest, UnsoundRecordingsAreNotWritten) {
  const TempFolder folder{"match_recording"};
  const struct Case {
    const char* what;
    std::function<void(TMatchRecording&)> edit;
  } cases[] = {
      {"direction 9", [](TMatchRecording& r) { r.Frames[1][1].Dir = 9; }},
      {"slot 2", [](TMatchRecording& r) { r.Sheets[0].Slot = 2; }},
      {"sheets out of order", [](TMatchRecording& r) { r.Sheets[1].Frame = 4; }},
      {"a sheet past the last frame", [](TMatchRecording& r) { r.Sheets[1].Frame = 62; }},
      {"a checkpoint missing", [](TMatchRecording& r) { r.Checkpoints.clear(); }},
      {"a checkpoint too many", [](TMatchRecording& r) { r.Checkpoints.push_back(1); }},
      {"home and away one team", [](TMatchRecording& r) { r.Setup.Away = r.Setup.Home; }},
      {"controller 6", [](TMatchRecording& r) { r.Setup.AwayController = 6; }},
      {"a half length without its end", [](TMatchRecording& r) { std::memset(r.Setup.HalfLength, '1', 12); }},
  };
  for (const Case& c : cases) {
    TMatchRecording r = MadeRecording(Held(61, {In(1), In(2)}), {5, 61});
    ASSERT_FALSE(EncodeRecording(r).empty());
    c.edit(r);
    EXPECT_TRUE(EncodeRecording(r).empty()) << c.what;
    EXPECT_FALSE(WriteRecording(folder.path() / "match.gvm", r)) << c.what;
    EXPECT_FALSE(fs::exists(folder.path() / "match.gvm")) << c.what;
  }
}

TEST(MatchRecordingTest, RealPathsAreWrittenAndReadBack) {
  const TempFolder folder{"match_recording"};
  const TMatchRecording r = MadeRecording(Joined(EveryInput(), Held(5000, {In(4, 2), In(0)})), {0, 900});
  const fs::path file = folder.path() / "new folder" / "final.gvm";
  ASSERT_TRUE(WriteRecording(file, r));
  TMatchRecording read;
  ASSERT_EQ(ReadRecording(file, read), RecordingFault::None);
  ExpectSame(read, r);

  EXPECT_EQ(ReadRecording(folder.path() / "missing.gvm", read), RecordingFault::Unreadable);
  EXPECT_EQ(ReadRecording(folder.path() / "new folder", read), RecordingFault::Unreadable);
  // A file far longer than any recording is damaged, found without reading
  // it all (sparse: a terabyte on paper only).
  fs::resize_file(file, uint64_t{1} << 40);
  EXPECT_EQ(ReadRecording(file, read), RecordingFault::Damaged);
  ExpectSame(read, r);
}

TEST(MatchRecordingTest, AFailedWriteLeavesTheOldRecordingWhole) {
  const TempFolder folder{"match_recording"};
  const fs::path file = folder.path() / "match.gvm";
  const TMatchRecording old = MadeRecording(Held(120, {In(1), In(1)}));
  ASSERT_TRUE(WriteRecording(file, old));
  plat::SetReplaceWriteFault(100);  // the disk fills after 100 bytes
  const bool written = WriteRecording(file, MadeRecording(EveryInput(), {3}));
  plat::SetReplaceWriteFault(-1);
  EXPECT_FALSE(written);
  TMatchRecording read;
  ASSERT_EQ(ReadRecording(file, read), RecordingFault::None);
  ExpectSame(read, old);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "nothing half written left beside it";
}

// A match as the loop gives it: team sheets changed before the kick-off
// and at a stoppage, a hash after every frame, the final one at the end.
TEST(MatchRecordingTest, TheRecorderKeepsAMatchFrameByFrame) {
  const auto hash = [](size_t frame) { return 0x9E3779B97F4A7C15ull * (frame + 1); };
  TRecorder recorder;
  for (int twice = 0; twice < 2; ++twice) {  // a second match starts afresh
    recorder.Begin(MadeSetup());
    recorder.Sheet(1, MadeTeam(50), 2);
    std::vector<TPair> frames;
    for (size_t f = 0; f < 150; ++f) {
      if (f == 75) recorder.Sheet(0, MadeTeam(51), 2);
      frames.push_back({In(static_cast<int>(f / 10 % 9)), In(f % 2 ? 1 : 0, f % 3 ? 2 : 0)});
      recorder.Frame(frames.back(), hash(f));
    }
    recorder.Sheet(2, MadeTeam(52), 2);  // no such slot: kept out
    recorder.End(0xE9D);
    const TMatchRecording& r = recorder.Recording;
    EXPECT_FALSE(recorder.Full);
    EXPECT_TRUE(r.Frames == frames);
    EXPECT_EQ(r.Checkpoints, (std::vector<uint64_t>{hash(59), hash(119)}));
    EXPECT_EQ(r.FinalHash, 0xE9Du);
    ASSERT_EQ(r.Sheets.size(), 2u);
    EXPECT_EQ(r.Sheets[0].Frame, 0u);
    EXPECT_EQ(r.Sheets[0].Slot, 1);
    EXPECT_EQ(r.Sheets[1].Frame, 75u) << "before the frame of that index runs";
    EXPECT_EQ(r.Sheets[1].Slot, 0);
    EXPECT_TRUE(SameTeam(r.Sheets[1].Team, MadeTeam(51)));
    TMatchRecording read;
    ASSERT_EQ(DecodeRecording(EncodeRecording(r), read), RecordingFault::None);
    ExpectSame(read, r);
  }
}

// Room for a whole match is taken at the set-up. A match runs longer than
// its halves (05:00 halves played 43316 and 44093 frames, 10:00 ones 83177
// and 84287, the clock standing at stoppages).
TEST(MatchRecordingTest, TheRecorderTakesNoRoomFrameByFrame) {
  if (AllocationCount() < 0) GTEST_SKIP() << "allocations are not counted under the sanitizers";
  const struct {
    const char* half;
    size_t frames;
  } cases[] = {{"01:00", 9000}, {"05:00", 44093}, {"10:00", 84287}, {"45:00", 380000}};
  for (const auto& c : cases) {
    TRecordingSetup setup = MadeSetup();
    std::strcpy(setup.HalfLength, c.half);
    TRecorder recorder;
    recorder.Begin(setup);
    const int64_t before = AllocationCount();
    for (size_t f = 0; f < c.frames; ++f) recorder.Frame({In(static_cast<int>(f % 9)), In(0)}, f);
    EXPECT_EQ(AllocationCount(), before) << c.half;
    EXPECT_EQ(recorder.Recording.Frames.size(), c.frames);
  }
}

// Past a limit the recording stops where it is: still that match up to
// there, with the state it had there.
TEST(MatchRecordingTest, ARecorderAtItsLimitStopsWhereItIs) {
  TRecorder recorder;
  recorder.Begin(MadeSetup());
  for (size_t f = 0; f < 130; ++f) {
    recorder.Frame({In(1), In(2)}, 1000 + f);
    for (int i = 0; i < 8 && f % 10 == 0; ++i) recorder.Sheet(static_cast<uint8_t>(i % 2), MadeTeam(60), 2);
  }
  EXPECT_FALSE(recorder.Full);
  for (uint32_t i = 0; i < MaxRecordingSheets - 8 * 13; ++i) recorder.Sheet(0, MadeTeam(61), 2);
  EXPECT_FALSE(recorder.Full);
  recorder.Sheet(1, MadeTeam(62), 2);  // one more than a file holds
  EXPECT_TRUE(recorder.Full);
  recorder.Frame({In(3), In(3)}, 77);
  recorder.End(78);
  const TMatchRecording& r = recorder.Recording;
  EXPECT_EQ(r.Frames.size(), 130u);
  EXPECT_EQ(r.Sheets.size(), MaxRecordingSheets);
  EXPECT_EQ(r.Checkpoints, (std::vector<uint64_t>{1059, 1119}));
  EXPECT_EQ(r.FinalHash, 1129u) << "the state after the last frame kept";
  TMatchRecording read;
  ASSERT_EQ(DecodeRecording(EncodeRecording(r), read), RecordingFault::None);
  ExpectSame(read, r);
}

}  // namespace
