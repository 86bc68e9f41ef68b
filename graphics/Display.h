// The full-screen display over the accelerator: opening and closing it, the
// screen-size values every drawing routine reads, the end of each frame,
// clears and fades, and the six render-state modes drawing selects.
#pragma once
#include <cstdint>
#include <string>

// Set once when the display opens.
extern int32_t ScreenWidth;   // 640 or 800
extern int32_t ScreenHeight;  // 480 or 600
extern int32_t HalfWidth;
extern int32_t HalfHeight;
extern int32_t ScreenPixels;
extern int32_t ProjScale;  // perspective scale: ScreenWidth * 10 div 9

extern bool DisplayOpen;
extern int32_t MonitorRate;  // measured refresh in Hz; 60..64 counts as 60
extern uint8_t RenderMode;   // the mode last selected, 0 before any

// The palette the image loaders set; ClearScreen reads it.
struct TPaletteEntry {
  uint8_t R, G, B;
  uint8_t Spare;  // not read
};
extern TPaletteEntry Palette[256];
// Colour `index` of the Palette as 0x00RRGGBB.
inline uint32_t PaletteXrgb(uint8_t index) {
  const TPaletteEntry& c = Palette[index];
  return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B;
}

enum : uint8_t {
  rmFlat = 1,              // the constant colour
  rmDecal = 2,             // the texel
  rmKeyedShaded = 3,       // texel x vertex colour, black texels not drawn
  rmFlatTranslucent = 4,   // constant colour blended by vertex alpha
  rmDecalTranslucent = 5,  // texel blended by vertex alpha
  rmGouraud = 6,           // the vertex colour
};

// The display size the first command-line argument asks for: exactly
// "800" gives 800x600, anything else (or nothing) 640x480.
struct TScreenSize {
  int32_t Width, Height;
};
TScreenSize ScreenSizeForArgument(const char* first_argument);

// False when the data arena cannot be had, the accelerator library or one of
// its entry points is missing, no board answers or the window does not open.
bool OpenDisplay(int32_t width, int32_t height);
bool InitAccelerator();
// What made the last OpenDisplay fail, a sentence for the player ("" when
// it did not fail).
const std::string& DisplayFailure();
// The texture states the display sets when its window opens: wrapping,
// the texture's own colour, bilinear filtering, black as the key colour.
void SetDisplayStates();
// Does nothing when the display is closed.
void CloseDisplay();
// WaitIdle, then swap at the next vertical retrace.
void EndFrame();
void WaitIdle();
// Clears the back buffer to a palette colour, depth to the far plane.
void ClearScreen(uint8_t index);
// Gamma ramps of about 250 ms; FadeOut leaves a black screen.
void FadeIn();
void FadeOut();
void SetRenderMode(uint8_t mode);

// Screen values, palette and mode as before the display ever opened (tests).
void ResetDisplayState();
