/*
 * Composes menu and overlay boxes from filled quads, coloured lines and one keyed blit. DrawPanel
 * does the filling and Frame the edges for the boxes built on them. Panel-relative routines add
 * PanelX and PanelY at the moment of drawing, so a sliding panel carries its contents along,
 * provided PanelY, and PanelHeight for the strip, were set beforehand.
 */
#include "graphics/Panels.h"

#include "graphics/Blit.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"

int32_t PanelY = 0;
int32_t PanelHeight = 0;

namespace {

constexpr int32_t DarkPanelColour = -64;
constexpr uint8_t FrameColour = 255;
constexpr uint8_t ShadowColour = 0;
// The heading artwork in the font page.
constexpr int32_t HeaderSourceX = 40, HeaderSourceY = 0, HeaderWidth = 204, HeaderHeight = 70;

void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) {
  DrawColourLine({static_cast<float>(x0), static_cast<float>(y0)},
                 {static_cast<float>(x1), static_cast<float>(y1)}, colour);
}

// Top, left, bottom and right, each starting one pixel in from (x, y).
void Frame(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
  // For (10, 20) sized 100 by 50 the lines lie at y 21, x 11, y 70 and x 110.
  Line(x, y + 1, x + width, y + 1, colour);
  Line(x + 1, y, x + 1, y + height, colour);
  Line(x + 1, y + height, x + width, y + height, colour);
  Line(x + width, y + 1, x + width, y + height, colour);
}

}  // namespace

void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
  if (x + width > ScreenWidth) width = ScreenWidth - x;
  const float left = static_cast<float>(x), top = static_cast<float>(y);
  const float right = static_cast<float>(x + width), bottom = static_cast<float>(y + height);
  const TPoint2 corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  if (colour >= 0) {
    // Levels follow the corner order, clockwise from the top left, with 128 as the unchanged
    // colour: 160 / 128 is 1.25 and 96 / 128 is 0.75.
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
  // Taking the rest by subtraction leaves no gap when the height is not a multiple of 8: 300
  // splits into 37 and 263.
  DrawPanel(0, ScreenHeight / 8, ScreenWidth, ScreenHeight - ScreenHeight / 8, 0);
}

void DrawOutline(int32_t x, int32_t y, int32_t width, int32_t height) {
  Frame(x, y, width, height, FrameColour);
}

void DrawBevelBox(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x + width > ScreenWidth) width = ScreenWidth - x + 1;
  // Shadow first, so the white frame covers it where the two cross.
  Frame(x + 1, y + 1, width, height, ShadowColour);
  Frame(x, y, width, height, FrameColour);
}

void DrawPanelBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour) {
  DrawPanel(PanelX + x, PanelY + y, width, height, colour);
}

void DrawPanelBevel(int32_t x, int32_t y, int32_t width, int32_t height) {
  DrawBevelBox(PanelX + x, PanelY + y, width, height);
}

// The width shrinks as PanelX grows, which keeps the right end on the screen edge.
void DrawPanelStrip() { DrawPanel(PanelX, PanelY, ScreenWidth - PanelX, PanelHeight, DarkPanelColour); }

void DrawMenuHeader() {
  BlitKeyedClipped(FontPageSlot, PanelX + 5, PanelY + 4, HeaderSourceX, HeaderSourceY, HeaderWidth,
                   HeaderHeight);
}
