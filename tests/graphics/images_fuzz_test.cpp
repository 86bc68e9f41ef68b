// Random damage to real image files: every load either succeeds or is
// refused with an exception, and never reads or writes out of bounds (the
// sanitizer build watches the memory).
#include <fstream>
#include <iterator>

#include "tests/graphics/images_fixture.h"

using images_test::ImagesTest;

namespace {

uint32_t Next(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

}  // namespace

TEST_F(ImagesTest, FuzzedFilesNeverBreakTheLoaders) {
  TempFolder folder("gfxfuzz");
  plat::SetDataFolder(folder.path());
  uint32_t state = 0x6A09E667u;
  int loaded = 0, refused = 0;
  for (const char* name : {"stuff.gfx", "circle.gfx", "logo.gfx", "text.gfx"}) {
    const auto bytes = [&] {
      std::ifstream in(std::filesystem::path(GV_GAME_DIR) / "gfx" / name, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_GT(bytes.size(), GfxHeaderBytes) << name;
    const bool page = std::string(name) == "stuff.gfx" || std::string(name) == "circle.gfx";
    for (int round = 0; round < 150; ++round) {
      std::vector<uint8_t> damaged = bytes;
      const int changes = 1 + static_cast<int>(Next(state) % 6);
      for (int k = 0; k < changes; ++k) {
        // Half the damage lands in the sizes and compression fields.
        const size_t at = (Next(state) & 1) ? 18 + Next(state) % 20 : Next(state) % damaged.size();
        damaged[at] = static_cast<uint8_t>(Next(state));
      }
      if (Next(state) % 8 == 0) damaged.resize(Next(state) % damaged.size());
      folder.Put("gfx/fuzz.gfx", damaged.data(), damaged.size());
      try {
        if (page)
          LoadTexturePage("gfx\\fuzz.gfx");
        else
          LoadPicture("gfx\\fuzz.gfx");
        ++loaded;
      } catch (const RaisedError&) {
        ++refused;
      }
      // A fresh arena and table now and then, so both stay usable.
      if (SlotCount >= SlotLimit - 1 || round % 10 == 9) {
        FreeDataArena();
        ASSERT_TRUE(AllocateDataArena());
        ResetImageState();
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}
