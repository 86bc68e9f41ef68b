#include "graphics/Panels.h"

#include "graphics/Display.h"
#include "graphics/Draw2D.h"

int32_t PanelY = 0;
int32_t PanelHeight = 0;

namespace {

constexpr int32_t DarkPanelColour = -64;

}  // namespace

void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
  if (x + width > ScreenWidth) width = ScreenWidth - x;
  const float left = static_cast<float>(x), top = static_cast<float>(y);
  const float right = static_cast<float>(x + width), bottom = static_cast<float>(y + height);
  const TPoint2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (colour >= 0) {
    const uint8_t levels[4] = {160, 96, 160, 96};
    DrawGouraudQuad(corners, levels, static_cast<uint8_t>(colour));
  } else {
    DrawToneQuad(corners, static_cast<uint8_t>(-colour & 0xFF));
  }
}

void DrawDarkPanel(int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawPanel(x, y, width, height, DarkPanelColour);
}

void DrawBackdrop() {
  DrawPanel(0, 0, ScreenWidth, ScreenHeight / 8, 70);
  DrawPanel(0, ScreenHeight / 8, ScreenWidth, ScreenHeight - ScreenHeight / 8, 0);
}
