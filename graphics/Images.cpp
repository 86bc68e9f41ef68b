/*
 * Reads 8-bit palette images into numbered slots, either as RGB555 pictures for blitting or as 256
 * x 256 index pages for the accelerator. ReadGfx checks a file's sizes, the loaders take a
 * checksum of the stored bytes, and DecodeInPlace then unpacks them in the same buffer. Slots are
 * handed out in load order through SlotCount, so the order of the calls decides which number an
 * image gets. DownloadTextures later sends the pages and the current Palette to texture memory,
 * and SelectTexturePage relies on the addresses it assigned.
 */
#include "graphics/Images.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Arena.h"
#include "graphics/Blit.h"
#include "graphics/Checksums.h"
#include "graphics/Display.h"
#include "graphics/Glide.h"
#include "platform/Files.h"

TPictureSlot PictureSlots[SlotLimit];
int32_t SlotCount = 0;
TMasterEntry MasterPalette[256];
// Indexed by light level, then palette index; each entry is packed as 0xRRGGBB.
uint32_t ShadeTable[256][256];
TColourF BrightColours[256];
TColourF NormalColours[256];
TColourF DarkColours[256];

BadImageFile::BadImageFile(const std::string& path, const std::string& why)
    : RaisedError("Bad image file " + path + ": " + why) {}

namespace {

uint32_t Read32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A file read whole and its headers checked: everything after this may
// trust the sizes.
struct TGfxFile {
  TGfxHeader Header;
  std::vector<uint8_t> Bytes;
  size_t PixelCount;  // width x height
  size_t DataSize;    // the image size, 0 replaced by width x height
  const uint8_t* Data() const { return Bytes.data() + GfxHeaderBytes; }
  // Cannot wrap below zero, because ReadGfx rejects a file shorter than its headers before anyone
  // asks.
  size_t DataAvailable() const { return Bytes.size() - GfxHeaderBytes; }
};

TGfxFile ReadGfx(const std::string& path) {
  auto bytes = plat::ReadWholeFile(path);
  if (!bytes) throw BadImageFile(path, "cannot be read");
  // This must come before the header reads below, which index the bytes directly.
  if (bytes->size() < GfxHeaderBytes) throw BadImageFile(path, "shorter than its headers");
  TGfxFile file{};
  file.Bytes = std::move(*bytes);
  const uint8_t* b = file.Bytes.data();
  TGfxHeader& h = file.Header;
  h.Width = static_cast<int32_t>(Read32(b + 18));
  h.Height = static_cast<int32_t>(Read32(b + 22));
  h.Compression = Read32(b + 30);
  h.ImageSize = Read32(b + 34);
  std::memcpy(h.Palette, b + 54, sizeof h.Palette);
  // Sizes with the top bit set turn negative in the cast and are refused here too. The upper limit
  // also bounds the product taken for PixelCount.
  if (h.Width <= 0 || h.Height <= 0 || h.Width > MaxPictureSide || h.Height > MaxPictureSide)
    throw BadImageFile(path, "picture size out of range");
  if (h.Compression > 1) throw BadImageFile(path, "unknown compression");
  file.PixelCount = static_cast<size_t>(h.Width) * static_cast<size_t>(h.Height);
  // DataSize is therefore never zero, which GfxChecksum needs for its modulus.
  file.DataSize = h.ImageSize == 0 ? file.PixelCount : h.ImageSize;
  // Raw rows must all be there; a compressed stream must be whole too.
  if (h.Compression == 0 && file.DataSize < file.PixelCount)
    throw BadImageFile(path, "image size smaller than the picture");
  if (file.DataAvailable() < file.DataSize) throw BadImageFile(path, "pixel data cut short");
  return file;
}

// Data (max(pixels, image size) bytes holding the stored data) decoded to
// palette indices, bottom-up.
void DecodeInPlace(const std::string& path, const TGfxFile& file, uint8_t* data) {
  // Uncompressed data already is palette indices and passes through untouched. The buffer must
  // hold DataSize bytes for reading and PixelCount bytes for writing.
  if (file.Header.Compression == 1 && !DecodeRle8(data, file.DataSize, file.Header.Width, file.PixelCount))
    throw BadImageFile(path, "run-length data out of bounds");
}

TPictureSlot& NextSlot(const std::string& path) {
  // The slot is only lent: callers raise SlotCount themselves once it is filled, so an exception
  // in between leaves the count as it was.
  if (SlotCount < 0 || SlotCount >= SlotLimit) throw BadImageFile(path, "no free picture slot");
  return PictureSlots[SlotCount];
}

// The data buffer of LoadPicture and ShowPicture: max(pixels, image size)
// bytes, the stored data at its start.
std::vector<uint8_t> StoredData(const TGfxFile& file) {
  // A compressed stream may be shorter or longer than its picture. A 100 x 10 picture stored in
  // 300 bytes needs 1000 here, since it is unpacked in the same buffer.
  std::vector<uint8_t> data(std::max(file.PixelCount, file.DataSize), 0);
  std::memcpy(data.data(), file.Data(), file.DataSize);
  return data;
}

void BuildShadeTable() {
  for (int level = 0; level < 256; ++level)
    for (int c = 0; c < 256; ++c) {
      const TPaletteEntry& p = Palette[c];
      // Level 128 leaves a colour as it is: 200 stays 200, level 64 gives 100, and level 255 gives
      // 398, capped at 255. The colours come from Palette as it stands at the call.
      const uint32_t r = std::min<uint32_t>((uint32_t{p.R} * level) >> 7, 255);
      const uint32_t g = std::min<uint32_t>((uint32_t{p.G} * level) >> 7, 255);
      const uint32_t b = std::min<uint32_t>((uint32_t{p.B} * level) >> 7, 255);
      ShadeTable[level][c] = (r << 16) | (g << 8) | b;
    }
}

}  // namespace

uint32_t GfxChecksum(const uint8_t* data, size_t modulus) {
  uint32_t sum = 0;  // wraps modulo 2^32
  // Takes 2001 samples, 71 bytes apart, wrapping at modulus. With 65536 bytes, sample 923 is at
  // offset 65533 and sample 924 at 68. The modulus must not be zero.
  for (size_t i = 0; i <= 2000; ++i) sum += data[(i * 71) % modulus];
  return sum;
}

bool DecodeRle8(uint8_t* data, size_t size, int32_t width, size_t capacity) {
  // Output overwrites the buffer the stream came in, so the codes are read from a copy.
  const std::vector<uint8_t> input(data, data + size);
  size_t in = 0, out = 0;
  const size_t row = width > 0 ? static_cast<size_t>(width) : 0;
  for (;;) {
    in += in & 1;  // every code pair starts on an even offset
    // Each pass consumes at least two bytes, so a stream without an end code runs out here and
    // fails rather than looping on.
    if (in + 2 > size) return false;
    const uint8_t count = input[in], value = input[in + 1];
    in += 2;
    if (count > 0) {
      // out never exceeds capacity, so the subtraction cannot wrap; the checks below depend on the
      // same rule.
      if (count > capacity - out) return false;
      std::memset(data + out, value, count);
      out += count;
    } else if (value == 0) {
      // End of line: rows are expected to be complete, nothing moves.
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (in + 2 > size) return false;
      // The first byte moves right and the second moves whole rows: 5 and 2 at width 640 skip 1285
      // pixels.
      const size_t skip = size_t{input[in + 1]} * row + input[in];
      in += 2;
      if (skip > capacity - out) return false;
      out += skip;
    } else {
      // Values from 3 up are that many literal pixels. After an odd count, the next pass steps
      // over the padding byte.
      if (value > size - in || value > capacity - out) return false;
      std::memcpy(data + out, input.data() + in, value);
      in += value;
      out += value;
    }
  }
}

void ToRgb555(uint16_t* pixels16, const uint8_t* data, int32_t width, const uint8_t* palette,
              int32_t height) {
  uint16_t* out = pixels16;
  // Stored rows run bottom-up, so reading starts at the last one and the output has the top row
  // first. The two buffers must not overlap.
  for (int32_t row = height - 1; row >= 0; --row) {
    const uint8_t* in = data + static_cast<size_t>(row) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* e = palette + 4 * size_t{in[x]};  // blue, green, red, reserved
      *out++ = Rgb555(e[2], e[1], e[0]);
    }
  }
}

uint16_t PaletteRgb555(uint8_t index) {
  const TPaletteEntry& e = Palette[index];
  return Rgb555(e.R, e.G, e.B);
}

uint32_t LoadPicture(const std::string& path) {
  const TGfxFile file = ReadGfx(path);
  TPictureSlot& slot = NextSlot(path);
  const size_t count = std::max(file.PixelCount, file.DataSize);
  auto* pixels = static_cast<uint16_t*>(ArenaAlloc(2 * count));
  std::vector<uint8_t> data = StoredData(file);
  // The checksum covers the stored bytes, so it has to be taken before decoding overwrites them.
  const uint32_t sum = GfxChecksum(data.data(), file.DataSize);
  DecodeInPlace(path, file, data.data());
  ToRgb555(pixels, data.data(), file.Header.Width, file.Header.Palette, file.Header.Height);
  slot = {file.Header.Width, file.Header.Height, pixels, nullptr, 0, false};
  // The picture's palette replaces the global one, except for Spare. Pictures loaded earlier keep
  // their look, because their pixels are already RGB555.
  for (int i = 0; i < 256; ++i)
    Palette[i] = {file.Header.Palette[4 * i + 2], file.Header.Palette[4 * i + 1], file.Header.Palette[4 * i],
                  Palette[i].Spare};
  ++SlotCount;
  return sum;
}

uint32_t LoadTexturePage(const std::string& path) {
  const TGfxFile file = ReadGfx(path);
  if (file.Header.Width != PageSize || file.Header.Height != PageSize)
    throw BadImageFile(path, "a texture page is 256 x 256");
  // The stored data is read into the page itself and decoded there.
  if (file.DataSize > PageBytes) throw BadImageFile(path, "image size larger than the page");
  // Unlike LoadPicture, this leaves Palette alone and keeps the rows bottom-up, so the page's
  // first row in memory is the bottom of the picture.
  TPictureSlot& slot = NextSlot(path);
  auto* page = static_cast<uint8_t*>(ArenaAllocHigh(PageBytes));
  std::memset(page, 0, PageBytes);
  std::memcpy(page, file.Data(), std::min(file.DataAvailable(), PageBytes));
  const uint32_t sum = GfxChecksum(page, file.DataSize);
  DecodeInPlace(path, file, page);
  slot = {file.Header.Width, file.Header.Height, nullptr, page, 0, false};
  ++SlotCount;
  return sum;
}

void ShowPicture(const std::string& path) {
  // Reading comes before the fade, so a missing file or a bad header throws with the old screen
  // still up.
  const TGfxFile file = ReadGfx(path);
  FadeOut();
  ClearScreen(0);
  // Scratch pixels from the heap; the slot table is left as it was.
  std::vector<uint8_t> data = StoredData(file);
  DecodeInPlace(path, file, data.data());
  std::vector<uint16_t> pixels(std::max(file.PixelCount, file.DataSize));
  ToRgb555(pixels.data(), data.data(), file.Header.Width, file.Header.Palette, file.Header.Height);
  const TPictureSlot scratch{file.Header.Width, file.Header.Height, pixels.data(), nullptr, 0, false};
  const int32_t x = (ScreenWidth - scratch.Width) / 2;
  const int32_t y = (ScreenHeight - scratch.Height) / 2;
  BlitPixels16(scratch, x, y, 0, 0, scratch.Width, scratch.Height);
  EndFrame();
  // Drawn again because EndFrame has swapped buffers: the one now being drawn into needs the
  // picture too before the fade in.
  BlitPixels16(scratch, x, y, 0, 0, scratch.Width, scratch.Height);
  FadeIn();
}

void ReserveScreenSlot() {
  TPictureSlot& slot = NextSlot("screen slot");
  // The slot has neither pixels nor a page. It only takes up a number, and DownloadTextures passes
  // over it.
  slot = {ScreenWidth, ScreenHeight, nullptr, nullptr, 0, false};
  ++SlotCount;
}

void LoadPalette(const std::string& path, int32_t brightness) {
  const TGfxFile file = ReadGfx(path);
  for (int i = 0; i < 256; ++i)
    MasterPalette[i] = {file.Header.Palette[4 * i + 2], file.Header.Palette[4 * i + 1],
                        file.Header.Palette[4 * i], 4};
  // A brightness of 255 gives a gamma value of 1.0; zero or less leaves the gamma as it is. Only
  // MasterPalette is filled here, not Palette.
  if (brightness > 0) Glide.grGammaCorrectionValue(static_cast<float>(brightness) / 255.0f);
  BuildShadeTable();
}

void SetupPalette() {
  LoadPalette("gfx/text.gfx", 255);
  Glide.grGammaCorrectionValue(1.0f);
  for (int i = 0; i < 256; ++i) {
    Palette[i] = {MasterPalette[i].R, MasterPalette[i].G, MasterPalette[i].B, Palette[i].Spare};
    const float c[3] = {float(MasterPalette[i].R), float(MasterPalette[i].G), float(MasterPalette[i].B)};
    // Bright is one and a half times the colour, capped, and dark is half: 200 becomes 255 and
    // 100.
    BrightColours[i] = {std::min(1.5f * c[0], 255.0f), std::min(1.5f * c[1], 255.0f),
                        std::min(1.5f * c[2], 255.0f)};
    NormalColours[i] = {c[0], c[1], c[2]};
    DarkColours[i] = {0.5f * c[0], 0.5f * c[1], 0.5f * c[2]};
  }
}

namespace {

// Every page is one 256 x 256 level of palette indexes.
GrTexInfo PageInfo(void* data) { return {GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, data}; }

}  // namespace

void SelectTexturePage(int32_t slot) {
  // A number outside the table leaves the current texture source selected.
  if (slot < 0 || slot >= SlotLimit) return;
  TPictureSlot& page = PictureSlots[slot];
  GrTexInfo info = PageInfo(page.Page);
  Glide.grTexSource(GV_TMU0, page.TexAddress, GV_MIPMAPLEVELMASK_EVEN, &info);
}

void DownloadTextures() {
  Glide.guTexMemReset();
  GrTexInfo info = PageInfo(nullptr);
  const uint32_t page_bytes = Glide.grTexTextureMemRequired(GV_MIPMAPLEVELMASK_EVEN, &info);
  // Held in 64 bits so that adding a page near the top of the 32-bit range cannot wrap and pass
  // the check against the end.
  uint64_t address = Glide.grTexMinAddress(GV_TMU0);
  const uint64_t end = Glide.grTexMaxAddress(GV_TMU0);
  for (int32_t s = 0; s < std::min(SlotCount, SlotLimit); ++s) {
    TPictureSlot& slot = PictureSlots[s];
    if (!slot.Page) {
      slot.TexAddress = 0;
      slot.TexPlaced = false;
      continue;
    }
    // Pages are placed one after another in slot order, so when memory runs short the lower slot
    // numbers win.
    if (address + page_bytes > end) return;  // later pages and the palette wait
    slot.TexAddress = static_cast<uint32_t>(address);
    slot.TexPlaced = true;
    info.data = slot.Page;
    Glide.grTexDownloadMipMap(GV_TMU0, slot.TexAddress, GV_MIPMAPLEVELMASK_EVEN, &info);
    address += page_bytes;
  }
  uint32_t table[256];
  // The table is a copy of Palette as it is now.
  for (int i = 0; i < 256; ++i) table[i] = PaletteXrgb(static_cast<uint8_t>(i));
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, table);
}

bool LoadStartupImages() {
  struct Step {
    const char* path;
    bool page;
    uint32_t expected;
    bool checked;
  };
  // The order fixes the slot numbers. Counting from an empty table, the screen takes slot 0 and
  // text.gfx slot 1, so stuff.gfx lands in 8 and circle.gfx in 9, the numbers Font.h uses as
  // FontPageSlot and ScorePageSlot. Inserting a step earlier would shift them.
  static constexpr Step steps[] = {
      {"gfx\\text.gfx", false, CheckText, true}, {"gfx\\gr03d.gfx", false, CheckGrassPicture, true},
      {"gfx\\logo.gfx", false, CheckLogo, true}, {"gfx\\gr03d.gfx", true, CheckGrassPage, true},
      {"gfx\\crwd.gfx", true, CheckCrowd, true}, {"gfx\\qvads.gfx", true, CheckAdverts, true},
      {"gfx\\tile.gfx", true, CheckTile, true},  {"gfx\\stuff.gfx", true, CheckStuff, true},
      {"gfx\\circle.gfx", true, 0, false},  // loaded but never compared
  };
  try {
    ShowPicture("gfx\\loading.gfx");
    ReserveScreenSlot();
    for (const Step& step : steps) {
      const uint32_t sum = step.page ? LoadTexturePage(step.path) : LoadPicture(step.path);
      // The image already holds its slot by now; a mismatch ends the loading, and the slots filled
      // so far stay filled.
      if (step.checked && sum != step.expected) {
        ReportFailure(std::string("Image file ") + step.path + " failed its integrity test: check value " +
                      std::to_string(sum) + ", expected " + std::to_string(step.expected));
        return false;
      }
    }
    return true;
  } catch (const RaisedError& e) {
    // A bad file, or data the arena cannot hold: the same end as a mismatch.
    ReportFailure(e.what());
    return false;
  }
}

void ResetImageState() {
  // This only drops the pointers: the pixel and page buffers came from the arena and are not
  // released here.
  std::memset(PictureSlots, 0, sizeof PictureSlots);
  SlotCount = 0;
  std::memset(MasterPalette, 0, sizeof MasterPalette);
  std::memset(ShadeTable, 0, sizeof ShadeTable);
  std::memset(BrightColours, 0, sizeof BrightColours);
  std::memset(NormalColours, 0, sizeof NormalColours);
  std::memset(DarkColours, 0, sizeof DarkColours);
}
