// Random damage to the shipped tactics files, team set and referees: every
// load either succeeds or is refused, never reads out of bounds or
// overflows, and a team set that loads is saved back without losing a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"
#include "platform/Files.h"
#include "sim/Formation.h"
#include "sim/World.h"
#include "tests/platform/FileDamage.h"
#include "tests/shell/TempFolder.h"

namespace {

// The data folder, tactics, team data and controls are global state, so they are reset on both
// sides of a test: damaged data from one must not reach the next.
class DataFuzz : public ::testing::Test {
 protected:
  TempFolder folder{"datafuzz"};
  void SetUp() override {
    plat::SetDataFolder(folder.path());
    ResetTactics();
    ResetTeamData();
    ResetControls();
  }
  void TearDown() override {
    plat::SetDataFolder({});
    ResetTactics();
    ResetTeamData();
    ResetControls();
  }
};

// No stand-in files are there: a refused file leaves a zero table.
TEST_F(DataFuzz, DamagedTacticsFilesLoadOrAreRefused) {
  std::vector<std::filesystem::path> files;
  for (const char* dir : {"tactics", "sys"})
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(GV_GAME_DIR) / dir))
      if (entry.path().extension() == ".tac")
        files.push_back(std::filesystem::path(dir) / entry.path().filename());
  // Directory order is unspecified. Sorting gives each file the same share of the damage sequence
  // on every run.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u);
  for (TTeam& team : MatchTeams) SetShortString(team.Tactics, sizeof team.Tactics, "fuzz");
  // Both sides are set to keys because a computer side would draw its own style and file, and the
  // damaged fuzz.tac would go unread.
  Controls[0].ControllerType = ctKeys1;
  Controls[1].ControllerType = ctKeys1;

  uint32_t state = 0x510E527Fu;
  int loaded = 0, refused = 0;
  for (const auto& file : files) {
    const auto bytes = filedamage::GameFile(file);
    ASSERT_EQ(bytes.size(), sizeof(TTeamTactics)) << file;
    for (int round = 0; round < 60; ++round) {
      const auto damaged = filedamage::Damaged(bytes, state);
      folder.Put("tactics/fuzz.tac", damaged.data(), damaged.size());
      // The contents change under the same name each round, so the remembered file has to be
      // dropped before loading again.
      ForgetTacticsFiles();
      TTeamTactics t;
      const int32_t style = static_cast<int32_t>(filedamage::Next(state) % PlayStyleCount);
      if (LoadTactics("fuzz", style, t)) {
        ++loaded;
        for (TTeam& team : MatchTeams) team.PlayStyle = static_cast<uint8_t>(style);
        LoadMatchTactics();  // fine units and the turned slot from the same places
      } else {
        ++refused;
        // X is the coordinate to test here, since bending leaves it alone. Y can differ from 0
        // even in a zero table: kick-off places are raised to 24.
        EXPECT_EQ(t[1][10][0].X, 0);
      }
    }
  }
  // Both outcomes must occur, or the damage was too mild or too heavy to exercise one of the two
  // paths.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(DataFuzz, DamagedTeamSetsLoadOrAreRefusedAndSaveEveryByte) {
  const auto bytes = filedamage::GameFile("Team Data/default.tdt");
  ASSERT_GT(bytes.size(), 2 * sizeof(TTeam));
  uint32_t state = 0x9B05688Cu;
  int loaded = 0;
  for (int round = 0; round < 100; ++round) {
    const auto damaged = filedamage::Damaged(bytes, state);
    folder.Put("Team Data/default.tdt", damaged.data(), damaged.size());
    // Only a file without one whole team is refused.
    if (!LoadTeamSet("Team Data\\default.tdt")) {
      EXPECT_LT(damaged.size(), sizeof(TTeam));
      continue;
    }
    ++loaded;
    for (int32_t t = 0; t < TeamCount; ++t) EXPECT_LT(TeamSet[t].PlayStyle, PlayStyleCount);
    ASSERT_TRUE(SaveTeamSet());
    const auto saved = folder.Get("Team Data/default.tdt");
    ASSERT_EQ(saved.size(), damaged.size());
    // The saved file is the kept teams followed by the untouched rest. With 1,600 bytes, two
    // 771-byte teams are kept, so the first 1,542 bytes are compared with memory and the last 58
    // with the damaged file.
    const size_t kept = static_cast<size_t>(TeamCount) * sizeof(TTeam);
    // The kept part is compared with TeamSet and not with the damaged bytes, because loading
    // cleans up styles, names, speeds and suspensions.
    EXPECT_EQ(0, std::memcmp(saved.data(), TeamSet, kept));
    EXPECT_TRUE(std::equal(saved.begin() + static_cast<std::ptrdiff_t>(kept), saved.end(),
                           damaged.begin() + static_cast<std::ptrdiff_t>(kept)));
  }
  EXPECT_GT(loaded, 0);
}

TEST_F(DataFuzz, DamagedRefereeFilesLoadOrAreRefused) {
  const auto bytes = filedamage::GameFile("sys/referee.dat");
  ASSERT_EQ(bytes.size(), sizeof(TTeam));
  // The record is needed up to the end of Squad. A file cut after that point still loads, and
  // damaged contents alone do not cause a refusal; the size decides.
  const size_t needed = offsetof(TTeam, Squad) + sizeof(TTeam::Squad);
  uint32_t state = 0x1F83D9ABu;
  int loaded = 0, refused = 0;
  for (int round = 0; round < 200; ++round) {
    const auto damaged = filedamage::Damaged(bytes, state);
    folder.Put("sys/referee.dat", damaged.data(), damaged.size());
    const bool ok = LoadReferees("sys\\referee.dat");
    EXPECT_EQ(ok, damaged.size() >= needed) << damaged.size();
    ok ? ++loaded : ++refused;
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
