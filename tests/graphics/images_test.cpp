// The image loaders on the real accelerator: the shipped files, the edge
// cases of the file format, bad files refused cleanly, the texture download.
#include <algorithm>
#include <filesystem>

#include "graphics/Blit.h"
#include "graphics/Checksums.h"
#include "tests/graphics/images_fixture.h"

using images_test::GfxSpec;
using images_test::ImagesTest;
using images_test::MakeGfx;
using images_test::SampledSum;

namespace {

// Counts what DownloadTextures sends, passing every call on.
struct DownloadSpy {
  // Static because the replacement functions are lambdas without captures and cannot reach an
  // object. So one spy may exist at a time: a second would save the first one's lambda as the real
  // entry, and that lambda would then call itself without end.
  static inline int pages = 0, palettes = 0;
  static inline decltype(Glide.grTexDownloadMipMap) mipmap = nullptr;
  static inline decltype(Glide.grTexDownloadTable) table = nullptr;
  DownloadSpy() {
    pages = palettes = 0;
    mipmap = Glide.grTexDownloadMipMap;
    table = Glide.grTexDownloadTable;
    Glide.grTexDownloadMipMap = [](int32_t t, uint32_t a, uint32_t e, GrTexInfo* i) {
      ++pages;
      mipmap(t, a, e, i);
    };
    Glide.grTexDownloadTable = [](int32_t t, int32_t type, const void* d) {
      ++palettes;
      table(t, type, d);
    };
  }
  // The Glide table outlives the test, so both real entries go back here, also when a failed
  // ASSERT leaves the test early.
  ~DownloadSpy() {
    Glide.grTexDownloadMipMap = mipmap;
    Glide.grTexDownloadTable = table;
  }
};

std::vector<uint8_t> Flat(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

}  // namespace

TEST_F(ImagesTest, ShippedFilesLoadWithTheirSizesAndCheckValues) {
  UseGameFolder();
  ASSERT_TRUE(LoadStartupImages());
  ASSERT_EQ(SlotCount, 10);
  struct Expected {
    int32_t width, height;
    bool pixels, page;
  };
  // Slot 0 has a size but neither pixels nor page. Slots 1 to 3 are pictures in 16-bit pixels, and
  // slots 4 to 9 are texture pages of one byte a texel.
  const Expected slots[10] = {{640, 480, false, false}, {16, 16, true, false},   {256, 256, true, false},
                              {192, 64, true, false},   {256, 256, false, true}, {256, 256, false, true},
                              {256, 256, false, true},  {256, 256, false, true}, {256, 256, false, true},
                              {256, 256, false, true}};
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(PictureSlots[s].Width, slots[s].width) << "slot " << s;
    EXPECT_EQ(PictureSlots[s].Height, slots[s].height) << "slot " << s;
    EXPECT_EQ(PictureSlots[s].Pixels != nullptr, slots[s].pixels) << "slot " << s;
    EXPECT_EQ(PictureSlots[s].Page != nullptr, slots[s].page) << "slot " << s;
  }
  // The picture and the page of the grass are the same texels.
  const TPictureSlot& picture = PictureSlots[2];
  // Pages keep their rows bottom-up while pictures are stored top-down, hence 255 - y on the page
  // side. A picture pixel holds the top five bits of each channel: the colour (255, 128, 8)
  // becomes 31 << 10 | 16 << 5 | 1 = 32257.
  const TPictureSlot& page = PictureSlots[4];
  // The steps of 17 and 13 take 16 rows of 20 columns, 320 samples spread over the whole image.
  for (int y = 0; y < 256; y += 17)
    for (int x = 0; x < 256; x += 13) {
      const TPaletteEntry& c = Palette[page.Page[(255 - y) * 256 + x]];
      const uint16_t expected = static_cast<uint16_t>((c.R >> 3) << 10 | (c.G >> 3) << 5 | (c.B >> 3));
      ASSERT_EQ(picture.Pixels[y * 256 + x], expected) << x << "," << y;
    }
  // The palette of the pictures is the game's: black 0, white 255.
  EXPECT_EQ(Palette[0].R + Palette[0].G + Palette[0].B, 0);
  // The AND of the three channels is 255 only when each of them is 255.
  EXPECT_EQ(Palette[255].R & Palette[255].G & Palette[255].B, 255);

  DownloadSpy spy;
  DownloadTextures();
  EXPECT_EQ(DownloadSpy::pages, 6);
  EXPECT_EQ(DownloadSpy::palettes, 1);
  for (int s = 4; s < 10; ++s) {
    EXPECT_TRUE(PictureSlots[s].TexPlaced) << s;
    // Each page takes 256 * 256 = 65536 bytes, packed from address 0 in slot order, so slot 9 lies
    // at 5 * 65536 = 327680.
    EXPECT_EQ(PictureSlots[s].TexAddress, static_cast<uint32_t>(s - 4) * 65536u) << s;
  }
}

TEST_F(ImagesTest, TextureMemoryTooSmallStopsAtTheFirstPageThatDoesNotFit) {
  UseGameFolder();
  ASSERT_TRUE(LoadStartupImages());
  // Room for three pages and 1000 bytes over, so slots 4, 5 and 6 are placed and slot 7 is the
  // first that does not fit. The size has to change before DownloadTextures runs.
  Glide.gvSetTextureMemorySize(3 * 65536 + 1000);
  DownloadSpy spy;
  DownloadTextures();
  EXPECT_EQ(DownloadSpy::pages, 3);
  EXPECT_EQ(DownloadSpy::palettes, 0) << "the palette waits until every page is placed";
  for (int s = 4; s < 10; ++s) EXPECT_EQ(PictureSlots[s].TexPlaced, s < 7) << s;
}

TEST_F(ImagesTest, FontScanFindsEveryGlyphOfTheShippedPage) {
  UseGameFolder();
  ASSERT_TRUE(LoadStartupImages());
  BuildFont(8);
  // Walks one band of glyphs from left to right. Each glyph must start where the one before it
  // ended, so a missed or doubled split anywhere shifts x and fails from there on.
  auto check_band = [&](int first, int count) {
    int x = Glyphs[first].X;
    for (int g = first; g < first + count; ++g) {
      EXPECT_EQ(Glyphs[g].X, x) << "glyph " << g;
      EXPECT_EQ(Glyphs[g].RowOffset, first == 0 ? 0 : 10) << "glyph " << g;
      EXPECT_GE(Glyphs[g].Width, 2) << "glyph " << g;
      EXPECT_LE(Glyphs[g].Width, 8) << "glyph " << g;
      x += Glyphs[g].Width;
    }
    // Nothing after the last glyph: the next entry keeps its starting width.
    EXPECT_EQ(Glyphs[first + count].Width, 4);
    EXPECT_LE(x, 256);
  };
  // The upper band fills entries 0 to 44 and the lower one 128 to 159. The character map must
  // agree at the ends: '$' is the last upper glyph, 44, and '&' the last lower one, 159.
  check_band(0, 45);
  check_band(128, 32);
  EXPECT_EQ(CharMap['A'], 0);
  EXPECT_EQ(CharMap['$'], 44);
  EXPECT_EQ(CharMap[0xA3], 43);
  EXPECT_EQ(CharMap['a'], 128);
  EXPECT_EQ(CharMap['?'], 154);
  EXPECT_EQ(CharMap['&'], 159);
  // 255 marks a character without a glyph. Its entry lies beyond both bands, so the scan leaves
  // the width at 4, and that is how far a space moves the text on.
  EXPECT_EQ(CharMap[' '], 255);
  EXPECT_EQ(Glyphs[CharMap[' ']].Width, 4);
  // Letters that should be wide are wider than the narrow ones.
  EXPECT_GT(Glyphs[CharMap['M']].Width, Glyphs[CharMap['I']].Width);
  EXPECT_GT(Glyphs[CharMap['m']].Width, Glyphs[CharMap['i']].Width);
}

TEST_F(ImagesTest, FontScanSplitsOnlyAtBlankColumns) {
  // Two blank columns in a row make no empty glyph; a glyph ends with the
  // first blank column and its width counts that column.
  Glide.gvSetTextureMemorySize(4u << 20);
  std::vector<uint8_t> page(65536, 0);
  // Takes y counted from the top of the picture and turns it into the stored, bottom-up row. The
  // upper band is rows 128 to 137 and the lower one starts at row 138, so (4, 137) is still an
  // upper glyph and (3, 140) a lower one.
  auto ink = [&](int x, int y) { page[static_cast<size_t>(255 - y) * 256 + x] = 255; };
  ink(0, 128), ink(1, 130);  // glyph 0: columns 0-1
  ink(4, 137);               // two blanks (2, 3), glyph 1: column 4
  ink(6, 133), ink(7, 133);  // glyph 2: columns 6-7
  ink(3, 140);               // lower band: glyph 128 at column 3
  ink(9, 129);               // a colour other than 255 does not count:
  // Overwrites the ink just set at (9, 129) with 254. If that counted, glyph 3 would start at
  // column 9 with width 2 instead of keeping 4.
  page[static_cast<size_t>(255 - 129) * 256 + 9] = 254;
  // The slot borrows the memory of the local vector, so page has to live as long as BuildFont may
  // read it.
  PictureSlots[8] = {256, 256, nullptr, page.data(), 0, false};
  BuildFont(8);
  EXPECT_EQ(Glyphs[0].X, 0);
  // Columns 0 and 1 have ink and column 2 is the blank that ends the glyph, so the width is 3.
  // Column 3 is blank in this band too and belongs to no glyph, which is why glyph 1 starts at 4.
  EXPECT_EQ(Glyphs[0].Width, 3);
  EXPECT_EQ(Glyphs[1].X, 4);
  EXPECT_EQ(Glyphs[1].Width, 2);
  EXPECT_EQ(Glyphs[2].X, 6);
  EXPECT_EQ(Glyphs[2].Width, 3);
  EXPECT_EQ(Glyphs[3].Width, 4);
  EXPECT_EQ(Glyphs[128].X, 3);
  EXPECT_EQ(Glyphs[128].RowOffset, 10);
  EXPECT_EQ(Glyphs[128].Width, 2);
  EXPECT_EQ(Glyphs[129].Width, 4);
  // Without a page every width stays 4.
  PictureSlots[8] = {};
  // Glyph 0 had width 3 from the scan above, so finding 4 again shows that BuildFont resets the
  // table before it looks for a page.
  BuildFont(8);
  EXPECT_EQ(Glyphs[0].Width, 4);
}

TEST_F(ImagesTest, DiscCellsSitWhereTheBallSpriteLooks) {
  UseGameFolder();
  // Loading the file twice must give the same check value. The two calls may run in either order,
  // but slot 0 holds the same disc page both ways.
  ASSERT_EQ(LoadTexturePage("gfx\\circle.gfx"), LoadTexturePage("gfx\\circle.gfx"));
  const uint8_t* page = PictureSlots[0].Page;
  auto texel = [&](int s, int t) { return page[t * 256 + s]; };
  for (int n = 1; n <= 32; ++n) {
    // Discs lie in 32 x 32 cells, eight to a row, the largest first. Disc 32 is at (0, 0), disc 20
    // at (128, 32) and disc 1 at (224, 96). Here t counts stored rows, so t0 is the lowest row of
    // the picture's cell.
    const int s0 = 32 * ((32 - n) % 8), t0 = 32 * ((32 - n) / 8);
    int inside = 0, outside = 0;
    bool left = false, right = false, bottom = false, top = false;
    for (int t = t0; t < t0 + 32; ++t)
      for (int s = s0; s < s0 + 32; ++s) {
        const bool in_square = s < s0 + n && t < t0 + n;
        if (texel(s, t) == 0) continue;
        if (!in_square) {
          ++outside;
          continue;
        }
        ++inside;
        // Each flag records that some texel touches that side of the n x n square. Together they
        // catch a disc that is too small or shifted, while the outside count catches one that is
        // too large.
        left |= s == s0, right |= s == s0 + n - 1, bottom |= t == t0, top |= t == t0 + n - 1;
      }
    EXPECT_EQ(outside, 0) << "disc " << n << " spills out of its n x n square";
    EXPECT_TRUE(left && right && bottom && top) << "disc " << n << " does not span its square";
    EXPECT_NE(texel(s0 + n / 2, t0 + n / 2), 0) << "disc " << n;
    // A full circle covers about 78 percent of its square, so more than half is a loose lower
    // bound that rough small discs can meet as well.
    EXPECT_GT(inside, n * n / 2) << "disc " << n;
  }
  // The upper half of the picture (stored rows 128..255) is free.
  EXPECT_TRUE(std::all_of(page + 128 * 256, page + 65536, [](uint8_t v) { return v == 0; }));
}

TEST_F(ImagesTest, ImageSizeZeroMeansWidthTimesHeight) {
  TempFolder folder("gfx0");
  plat::SetDataFolder(folder.path());
  GfxSpec layout;
  layout.image_size = 0;
  // MakeGfx runs twice here, and both temporary files last until Put returns. They are equal, so
  // the size of one fits the data of the other.
  folder.Put("gfx/zero.gfx", MakeGfx(layout).data(), MakeGfx(layout).size());
  const uint32_t sum = LoadPicture("gfx\\zero.gfx");
  // With modulus 8 the 2001 samples go 250 times through all eight bytes, whose sum is 36, and
  // then take byte 0 once more: 250 * 36 + 1 = 9001.
  EXPECT_EQ(sum, SampledSum(layout.data, 8));
  const TPictureSlot& slot = PictureSlots[0];
  ASSERT_EQ(slot.Width, 4);
  ASSERT_EQ(slot.Height, 2);
  // Stored bottom-up: the top row is the second stored row (5, 6, 7, 8).
  const uint16_t grey5 = static_cast<uint16_t>(0), grey8 = static_cast<uint16_t>((8 >> 3) * 0x421);
  EXPECT_EQ(slot.Pixels[0], grey5);
  // The default palette makes index i the grey (i, i, i). Five bits are kept, so 5 >> 3 = 0 turns
  // black, while 8 >> 3 = 1 sets the lowest bit of each channel, 0x421.
  EXPECT_EQ(slot.Pixels[3], grey8);
  // A page with image size 0 takes the whole page as its modulus.
  GfxSpec page;
  page.width = page.height = 256;
  page.image_size = 0;
  page.data = Flat(65536, 0);
  // Of the sampled positions only i = 0 lands on byte 0 when the modulus is 65536, so the check
  // value is 9.
  page.data[0] = 9;
  folder.Put("gfx/zpage.gfx", MakeGfx(page).data(), MakeGfx(page).size());
  EXPECT_EQ(LoadTexturePage("gfx\\zpage.gfx"), SampledSum(page.data, 65536));
}

TEST_F(ImagesTest, RunLengthPicturesDecodeAndSumTheCompressedBytes) {
  TempFolder folder("gfxrle");
  plat::SetDataFolder(folder.path());
  // 5 x 2: a literal of 3 with its padding byte, a run, an end of line; a
  // run of 5; end of bitmap.
  GfxSpec layout;
  layout.width = 5;
  layout.compression = 1;
  layout.data = {0, 3, 10, 20, 30, 0, 2, 40, 0, 0, 5, 50, 0, 1};
  const auto file = MakeGfx(layout);
  folder.Put("gfx/rle.gfx", file.data(), file.size());
  // The check value covers the 14 compressed bytes, not the 10 pixels. A page is decoded in place,
  // so its sum has to be taken before decoding overwrites the stream.
  EXPECT_EQ(LoadPicture("gfx\\rle.gfx"), SampledSum(layout.data, layout.data.size()));
  const TPictureSlot& slot = PictureSlots[0];
  auto grey = [](int v) { return static_cast<uint16_t>((v >> 3) * 0x421); };
  // The second decoded row, the run of 50s, is the top row of the picture and so comes first.
  const uint16_t expected[10] = {grey(50), grey(50), grey(50), grey(50), grey(50),
                                 grey(10), grey(20), grey(30), grey(40), grey(40)};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(slot.Pixels[i], expected[i]) << i;
  // The same stream as a page decodes in place, rows kept bottom-up.
  GfxSpec page = layout;
  page.width = page.height = 256;
  // The literal of 3 and the run of 253 fill exactly one row of 256 texels. The stream then ends,
  // and the rows it did not write must read as 0, as texel 256 shows.
  page.data = {0, 3, 10, 20, 30, 0, 253, 40, 0, 1};
  const auto page_file = MakeGfx(page);
  folder.Put("gfx/rlepage.gfx", page_file.data(), page_file.size());
  EXPECT_EQ(LoadTexturePage("gfx\\rlepage.gfx"), SampledSum(page.data, page.data.size()));
  const uint8_t* texels = PictureSlots[1].Page;
  EXPECT_EQ(texels[0], 10);
  EXPECT_EQ(texels[2], 30);
  EXPECT_EQ(texels[3], 40);
  EXPECT_EQ(texels[255], 40);
  EXPECT_EQ(texels[256], 0);
}

TEST(ImagesRle, DecoderCasesAndBounds) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    int32_t width;
    size_t capacity;
    bool ok;
    std::vector<uint8_t> out;  // first bytes expected when ok
  };
  // In the delta case the width is 3: the first run writes byte 0, the delta (1, 1) moves from
  // position 1 to 1 + 1 + 3 = 5, and the last run writes byte 5. End of line leaves the position
  // alone, as a full row has already reached the next one.
  const Case cases[] = {
      {"run", {3, 7, 0, 1}, 3, 3, true, {7, 7, 7}},
      {"odd literal then padding", {0, 3, 1, 2, 3, 0, 2, 9, 0, 1}, 5, 5, true, {1, 2, 3, 9, 9}},
      {"even literal", {0, 4, 1, 2, 3, 4, 0, 1}, 4, 4, true, {1, 2, 3, 4}},
      {"end of line moves nothing", {2, 5, 0, 0, 2, 6, 0, 1}, 2, 4, true, {5, 5, 6, 6}},
      // Skipped bytes keep whatever the buffer held (0xFF: not checked).
      {"delta skips dx + dy rows",
       {1, 1, 0, 2, 1, 1, 1, 2, 0, 1},
       3,
       6,
       true,
       {1, 0xFF, 0xFF, 0xFF, 0xFF, 2}},
      {"no end of bitmap", {2, 5}, 2, 2, false, {}},
      {"code pair cut short", {2, 5, 0}, 2, 4, false, {}},
      {"literal past the input", {0, 5, 1, 2}, 8, 8, false, {}},
      {"run past the picture", {5, 1, 0, 1}, 4, 4, false, {}},
      {"literal past the picture", {0, 3, 1, 2, 3, 0, 0, 1}, 2, 2, false, {}},
      {"delta past the picture", {0, 2, 0, 9, 0, 1}, 4, 8, false, {}},
      {"delta cut short", {0, 2, 1}, 4, 8, false, {}},
      {"empty", {}, 4, 4, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> data = c.stream;
    // Input and output share the buffer, so it must hold the larger of the two. The 16 bytes after
    // that belong to neither and must still be 0xEE afterwards.
    data.resize(std::max(c.stream.size(), c.capacity) + 16, 0xEE);  // guard bytes
    // Output must not destroy input that is still unread. In the first case the run of 3 covers
    // bytes 0 to 2, yet byte 2 is the start of the end-of-bitmap pair that has to be read next.
    const bool ok = DecodeRle8(data.data(), c.stream.size(), c.width, c.capacity);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (ok) {
      for (size_t i = 0; i < c.out.size(); ++i)
        if (c.out[i] != 0xFF) {
          EXPECT_EQ(data[i], c.out[i]) << c.what << " byte " << i;
        }
    }
    // Checked for refused streams as well: a decoder that notices the overrun only after writing
    // would fail here.
    for (size_t i = std::max(c.stream.size(), c.capacity); i < data.size(); ++i)
      ASSERT_EQ(data[i], 0xEE) << c.what << ": wrote past the buffer";
  }
}

TEST_F(ImagesTest, BadFilesAreRefusedWithoutTouchingTheSlots) {
  TempFolder folder("gfxbad");
  plat::SetDataFolder(folder.path());
  GfxSpec good;
  GfxSpec page;
  page.width = page.height = 256;
  page.data = Flat(65536, 3);
  // Takes the spec by value, so each case changes its own copy and good and page stay as they are
  // for the next one.
  auto with = [](GfxSpec s, auto change) {
    change(s);
    return MakeGfx(s);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool as_page;
    bool stream_only = false;  // headers sound: only decoding finds the fault
  };
  auto short_file = MakeGfx(good);
  short_file.resize(GfxHeaderBytes - 1);
  auto cut_data = MakeGfx(good);
  // The header still promises 8 bytes of pixel data, but 7 are left in the file.
  cut_data.pop_back();
  // Each case breaks one rule. A width of 1 << 30 with height 2 makes 2^31 pixels, one more than a
  // signed 32-bit count can hold. The page of 600 bytes of 255 is 300 runs of 255, which is 76500
  // texels for a page of 65536.
  const std::vector<Case> cases = {
      {"shorter than the headers", short_file, false},
      {"zero width", with(good, [](GfxSpec& s) { s.width = 0; }), false},
      {"zero height", with(good, [](GfxSpec& s) { s.height = 0; }), false},
      {"negative height (top-down rows)", with(good, [](GfxSpec& s) { s.height = -2; }), false},
      {"enormous width", with(good, [](GfxSpec& s) { s.width = 1 << 30; }), false},
      {"unknown compression", with(good, [](GfxSpec& s) { s.compression = 2; }), false},
      {"raw data smaller than the picture", with(good, [](GfxSpec& s) { s.image_size = 7; }), false},
      {"pixel data cut short", cut_data, false},
      {"image size beyond the file", with(good, [](GfxSpec& s) { s.image_size = 1 << 20; }), false},
      {"run-length reads past its input",
       with(good, [](GfxSpec& s) { s.compression = 1, s.data = {2, 1, 0, 9, 1, 2}; }), false, true},
      {"run-length writes past the picture",
       with(good,
            [](GfxSpec& s) {
              // A run of 200 for a picture of 4 x 2 = 8 pixels.
              s.compression = 1, s.data = {200, 1, 0, 1};
            }),
       false, true},
      {"run-length page writes past the page",
       with(page, [](GfxSpec& s) { s.compression = 1, s.data = Flat(600, 255); }), true},
      {"page not 256 x 256", MakeGfx(good), true},
      {"page image size larger than the page",
       with(page, [](GfxSpec& s) { s.compression = 1, s.data = Flat(65540, 0); }), true},
  };
  for (const Case& c : cases) {
    folder.Put("gfx/bad.gfx", c.bytes.data(), c.bytes.size());
    const int32_t slots = SlotCount;
    if (c.as_page)
      EXPECT_THROW(LoadTexturePage("gfx\\bad.gfx"), BadImageFile) << c.what;
    else {
      EXPECT_THROW(LoadPicture("gfx\\bad.gfx"), BadImageFile) << c.what;
      EXPECT_THROW(ShowPicture("gfx\\bad.gfx"), BadImageFile) << c.what;
      // LoadPalette is not expected to refuse a file whose only fault shows up when the pixel
      // stream is decoded.
      if (!c.stream_only) {
        EXPECT_THROW(LoadPalette("gfx\\bad.gfx", 0), BadImageFile) << c.what;
      }
    }
    // A refused file must not use up a slot, whichever loader refused it.
    EXPECT_EQ(SlotCount, slots) << c.what;
  }
  EXPECT_THROW(LoadPicture("gfx\\missing.gfx"), BadImageFile);
  EXPECT_THROW(LoadTexturePage("gfx\\missing.gfx"), BadImageFile);
}

TEST_F(ImagesTest, PicturesTooLargeForTheArenaStopCleanly) {
  TempFolder folder("gfxbig");
  plat::SetDataFolder(folder.path());
  // 2048 x 2048 in a few bytes of runs: 8 MiB of 16-bit pixels.
  GfxSpec big;
  big.width = big.height = 2048;
  big.compression = 1;
  big.data = {0, 1};
  folder.Put("gfx/big.gfx", MakeGfx(big).data(), MakeGfx(big).size());
  // The file itself is sound, so the failure is a full arena and not BadImageFile, and the slot
  // count stays at 0.
  EXPECT_THROW(LoadPicture("gfx\\big.gfx"), ArenaExhausted);
  EXPECT_EQ(SlotCount, 0);
  // Pages until the high end meets the low end.
  GfxSpec page;
  page.width = page.height = 256;
  page.compression = 1;
  page.data = {0, 1};
  folder.Put("gfx/page.gfx", MakeGfx(page).data(), MakeGfx(page).size());
  // A picture takes most of the low end first, so the pages run out of
  // arena before the slot table runs out of slots.
  big.width = big.height = 1024;
  folder.Put("gfx/big.gfx", MakeGfx(big).data(), MakeGfx(big).size());
  LoadPicture("gfx\\big.gfx");
  // Counted after the picture is loaded, since that raises the low end. The division drops a
  // partial page, so room pages fit and the next one must fail.
  const auto room = static_cast<int>((DataArena.High - DataArena.Low) / PageBytes);
  // The picture holds one slot and the page that fails needs one free, so 1 + room + 1 has to stay
  // below the limit. Otherwise the full table would raise BadImageFile first.
  ASSERT_LT(room, SlotLimit - 2);
  for (int k = 0; k < room; ++k) LoadTexturePage("gfx\\page.gfx");
  EXPECT_THROW(LoadTexturePage("gfx\\page.gfx"), ArenaExhausted);
  // The slot table has room for 32 entries, no more.
  FreeDataArena();
  ASSERT_TRUE(AllocateDataArena());
  // Slots point into the arena, so the table is cleared whenever the arena is replaced.
  ResetImageState();
  GfxSpec tiny;
  folder.Put("gfx/tiny.gfx", MakeGfx(tiny).data(), MakeGfx(tiny).size());
  for (int k = 0; k < SlotLimit; ++k) LoadPicture("gfx\\tiny.gfx");
  EXPECT_THROW(LoadPicture("gfx\\tiny.gfx"), BadImageFile);
  EXPECT_THROW(ReserveScreenSlot(), BadImageFile);
  EXPECT_EQ(SlotCount, SlotLimit);
}

TEST_F(ImagesTest, StartupFailsOnABadOrChangedFile) {
  TempFolder folder("gfxstart");
  plat::SetDataFolder(folder.path());
  // Works on a copy, because the steps below damage and delete files.
  std::filesystem::copy(std::filesystem::path(GV_GAME_DIR) / "gfx", folder.path() / "gfx");
  ASSERT_TRUE(LoadStartupImages());
  auto restart = [&] {
    FreeDataArena();
    ASSERT_TRUE(AllocateDataArena());
    ResetImageState();
  };
  // Start-up fails, saying which file and why.
  auto fails_saying = [](const std::string& why) {
    // Checks inside the capture are EXPECTs, which do not return, so GetCapturedStderr is reached
    // and gives stderr back even when start-up wrongly succeeds.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadStartupImages());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(why), std::string::npos) << said;
  };
  // One byte of the crowd changed: the check value no longer matches.
  auto crowd = folder.Get("gfx/crwd.gfx");
  // The check value samples every 71st byte, so byte 71 is the second one it reads. A change to a
  // byte that is not sampled would go unnoticed. Flipping the lowest bit alters the byte by
  // exactly 1.
  crowd[GfxHeaderBytes + 71] ^= 1;
  folder.Put("gfx/crwd.gfx", crowd.data(), crowd.size());
  restart();
  fails_saying("gfx\\crwd.gfx failed its integrity test");
  // The circle page is loaded but not compared.
  std::filesystem::copy_file(std::filesystem::path(GV_GAME_DIR) / "gfx/crwd.gfx",
                             folder.path() / "gfx/crwd.gfx",
                             std::filesystem::copy_options::overwrite_existing);
  auto circle = folder.Get("gfx/circle.gfx");
  circle[GfxHeaderBytes + 1] ^= 1;  // a run's value: still a valid stream
  folder.Put("gfx/circle.gfx", circle.data(), circle.size());
  restart();
  EXPECT_TRUE(LoadStartupImages());
  // A missing loading picture or a broken page ends start-up too.
  std::filesystem::remove(folder.path() / "gfx/loading.gfx");
  restart();
  fails_saying("gfx\\loading.gfx: cannot be read");
  // The picture is put back before the next file is damaged, so the message can come only from the
  // page under test.
  std::filesystem::copy_file(std::filesystem::path(GV_GAME_DIR) / "gfx/loading.gfx",
                             folder.path() / "gfx/loading.gfx");
  auto stuff = folder.Get("gfx/stuff.gfx");
  // Keeps the headers whole and 100 bytes of pixel data, so the file is refused for its data and
  // not for its headers.
  stuff.resize(GfxHeaderBytes + 100);
  folder.Put("gfx/stuff.gfx", stuff.data(), stuff.size());
  restart();
  fails_saying("gfx\\stuff.gfx: pixel data cut short");
}

TEST_F(ImagesTest, PictureIsShownCentredInBothBuffers) {
  // The picture is smaller than this screen, leaving margins of (800 - 640) / 2 = 80 columns and
  // (600 - 480) / 2 = 60 rows. It covers (80, 60) to (719, 539), and the checks below look at
  // those corners and the pixels just outside them.
  Reopen(800, 600);
  TempFolder folder("gfxshow");
  plat::SetDataFolder(folder.path());
  GfxSpec layout;
  layout.width = 640;
  layout.height = 480;
  layout.data = Flat(640 * 480, 1);
  layout.palette.assign(256, 0);
  // 0xF8 has its low three bits clear, so cutting a channel to five bits loses nothing. Index 0
  // stays black and every pixel uses index 1.
  layout.palette[1] = 0xF8F8F8;
  folder.Put("gfx/show.gfx", MakeGfx(layout).data(), MakeGfx(layout).size());
  ShowPicture("gfx\\show.gfx");
  EXPECT_EQ(SlotCount, 0) << "the picture is not kept";
  for (int32_t buffer : {GV_BUFFER_BACKBUFFER, GV_BUFFER_FRONTBUFFER}) {
    const auto pixels = Read(buffer);
    EXPECT_NE(Pixel(pixels, 80, 60), 0u) << buffer;
    EXPECT_NE(Pixel(pixels, 719, 539), 0u) << buffer;
    EXPECT_EQ(Pixel(pixels, 79, 60), 0u) << buffer;
    EXPECT_EQ(Pixel(pixels, 80, 59), 0u) << buffer;
    EXPECT_EQ(Pixel(pixels, 720, 539), 0u) << buffer;
    EXPECT_EQ(Pixel(pixels, 719, 540), 0u) << buffer;
  }
}

TEST_F(ImagesTest, BlitCutsAtTheRightAndBottomEdges) {
  TempFolder folder("gfxblit");
  plat::SetDataFolder(folder.path());
  GfxSpec layout;
  layout.width = 64;
  layout.height = 32;
  layout.data = Flat(64 * 32, 1);
  layout.palette.assign(256, 0);
  layout.palette[1] = 0xF8F8F8;
  folder.Put("gfx/p.gfx", MakeGfx(layout).data(), MakeGfx(layout).size());
  LoadPicture("gfx\\p.gfx");
  // Counts the pixels of one screen row that are not black, which after a clear is the number of
  // columns the blit wrote there.
  auto lit_columns = [&](int y) {
    const auto pixels = Read();
    int n = 0;
    for (int x = 0; x < ScreenWidth; ++x) n += Pixel(pixels, x, y) != 0;
    return n;
  };
  ClearScreen(0);
  // Starts beyond the right edge, so nothing may be drawn. The next blit starts at column 630 and
  // has room for 10 of its 50 columns.
  Blit(0, ScreenWidth + 1, 10, 0, 0, 50, 10);
  EXPECT_EQ(lit_columns(10), 0);
  Blit(0, ScreenWidth - 10, 10, 0, 0, 50, 10);
  EXPECT_EQ(lit_columns(10), 10);
  ClearScreen(0);
  // From row 477 three of the 30 rows fit, and the last screen row must still show all 20 columns.
  Blit(0, 5, ScreenHeight - 3, 0, 0, 20, 30);
  EXPECT_EQ(lit_columns(ScreenHeight - 1), 20);
  // A source rectangle past the picture reads only what the picture has.
  ClearScreen(0);
  // The source starts at column 50 of a picture 64 wide, so 14 of the 60 columns asked for exist.
  Blit(0, 100, 100, 50, 0, 60, 10);
  EXPECT_EQ(lit_columns(100), 14);
}

TEST_F(ImagesTest, PaletteAndColourTables) {
  UseGameFolder();
  LoadPicture("gfx\\text.gfx");  // sets Palette from the file
  SetupPalette();
  for (int i : {0, 11, 70, 128, 255}) {
    EXPECT_EQ(MasterPalette[i].Four, 4);
    EXPECT_EQ(Palette[i].R, MasterPalette[i].R);
    // Level 128 leaves a colour unchanged, since each channel is multiplied by the level and
    // shifted right by 7.
    const uint32_t c = ShadeTable[128][i];
    EXPECT_EQ(c, uint32_t(Palette[i].R) << 16 | uint32_t(Palette[i].G) << 8 | Palette[i].B) << i;
    EXPECT_EQ(ShadeTable[64][i] >> 16, uint32_t(Palette[i].R) * 64 >> 7);
    // Levels above 128 can pass 255 and must be capped: a red of 200 at level 255 gives 51000 >> 7
    // = 398, which would spill out of its byte. At level 64 the same red is 100.
    EXPECT_EQ(ShadeTable[255][i] >> 16, std::min<uint32_t>(uint32_t(Palette[i].R) * 255 >> 7, 255));
    // Bright colours are capped too: 100 becomes 150, but 200 becomes 255 and not 300.
    EXPECT_FLOAT_EQ(BrightColours[i].R, std::min(1.5f * Palette[i].R, 255.0f));
    EXPECT_FLOAT_EQ(NormalColours[i].G, Palette[i].G);
    EXPECT_FLOAT_EQ(DarkColours[i].B, 0.5f * Palette[i].B);
  }
}
