#include "graphics/Blit.h"

#include <algorithm>

#include "graphics/Display.h"
#include "graphics/Glide.h"

void Blit(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height) {
  if (slot < 0 || slot >= SlotLimit) return;
  if (x > ScreenWidth || y > ScreenHeight) return;
  if (x + width > ScreenWidth) width = ScreenWidth - x;
  if (y + height > ScreenHeight) height = ScreenHeight - y;
  const TPictureSlot& picture = PictureSlots[slot];
  if (picture.Pixels) BlitPixels16(picture, x, y, sx, sy, width, height);
  // A page slot is drawn as a textured quad once the primitives exist.
}

void BlitPixels16(const TPictureSlot& picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                  int32_t height) {
  if (!picture.Pixels) return;
  // Off the left or top edge: start further into the source instead.
  if (x < 0) sx -= x, width += x, x = 0;
  if (y < 0) sy -= y, height += y, y = 0;
  if (sx < 0) x -= sx, width += sx, sx = 0;
  if (sy < 0) y -= sy, height += sy, sy = 0;
  width = std::min({width, ScreenWidth - x, picture.Width - sx});
  height = std::min({height, ScreenHeight - y, picture.Height - sy});
  if (width <= 0 || height <= 0) return;
  const uint16_t* first =
      picture.Pixels + static_cast<size_t>(sy) * static_cast<size_t>(picture.Width) + static_cast<size_t>(sx);
  Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         GV_LFBWRITEMODE_555, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                         2 * picture.Width, first);
}
