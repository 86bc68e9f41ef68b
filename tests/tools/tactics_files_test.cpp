/*
 * Checks the tactics files as raw bytes against the pitch they describe. The first position test
 * to run makes the shared data folder get built, and later ones read the same files from it. Each
 * file is decoded through one offset formula into a place per block, player row and shape, where
 * block 0 is the side with the ball and block 1 the side without. The tests then bound those
 * places, from single players up to the shape of a team. The last test skips the folder and
 * encodes the formations in memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "tests/tools/people_test_files.h"
#include "tools/makedata/tactics_formations.h"

using peopletest::I32;
using peopletest::PeopleDataFolder;
using peopletest::ReadBytes;

namespace {

// In pitch units: x runs across from 0 to 1728, y runs from the own goal line at 0 to the far one
// at 2752, with the halfway line at 1376.
struct Spot {
  int x, y;
};

// A place is two little-endian 32-bit values, so 18 shapes make a 144-byte row and 11 rows a
// 1584-byte block. Block 1, row 2, shape 3 starts at 1584 + 288 + 24 = 1896. The reads are
// bounds-checked, so a short file throws instead of yielding stray numbers.
Spot At(const std::vector<uint8_t>& file, int block, int row, int shape) {
  const size_t at = static_cast<size_t>(block * 1584 + row * 144 + shape * 8);
  return {I32(file, at), I32(file, at + 4)};
}

// Both boxes are centred on x = 864, 528 units to either side, and exclude their edges. The far
// one begins beyond y = 2320.
bool InOwnBox(Spot p) { return p.y < 432 && p.x > 336 && p.x < 1392; }
bool InTheirBox(Spot p) { return p.y > 2752 - 432 && p.x > 336 && p.x < 1392; }

// Every shipped file, read back from a built data folder.
std::vector<std::pair<std::string, std::vector<uint8_t>>> ShippedFiles() {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  // A file that cannot be opened comes back as empty bytes, which the size test reports by path.
  for (const auto& entry : makedata::TacticsFiles())
    files.emplace_back(entry.path, ReadBytes(PeopleDataFolder() / entry.path));
  return files;
}

}  // namespace

TEST(TacticsFiles, TheNamedFilesShipWithExactSize) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PeopleDataFolder() / "tactics"))
    names.insert(entry.path().filename().string());
  for (const char* required : {"default.tac", "433.tac", "442.tac"})
    EXPECT_TRUE(names.count(required)) << required;
  EXPECT_GE(names.size(), 3u + 5u);
  EXPECT_LE(names.size(), 17u);  // the tactics screen lists at most 16 besides "default"
  for (const char* cpu : {"sys/cpu433.tac", "sys/cpu442.tac"})
    EXPECT_EQ(std::filesystem::file_size(PeopleDataFolder() / cpu), 3168u) << cpu;
  // 3168 is two blocks of 1584, with no room for a header or trailer.
  for (const auto& [path, bytes] : ShippedFiles()) EXPECT_EQ(bytes.size(), 3168u) << path;
}

TEST(TacticsFiles, EveryPlaceIsOnThePitchAndPlayersKeepApart) {
  for (const auto& [path, file] : ShippedFiles())
    for (int block = 0; block < 2; ++block)
      for (int shape = 0; shape < 18; ++shape)
        for (int row = 0; row < 11; ++row) {
          const Spot p = At(file, block, row, shape);
          ASSERT_TRUE(p.x > 0 && p.x < 1728 && p.y > 0 && p.y < 2752)
              << path << " block " << block << " row " << row << " shape " << shape;
          // Comparing only with earlier rows visits each pair once. The gap is the sum of the x
          // and y differences, so 30 across and 30 along is just enough.
          for (int other = 0; other < row; ++other) {
            const Spot q = At(file, block, other, shape);
            EXPECT_GE(std::abs(p.x - q.x) + std::abs(p.y - q.y), 60)
                << path << " block " << block << " shape " << shape << " rows " << other << "/" << row;
          }
        }
}

// The kick-off places stay in the own half, and the side without the ball
// stays outside the centre circle, even after the most attacking play style
// has pulled them toward the halfway line.
TEST(TacticsFiles, KickOffKeepsEveryoneInHisHalfAndOutOfTheCircle) {
  // Works out to (1.75 * 8 + 100) * 0.01 = 1.14.
  const double f = ((4 - 2 - 0.25) * 8 + 100) * 0.01;  // "VERY ATTACKING"
  for (const auto& [path, file] : ShippedFiles())
    for (int block = 0; block < 2; ++block)
      for (int row = 0; row < 11; ++row) {
        const Spot p = At(file, block, row, makedata::tsKickOff);
        EXPECT_LT(p.y, 1376) << path << " row " << row;
        int bent = p.y;
        // Only places more than 240 units behind halfway are pulled. From y = 1000 the distance
        // 376 shrinks to 330, giving 1046. From 1135 it shrinks from 241 to 211, inside the
        // circle's radius, so such a player must also stand wide enough.
        if (bent < 1136) bent = 1376 - static_cast<int>(std::lround((1376 - bent) / f));
        const double centre = std::hypot(p.x - 864, bent - 1376);
        EXPECT_LT(bent, 1376);
        if (block == 1) {
          EXPECT_GE(centre, 240.0) << path << " row " << row;
        }
      }
}

// In open play the block follows the ball: further up the pitch with each
// row of zones, across toward the ball's column, wide when in possession.
TEST(TacticsFiles, OpenPlayShiftsTowardTheBallAndGivesWidth) {
  for (const auto& [path, file] : ShippedFiles())
    for (int block = 0; block < 2; ++block) {
      // Starting at -1 makes the first row of zones pass the same check as the rest: its mean must
      // exceed 149.
      double last_mean_y = -1;
      for (int r = 0; r < 4; ++r) {
        double mean_y = 0;
        double last_mean_x = -1;
        for (int c = 0; c < 3; ++c) {
          double mean_x = 0;
          int min_x = 1728, max_x = 0;
          for (int row = 1; row <= 10; ++row) {
            // Zones 0 to 11 run three across, then one row up the pitch, so row 2, column 1 is
            // zone 7. The keeper in row 0 is left out of the means.
            const Spot p = At(file, block, row, r * 3 + c);
            mean_x += p.x / 10.0;
            // Depth is sampled in the middle column only, which gives one mean per row of zones.
            if (c == 1) mean_y += p.y / 10.0;
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
          }
          EXPECT_GT(mean_x, last_mean_x + 50) << path << " block " << block << " zone " << r * 3 + c;
          last_mean_x = mean_x;
          if (block == 0) {
            EXPECT_GE(max_x - min_x, 1000) << path << " zone " << r * 3 + c;
          }
        }
        EXPECT_GT(mean_y, last_mean_y + 150) << path << " block " << block << " row " << r;
        last_mean_y = mean_y;
      }
      // Compact: with the ball in midfield nobody is more than 900 units
      // (about 34 m) behind the most advanced team-mate.
      for (int zone : {4, 7}) {
        // Seeded at the opposite ends of the pitch so that the first player replaces both.
        int lo = 2752, hi = 0;
        for (int row = 1; row <= 10; ++row) {
          lo = std::min(lo, At(file, block, row, zone).y);
          hi = std::max(hi, At(file, block, row, zone).y);
        }
        EXPECT_LE(hi - lo, 900) << path << " block " << block << " zone " << zone;
      }
    }
}

TEST(TacticsFiles, StrikersPushIntoTheBoxWithTheBall) {
  for (const auto& [path, file] : ShippedFiles())
    for (int zone = 9; zone < 12; ++zone) {
      int in_box = 0;
      // Only depth counts here: a player wide of the box but beyond y = 2320 is included.
      for (int row = 1; row <= 10; ++row) in_box += At(file, 0, row, zone).y > 2752 - 432;
      EXPECT_GE(in_box, 1) << path << " zone " << zone;
      // ...and a keeper never leaves his own third.
      EXPECT_LT(At(file, 0, 0, zone).y, 400);
    }
}

TEST(TacticsFiles, SetPiecesCrowdTheRightBox) {
  struct Case {
    int block, shape;
    bool their_box;
    int at_least;
  };
  // Each set piece appears twice, with the attackers counted in the far box and the defenders in
  // their own. The keeper is not counted, so 7 means seven of ten outfield players.
  const Case cases[] = {
      {0, makedata::tsCornerLow, true, 5},
      {1, makedata::tsCornerLow, false, 7},
      {0, makedata::tsFreeKickWall, true, 4},
      {1, makedata::tsFreeKickWall, false, 6},
  };
  for (const auto& [path, file] : ShippedFiles())
    for (const Case& c : cases) {
      int count = 0;
      for (int row = 1; row <= 10; ++row) {
        const Spot p = At(file, c.block, row, c.shape);
        count += c.their_box ? InTheirBox(p) : InOwnBox(p);
      }
      EXPECT_GE(count, c.at_least) << path << " block " << c.block << " shape " << c.shape;
      // Somebody always stays back (or up, when defending) for the break.
      int far = 0;
      // Attackers count as staying back below y = 1900, defenders as staying up beyond y = 800.
      for (int row = 1; row <= 10; ++row)
        far +=
            c.their_box ? At(file, c.block, row, c.shape).y < 1900 : At(file, c.block, row, c.shape).y > 800;
      EXPECT_GE(far, 1) << path << " block " << c.block << " shape " << c.shape;
    }
}

TEST(TacticsFiles, HighSideShapesMirrorTheLowSide) {
  for (const auto& [path, file] : ShippedFiles())
    for (int block = 0; block < 2; ++block)
      for (int row = 0; row < 11; ++row) {
        const Spot c12 = At(file, block, row, makedata::tsCornerLow);
        const Spot c14 = At(file, block, row, makedata::tsCornerHigh);
        // Mirroring is exact and keeps the row: x = 500 must become 1228 for the same player, not
        // merely for someone in the team.
        EXPECT_EQ(c14.x, 1728 - c12.x);
        EXPECT_EQ(c14.y, c12.y);
        const Spot g15 = At(file, block, row, makedata::tsGoalKickLow);
        const Spot g17 = At(file, block, row, makedata::tsGoalKickHigh);
        EXPECT_EQ(g17.x, 1728 - g15.x);
        EXPECT_EQ(g17.y, g15.y);
      }
}

TEST(TacticsFiles, BlocksAndFormationsDiffer) {
  std::set<std::vector<uint8_t>> distinct;
  for (const auto& f : makedata::ShippedFormations()) {
    const auto bytes = makedata::EncodeTactics(makedata::BuildTactics(f));
    // The insertion fails if an earlier formation encoded to the same bytes.
    EXPECT_TRUE(distinct.insert(bytes).second) << f.name;
    // Compares the first block with the second, so the encoding must hold at least 3168 bytes.
    EXPECT_FALSE(std::equal(bytes.begin(), bytes.begin() + 1584, bytes.begin() + 1584)) << f.name;
  }
}
