// Tactics files: the play-style bending, the turning of slot 1, the list of
// names, the token splitter and names that try to leave the tactics folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/Random.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "match/Headless.h"
#include "platform/Files.h"
#include "sim/Formation.h"
#include "sim/World.h"
#include "tests/shell/TempFolder.h"

namespace {

// A tactics file whose every entry is (x, y); single entries changed on top.
struct TacticsFileBuilder {
  // 3168 bytes are 2 blocks of 11 rows of 18 zones, each zone holding two 4-byte integers.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(3168, 0);
  // Overwrites the whole table, so in a chain it has to come before the Set calls that change
  // single entries.
  TacticsFileBuilder& All(int32_t x, int32_t y) {
    for (int b = 0; b < 2; ++b)
      for (int i = 0; i < 11; ++i)
        for (int z = 0; z < 18; ++z) Set(b, i, z, x, y);
    return *this;
  }
  TacticsFileBuilder& Set(int b, int i, int z, int32_t x, int32_t y) {
    // A row takes 18 * 8 = 144 bytes and a block 11 * 144 = 1584. Set(1, 10, 17) starts at 1584 +
    // 1440 + 136 = 3160 and its eight bytes end exactly at 3168, so larger indices would write
    // past the vector.
    const size_t at = b * 1584 + i * 144 + z * 8;
    std::memcpy(&bytes[at], &x, 4);
    std::memcpy(&bytes[at + 4], &y, 4);
    return *this;
  }
};

class TacticsTest : public ::testing::Test {
 protected:
  TempFolder folder{"tactics"};
  void SetUp() override {
    plat::SetDataFolder(folder.path());
    ResetTactics();
    ResetTeamData();
    ResetControls();
    SeedRandom(7);
  }
  void TearDown() override {
    plat::SetDataFolder({});
    ResetTactics();
  }
  void Put(const std::string& relative, const TacticsFileBuilder& f) const {
    folder.Put(relative, f.bytes.data(), f.bytes.size());
  }
};

TEST_F(TacticsTest, PlayStyleFactorsRunFromDefensiveToAttacking) {
  // The factor rises by 0.08 per style from 0.82. The middle style gives 0.98 and not 1, so it
  // bends places too.
  const float expected[5] = {0.82f, 0.90f, 0.98f, 1.06f, 1.14f};
  for (int s = 0; s < 5; ++s) EXPECT_NEAR(PlayStyleFactor(s), expected[s], 1e-6) << s;
}

TEST_F(TacticsTest, BendingMovesPlacesByTheStyleWithItsRounding) {
  // Zone 13 is bent by dividing the distance to the halfway line, 1376, by the factor, so a small
  // factor pushes places back. At y 0 and style 0, 1376 - 1376 / 0.82 is about -302, which the
  // lower limit lifts to 24.
  struct Case {
    int zone;
    int32_t y;
    int style;
    int32_t expected;
  } cases[] = {
      {0, 1000, 2, 980},    // own half: y * f
      {5, 2000, 2, 1985},   // far half: 2752 - 752 / 0.98
      {7, 1376, 2, 1348},   // the halfway line takes the upper rule
      {13, 10, 4, 178},     // kick-off: 1376 - 1366 / 1.14
      {13, 1200, 4, 1200},  // kick-off places beyond 1136 stay
      {13, 1135, 0, 1082},  // 1376 - round(241 / 0.82)
      {13, 0, 0, 24},       // never nearer the own line than 24
      {12, 1375, 4, 1568},  // round(1375 * 1.14)
      {16, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TacticsFileBuilder f;
    f.All(864, 0).Set(1, 4, c.zone, 333, c.y);
    Put("tactics/t.tac", f);
    ForgetTacticsFiles();  // the file changes from case to case
    TTeamTactics t;
    ASSERT_TRUE(LoadTactics("t", c.style, t));
    EXPECT_EQ(t[1][4][c.zone].Y, c.expected) << "zone " << c.zone << " y " << c.y << " style " << c.style;
    EXPECT_EQ(t[1][4][c.zone].X, 333) << "x is never bent";
  }
}

TEST_F(TacticsTest, ComputerNamesReadTheSystemFiles) {
  Put("sys/cpu433.tac", TacticsFileBuilder().All(100, 500));
  Put("tactics/433.tac", TacticsFileBuilder().All(200, 500));
  TTeamTactics t;
  // A leading asterisk turns the name into sys/cpu433.tac, while the bare name reads
  // tactics/433.tac. The different X values show which file was used.
  ASSERT_TRUE(LoadTactics("*433", 2, t));
  EXPECT_EQ(t[0][0][0].X, 100);
  ASSERT_TRUE(LoadTactics("433", 2, t));
  EXPECT_EQ(t[0][0][0].X, 200);
}

TEST_F(TacticsTest, NamesThatLeaveTheFolderFallBackAsMissingFilesDo) {
  // Each file has its own X, so the value loaded names its source. The files outside the folder or
  // below it really exist, which means that 666 or 777 would show up if a path were followed, and
  // 433 shows the fallback.
  Put("tactics/433.tac", TacticsFileBuilder().All(433, 500));
  Put("tactics/default.tac", TacticsFileBuilder().All(1, 500));
  Put("sys/secret.tac", TacticsFileBuilder().All(666, 500));
  Put("tactics/sub/deep.tac", TacticsFileBuilder().All(777, 500));
  for (const char* name :
       {"../sys/secret", "..\\sys\\secret", "sub/deep", "sub\\deep", "*../secret", "..", "missing", ""}) {
    TTeamTactics t;
    EXPECT_TRUE(LoadTactics(name, 2, t)) << name;
    EXPECT_EQ(t[0][0][0].X, 433) << name;
    // The missing and the empty name need not count as unsafe: they reach the same fallback
    // because no file is found for them.
    EXPECT_TRUE(UnsafeTacticsName(std::string(name)) || std::string(name) == "missing" ||
                std::string(name).empty())
        << name;
  }
  std::filesystem::remove(folder.path() / "tactics/433.tac");
  // Without this the copy of 433.tac read in the loop could still answer, and the second fallback,
  // default.tac, would not be reached.
  ForgetTacticsFiles();
  TTeamTactics t;
  EXPECT_TRUE(LoadTactics("../sys/secret", 2, t));
  EXPECT_EQ(t[0][0][0].X, 1) << "then the default file";
}

TEST_F(TacticsTest, ShortOrMissingFilesEverywhereGiveAZeroTableAndFalse) {
  folder.Put("tactics/short.tac", "abc", 3);
  TTeamTactics t;
  // Filled with non-zero bytes first, so the zeros found afterwards prove that a failed load
  // writes the table and does not leave it as it was.
  std::memset(t, 0x7F, sizeof t);
  EXPECT_FALSE(LoadTactics("short", 2, t));
  EXPECT_EQ(t[1][10][17].X, 0);
  EXPECT_EQ(t[1][10][13].Y, 24) << "zeros are still bent";
}

TEST_F(TacticsTest, PlacesBeyondTheBoundsRefuseTheFileForTheStandIn) {
  constexpr int32_t Low = TacticsPlaceLowest, HighX = TacticsPlaceHighestX, HighY = TacticsPlaceHighestY;
  struct Case {
    int32_t x, y;
    bool kept;
  } cases[] = {
      {Low, Low, true},      {HighX, HighY, true},    {Low - 1, 500, false},         {HighX + 1, 500, false},
      {500, Low - 1, false}, {500, HighY + 1, false}, {INT32_MIN, INT32_MIN, false}, {INT32_MAX, 500, false},
  };
  Put("tactics/433.tac", TacticsFileBuilder().All(433, 500));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    // The odd entry is the last one in the file, so the check has to run to the end, and one bad
    // place must discard the whole file. LoadTactics returns true either way, because 433.tac
    // steps in; the X values tell the two outcomes apart.
    Put("tactics/far.tac", TacticsFileBuilder().All(700, 500).Set(1, 10, 17, c.x, c.y));
    ForgetTacticsFiles();
    TTeamTactics t;
    EXPECT_TRUE(LoadTactics("far", 2, t));
    EXPECT_EQ(t[0][0][0].X, c.kept ? 700 : 433);
    EXPECT_EQ(t[1][10][17].X, c.kept ? c.x : 433);
    // Here the odd entry is the first of the file, and KeepTacticsFile reports the refusal
    // directly instead of hiding it behind a fallback.
    Put("sys/cpufar.tac", TacticsFileBuilder().All(700, 500).Set(0, 0, 0, c.x, c.y));
    ForgetTacticsFiles();
    EXPECT_EQ(KeepTacticsFile("*far"), c.kept);
  }
}

// The computer's files with every place in a corner of the bounds, played
// through whole matches: the formation's pull, the runs to far places and
// the distances to them all hold (the sanitizer build watches).
TEST(TacticsBounds, PlacesAtTheBoundsPlayWholeMatches) {
  TempFolder folder("tactics_bounds");
  for (const char* dir : {"Team Data", "sys", "objects"}) folder.PutGameFolder(dir);
  const int32_t xs[2] = {TacticsPlaceLowest, TacticsPlaceHighestX};
  const int32_t ys[2] = {TacticsPlaceLowest, TacticsPlaceHighestY};
  TacticsFileBuilder corners;
  // X alternates with every zone and Y with every second one, so any four zones in a row visit all
  // four corners. Adding the row index puts neighbouring rows at opposite corners in the same
  // zone.
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 11; ++i)
      for (int z = 0; z < TacticsShapes; ++z) corners.Set(b, i, z, xs[(i + z) % 2], ys[(b + i + z / 2) % 2]);
  // A computer side draws one of these two files at random, so both are replaced.
  for (const char* name : {"sys/cpu433.tac", "sys/cpu442.tac"})
    folder.Put(name, corners.bytes.data(), corners.bytes.size());
  plat::SetDataFolder(folder.path());
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  for (uint64_t seed = 1; seed <= 2; ++seed) {
    THeadlessOptions o;
    o.Seed = seed;
    o.Match.HalfLength = "00:30";
    const THeadlessResult r = RunHeadlessMatch(o);
    EXPECT_TRUE(r.Played);
    EXPECT_GT(r.Frames, 0);
  }
  // This test has no fixture, so it puts the global folder and team data back itself.
  plat::SetDataFolder({});
  ResetTeamData();
}

TEST_F(TacticsTest, MatchTacticsConvertToFineUnitsAndTurnSlotOne) {
  TacticsFileBuilder f;
  // Fine units are value * 1024 + 196608. The centre (864, 1376) becomes (1081344, 1605632), and
  // the constants 2162688 and 3211264 below are twice these, so subtracting from them turns a
  // place about the centre. X 100 becomes 299008 for slot 0 and 1863680 for slot 1.
  f.All(864, 1376).Set(1, 3, 0, 100, 200).Set(0, 3, 0, 50, 60).Set(0, 2, 12, 10, 1000);
  Put("tactics/mine.tac", f);
  for (TTeam& team : MatchTeams) {
    SetShortString(team.Tactics, sizeof team.Tactics, "mine");
    team.PlayStyle = 2;
  }
  Controls[0].ControllerType = ctKeys1;
  Controls[1].ControllerType = ctKeys2;
  LoadMatchTactics();
  // Slot 0 as in the file, in fine units.
  EXPECT_EQ(TeamTactics[0][1][3][0].X, 100 * 1024 + 196608);
  EXPECT_EQ(TeamTactics[0][1][3][0].Y, 196 * 1024 + 196608);  // round(200 * 0.98)
  // Slot 1: zone 0 of block 1 lands in zone 11 of block 0, turned about the centre.
  EXPECT_EQ(TeamTactics[1][0][3][11].X, 2162688 - (100 * 1024 + 196608));
  // Bending comes before turning: 200 is first reduced to 196, and the turned value is made from
  // that.
  EXPECT_EQ(TeamTactics[1][0][3][11].Y, 3211264 - (196 * 1024 + 196608));
  // The blocks trade places as well: the entry set in block 0 is found in block 1.
  EXPECT_EQ(TeamTactics[1][1][3][11].X, 2162688 - (50 * 1024 + 196608));
  // Restart rows mirror across only: zone 12 of block 0 lands in zone 14 of block 1.
  EXPECT_EQ(TeamTactics[1][1][2][14].X, 2162688 - (10 * 1024 + 196608));
  // Only the zone number is mirrored across; the place itself is still turned in both X and Y.
  EXPECT_EQ(TeamTactics[1][1][2][14].Y, 3211264 - (980 * 1024 + 196608));
}

TEST_F(TacticsTest, ComputerSidesDrawStyleThenFile) {
  Put("sys/cpu433.tac", TacticsFileBuilder().All(433, 500));
  Put("sys/cpu442.tac", TacticsFileBuilder().All(442, 500));
  Put("tactics/433.tac", TacticsFileBuilder().All(1, 500));
  Controls[0].ControllerType = ctComputer;
  Controls[1].ControllerType = ctKeys1;
  SetShortString(MatchTeams[1].Tactics, sizeof MatchTeams[1].Tactics, "433");
  MatchTeams[1].PlayStyle = 0;
  SeedRandom(99);
  // Predicts the draws by making them in the same order as LoadMatchTactics: style first, from 1
  // to 3, then an even chance between the two files. Seeding again afterwards is needed because
  // the prediction has used up those numbers.
  const int32_t style = Random(3) + 1;
  const bool four33 = Random(10) < 5;
  SeedRandom(99);
  LoadMatchTactics();
  EXPECT_EQ(MatchTeams[0].PlayStyle, style);
  // The drawn name is written back to the team, asterisk included, so that it leads to the system
  // file.
  EXPECT_EQ(ShortString(MatchTeams[0].Tactics, sizeof MatchTeams[0].Tactics), four33 ? "*433" : "*442");
  EXPECT_EQ(TeamTactics[0][0][0][0].X, (four33 ? 433 : 442) * 1024 + 196608);
  EXPECT_EQ(MatchTeams[1].PlayStyle, 0) << "a human side keeps its style";
}

TEST_F(TacticsTest, ListLeavesOutDefaultAndKeepsSixteen) {
  // The list goes by file name alone: these one-byte files could not be loaded as tactics, yet
  // they are listed.
  for (const char* n : {"DEFAULT.TAC", "433.TAC", "442.TAC", "notes.txt"})
    folder.Put(std::string("tactics/") + n, "x", 1);
  ListTactics();
  ASSERT_EQ(TacticsCount, 2);
  std::vector<std::string> names(TacticsNames, TacticsNames + 2);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"433", "442"}));

  for (int i = 0; i < 20; ++i) folder.Put("tactics/f" + std::to_string(i) + ".tac", "x", 1);
  ListTactics();
  EXPECT_EQ(TacticsCount, 16);
  const auto files = plat::FindFiles("tactics\\*.tac");
  // The file system's order: the kept names are the first 16 non-default ones.
  std::vector<std::string> expected;
  // Taken by value because SplitToken cuts the token off the front of the string it is given.
  for (std::string f : files) {
    std::string token;
    SplitToken(f, '.', token);
    // The list holds names in upper case, so the lower-case f0.tac is expected as F0.
    std::transform(token.begin(), token.end(), token.begin(), ::toupper);
    if (token != "DEFAULT" && expected.size() < 16) expected.push_back(token);
  }
  EXPECT_EQ(std::vector<std::string>(TacticsNames, TacticsNames + 16), expected);
}

TEST_F(TacticsTest, ListOfAnEmptyOrMissingFolderIsEmpty) {
  ListTactics();
  EXPECT_EQ(TacticsCount, 0);
}

TEST(SplitToken, TakesTokensOffTheFront) {
  // Separators in front of a token are skipped, but just one is removed after it: "::01:30" gives
  // "01" and "30", while "a::b" leaves ":b".
  struct Case {
    std::string text;
    char sep;
    std::string token, rest;
  } cases[] = {
      {"01:30", ':', "01", "30"}, {"::01:30", ':', "01", "30"}, {"30", ':', "30", ""},
      {"", ':', "", ""},          {":::", ':', "", ""},         {"name.tac.bak", '.', "name", "tac.bak"},
      {"a::b", ':', "a", ":b"},
  };
  for (const Case& c : cases) {
    // The token starts as junk to show that it is cleared even when the text holds no token.
    std::string text = c.text, token = "junk";
    SplitToken(text, c.sep, token);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
