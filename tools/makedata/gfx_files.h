// The "gfx" folder as the builder makes it, in memory (the tests read the
// same bytes the game folder gets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/makedata/gfx_bitmap.h"

namespace makedata {

struct GfxFile {
  std::string name;  // relative to the data folder, e.g. "gfx/title.gfx"
  std::vector<uint8_t> bytes;
};

std::vector<GfxFile> BuildGraphicsFiles();

// The single pictures (top-down palette indices), for previews and tests.
Image8 MakeTitlePicture();
Image8 MakeLoadingPicture();
Image8 MakeLogoPicture();
Image8 MakePaletteCard();
Image8 MakeGrassPage();
Image8 MakeCrowdPage();
Image8 MakeAdvertPage();
Image8 MakeTilePage();
Image8 MakeStuffPage();
Image8 MakeCirclePage();

// Where things sit in "gfx\stuff.gfx" (picture rows from the top).
inline constexpr int kFontStripTop = 128, kFontStripHeight = 20, kFontStrips = 3;
inline constexpr int kSmallFontTop = 188;
inline constexpr int kHeaderX = 40, kHeaderY = 0, kHeaderW = 204, kHeaderH = 70;
inline constexpr int kMenuStripX = 40, kMenuStripY = 70, kMenuStripW = 104, kMenuStripH = 15;
inline constexpr int kReplaySignX = 224, kReplaySignY = 224, kReplaySignSize = 32;
inline constexpr int kKitAreaW = 21, kKitAreaH = 53;

}  // namespace makedata
