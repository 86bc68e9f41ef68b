// Boxes the menus, the panels and the match overlays are built from: shaded
// boxes in a palette colour, translucent dark boxes, and the panel origin
// that panel-relative drawing adds.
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
// Behind a perspective view: a band of palette colour 70 across the top
// eighth of the screen, black below.
void DrawBackdrop();
