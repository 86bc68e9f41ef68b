// Rectangle copies out of picture slots onto the screen.
#pragma once
#include <cstdint>

#include "graphics/Images.h"

// Copies a width x height rectangle of slot `slot` from source (sx, sy)
// (picture coordinates from the top left) to the screen at (x, y), cut at
// the right and bottom screen edges. Only slots with 16-bit pixels are
// drawn for now: the texture-page copy (an rmDecal quad) needs the
// primitives of the 2D drawing layer and comes with them.
void Blit(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height);

// The 16-bit copy itself: written into the back buffer in the 555 format,
// no render mode and no transparency. Cut at all four screen edges and to
// the picture, so nothing outside either is ever read or written.
void BlitPixels16(const TPictureSlot& picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                  int32_t height);
