// Rectangle copies out of picture slots onto the screen. A slot with a
// texture page is drawn as a textured quad; a slot with 16-bit pixels is
// written straight into the back buffer.
#pragma once
#include <cstdint>

#include "graphics/Images.h"

// Every copy takes (slot, x, y, sx, sy, width, height): the rectangle of
// the picture from (sx, sy) (picture coordinates from the top left) goes to
// the screen with its top-left corner at (x, y).

// An rmDecal quad for a page. Cut at the right and bottom screen edges:
// nothing is drawn when x > ScreenWidth or y > ScreenHeight.
void Blit(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height);
// An rmKeyedShaded quad for a page (black texels are not drawn), not cut
// at the screen edges. Clears ClipActive.
void BlitKeyed(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height);
// BlitKeyed, cut at the right and bottom screen edges as Blit is.
void BlitKeyedClipped(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                      int32_t height);

// The tactics-screen pitch: a width x height rectangle of a 256 x 256
// picture starting at source (236, 172) and wrapping around the picture's
// edges, copied in pieces. 16-bit pictures only.
void BlitTiled(int32_t x, int32_t y, int32_t width, int32_t height, int32_t slot);

// The 16-bit copy itself: written into the back buffer in the 555 format,
// no render mode and no transparency. Cut at all four screen edges and to
// the picture, so nothing outside either is ever read or written.
void BlitPixels16(const TPictureSlot& picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                  int32_t height);
