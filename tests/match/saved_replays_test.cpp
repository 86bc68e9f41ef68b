// Replay files: a ring written and read back byte for byte with its match,
// a highlight played from its file; short, foreign, other-version and
// damaged files (every truncation of a small file, flipped bytes, values
// out of range behind sound checksums) refused with their reason, never
// crashing and never touching the ring; the replays folder listed newest
// first and the next free names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Crc32.h"
#include "data/TeamSet.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "match/ReplayFile.h"
#include "match/SceneView.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"
#include "tests/shell/TempFolder.h"

namespace {

constexpr size_t HeaderCrcAt = ReplayHeaderBytes - 4;

// A ring of made-up frames over every value the tracks allow, edges
// included, recorded round the ring: `frames` recorded in all, so past 500
// the oldest slot is not slot 0.
void FillRing(int32_t frames, uint32_t seed) {
  ResetReplayState();
  std::mt19937 random(seed);
  const auto pick = [&](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  const int32_t reach = 1 << 24;
  for (int32_t f = 0; f < frames; ++f) {
    const int32_t slot = ReplayPos;
    for (int32_t n = 0; n < ReplayPersons; ++n) {
      DirTrack[n][slot] = static_cast<uint8_t>(pick(0, 8));
      FrameTrack[n][slot] = static_cast<int16_t>(pick(0, 104));
      YawTrack[n][slot] = static_cast<int16_t>(f % 7 == 0 ? 2047 : pick(0, 2047));
      XTrack[n][slot] = f % 11 == 0 ? -reach : pick(-reach, reach);
      YTrack[n][slot] = f % 13 == 0 ? reach : pick(0, 0x300000);
      ZTrack[n][slot] = pick(-5000, 90000);
    }
    BallTrackX[slot] = pick(-reach, reach);
    BallTrackY[slot] = pick(0, 0x300000);
    BallTrackZ[slot] = pick(0, 200000);
    BallFrameTrack[slot] = static_cast<int16_t>(pick(0, 104));
    CueTrack[slot] = static_cast<uint16_t>(f % 3 == 0 ? NoCue : pick(0, 15 * 32 - 1));
    CrowdTrackA[slot] = pick(-10000, 10000);
    CrowdTrackB[slot] = pick(-4096, 0);
    ReplayPos = (ReplayPos + 1) % ReplayFrames;
    if (ReplayCount < ReplayFrames)
      ReplayCount += 1;
    else
      ReplayOldest += 1;
  }
}

// Frame i (from the oldest) of every track, as one row of values.
std::vector<int64_t> FrameValues(int32_t slot) {
  std::vector<int64_t> v;
  for (int32_t n = 0; n < ReplayPersons; ++n)
    v.insert(v.end(), {DirTrack[n][slot], FrameTrack[n][slot], YawTrack[n][slot], XTrack[n][slot],
                       YTrack[n][slot], ZTrack[n][slot]});
  v.insert(v.end(), {BallTrackX[slot], BallTrackY[slot], BallTrackZ[slot], BallFrameTrack[slot],
                     CueTrack[slot], CrowdTrackA[slot], CrowdTrackB[slot]});
  return v;
}

std::vector<std::vector<int64_t>> RingFromOldest() {
  std::vector<std::vector<int64_t>> frames;
  const int32_t oldest = ReplayOldest % ReplayFrames;
  for (int32_t i = 0; i < ReplayCount; ++i) frames.push_back(FrameValues((oldest + i) % ReplayFrames));
  return frames;
}

class SavedReplayTest : public ::testing::Test {
 protected:
  TempFolder folder{"saved_replays"};
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();
    plat::SetDataFolder(folder.path());
    ResetReplayState();
  }
  void TearDown() override {
    ResetReplayState();
    ResetTeamData();
    plat::SetDataFolder({});
  }
  static TReplayHeader Header(int32_t frames, int64_t kept = 1'717'254'000) {
    TReplayHeader h{};
    h.Teams[0] = TeamSet[3];
    h.Teams[1] = TeamSet[7];
    h.Referee = Referees.Squad[5];
    h.Score[0] = 2;
    h.Score[1] = 1;
    h.HalfNumber = 1;
    h.KitChanged = true;
    h.Minute = 67;
    h.Kept = kept;
    h.Frames = frames;
    return h;
  }
  static std::vector<uint8_t> Encoded(const TReplayHeader& h) {
    std::vector<uint8_t> bytes(MaxReplayFileBytes);
    bytes.resize(EncodeReplay(h, bytes));
    return bytes;
  }
  // Fixes both checksums after an edit, so only the edited value is wrong.
  static void Reseal(std::vector<uint8_t>& bytes) {
    const uint32_t h = Crc32(bytes.data(), HeaderCrcAt);
    std::memcpy(bytes.data() + HeaderCrcAt, &h, 4);
    const uint32_t f = Crc32(bytes.data(), bytes.size() - 4);
    std::memcpy(bytes.data() + bytes.size() - 4, &f, 4);
  }
  static bool SameHeader(const TReplayHeader& a, const TReplayHeader& b) {
    return std::memcmp(a.Teams, b.Teams, sizeof a.Teams) == 0 &&
           std::memcmp(&a.Referee, &b.Referee, sizeof a.Referee) == 0 && a.Score[0] == b.Score[0] &&
           a.Score[1] == b.Score[1] && a.HalfNumber == b.HalfNumber && a.KitChanged == b.KitChanged &&
           a.Minute == b.Minute && a.Kept == b.Kept && a.Frames == b.Frames;
  }
};

TEST_F(SavedReplayTest, AFullRingRoundTheEndIsReadBackByteForByte) {
  for (const int32_t recorded : {1, 37, 500, 777}) {
    SCOPED_TRACE(recorded);
    FillRing(recorded, static_cast<uint32_t>(recorded));
    const auto before = RingFromOldest();
    const int32_t kept = std::min(recorded, ReplayFrames);
    const TReplayHeader h = Header(kept);
    const std::vector<uint8_t> bytes = Encoded(h);
    ASSERT_EQ(bytes.size(), ReplayFileBytes(kept));
    EXPECT_EQ(std::memcmp(bytes.data(), "GVRP\x01\x00", 6), 0);

    ResetReplayState();
    TReplayHeader read{};
    ASSERT_EQ(LoadReplay(bytes, read), ReplayFault::None);
    EXPECT_TRUE(SameHeader(read, h));
    EXPECT_EQ(ReplayCount, kept);
    EXPECT_EQ(RingFromOldest(), before) << "every track, frame for frame, from the oldest";
    // The viewer starts from the first frame kept.
    RewindReplay();
    EXPECT_EQ(ReplayPos, 0);
    EXPECT_EQ(FrameValues(0), before.front());
    // And written again, the same bytes.
    EXPECT_EQ(Encoded(read), bytes);
  }
}

TEST_F(SavedReplayTest, AKeptFileIsPlayedFromItsFirstFrame) {
  ResetMatchWorld();
  FillRing(620, 9);
  const auto frames = RingFromOldest();
  ASSERT_TRUE(WriteReplayFile("replays\\highlight01.gvr", Header(ReplayCount)));
  EXPECT_EQ(folder.Get("replays/highlight01.gvr").size(), MaxReplayFileBytes);
  ResetReplayState();

  TReplayHeader h;
  ASSERT_EQ(ReadReplayFile("replays\\highlight01.gvr", h), ReplayFault::None);
  EXPECT_EQ(h.Minute, 67);
  RewindReplay();
  // Each step shows the next frame kept.
  for (int32_t i : {0, 1, 250, 499}) {
    ReplayPos = i;
    ReplayStep();
    EXPECT_EQ(SceneView.People[3].X, frames[static_cast<size_t>(i)][3 * 6 + 3]) << i;
    EXPECT_EQ(SceneView.People[24].Y, frames[static_cast<size_t>(i)][24 * 6 + 4]) << i;
    EXPECT_EQ(SceneView.Ball.Z, frames[static_cast<size_t>(i)][25 * 6 + 2]) << i;
  }
}

TEST_F(SavedReplayTest, NothingRecordedIsNothingToKeep) {
  std::vector<uint8_t> out(MaxReplayFileBytes);
  EXPECT_EQ(EncodeReplay(Header(1), out), 0u);
  EXPECT_FALSE(WriteReplayFile("replays\\highlight01.gvr", Header(1)));
  EXPECT_FALSE(plat::ResolveExisting("replays\\highlight01.gvr"));
  FillRing(10, 1);
  std::vector<uint8_t> small(ReplayFileBytes(10) - 1);
  EXPECT_EQ(EncodeReplay(Header(10), small), 0u) << "no room";
}

// Every cut of a small file, bytes flipped anywhere, other tags and
// versions: refused with the right reason, the ring untouched.
TEST_F(SavedReplayTest, ShortForeignOtherVersionAndDamagedFilesAreRefused) {
  FillRing(3, 4);
  const std::vector<uint8_t> good = Encoded(Header(3));
  FillRing(40, 5);  // what the ring holds meanwhile
  const TRingCopy ring = CopyRing();
  const auto unchanged = [&] {
    const TRingCopy now = CopyRing();
    return now.Bytes == ring.Bytes && now.Count == ring.Count && now.Pos == ring.Pos;
  };
  TReplayHeader h{};
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    ASSERT_EQ(LoadReplay(cut, h), ReplayFault::Short) << "cut to " << n;
    ASSERT_EQ(DecodeReplayHeader(cut, n, h), ReplayFault::Short) << "cut to " << n;
  }
  ASSERT_TRUE(unchanged());

  std::mt19937 random(77);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> bad = good;
    const size_t at = std::uniform_int_distribution<size_t>(0, bad.size() - 1)(random);
    bad[at] ^= static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
    const ReplayFault f = LoadReplay(bad, h);
    ASSERT_NE(f, ReplayFault::None) << "byte " << at;
    if (at >= 6) {
      ASSERT_EQ(f, ReplayFault::Damaged) << "byte " << at;
    }
  }
  // Longer, by a byte or by a whole frame.
  for (size_t extra : {size_t{1}, ReplayFrameBytes}) {
    std::vector<uint8_t> longer = good;
    longer.insert(longer.end() - 4, extra, 0);
    Reseal(longer);
    EXPECT_EQ(LoadReplay(longer, h), ReplayFault::Damaged) << extra;
  }
  // Someone else's file, and ours from another version.
  std::vector<uint8_t> foreign = good;
  std::memcpy(foreign.data(), "RIFF", 4);
  EXPECT_EQ(LoadReplay(foreign, h), ReplayFault::Foreign);
  EXPECT_EQ(LoadReplay(std::vector<uint8_t>{'G', 'X'}, h), ReplayFault::Foreign);
  EXPECT_EQ(LoadReplay(std::vector<uint8_t>{'G', 'V'}, h), ReplayFault::Short);
  for (uint8_t version : {0, 2, 255}) {
    std::vector<uint8_t> other = good;
    other[4] = version;
    EXPECT_EQ(LoadReplay(other, h), ReplayFault::OtherVersion);
    other.resize(100);
    EXPECT_EQ(LoadReplay(other, h), ReplayFault::OtherVersion) << "said even when cut short";
  }
  EXPECT_TRUE(unchanged());
  ASSERT_EQ(LoadReplay(good, h), ReplayFault::None);
}

// Values no recording holds, behind checksums that are right: each one
// refuses the file.
TEST_F(SavedReplayTest, ValuesOutOfRangeAreRefusedEvenWithSoundChecksums) {
  FillRing(3, 6);
  const std::vector<uint8_t> good = Encoded(Header(3));
  // Where the tracks begin, frame f of person n in each.
  const size_t tracks = ReplayHeaderBytes;
  const size_t dir = tracks, frame = dir + 25 * 3, yaw = frame + 25 * 3 * 2, x = yaw + 25 * 3 * 2;
  const size_t ball = x + 3 * 25 * 3 * 4, ball_frame = ball + 3 * 3 * 4, cue = ball_frame + 3 * 2,
               crowd = cue + 3 * 2;
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> value;  // little-endian
  } cases[] = {
      {"frame count 0", 6, {0, 0}},
      {"frame count 501", 6, {0xF5, 0x01}},
      {"minute 0", 16, {0, 0}},
      {"half number 3", 20, {3}},
      {"kit flag 2", 21, {2}},
      {"spare bytes", 22, {1, 0}},
      {"a date past 9999", 8, {0, 0, 0, 0, 0, 0, 1, 0}},
      {"a date before 1970", 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"a team name longer than its field", 24, {25}},
      {"a player name longer than its field", 24 + 771 + 29 + 43 * 4, {16}},
      {"the referee's name", 1566, {200}},
      {"direction 9", dir + 3 * 7 + 1, {9}},
      {"figure frame 105", frame + 2 * (3 * 4 + 2), {105, 0}},
      {"figure frame -1", frame, {0xFF, 0xFF}},
      {"yaw 2048", yaw + 2 * 5, {0x00, 0x08}},
      {"yaw -1", yaw, {0xFF, 0xFF}},
      {"x far off", x + 4 * 2, {0x01, 0x00, 0x00, 0x01}},
      {"y far off the other way", x + 25 * 3 * 4, {0xFF, 0xFF, 0xFF, 0xFE}},
      {"the ball far off", ball + 4, {0x00, 0x00, 0x00, 0x80}},
      {"the ball's frame", ball_frame + 2, {0x00, 0x01}},
      {"cue 480", cue, {0xE0, 0x01}},
      {"crowd 10001", crowd, {0x11, 0x27, 0, 0}},
  };
  TReplayHeader h;
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    std::copy(c.value.begin(), c.value.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.at));
    Reseal(bad);
    EXPECT_EQ(LoadReplay(bad, h), ReplayFault::Damaged) << c.what;
  }
  // The edges themselves are fine: no cue, direction 8, yaw 2047.
  std::vector<uint8_t> edges = good;
  edges[dir] = 8;
  edges[yaw] = 0xFF, edges[yaw + 1] = 0x07;
  edges[cue] = 0xFF, edges[cue + 1] = 0;
  Reseal(edges);
  EXPECT_EQ(LoadReplay(edges, h), ReplayFault::None);
}

// Names a damaged team set left longer than their fields are written cut,
// so the game never writes a file it would refuse.
TEST_F(SavedReplayTest, OverlongNamesAreWrittenCutToTheirFields) {
  FillRing(2, 8);
  TReplayHeader h = Header(2);
  h.Teams[0].Name[0] = 200;
  h.Teams[1].Squad[4].Name[0] = 99;
  TReplayHeader read;
  ASSERT_EQ(LoadReplay(Encoded(h), read), ReplayFault::None);
  EXPECT_EQ(read.Teams[0].Name[0], 24);
  EXPECT_EQ(read.Teams[1].Squad[4].Name[0], 15);
}

TEST_F(SavedReplayTest, TheFolderIsListedNewestFirstWithWhatCannotBeShownAfter) {
  FillRing(1, 2);
  // Kept in an order the names do not give.
  const int64_t kept[] = {300, 100, 500, 200, 500, 400};
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(WriteReplayFile("replays\\replay000" + std::to_string(i + 1) + ".gvr", Header(1, kept[i])));
  std::vector<uint8_t> bytes = folder.Get("replays/replay0001.gvr");
  folder.Put("replays/replay0007.gvr", bytes.data(), 700);  // cut short
  bytes[ReplayHeaderBytes + 10] ^= 1;
  folder.Put("replays/replay0008.gvr", bytes.data(), bytes.size());  // a byte changed in the frames
  bytes[30] ^= 1;
  folder.Put("replays/replay0009.gvr", bytes.data(), bytes.size());  // and in the header
  folder.Put("replays/replay0010.gvr", "RIFF....WAVE", 12);
  folder.Put("replays/replay0011.gvr", "", 0);
  folder.Put("replays/highlight01.gvr", bytes.data(), bytes.size());  // not a kept one
  folder.Put("replays/notes.txt", "x", 1);
  std::filesystem::create_directories(folder.path() / "replays" / "replay0012.gvr");  // a folder

  const std::vector<TReplayEntry> list = ListKeptReplays();
  std::vector<std::string> names;
  for (const TReplayEntry& e : list) names.push_back(e.Name);
  // replay0008's header is sound: the frames are not read for the list.
  EXPECT_EQ(names,
            (std::vector<std::string>{"replay0005.gvr", "replay0003.gvr", "replay0006.gvr", "replay0008.gvr",
                                      "replay0001.gvr", "replay0004.gvr", "replay0002.gvr", "replay0007.gvr",
                                      "replay0009.gvr", "replay0010.gvr", "replay0011.gvr"}));
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0].Header.Kept, 500);
  EXPECT_EQ(list[3].Fault, ReplayFault::None);
  EXPECT_EQ(list[7].Fault, ReplayFault::Short);
  EXPECT_EQ(list[8].Fault, ReplayFault::Damaged);
  EXPECT_EQ(list[9].Fault, ReplayFault::Foreign);
  EXPECT_EQ(list[10].Fault, ReplayFault::Short);
  // Watching finds what the list could not.
  TReplayHeader h;
  EXPECT_EQ(ReadReplayFile("replays\\replay0008.gvr", h), ReplayFault::Damaged);
  EXPECT_EQ(ReadReplayFile("replays\\replay0099.gvr", h), ReplayFault::Unreadable);
  EXPECT_EQ(NextKeptReplayName(), "replays\\replay0013.gvr") << "one past the highest number";
}

TEST_F(SavedReplayTest, HighlightsTakeTheFirstFreeNumberAndKeptReplaysTheNextOne) {
  EXPECT_EQ(NextHighlightName(), "replays\\highlight01.gvr");
  EXPECT_EQ(NextKeptReplayName(), "replays\\replay0001.gvr");
  for (const char* name : {"highlight01.gvr", "HIGHLIGHT02.GVR", "highlight04.gvr", "highlight10.gvr",
                           "replay0002.gvr", "replay9x.gvr", "Replay0041.GVR"})
    folder.Put(std::string("replays/") + name, "x", 1);
  EXPECT_EQ(NextHighlightName(), "replays\\highlight03.gvr");
  EXPECT_EQ(HighlightFiles(), (std::vector<std::string>{"highlight01.gvr", "HIGHLIGHT02.GVR",
                                                        "highlight04.gvr", "highlight10.gvr"}));
  EXPECT_EQ(NextKeptReplayName(), "replays\\replay0042.gvr");
  // Past the last number: the first free one.
  folder.Put("replays/replay9999.gvr", "x", 1);
  EXPECT_EQ(NextKeptReplayName(), "replays\\replay0001.gvr");
  for (int n = 1; n <= MaxHighlights; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "replays/highlight%02d.gvr", n);
    folder.Put(name, "x", 1);
  }
  EXPECT_EQ(NextHighlightName(), "") << "all 99 in use";
}

}  // namespace
