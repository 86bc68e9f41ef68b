// Image files ("gfx\*.gfx": 8-bit Windows bitmaps with a 256-colour
// palette, rows bottom-up without padding, raw or RLE8), the picture slot
// table, the texture pages in the accelerator's memory, and the palettes
// and colour tables the 2D and 3D drawing use. Palette itself lives with
// the display (graphics/Display.h), which clears the screen from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/DebugLog.h"

constexpr int32_t SlotLimit = 32;
constexpr int32_t PageSize = 256;  // texture pages are 256 x 256
constexpr size_t PageBytes = static_cast<size_t>(PageSize) * PageSize;

struct TPictureSlot {
  int32_t Width, Height;
  uint16_t* Pixels;     // 555 words, rows top-down; nullptr for a page
  uint8_t* Page;        // palette indices, rows bottom-up; nullptr for a picture
  uint32_t TexAddress;  // where the page sits in texture memory, 0 when nowhere
  bool TexPlaced;       // DownloadTextures placed this slot's page
};
extern TPictureSlot PictureSlots[SlotLimit];
extern int32_t SlotCount;

struct TMasterEntry {
  uint8_t R, G, B, Four;
};
extern TMasterEntry MasterPalette[256];
// [level][colour]: 0x00RRGGBB, each component min(c * level shr 7, 255).
extern uint32_t ShadeTable[256][256];
struct TColourF {
  float R, G, B;
};
extern TColourF BrightColours[256];
extern TColourF NormalColours[256];
extern TColourF DarkColours[256];

// A missing, short or malformed image file (or one too large to be a
// picture). Start-up treats it like an integrity failure.
class BadImageFile : public RaisedError {
 public:
  BadImageFile(const std::string& path, const std::string& why);
};

// Bytes before the pixel data: file header, info header, palette.
constexpr size_t GfxHeaderBytes = 14 + 40 + 1024;
// Largest picture the loaders accept on either side.
constexpr int32_t MaxPictureSide = 2048;

// The fields of a file's headers the loaders use.
struct TGfxHeader {
  int32_t Width, Height;
  uint32_t Compression;   // 0 none, 1 RLE8
  uint32_t ImageSize;     // as stored; 0 means width x height
  uint8_t Palette[1024];  // blue, green, red, reserved
};

// Each returns the file's check value: the 32-bit sum of 2001 bytes
// sampled every 71st byte (modulo the image size) of the data as stored.
uint32_t LoadPicture(const std::string& path);
uint32_t LoadTexturePage(const std::string& path);
// Fades out, shows the picture centred on a black screen in both colour
// buffers, fades in. The pixels are not kept.
void ShowPicture(const std::string& path);
void ReserveScreenSlot();
void LoadPalette(const std::string& path, int32_t brightness);
void SetupPalette();
// Places the pages of all slots in texture memory in slot order (stopping
// at the first that does not fit) and sends the palette when all fit.
void DownloadTextures();
// The slot's page becomes the texture that textured drawing reads.
void SelectTexturePage(int32_t slot);

// Decodes an RLE8 stream of `size` bytes held in data, in place, into
// `capacity` bytes of palette indices (data holds at least max(size,
// capacity) bytes). False, with data unspecified, when the stream would
// read past its input or write past the capacity.
bool DecodeRle8(uint8_t* data, size_t size, int32_t width, size_t capacity);
// Palette indices (rows bottom-up) to 555 words (rows top-down) through a
// file palette of blue, green, red, reserved entries.
void ToRgb555(uint16_t* pixels16, const uint8_t* data, int32_t width, const uint8_t* palette, int32_t height);
// One colour as the accelerator's 555 word, the top bit 0.
constexpr uint16_t Rgb555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
// Colour `index` of the drawing Palette as a 555 word.
uint16_t PaletteRgb555(uint8_t index);
// The sampled sum over the data as stored; modulus is the image size (> 0).
uint32_t GfxChecksum(const uint8_t* data, size_t modulus);

// Start-up steps 4 and 5: the loading picture, the screen slot, the images
// in their fixed order and the integrity test. False on a mismatch, a bad
// file or data too large for the arena, each reported with the file and
// why (ReportFailure: standard error and the debug log, no message box).
bool LoadStartupImages();

// Slots, palettes and tables as before anything was loaded (tests).
void ResetImageState();
