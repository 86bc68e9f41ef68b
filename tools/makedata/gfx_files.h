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

// "gfx\tile.gfx", free for the models, in 128 x 128 quarters (picture
// coordinates): net mesh (white cords every 8 texels on black, keyed) at
// (0, 0); corner flag (red and yellow quarters) at (128, 0); painted goal
// post (white, rounded shading across) at (0, 128); concrete at (128, 128).
inline constexpr int kTileNetX = 0, kTileNetY = 0, kTileFlagX = 128, kTileFlagY = 0, kTilePostX = 0,
                     kTilePostY = 128, kTileConcreteX = 128, kTileConcreteY = 128, kTileQuarter = 128;

}  // namespace makedata
