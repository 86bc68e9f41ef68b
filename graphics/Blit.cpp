/*
 * Copies rectangles of picture slots to the screen. A slot with a texture page is drawn as a quad;
 * one with just pixels is written straight into the back buffer. The public copies differ in
 * render mode and in whether they cut at the screen edges first, then share one routine that picks
 * the path. The tiled copy uses pixels alone and splits its area into pieces that wrap at the page
 * edge.
 */
#include "graphics/Blit.h"

#include <algorithm>

#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Glide.h"

namespace {

constexpr int32_t TileStartX = 236;
constexpr int32_t TileStartY = 172;

// The right and bottom screen edges cut the rectangle; false when it
// starts beyond either. The left and top edges cut nothing.
bool CutAtScreen(int32_t x, int32_t y, int32_t& width, int32_t& height) {
  if (x > ScreenWidth || y > ScreenHeight) return false;
  // The sum is taken in 64 bits so that a huge width cannot overflow. A rectangle starting exactly
  // at the edge passes with width 0.
  if (int64_t{x} + width > ScreenWidth) width = ScreenWidth - x;
  if (int64_t{y} + height > ScreenHeight) height = ScreenHeight - y;
  return true;
}

// A page rectangle as one quad. Pages are stored bottom-up, so t runs down
// from 256 - sy; texel coordinates beyond the page are left to the
// accelerator's wrapping texture mode.
void PageQuad(int32_t slot, uint8_t mode, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
              int32_t height) {
  SetRenderMode(mode);
  SelectTexturePage(slot);
  const float left = static_cast<float>(x), top = static_cast<float>(y);
  const float right = static_cast<float>(x + width), bottom = static_cast<float>(y + height);
  const float s0 = static_cast<float>(sx), s1 = static_cast<float>(sx + width);
  // A 16-high piece from sy 0 runs from t 256 down to 240.
  const float t0 = static_cast<float>(PageSize - sy), t1 = static_cast<float>(PageSize - sy - height);
  const auto corner = [](float px, float py, float s, float t) {
    ScreenVertex v{};
    v.x = px;
    v.y = py;
    v.r = v.g = v.b = v.a = 255.0f;
    v.oow = 1.0f;
    v.tmuvtx[0] = {s, t, 1.0f};
    return v;
  };
  SubmitQuad(corner(left, top, s0, t0), corner(right, top, s1, t0), corner(right, bottom, s1, t1),
             corner(left, bottom, s0, t1));
}

void Copy(int32_t slot, uint8_t mode, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
          int32_t height) {
  // A slot out of range, or one with neither page nor pixels, draws nothing. The mode has no
  // effect on the pixel path.
  if (slot < 0 || slot >= SlotLimit) return;
  const TPictureSlot& picture = PictureSlots[slot];
  if (picture.Page)
    PageQuad(slot, mode, x, y, sx, sy, width, height);
  else if (picture.Pixels)
    BlitPixels16(picture, x, y, sx, sy, width, height);
}

// One band of the tiled copy: pieces left to right, wrapping at column 256.
void TiledBand(const TPictureSlot& picture, int32_t x, int32_t y, int32_t width, int32_t t, int32_t height) {
  // A width of 216 takes 20 columns from 236, then 196 from column 0.
  int32_t s = TileStartX;
  while (PageSize - s < width) {
    BlitPixels16(picture, x, y, s, t, PageSize - s, height);
    x += PageSize - s;
    width -= PageSize - s;
    s = 0;
  }
  BlitPixels16(picture, x, y, s, t, width, height);
}

}  // namespace

void Blit(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height) {
  if (!CutAtScreen(x, y, width, height)) return;
  Copy(slot, rmDecal, x, y, sx, sy, width, height);
}

void BlitKeyed(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height) {
  // Clipping is switched off even if nothing ends up being drawn, and it stays off afterwards.
  ClipActive = false;
  Copy(slot, rmKeyedShaded, x, y, sx, sy, width, height);
}

void BlitKeyedClipped(int32_t slot, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                      int32_t height) {
  ClipActive = false;
  if (!CutAtScreen(x, y, width, height)) return;
  Copy(slot, rmKeyedShaded, x, y, sx, sy, width, height);
}

void BlitTiled(int32_t x, int32_t y, int32_t width, int32_t height, int32_t slot) {
  if (slot < 0 || slot >= SlotLimit || !PictureSlots[slot].Pixels) return;
  const TPictureSlot& picture = PictureSlots[slot];
  // A height of 344 takes 84 rows from 172, then a full 256, and the last 4 come from the call
  // after the loop.
  int32_t t = TileStartY;
  while (PageSize - t < height) {
    TiledBand(picture, x, y, width, t, PageSize - t);
    y += PageSize - t;
    height -= PageSize - t;
    t = 0;
  }
  TiledBand(picture, x, y, width, t, height);
}

void BlitPixels16(const TPictureSlot& picture, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                  int32_t height) {
  if (!picture.Pixels) return;
  // Off the left or top edge: start further into the source instead.
  if (x < 0) sx -= x, width += x, x = 0;
  if (y < 0) sy -= y, height += y, y = 0;
  // A negative source start moves the target instead: sx -3 shifts x right by 3 and narrows the
  // copy by 3.
  if (sx < 0) x -= sx, width += sx, sx = 0;
  if (sy < 0) y -= sy, height += sy, sy = 0;
  width = std::min({width, ScreenWidth - x, picture.Width - sx});
  height = std::min({height, ScreenHeight - y, picture.Height - sy});
  // Must precede the casts below, where a negative size would become a huge unsigned one.
  if (width <= 0 || height <= 0) return;
  const uint16_t* first =
      picture.Pixels + static_cast<size_t>(sy) * static_cast<size_t>(picture.Width) + static_cast<size_t>(sx);
  // The stride is the picture's full row in bytes, two per pixel, however narrow the copied part
  // is.
  Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         GV_LFBWRITEMODE_555, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                         2 * picture.Width, first);
}
