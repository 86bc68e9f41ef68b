/*
 * Checks the team set, the referee file and the options file at fixed byte offsets, and then
 * through the game's own loaders. The raw checks read from PeopleDataFolder: EntryAt finds a
 * player or referee, while Kit, KitPair and ClashScore turn stored colour indices into distances
 * that can be compared. The ownership test builds into a folder of its own, because it overwrites
 * files between builds. The loader test compares the game's global team data with the same raw
 * bytes, which ties the offsets used here to the game's structures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "data/TeamSet.h"
#include "platform/Files.h"
#include "tests/tools/people_test_files.h"
#include "tools/makedata/people_data.h"
#include "tools/makedata/tactics_formations.h"

using peopletest::I16;
using peopletest::I32;
using peopletest::PeopleDataFolder;
using peopletest::ReadBytes;
using peopletest::ShortString;

namespace {

constexpr size_t kTeam = 771;
constexpr size_t kEntry = 43;

// Entries start 29 bytes into a team record: entry 2 of team 1 is at 771 + 29 + 86 = 886. The
// referee file is laid out as a single team record, so its tests pass team 0.
size_t EntryAt(size_t team, int e) { return team * kTeam + 29 + static_cast<size_t>(e) * kEntry; }

struct Rgb {
  int r, g, b;
};

// The game palette's colour of a kit colour index (and a failure when the
// index is not one of the kit colours).
Rgb Kit(int index) {
  const bool known = std::find(std::begin(makedata::kKitIndex), std::end(makedata::kKitIndex), index) !=
                     std::end(makedata::kKitIndex);
  // This records a failure without stopping the test; the palette colour is still looked up and
  // returned.
  EXPECT_TRUE(known) << "palette index " << index << " is no kit colour";
  const auto c = makedata::pal::GamePalette()[static_cast<size_t>(index)];
  return {c.r, c.g, c.b};
}
Rgb Grass() {
  const auto c = makedata::pal::GamePalette()[makedata::kGrassReference];
  return {c.r, c.g, c.b};
}
bool IsSkin(int index) {
  return index >= makedata::pal::kSkinFirst && index < makedata::pal::kSkinFirst + makedata::pal::kSkinCount;
}
bool IsHair(int index) {
  return index >= makedata::pal::kHairFirst && index < makedata::pal::kHairFirst + makedata::pal::kHairCount;
}

double Distance(Rgb a, Rgb b) {
  return std::sqrt(double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

// The kit painter's colour pair of one kit: the shirt as seen (mixed with
// the pattern for stripes, hoops and the band) and the pattern colour.
std::pair<Rgb, Rgb> KitPair(const std::vector<uint8_t>& b, size_t team, int kit) {
  // Kits 0 and 1 keep their shirt colours at 25 and 27, their pattern colours at 755 and 756 and
  // their pattern numbers at 759 and 760.
  const Rgb shirt = Kit(b[team * kTeam + 25 + 2 * kit]);
  const Rgb pattern = Kit(b[team * kTeam + 755 + kit]);
  const int p = b[team * kTeam + 759 + kit];
  // The shirt's share of the mix in percent; the pattern colour gets the rest. With pattern 1, a
  // shirt channel of 200 and a pattern channel of 100 give (70 * 200 + 30 * 100) / 100 = 170. At
  // 100 the shirt colour comes through unchanged.
  const int c = p == 1 ? 70 : p == 4 ? 40 : p == 6 ? 20 : 100;
  auto mix = [&](int s, int k) { return (c * s + (100 - c) * k) / 100; };
  return {{mix(shirt.r, pattern.r), mix(shirt.g, pattern.g), mix(shirt.b, pattern.b)}, pattern};
}

// The clash score between two kits' colour pairs: below 240 the away side
// would have to change.
int ClashScore(std::pair<Rgb, Rgb> x, std::pair<Rgb, Rgb> y) {
  const Rgb xs[2] = {x.first, x.second};
  const Rgb ys[2] = {y.first, y.second};
  int score = 0;
  // Each distance is capped at 128 and divided by 1, 2, 2 or 3, so shirt against shirt weighs most
  // and the total is at most 128 + 64 + 64 + 42 = 298. Identical shirts add 0 for their own pair
  // and leave at most 170, which is below 240 whatever the patterns are. Swapping the two kits
  // gives the same score.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      score += std::min(128, static_cast<int>(std::lround(Distance(xs[i], ys[j])))) / (i + j + 1);
  return score;
}

class PeopleFiles : public ::testing::Test {
 protected:
  // The local static is filled on the first call and shared by the fixture's tests, so the file is
  // read once per process.
  static const std::vector<uint8_t>& Teams() {
    static const auto bytes = ReadBytes(PeopleDataFolder() / "Team Data" / "default.tdt");
    return bytes;
  }
  // The division would drop a partial record at the end; the remainder check in the first test
  // shows there is none.
  static size_t TeamCount() { return Teams().size() / kTeam; }
};

}  // namespace

TEST_F(PeopleFiles, TeamSetHoldsWholeRecordsForEnoughTeams) {
  EXPECT_EQ(Teams().size() % kTeam, 0u);
  EXPECT_GE(TeamCount(), 32u);
  EXPECT_LE(TeamCount(), 161u);
  std::set<std::string> names;
  for (size_t t = 0; t < TeamCount(); ++t) {
    const std::string name = ShortString(Teams(), t * kTeam, 25);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_LE(Teams()[t * kTeam + 729], 4) << name;  // play style
    const std::string tactics = ShortString(Teams(), t * kTeam + 730, 21);
    // The stored tactics name doubles as a file name, so a team naming tactics without a .tac file
    // fails here.
    EXPECT_TRUE(std::filesystem::exists(PeopleDataFolder() / "tactics" / (tactics + ".tac")))
        << name << " plays " << tactics;
  }
}

TEST_F(PeopleFiles, KitsUseEveryPatternAndReadOnGrassAndAgainstEachOther) {
  std::set<int> patterns;
  for (size_t t = 0; t < TeamCount(); ++t) {
    const std::string name = ShortString(Teams(), t * kTeam, 25);
    for (int kit = 0; kit < 2; ++kit) {
      const int shirt = Teams()[t * kTeam + 25 + 2 * kit];
      EXPECT_NE(shirt, 0) << name;  // 0 would hand the shirt over to the pattern colour
      const int pattern = Teams()[t * kTeam + 759 + kit];
      ASSERT_LE(pattern, 6) << name;
      patterns.insert(pattern);
      // Kit is called just for the check inside it. The two fields step differently from kit to
      // kit: 26 and 28 for one, 757 and 758 for the other.
      for (size_t field : {26u, 757u}) Kit(Teams()[t * kTeam + field + (field == 26u ? 2 * kit : kit)]);
      // Grass is compared with the plain shirt colour, while the kit against kit checks use the
      // mixed colour from KitPair.
      EXPECT_GE(Distance(Kit(shirt), Grass()), 90.0) << name << " kit " << kit;
    }
    // A team's two kits look clearly different.
    EXPECT_GE(Distance(KitPair(Teams(), t, 0).first, KitPair(Teams(), t, 1).first), 100.0) << name;
  }
  // Patterns above 6 were stopped in the loop, so seven different values mean that each of 0 to 6
  // is in use.
  EXPECT_EQ(patterns.size(), 7u);
  // Whichever two teams meet, after the clash rule has picked the away kit
  // the two shirts are told apart at a glance.
  for (size_t home = 0; home < TeamCount(); ++home)
    for (size_t away = 0; away < TeamCount(); ++away) {
      // Each pair is tried both ways round: only the away side changes kit, so swapping the sides
      // can put different shirts on the pitch.
      if (home == away) continue;
      const auto a = KitPair(Teams(), home, 0);
      const auto b1 = KitPair(Teams(), away, 0);
      const auto b2 = KitPair(Teams(), away, 1);
      const int s1 = ClashScore(a, b1);
      // The away side changes only if its first kit scores below 240 and its second scores higher.
      // With 200 and 230 it changes, though 230 is still a clash; with 200 and 180 it keeps the
      // first kit.
      const auto& worn = s1 < 240 && s1 < ClashScore(a, b2) ? b2 : b1;
      EXPECT_GE(Distance(a.first, worn.first), 60.0)
          << ShortString(Teams(), home * kTeam, 25) << " v " << ShortString(Teams(), away * kTeam, 25);
    }
  // The first-run match (the first two teams) needs no change of kit.
  EXPECT_GE(ClashScore(KitPair(Teams(), 0, 0), KitPair(Teams(), 1, 0)), 240);
}

TEST_F(PeopleFiles, SquadsHaveKeepersStartersAndBench) {
  for (size_t t = 0; t < TeamCount(); ++t) {
    const std::string team = ShortString(Teams(), t * kTeam, 25);
    // The roles are worked out from the team's tactics name, so changing a team's tactics can also
    // change which role each squad entry must fit.
    const auto roles = makedata::SquadRoles(ShortString(Teams(), t * kTeam + 730, 21));
    ASSERT_EQ(roles.size(), 16u);
    EXPECT_EQ(roles[0], makedata::SquadRole::Keeper);
    // Entries 11 to 15 are the bench. Together with the checks on entry 0 and entries 1 to 10,
    // this gives two keepers in a squad.
    EXPECT_EQ(std::count(roles.begin() + 11, roles.end(), makedata::SquadRole::Keeper), 1) << team;
    EXPECT_EQ(std::count(roles.begin() + 1, roles.begin() + 11, makedata::SquadRole::Keeper), 0) << team;
    // The starting values sit at the far ends of the rating range, so the first keeper and the
    // first outfield player replace them.
    int worst_keeper = 100, best_outfield_keep = 0;
    std::set<std::string> names;
    for (int e = 0; e < 16; ++e) {
      const auto& b = Teams();
      const size_t at = EntryAt(t, e);
      const std::string name = ShortString(b, at, 16);
      EXPECT_TRUE(names.insert(name).second) << team << ": " << name;
      EXPECT_GE(name.size(), 4u);
      // The cast matters because isalpha is undefined for negative values, which a plain char can
      // hold.
      EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '.';
      })) << name;
      EXPECT_TRUE(IsSkin(b[at + 21])) << name;
      EXPECT_TRUE(IsHair(b[at + 22])) << name;
      for (size_t rating : {23u, 24u, 25u, 26u, 27u, 29u}) {
        EXPECT_GE(b[at + rating], 50) << name;
        EXPECT_LE(b[at + rating], 100) << name;
      }
      EXPECT_EQ(b[at + 30], b[at + 24]) << name;  // base speed
      for (size_t counter : {31u, 33u, 34u, 35u}) EXPECT_EQ(b[at + counter], 0) << name;
      if (roles[e] == makedata::SquadRole::Keeper)
        worst_keeper = std::min<int>(worst_keeper, b[at + 25]);
      else
        best_outfield_keep = std::max<int>(best_outfield_keep, b[at + 25]);
    }
    EXPECT_GE(worst_keeper, 60) << team;
    // Even the weaker of the two keepers must beat the best outfield player at offset 25, with no
    // tie allowed.
    EXPECT_GT(worst_keeper, best_outfield_keep) << team;
  }
}

// Strong and weak teams, and players good at what their place asks for.
TEST_F(PeopleFiles, RatingsMakeStrongAndWeakTeamsAndFitThePositions) {
  std::vector<double> team_means;
  // A new map entry starts with its sums at zero, so the loop can add to a role the first time it
  // meets it.
  std::map<makedata::SquadRole, std::array<double, 2>> shoot_tack;  // sums
  std::map<makedata::SquadRole, int> count;
  for (size_t t = 0; t < TeamCount(); ++t) {
    const auto roles = makedata::SquadRoles(ShortString(Teams(), t * kTeam + 730, 21));
    double sum = 0;
    for (int e = 1; e <= 10; ++e) {
      const size_t at = EntryAt(t, e);
      // Offset 25, the keeping rating, is left out because these are the ten outfield starters.
      // Ten players with five ratings each give the 50 that the sum is divided by.
      for (size_t rating : {23u, 24u, 26u, 27u, 29u}) sum += Teams()[at + rating];
      shoot_tack[roles[e]][0] += Teams()[at + 26];
      shoot_tack[roles[e]][1] += Teams()[at + 29];
      count[roles[e]] += 1;
    }
    team_means.push_back(sum / 50);
  }
  const auto [weakest, strongest] = std::minmax_element(team_means.begin(), team_means.end());
  EXPECT_GE(*strongest - *weakest, 20.0);
  using R = makedata::SquadRole;
  // Averages are compared, not sums, because the roles need not have equally many players. The
  // margin is more than 10 rating points each way.
  EXPECT_GT(shoot_tack[R::Forward][0] / count[R::Forward],
            shoot_tack[R::Defender][0] / count[R::Defender] + 10);
  EXPECT_GT(shoot_tack[R::Defender][1] / count[R::Defender],
            shoot_tack[R::Forward][1] / count[R::Forward] + 10);
}

TEST(PeopleReferees, SixteenRefereesFromLenientToStrict) {
  const auto b = ReadBytes(PeopleDataFolder() / "sys" / "referee.dat");
  ASSERT_EQ(b.size(), kTeam);
  std::set<std::string> names;
  int last_reach = 0;
  int lowest_rate = 100, highest_rate = 0;
  for (int i = 0; i < 16; ++i) {
    const size_t at = EntryAt(0, i);
    const std::string name = ShortString(b, at, 16);
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_TRUE(IsSkin(b[at + 21])) << name;
    EXPECT_TRUE(IsHair(b[at + 22])) << name;
    // How far from the ball a tackle counts as reckless, as match set-up derives it.
    const int reach = std::min(115, b[at + 23] + (100 - b[at + 24]) / 2);
    // The order in the file matters: each referee must reach strictly further than the one before.
    // Values of 80 and 60 give 80 + 40 / 2 = 100. Because reach is capped at 115, only the last
    // referee can be at the cap.
    EXPECT_GT(reach, last_reach) << name;
    last_reach = reach;
    lowest_rate = std::min<int>(lowest_rate, b[at + 24]);
    highest_rate = std::max<int>(highest_rate, b[at + 24]);
  }
  EXPECT_LE(lowest_rate, 30);
  EXPECT_GE(highest_rate, 80);
}

TEST(PeopleOptions, FirstRunOptionsAreOfferedValues) {
  const auto b = ReadBytes(PeopleDataFolder() / "sys" / "soccer.opt");
  ASSERT_EQ(b.size(), 228u);
  struct Field {
    size_t at;
    int value;
    const char* what;
  };
  const Field fields[] = {
      {0, 8, "main menu rows"},    {32, 2, "controls rows"},
      {40, 1, "team 1 on Keys 1"}, {42, 5, "team 2 on Computer"},
      {64, 2, "team markers"},     {72, 0, "home team"},
      {74, 1, "away team"},        {96, 10, "option rows"},
      {104, 4, "Textured"},        {106, 2, "60 FPS"},
      {108, 3, "Normal pitch"},    {110, 1, "no wind"},
      {112, 1, "01:00"},           {114, 1, "sound on"},
      {116, 1, "crowd on"},        {118, 16, "random referee"},
      {120, 1, "Low skill"},       {122, 1, "Exit"},
      {128, 6, "keys 1 rows"},     {160, 6, "keys 2 rows"},
      {192, 5, "joystick rows"},   {200, 1, "joy 1 buttons"},
      {202, 1, "joy 1 rotation"},  {204, 1, "joy 2 buttons"},
      {206, 1, "joy 2 rotation"},  {208, 1, "joystick Exit"},
  };
  for (const Field& f : fields) {
    // The offset decides the width: the first 8 bytes of each 32-byte block hold two 32-bit
    // values, and the table's other fields are 16-bit. So 96 (remainder 0) is read as 32 bits and
    // 104 (remainder 8) as 16.
    const int value = f.at % 32 < 8 ? I32(b, f.at) : I16(b, f.at);
    EXPECT_EQ(value, f.value) << f.what;
  }
  // These are the second 32-bit values of the seven blocks, right after the row counts.
  for (size_t cursor : {4u, 36u, 68u, 100u, 132u, 164u, 196u}) EXPECT_EQ(I32(b, cursor), 0);
  // Offset 92 is 28 bytes into its block, where the table's rule would read just 16 bits, so it is
  // checked separately at full width.
  EXPECT_EQ(I32(b, 92), 1);
  EXPECT_EQ(I32(b, 224), 0);
}

TEST(PeopleOptions, KeySetsAreAtHandAndCollideWithNothing) {
  const auto b = ReadBytes(PeopleDataFolder() / "sys" / "soccer.opt");
  ASSERT_EQ(b.size(), 228u);
  std::set<int> match_keys = {0x1B, 0x0D, 0x21, 0x22, 0x24};
  for (int f = 0x70; f <= 0x7B; ++f) match_keys.insert(f);  // every function key
  // Shared by both key sets, so a key may not appear twice within a set or once in each.
  std::set<int> seen;
  for (size_t set : {136u, 168u})
    for (int k = 0; k < 6; ++k) {
      const int code = I16(b, set + 2 * static_cast<size_t>(k));
      EXPECT_GT(code, 0);
      EXPECT_LT(code, 256);
      EXPECT_FALSE(match_keys.count(code)) << std::hex << code;
      EXPECT_TRUE(seen.insert(code).second) << "key " << std::hex << code << " used twice";
    }
  // Set 1 steers with the arrows, set 2 with letters only.
  EXPECT_EQ(I16(b, 136), 0x26);
  EXPECT_EQ(I16(b, 138), 0x28);
  EXPECT_EQ(I16(b, 140), 0x25);
  EXPECT_EQ(I16(b, 142), 0x27);
  for (int k = 0; k < 6; ++k) {
    const int code = I16(b, 168 + 2 * static_cast<size_t>(k));
    EXPECT_TRUE(code >= 'A' && code <= 'Z') << code;
  }
}

// The team set and the options belong to the player once they exist: a
// rebuild keeps them unless asked to reset; the referees are ours.
TEST(PeopleFilesOwnership, PlayerFilesSurviveARebuildUnlessReset) {
  const auto dir = std::filesystem::temp_directory_path() / ("gv_people_own_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  makedata::Options options;
  options.root = dir;
  makedata::MakePeople(options);
  struct Case {
    const char* file;
    bool players;
  };
  const Case cases[] = {
      {"Team Data/default.tdt", true}, {"sys/soccer.opt", true}, {"sys/referee.dat", false}};
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the six bytes are on disk before
    // the next build looks at the file.
    std::ofstream(dir / c.file, std::ios::binary | std::ios::trunc) << "played";
  }
  makedata::MakePeople(options);
  // A size of 6 means the marker text survived, which must be true for the player's files and
  // false for the referees.
  for (const Case& c : cases) EXPECT_EQ(ReadBytes(dir / c.file).size() == 6, c.players) << c.file;
  options.reset_player_files = true;
  makedata::MakePeople(options);
  for (const Case& c : cases) EXPECT_GT(ReadBytes(dir / c.file).size(), 6u) << c.file;
  std::filesystem::remove_all(dir);
}

// The game's own loaders read the files as they are: every team, every
// referee, and no name needs tidying.
TEST(PeopleLoaders, TeamSetAndRefereesLoadThroughTheGame) {
  // The data folder and the loaded teams are global state, so the old folder is kept to be put
  // back at the end, after the team data is reset.
  const auto previous = plat::DataFolder();
  plat::SetDataFolder(PeopleDataFolder());
  ResetTeamData();
  ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  const auto raw = ReadBytes(PeopleDataFolder() / "Team Data" / "default.tdt");
  // TeamCount is the game's global here, not the fixture's function, because this test does not
  // use the fixture.
  EXPECT_EQ(static_cast<size_t>(TeamCount), raw.size() / kTeam);
  // A quarter of the teams, rounded up: 32 teams give 8 and 33 give 9.
  EXPECT_EQ(TeamCountQuarter, (TeamCount + 3) / 4);
  for (int32_t t = 0; t < TeamCount; ++t) {
    const TTeam& team = TeamSet[t];
    // The two-argument ShortString reads the loaded field and the three-argument one reads the raw
    // bytes. Equal results show that loading left the name as it was.
    EXPECT_EQ(::ShortString(team.Name, sizeof team.Name),
              ShortString(raw, static_cast<size_t>(t) * kTeam, 25));
    EXPECT_LE(team.PlayStyle, 4);
    for (int e = 0; e < SquadSize; ++e) {
      const TPlayerEntry& entry = team.Squad[e];
      EXPECT_EQ(::ShortString(entry.Name, sizeof entry.Name),
                ShortString(raw, EntryAt(static_cast<size_t>(t), e), 16));
      EXPECT_EQ(entry.BaseSpeed, entry.Speed);
    }
  }
  const auto referees = ReadBytes(PeopleDataFolder() / "sys" / "referee.dat");
  for (int i = 0; i < RefereeCount; ++i) {
    const TPlayerEntry& r = Referees.Squad[i];
    EXPECT_EQ(::ShortString(r.Name, sizeof r.Name), ShortString(referees, EntryAt(0, i), 16));
    // This also confirms which fields lie at offsets 23 and 24, the two that the reach calculation
    // in the referee test uses.
    EXPECT_EQ(r.Ctrl, referees[EntryAt(0, i) + 23]);
    EXPECT_EQ(r.Speed, referees[EntryAt(0, i) + 24]);
  }
  ResetTeamData();
  plat::SetDataFolder(previous);
}
