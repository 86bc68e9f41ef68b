// The team set and referee files: record counts, the load clean-up, names,
// and saving back without losing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/TeamSet.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace {

constexpr const char* TeamFile = "Team Data\\default.tdt";
constexpr const char* RefereeFile = "sys\\referee.dat";

// A team with recognisable bytes everywhere, the reserved ones included.
TTeam SampleTeam(uint8_t seed) {
  TTeam team;
  auto* bytes = reinterpret_cast<uint8_t*>(&team);
  for (size_t i = 0; i < sizeof team; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  SetShortString(team.Name, sizeof team.Name, "ROVERS");
  team.PlayStyle = 3;
  for (int p = 0; p < SquadSize; ++p) {
    TPlayerEntry& e = team.Squad[p];
    SetShortString(e.Name, sizeof e.Name, "PLAYER " + std::to_string(p));
    e.Speed = static_cast<uint8_t>(60 + p);
    e.BaseSpeed = 1;  // replaced by Speed on load
    e.Suspension = 3;
  }
  return team;
}

class TeamSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTeamData();
    plat::SetDataFolder(folder_.path());
  }
  void TearDown() override {
    plat::SetDataFolder({});
    ResetTeamData();
  }
  void PutTeams(const std::vector<TTeam>& teams, size_t extra_bytes = 0) {
    std::vector<uint8_t> bytes(teams.size() * sizeof(TTeam) + extra_bytes, 0xA5);
    if (!teams.empty()) std::memcpy(bytes.data(), teams.data(), teams.size() * sizeof(TTeam));
    folder_.Put("Team Data/default.tdt", bytes.data(), bytes.size());
  }
  TempFolder folder_{"teamset"};
};

TEST_F(TeamSetTest, TeamCountIsWholeRecordsUpToCapacity) {
  struct Case {
    size_t teams;
    size_t extra;
    int32_t count, half, quarter;
    bool ok;
  } cases[] = {
      {0, 0, 0, 0, 0, false},                                // empty file
      {0, 770, 0, 0, 0, false},                              // not even one whole team
      {1, 0, 1, 1, 1, true},         {2, 0, 2, 1, 1, true},  // 1,542 bytes
      {2, 58, 2, 1, 1, true},                                // 1,600 bytes: the tail is ignored
      {5, 0, 5, 3, 2, true},         {161, 0, 161, 81, 41, true},
      {163, 100, 161, 81, 41, true},  // only the first 161 fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teams * sizeof(TTeam) + c.extra);
    PutTeams(std::vector<TTeam>(c.teams, SampleTeam(1)), c.extra);
    EXPECT_EQ(LoadTeamSet(TeamFile), c.ok);
    EXPECT_EQ(TeamCount, c.count);
    EXPECT_EQ(TeamCountHalf, c.half);
    EXPECT_EQ(TeamCountQuarter, c.quarter);
  }
}

TEST_F(TeamSetTest, MissingFilesFailToLoad) {
  EXPECT_FALSE(LoadTeamSet(TeamFile));
  EXPECT_EQ(TeamCount, 0);
  EXPECT_FALSE(LoadReferees(RefereeFile));
}

TEST_F(TeamSetTest, LoadCleansUpStylesNamesSpeedsAndSuspensions) {
  std::vector<TTeam> teams = {SampleTeam(1), SampleTeam(2)};
  teams[0].PlayStyle = 7;
  teams[1].PlayStyle = 4;
  SetShortString(teams[0].Squad[0].Name, sizeof teams[0].Squad[0].Name, "MCDONALD");
  // A 20-character name in a long field (as another editor could leave it):
  // tidied first, then cut to 15.
  teams[0].Squad[1].Name[0] = 20;
  PutTeams(teams);
  std::vector<uint8_t> raw = folder_.Get("Team Data/default.tdt");
  std::memcpy(raw.data() + offsetof(TTeam, Squad) + sizeof(TPlayerEntry) + 1, "ABCDEFGHIJ KLMNOPQRS", 20);
  folder_.Put("Team Data/default.tdt", raw.data(), raw.size());

  ASSERT_TRUE(LoadTeamSet(TeamFile));
  EXPECT_EQ(TeamSet[0].PlayStyle, 2);
  EXPECT_EQ(TeamSet[1].PlayStyle, 4);
  EXPECT_EQ(ShortString(TeamSet[0].Squad[0].Name, 16), "McDonald");
  EXPECT_EQ(ShortString(TeamSet[0].Squad[1].Name, 16), "Abcdefghij Klmn");
  EXPECT_EQ(ShortString(TeamSet[0].Squad[2].Name, 16), "Player 2");
  for (const TPlayerEntry& e : TeamSet[1].Squad) {
    EXPECT_EQ(e.BaseSpeed, e.Speed);
    EXPECT_EQ(e.Suspension, 0);
  }
  // The team's own name is left as written.
  EXPECT_EQ(ShortString(TeamSet[0].Name, 25), "ROVERS");
}

TEST_F(TeamSetTest, SaveRestoresSpeedsAndKeepsReservedBytes) {
  std::vector<TTeam> teams = {SampleTeam(1), SampleTeam(9)};
  teams[1].PlayStyle = 7;
  PutTeams(teams);
  ASSERT_TRUE(LoadTeamSet(TeamFile));

  // A match slows a player and books another.
  TeamSet[0].Squad[4].Speed = 20;
  TeamSet[1].Squad[2].Bookings = 2;
  TeamSet[1].Squad[2].Suspension = 2;
  ASSERT_TRUE(SaveTeamSet());

  const std::vector<uint8_t> saved = folder_.Get("Team Data/default.tdt");
  ASSERT_EQ(saved.size(), 2 * sizeof(TTeam));
  TTeam back[2];
  std::memcpy(back, saved.data(), saved.size());
  EXPECT_EQ(back[0].Squad[4].Speed, 64);  // its base speed
  EXPECT_EQ(back[1].PlayStyle, 2);
  EXPECT_EQ(back[1].Squad[2].Bookings, 2);
  EXPECT_EQ(back[1].Squad[2].Suspension, 2);  // written, though forgotten on the next load
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(0, std::memcmp(back[t].Reserved717, teams[t].Reserved717, sizeof back[t].Reserved717));
    EXPECT_EQ(0, std::memcmp(back[t].Reserved751, teams[t].Reserved751, sizeof back[t].Reserved751));
    EXPECT_EQ(back[t].Reserved761, teams[t].Reserved761);
    EXPECT_EQ(0, std::memcmp(back[t].Reserved763, teams[t].Reserved763, sizeof back[t].Reserved763));
    for (int p = 0; p < SquadSize; ++p) {
      const TPlayerEntry& a = back[t].Squad[p];
      const TPlayerEntry& b = teams[t].Squad[p];
      EXPECT_EQ(0, std::memcmp(a.Reserved16, b.Reserved16, sizeof a.Reserved16));
      EXPECT_EQ(0, std::memcmp(a.Reserved36, b.Reserved36, sizeof a.Reserved36));
      EXPECT_EQ(a.Reserved28, b.Reserved28);
      EXPECT_EQ(a.Reserved32, b.Reserved32);
      // The bytes after a short name are not cleared.
      EXPECT_EQ(0, std::memcmp(a.Name + 1 + a.Name[0], b.Name + 1 + a.Name[0], 15 - a.Name[0]));
    }
  }
}

// Teams past the game's capacity and a partial record are the player's
// too: a save writes them back as they were, after the teams the game kept.
TEST_F(TeamSetTest, BytesBeyondTheKeptTeamsSurviveASave) {
  struct Case {
    size_t teams, extra;
  } cases[] = {{2, 58}, {MaxTeams, 0}, {MaxTeams, 700}, {MaxTeams + 3, 0}, {MaxTeams + 2, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.teams << " teams and " << c.extra << " bytes");
    std::vector<TTeam> teams;
    for (size_t t = 0; t < c.teams; ++t) teams.push_back(SampleTeam(static_cast<uint8_t>(t)));
    PutTeams(teams, c.extra);
    const std::vector<uint8_t> before = folder_.Get("Team Data/default.tdt");
    ASSERT_TRUE(LoadTeamSet(TeamFile));
    TeamSet[TeamCount - 1].Squad[0].Goals = 99;  // a match was played
    ASSERT_TRUE(SaveTeamSet());

    const std::vector<uint8_t> after = folder_.Get("Team Data/default.tdt");
    ASSERT_EQ(after.size(), before.size());
    const size_t kept = static_cast<size_t>(TeamCount) * sizeof(TTeam);
    EXPECT_EQ(0, std::memcmp(after.data(), TeamSet, kept));
    EXPECT_TRUE(std::equal(after.begin() + kept, after.end(), before.begin() + kept));
    // And the next load sees the same set.
    ASSERT_TRUE(LoadTeamSet(TeamFile));
    EXPECT_EQ(TeamSet[TeamCount - 1].Squad[0].Goals, 99);
  }
}

TEST_F(TeamSetTest, LoadingRemovesLeftoversOfAnInterruptedSave) {
  PutTeams({SampleTeam(1)});
  const uint8_t part[] = {1, 2, 3};
  for (const char* name : {".default.tdt.part-Q9w8E7", ".default.tdt.part-abcdef"})
    folder_.Put(std::string("Team Data/") + name, part, sizeof part);
  // Not ours: another file's leftover, a look-alike, and the team set itself.
  for (const char* name : {".other.tdt.part-Q9w8E7", ".default.tdt.part-Q9w8E", "default.tdt.bak"})
    folder_.Put(std::string("Team Data/") + name, part, sizeof part);

  ASSERT_TRUE(LoadTeamSet(TeamFile));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder_.path() / "Team Data"))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".default.tdt.part-Q9w8E", ".other.tdt.part-Q9w8E7",
                                            "default.tdt", "default.tdt.bak"}));
}

TEST_F(TeamSetTest, FailedSaveLeavesTheOldFile) {
  PutTeams({SampleTeam(1), SampleTeam(2)});
  ASSERT_TRUE(LoadTeamSet(TeamFile));
  const std::vector<uint8_t> before = folder_.Get("Team Data/default.tdt");
  TeamSet[0].Squad[0].Goals = 99;
  plat::SetReplaceWriteFault(100);  // the disk fills up part way
  EXPECT_FALSE(SaveTeamSet());
  plat::SetReplaceWriteFault(-1);
  EXPECT_EQ(folder_.Get("Team Data/default.tdt"), before);
}

TEST_F(TeamSetTest, RefereesLoadOneRecordAndAreCleanedUp) {
  TTeam referees = SampleTeam(5);
  SetShortString(referees.Squad[3].Name, 16, "P.COLLINA");
  std::vector<uint8_t> bytes(sizeof referees + 40, 0);  // anything past one record is unused
  std::memcpy(bytes.data(), &referees, sizeof referees);
  folder_.Put("sys/referee.dat", bytes.data(), bytes.size());

  ASSERT_TRUE(LoadReferees(RefereeFile));
  EXPECT_EQ(ShortString(Referees.Squad[3].Name, 16), "P.Collina");
  for (const TPlayerEntry& e : Referees.Squad) {
    EXPECT_EQ(e.BaseSpeed, e.Speed);
    EXPECT_EQ(e.Suspension, 0);
  }
}

// A match draws any of the sixteen referees, so all sixteen entries must be
// there; the rest of the record is not used.
TEST_F(TeamSetTest, RefereeFileCutShortIsRefused) {
  const size_t needed = offsetof(TTeam, Squad) + sizeof(TTeam::Squad);
  const TTeam referees = SampleTeam(3);
  const std::vector<uint8_t> whole(reinterpret_cast<const uint8_t*>(&referees),
                                   reinterpret_cast<const uint8_t*>(&referees) + sizeof referees);
  const struct {
    size_t size;
    bool loads;
  } cases[] = {{0, false}, {1, false}, {needed - 1, false}, {needed, true}, {sizeof(TTeam), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    folder_.Put("sys/referee.dat", whole.data(), c.size);
    EXPECT_EQ(LoadReferees(RefereeFile), c.loads);
  }
}

TEST(TeamSetNames, TidyName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"x", "x"},  // one letter: unchanged
      {"JOHN O'NEIL", "John O'neil"},
      {"MCDONALD", "McDonald"},
      {"mcdonald", "McDonald"},
      {"MC", "Mc"},  // no third letter to raise
      {"J.SMITH", "J.Smith"},
      {"van der BERG", "Van Der Berg"},
      {"A  B", "A  B"},  // double blank
      {"ENDS WITH ", "Ends With "},
      {"1ST.2ND", "1st.2nd"},
      {"\xC9MILE", "\xC9mile"},  // bytes beyond A..Z are left alone
  };
  for (const Case& c : cases) EXPECT_EQ(TidyName(c.in), c.out) << c.in;
}

TEST(TeamSetNames, ShortStringsKeepTheirTail) {
  uint8_t field[6] = {0, 'a', 'b', 'c', 'd', 'e'};
  SetShortString(field, sizeof field, "XY");
  EXPECT_EQ(field[0], 2);
  EXPECT_EQ(ShortString(field, sizeof field), "XY");
  EXPECT_EQ(field[3], 'c');
  SetShortString(field, sizeof field, "too long for it");
  EXPECT_EQ(ShortString(field, sizeof field), "too l");
  field[0] = 200;  // a corrupt length reads no further than the field
  EXPECT_EQ(ShortString(field, sizeof field).size(), 5u);
}

}  // namespace
