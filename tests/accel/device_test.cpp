// The library's device, presentation, texture memory and frame buffer
// calls, and the game's loader that finds them.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/accel/AccelFixture.h"

namespace accel_test {
namespace {

// --- Loader --------------------------------------------------------------------

TEST(AccelLoader, MissingLibraryLeavesEverythingEmpty) {
  // Unloads whatever an earlier test left loaded, so the empty state checked below is the result
  // of the failed loads.
  FreeGlide();
  EXPECT_FALSE(LoadGlide(std::string(GV_GAME_DIR) + "/no_such_accelerator.so"));
  EXPECT_FALSE(GlideLoaded);
  EXPECT_FALSE(LoadGlide(""));
  EXPECT_FALSE(GlideLoaded);
  EXPECT_EQ(Glide.grGlideInit, nullptr);
  EXPECT_FALSE(GlideComplete());
}

// FreeGlide must clear the table as well as the flag, since the old pointers would lead into an
// unloaded library. Fixture tests that follow find GlideLoaded false and load the library again.
TEST(AccelLoader, RealLibraryFillsEveryEntryPoint) {
  ASSERT_TRUE(LoadGlide(LibraryPath()));
  EXPECT_TRUE(GlideLoaded);
  EXPECT_TRUE(GlideComplete());
  FreeGlide();
  EXPECT_FALSE(GlideLoaded);
  EXPECT_EQ(Glide.grDrawTriangle, nullptr);
}

// GlideLoaded says only that a shared library was opened. Whether its calls can be used is a
// separate question, answered by GlideComplete.
TEST(AccelLoader, LibraryWithoutTheExportsIsLoadedButIncomplete) {
  // Any shared library lacking the accelerator calls will do.
  EXPECT_TRUE(LoadGlide("libm.so.6"));
  EXPECT_TRUE(GlideLoaded);
  EXPECT_FALSE(GlideComplete());
  EXPECT_EQ(Glide.grSstWinOpen, nullptr);
  FreeGlide();
}

// Context for LookupExcept, which makes the real library look as if it lacked one export. The
// handle is borrowed; the test that opened it closes it.
struct HidingLookup {
  void* library;
  const char* hidden;
};

void* LookupExcept(void* context, const char* name) {
  auto* lookup = static_cast<HidingLookup*>(context);
  // Compares the text of the names, not the pointers, because the two strings come from different
  // places.
  if (std::string(name) == lookup->hidden) return nullptr;
  return dlsym(lookup->library, name);
}

TEST(AccelLoader, OneMissingExportLeavesOnlyItsPointerEmpty) {
  FreeGlide();
  void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr);
  HidingLookup lookup{library, "grLfbWriteRegion"};
  // Fills the table directly, without LoadGlide, so the lookup can be replaced. The pointers
  // checked after the hidden one show that a missing name does not stop the rest from being
  // filled.
  FillGlideTable(LookupExcept, &lookup);
  EXPECT_EQ(Glide.grLfbWriteRegion, nullptr);
  EXPECT_NE(Glide.grLfbUnlock, nullptr);
  EXPECT_NE(Glide.gvReadBuffer, nullptr);
  EXPECT_FALSE(GlideComplete());
  Glide = GlideTable{};  // leave no pointers into the closed library
  dlclose(library);
}

TEST(AccelLoader, DefaultLibraryIsBesideTheExecutable) {
  const std::filesystem::path path = DefaultGlideLibrary();
  EXPECT_EQ(path.filename(), "libgvglide.so");
  // On Linux /proc/self/exe links to the running program, so the expected folder does not depend
  // on the directory the tests are started from.
  EXPECT_EQ(path.parent_path(), std::filesystem::canonical("/proc/self/exe").parent_path());
}

// --- Device and presentation ---------------------------------------------------------

class AccelDevice : public AccelTest {
 protected:
  // Returns the library's answer instead of asserting, so tests can also use it for opens that
  // must fail.
  int32_t Open(int32_t resolution) {
    return Glide.grSstWinOpen(0, resolution, GV_REFRESH_60HZ, GV_COLORFORMAT_ARGB, GV_ORIGIN_UPPER_LEFT, 2,
                              1);
  }
  // Must be declared before h: members are initialised in order of declaration, and h is built
  // from this object's address.
  CapturingHost host;
  GvHost h = host.Host();
};

TEST_F(AccelDevice, GammaChangeShowsTheFrameOnShowAgain) {
  // SetUp has already opened a display without a host, so it is closed and opened again with one.
  // The other tests that count opens do the same.
  Glide.grGlideShutdown();
  Glide.gvSetHost(&h);
  ASSERT_EQ(Open(GV_RES_640x480), 1);
  Glide.grGammaCorrectionValue(0.0f);
  EXPECT_EQ(host.refreshes, 0);  // nothing on show yet
  Glide.grBufferClear(0x808080, 0, 0xFFFF);
  Glide.grBufferSwap(1);
  ASSERT_EQ(host.presents, 1);
  EXPECT_EQ(host.frame[0], 0u);  // swapped in at gamma 0: black
  // A fade's gamma steps are seen at once, without a new frame.
  Glide.grGammaCorrectionValue(1.0f);
  EXPECT_EQ(host.presents, 1);
  ASSERT_EQ(host.refreshes, 1);
  // The same frame comes back in its full colour, which shows that gamma 0 blackened only the copy
  // sent to the host and not the stored pixels.
  EXPECT_EQ(host.frame[0], 0x808080u);
  Glide.grGammaCorrectionValue(1.0f);  // no change, nothing to show
  EXPECT_EQ(host.refreshes, 1);
}

TEST_F(AccelDevice, HardwareQueryReportsOneBoard) {
  GrHwConfig config{};
  EXPECT_NE(Glide.grSstQueryHardware(&config), 0);
  EXPECT_EQ(config.num_sst, 1);
  // Matches the 4 << 20 bytes that SetUp configures.
  EXPECT_EQ(config.tmu_ram_mb, 4);
}

TEST_F(AccelDevice, OpenSizesAndHostCalls) {
  Glide.grGlideShutdown();
  Glide.gvSetHost(&h);
  ASSERT_EQ(Open(GV_RES_800x600), 1);
  EXPECT_EQ(host.opens, 1);
  EXPECT_EQ(host.open_width, 800);
  EXPECT_EQ(host.open_height, 600);
  Glide.grBufferClear(0x123456, 0, 0xFFFF);
  Glide.grBufferSwap(1);
  ASSERT_EQ(host.presents, 1);
  EXPECT_EQ(host.frame_width, 800);
  EXPECT_EQ(host.frame_height, 600);
  // The wait flag follows the swap interval: 1 asks the host to wait, and the swap with 0 below
  // does not.
  EXPECT_TRUE(host.last_wait);
  EXPECT_EQ(host.frame[0], 0x123456u);
  EXPECT_EQ(host.frame.back(), 0x123456u);
  Glide.grBufferSwap(0);
  EXPECT_FALSE(host.last_wait);
  EXPECT_EQ(host.frame[0], 0u);  // the other buffer, never cleared
  // Drawing covers the larger screen to its last pixel.
  SetMode(kFlat);
  Glide.grConstantColorValue(0x00FF00);
  Quad(V(0, 0), V(800, 0), V(800, 600), V(0, 600));
  Glide.grBufferSwap(1);
  // Counting all 480000 pixels also catches a seam along the diagonal where the quad's two
  // triangles meet.
  EXPECT_EQ(std::count(host.frame.begin(), host.frame.end(), 0x00FF00u), 800 * 600);

  EXPECT_EQ(Glide.grSstControl(GV_CONTROL_DEACTIVATE), 1);
  EXPECT_EQ(Glide.grSstControl(GV_CONTROL_ACTIVATE), 1);
  EXPECT_EQ(host.controls, (std::vector<uint32_t>{GV_CONTROL_DEACTIVATE, GV_CONTROL_ACTIVATE}));

  Glide.grGlideShutdown();
  EXPECT_EQ(host.closes, 1);
  Glide.grGlideShutdown();  // closing twice closes once
  EXPECT_EQ(host.closes, 1);
  std::vector<uint32_t> pixels(800 * 600);
  // After shutdown there is no buffer to read, so the call reports 0.
  EXPECT_EQ(Glide.gvReadBuffer(GV_BUFFER_BACKBUFFER, pixels.data()), 0);
}

TEST_F(AccelDevice, OpenFailures) {
  Glide.grGlideShutdown();
  Glide.gvSetHost(&h);
  // An unsupported resolution code is turned down before the host is asked, so opens stays 0. The
  // refusal further down comes from the host itself, and there opens becomes 1.
  EXPECT_EQ(Open(3), 0);
  EXPECT_EQ(host.opens, 0);
  host.refuse_open = true;
  EXPECT_EQ(Open(GV_RES_640x480), 0);
  EXPECT_EQ(host.opens, 1);
  std::vector<uint32_t> pixels(kWidth * kHeight);
  EXPECT_EQ(Glide.gvReadBuffer(GV_BUFFER_FRONTBUFFER, pixels.data()), 0);
}

TEST_F(AccelDevice, ClearAndSwapExchangeTheBuffers) {
  Glide.grBufferClear(0xAABBCC, 0, 0xFFFF);
  EXPECT_EQ(Read(GV_BUFFER_BACKBUFFER)[1234], 0xAABBCCu);
  EXPECT_EQ(Read(GV_BUFFER_FRONTBUFFER)[1234], 0u);
  Glide.grBufferSwap(1);  // no host: nothing shown, buffers still exchanged
  EXPECT_EQ(Read(GV_BUFFER_FRONTBUFFER)[1234], 0xAABBCCu);
  EXPECT_EQ(Read(GV_BUFFER_BACKBUFFER)[1234], 0u);
  // An unknown buffer number and a null destination are both reported as 0. The temporary vector
  // lives until the end of the statement, so its pointer is valid during the call.
  EXPECT_EQ(Glide.gvReadBuffer(7, Read().data()), 0);
  EXPECT_EQ(Glide.gvReadBuffer(GV_BUFFER_BACKBUFFER, nullptr), 0);
}

TEST_F(AccelDevice, GammaAppliesOnlyToThePresentedFrame) {
  Glide.gvSetHost(&h);
  struct Case {
    float gamma;
    uint32_t in, out;
  };
  // The values agree with 255 * (c / 255) ^ (1 / gamma). At gamma 0.5, 0x80 becomes 255 * 0.502 ^
  // 2, about 64 or 0x40; at 0.25 the exponent is 4 and it becomes 0x10. Full channels stay full,
  // except at gamma 0, where everything is black.
  const Case cases[] = {
      {1.0f, 0x80FF01, 0x80FF01}, {0.0f, 0xFFFFFF, 0x000000},  {0.5f, 0x80FF00, 0x40FF00},
      {0.5f, 0x010203, 0x000000}, {0.25f, 0xFF8000, 0xFF1000},
  };
  for (const Case& c : cases) {
    Glide.grGammaCorrectionValue(c.gamma);
    Glide.grBufferClear(c.in, 0, 0xFFFF);
    Glide.grBufferSwap(1);
    EXPECT_EQ(host.frame[100], c.out) << "gamma " << c.gamma;
    // The buffer itself keeps the colour as it was drawn.
    EXPECT_EQ(Read(GV_BUFFER_FRONTBUFFER)[100], c.in);
  }
}

// --- Texture memory ------------------------------------------------------------------

TEST_F(AccelDevice, TextureMemoryBoundsAndPageSize) {
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, nullptr};
  // One byte per texel, 256 * 256 = 65536. The size query needs no texture data, so the data
  // pointer can be null.
  EXPECT_EQ(Glide.grTexTextureMemRequired(GV_MIPMAPLEVELMASK_EVEN, &info), 65536u);
  EXPECT_EQ(Glide.grTexTextureMemRequired(GV_MIPMAPLEVELMASK_BOTH, &info), 65536u);
  EXPECT_EQ(Glide.grTexMinAddress(GV_TMU0), 0u);
  EXPECT_EQ(Glide.grTexMaxAddress(GV_TMU0), 4u << 20);
  Glide.gvSetTextureMemorySize(3 * 65536 - 1);
  // The maximum address is the memory size itself, not rounded down to a whole page.
  EXPECT_EQ(Glide.grTexMaxAddress(GV_TMU0), 3u * 65536 - 1);
}

// Draws the page at the selected address as a decal over the top-left
// 256x256 pixels and returns one pixel of picture row 40, column 60.
uint32_t DrawSelected(uint32_t address) {
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, nullptr};
  Glide.grTexSource(GV_TMU0, address, GV_MIPMAPLEVELMASK_EVEN, &info);
  SetMode(kDecal);
  // Has to follow SetMode, which switches the filter back to bilinear.
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_POINT_SAMPLED, GV_TEXTUREFILTER_POINT_SAMPLED);
  // t runs from 256 at the top to 0 at the bottom, so a page stored bottom-up appears upright.
  Quad(V(0, 0, 255, 255, 255, 255, 0, 256), V(256, 0, 255, 255, 255, 255, 256, 256),
       V(256, 256, 255, 255, 255, 255, 256, 0), V(0, 256, 255, 255, 255, 255, 0, 0));
  std::vector<uint32_t> pixels(kWidth * kHeight);
  Glide.gvReadBuffer(GV_BUFFER_BACKBUFFER, pixels.data());
  return pixels[40 * kWidth + 60];
}

TEST_F(AccelDevice, DownloadThatDoesNotFitIsRefused) {
  // Room for exactly two pages, 131072 bytes. A page at 65537 would end at 131073, and 0xFFFFFFFF
  // + 65536 wraps to 65535 in 32 bits, which would look as if it fitted.
  Glide.gvSetTextureMemorySize(2 * 65536);
  std::vector<uint32_t> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i) * 0x010101u;
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  // Each page holds a single index, and the palette turns index i into grey level i, so the colour
  // drawn tells which download is in memory: 10 gives 0x0A0A0A and 20 gives 0x141414. Had the
  // third page been stored, 0x1E1E1E would show up.
  std::vector<uint8_t> a(65536, 10), b(65536, 20), c(65536, 30);
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, a.data()};
  Glide.grTexDownloadMipMap(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  info.data = b.data();
  Glide.grTexDownloadMipMap(GV_TMU0, 65536, GV_MIPMAPLEVELMASK_EVEN, &info);
  info.data = c.data();
  Glide.grTexDownloadMipMap(GV_TMU0, 65537, GV_MIPMAPLEVELMASK_EVEN, &info);        // one byte over
  Glide.grTexDownloadMipMap(GV_TMU0, 0xFFFFFFFFu, GV_MIPMAPLEVELMASK_EVEN, &info);  // wraps
  EXPECT_EQ(DrawSelected(0), 0x0A0A0Au);
  EXPECT_EQ(DrawSelected(65536), 0x141414u);
  // A selection outside memory reads index 0 instead of past the end.
  EXPECT_EQ(DrawSelected(65537), 0x000000u);
  // Resetting the bookkeeping keeps what was downloaded.
  Glide.guTexMemReset();
  EXPECT_EQ(DrawSelected(65536), 0x141414u);
}

TEST_F(AccelDevice, PaletteEntriesUseTheirColourBytesOnly) {
  std::vector<uint8_t> page(65536, 7);
  std::vector<uint32_t> palette(256, 0);
  // The top byte is set on purpose and must not appear in the drawn pixel. The other entries are
  // 0, so a wrong index would show as black.
  palette[7] = 0xFF336699;
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, page.data()};
  Glide.grTexDownloadMipMap(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  EXPECT_EQ(DrawSelected(0), 0x336699u);
}

TEST_F(AccelDevice, TexelRowsCountFromTheStoredStart) {
  // Texel (s, t) is byte floor(t) * 256 + floor(s) of the page as stored.
  std::vector<uint8_t> page(65536, 0);
  std::vector<uint32_t> palette(256);
  // Each palette colour equals its own index, so a pixel read back is directly the index that was
  // sampled.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i);
  page[5 * 256 + 9] = 200;
  GrTexInfo info{GV_LOD_256, GV_LOD_256, GV_ASPECT_1x1, GV_TEXFMT_P_8, page.data()};
  Glide.grTexDownloadMipMap(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  Glide.grTexDownloadTable(GV_TMU0, GV_TEXTABLE_PALETTE, palette.data());
  Glide.grTexSource(GV_TMU0, 0, GV_MIPMAPLEVELMASK_EVEN, &info);
  SetMode(kDecal);
  Glide.grTexFilterMode(GV_TMU0, GV_TEXTUREFILTER_POINT_SAMPLED, GV_TEXTUREFILTER_POINT_SAMPLED);
  // The screen pixel (x, y) samples texel (x + 0.5, y + 0.5).
  Quad(V(0, 0, 0, 0, 0, 255, 0, 0), V(16, 0, 0, 0, 0, 255, 16, 0), V(16, 16, 0, 0, 0, 255, 16, 16),
       V(0, 16, 0, 0, 0, 255, 0, 16));
  const std::vector<uint32_t> pixels = Read();
  EXPECT_EQ(pixels[5 * kWidth + 9], 200u);
  // The mirrored position stays 0, which shows that s and t are not exchanged.
  EXPECT_EQ(pixels[9 * kWidth + 5], 0u);
}

// --- Linear frame buffer -------------------------------------------------------------

TEST_F(AccelDevice, LockGivesAWritePointerOnlyForTheSupportedForm) {
  GrLfbInfo info{};
  info.size = sizeof(info);
  // An unknown write mode and a lock type other than write-only are both refused, and since
  // neither left a lock behind, the unlock that follows fails too.
  EXPECT_EQ(Glide.grLfbLock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER, 99, GV_ORIGIN_UPPER_LEFT, 1, &info), 0);
  EXPECT_EQ(Glide.grLfbLock(0, GV_BUFFER_BACKBUFFER, GV_LFBWRITEMODE_555, GV_ORIGIN_UPPER_LEFT, 1, &info), 0);
  EXPECT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 0);
  // Its size field is left at 0. The caller has to fill it in before locking, as LockBackBuffer
  // does.
  GrLfbInfo short_info{};
  EXPECT_EQ(Glide.grLfbLock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER, GV_LFBWRITEMODE_555,
                            GV_ORIGIN_UPPER_LEFT, 1, &short_info),
            0);
  ASSERT_EQ(LockBackBuffer(info), 1);
  EXPECT_NE(info.lfbPtr, nullptr);
  EXPECT_EQ(info.strideInBytes, 2u * kWidth);
  EXPECT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 1);
  // A lock can be released once; the second unlock finds nothing to release.
  EXPECT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 0);
}

TEST_F(AccelDevice, OnlyWrittenPixelsReachTheBufferOnce) {
  Glide.grBufferClear(0x112233, 0, 0xFFFF);
  GrLfbInfo info{};
  ASSERT_EQ(LockBackBuffer(info), 1);
  // The stride is 2 * kWidth bytes, so a 16-bit pointer can be indexed as row * kWidth + column.
  auto* p = static_cast<uint16_t*>(info.lfbPtr);
  p[0] = 0x7C00;                    // red
  // Writing 0 has to count as a write: black must replace the background and not be taken for an
  // untouched pixel.
  p[kWidth * 479 + 639] = 0x0000;   // black, last pixel
  p[kWidth * 10 + 3] = 0x7FFF;      // white
  p[kWidth * 10 + 4] = 0xFC00;      // top bit set: taken as its low 15 bits
  EXPECT_EQ(Read()[0], 0x112233u);  // nothing shows before the unlock
  ASSERT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 1);
  std::vector<uint32_t> pixels = Read();
  EXPECT_EQ(pixels[0], 0xFF0000u);
  EXPECT_EQ(pixels[kWidth * 479 + 639], 0u);
  EXPECT_EQ(pixels[kWidth * 10 + 3], 0xFFFFFFu);
  EXPECT_EQ(pixels[kWidth * 10 + 4], 0xFF0000u);
  int changed = 0;
  for (uint32_t px : pixels) changed += px != 0x112233u;
  // None of the four written colours equals the background, so a count of 4 means that nothing
  // else was touched.
  EXPECT_EQ(changed, 4);
  // A later lock without writes leaves newly drawn pixels alone.
  Glide.grBufferClear(0x445566, 0, 0xFFFF);
  ASSERT_EQ(LockBackBuffer(info), 1);
  // The pixels written under the first lock must not be copied again over the new picture.
  ASSERT_EQ(Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER), 1);
  for (uint32_t px : Read()) ASSERT_EQ(px, 0x445566u);
}

TEST_F(AccelDevice, WriteRegionIsClippedToTheScreen) {
  Glide.grBufferClear(0, 0, 0xFFFF);
  // At (638, 478) just two columns and two rows of the 4 x 3 picture are on the screen, which
  // gives the 4 green pixels counted below.
  std::vector<uint16_t> picture(4 * 3, 0x03E0);  // green, stride of 4 pixels
  EXPECT_EQ(
      Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 638, 478, GV_LFBWRITEMODE_555, 4, 3, 8, picture.data()),
      1);
  EXPECT_EQ(
      Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 640, 0, GV_LFBWRITEMODE_555, 4, 3, 8, picture.data()), 1);
  // As a signed number this x is -16, and a 40-pixel row that wrapped round would reach columns 0
  // to 23. It counts as off the screen instead: the call succeeds and draws nothing. The picture
  // holds far fewer pixels than 40 x 3, so it must not be read that far either.
  EXPECT_EQ(Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 0xFFFFFFF0u, 5, GV_LFBWRITEMODE_555, 40, 3, 80,
                                   picture.data()),
            1);
  // An unknown write mode is an error and returns 0, unlike a region that is merely clipped away.
  EXPECT_EQ(Glide.grLfbWriteRegion(GV_BUFFER_BACKBUFFER, 0, 0, 42, 4, 3, 8, picture.data()), 0);
  int green = 0;
  const std::vector<uint32_t> pixels = Read();
  for (uint32_t px : pixels) green += px == 0x00FF00u;
  EXPECT_EQ(green, 4);
  EXPECT_EQ(pixels[479 * kWidth + 639], 0x00FF00u);
}

}  // namespace
}  // namespace accel_test
