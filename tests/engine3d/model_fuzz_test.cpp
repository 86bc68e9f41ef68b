// Random damage to the shipped model files, one file of the set at a time:
// the figure set-up either succeeds or is refused, and never reads out of
// bounds or overflows on the way (loading, preparing, sorting the faces,
// stepping the frames).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Arena.h"
#include "engine3d/Figure.h"
#include "engine3d/Model.h"
#include "platform/Files.h"
#include "tests/platform/FileDamage.h"
#include "tests/shell/TempFolder.h"

namespace {

constexpr size_t CompactHeaderBytes = 40;  // position, angles, counts

TEST(ModelFuzz, DamagedModelFilesNeverBreakTheFigureSetUp) {
  TempFolder folder("modelfuzz");
  folder.PutGameFolder("objects");
  plat::SetDataFolder(folder.path());
  std::vector<std::string> names;
  // The files the figure set-up reads: the ball and the twelve poses.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "objects")) {
    const std::string name = entry.path().filename().string();
    if (name == "ball.qvo" || name.rfind("ply", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 13u);

  uint32_t state = 0x3C6EF372u;
  int built = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string name = "objects/" + names[filedamage::Next(state) % names.size()];
    const auto bytes = filedamage::GameFile(name);
    const auto damaged = filedamage::Damaged(bytes, state, {0, CompactHeaderBytes});
    folder.Put(name, damaged.data(), damaged.size());
    ASSERT_TRUE(AllocateDataArena());
    ResetModels();
    ResetFigures();
    if (LoadFigureModels()) {
      ++built;
      EXPECT_EQ(FrameTotal, FigureFrameCount);
    } else {
      ++refused;
    }
    FreeDataArena();
    folder.Put(name, bytes.data(), bytes.size());
  }
  ResetModels();
  ResetFigures();
  plat::SetDataFolder({});
  EXPECT_GT(built, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
