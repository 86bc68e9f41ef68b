// Boxes the menus, the panels and the match overlays are built from: shaded
// boxes in a palette colour, translucent dark boxes, outlines and bevelled
// frames, and the panel origin that panel-relative drawing adds.
#pragma once
#include <cstdint>

// The panel origin: PanelX (graphics/FrameClock.h) slides; PanelY and
// PanelHeight are set by whoever draws a panel.
extern int32_t PanelY;
extern int32_t PanelHeight;

// A box. colour >= 0: that palette colour, brightened by a quarter at the
// top-left and bottom-right corners and darkened by a quarter at the other
// two. colour < 0: a translucent box of tone (-colour) mod 256 (-64 is a
// black one). The width is cut at the right edge of the screen.
void DrawPanel(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void DrawDarkPanel(int32_t x, int32_t y, int32_t width, int32_t height);
// A frame of four lines in palette colour 255 just inside (x, y) and
// (x + width, y + height).
void DrawOutline(int32_t x, int32_t y, int32_t width, int32_t height);
// DrawOutline over the same frame in colour 0 one pixel right and down: a
// white frame with a black drop shadow. The width is cut to reach one
// pixel past the right edge of the screen at most.
void DrawBevelBox(int32_t x, int32_t y, int32_t width, int32_t height);
// DrawPanel and DrawBevelBox at the panel origin plus (x, y).
void DrawPanelBox(int32_t x, int32_t y, int32_t width, int32_t height, int32_t colour);
void DrawPanelBevel(int32_t x, int32_t y, int32_t width, int32_t height);
// A dark band from the panel origin to the right edge of the screen,
// PanelHeight high.
void DrawPanelStrip();
// The menu heading artwork of "gfx\stuff.gfx" at the top of the panel.
void DrawMenuHeader();
// Behind a perspective view: a band of palette colour 70 across the top
// eighth of the screen, black below.
void DrawBackdrop();
