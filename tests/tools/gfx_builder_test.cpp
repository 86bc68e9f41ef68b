// The data builder's pictures: the RLE8 writer against the game's decoder,
// the check values the game holds, the page layouts the game's code reads,
// and byte-identical output from run to run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "graphics/Checksums.h"
#include "graphics/Images.h"
#include "tests/shell/TempFolder.h"
#include "tools/makedata/gfx_bitmap.h"
#include "tools/makedata/gfx_files.h"
#include "tools/makedata/gfx_glyphs.h"
#include "tools/makedata/gfx_palette.h"

namespace fs = std::filesystem;
using makedata::Image8;

namespace {

// The rows as a file stores them: bottom-up.
std::vector<uint8_t> StoredRows(const Image8& image) {
  std::vector<uint8_t> out;
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
  return out;
}

// Takes the width from the first row, so there must be at least one row and none may be longer
// than the first.
Image8 FromRows(const std::vector<std::vector<uint8_t>>& rows) {
  Image8 image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) image.At(int(x), int(y)) = rows[y][x];
  return image;
}

// Drawing every picture takes a moment: once per test program.
const std::vector<makedata::GfxFile>& Files() {
  // Built on the first call and kept until the program ends, so the tests can hold references into
  // it. They all share the one list and must not change it.
  static const std::vector<makedata::GfxFile> files = makedata::BuildGraphicsFiles();
  return files;
}

}  // namespace

TEST(GfxBuilderRle, EncoderOutputDecodesBackExactly) {
  // A run count fits one byte, so 600 equal pixels need at least three runs, such as 255 + 255 +
  // 90.
  std::vector<uint8_t> long_run(600, 9), noise;
  // Neighbours differ by 37 or 38 modulo 256, so no two in a row are equal and there is no run to
  // pack.
  for (int i = 0; i < 600; ++i) noise.push_back(static_cast<uint8_t>((i * 37 + i / 3) & 0xFF));
  const std::vector<std::vector<std::vector<uint8_t>>> cases = {
      {{5}},                              // one pixel
      {{1, 2}},                           // tail too short for a literal
      {{1, 2, 3}},                        // odd literal: padded
      {{1, 2, 3, 4}},                     // even literal
      {{7, 7, 1, 2, 3, 3, 3, 3, 4, 5}},   // runs and literals mixed
      {{0, 0, 0}, {0, 1, 0}, {2, 2, 2}},  // several rows, end-of-line codes
      {long_run},                         // runs longer than 255
      {noise},                            // literals longer than 255
  };
  for (const auto& rows : cases) {
    const Image8 image = FromRows(rows);
    const auto expected = StoredRows(image);
    auto buffer = makedata::EncodeRle8(image);
    ASSERT_EQ(buffer.size() % 2, 0u) << "every code pair on an even offset";
    const size_t size = buffer.size();
    // The decoder works in place: the codes lie at the front and the pixels replace them. The
    // buffer must therefore hold the longer of the two, while the code length is kept apart in
    // size.
    buffer.resize(std::max(size, expected.size()));
    ASSERT_TRUE(DecodeRle8(buffer.data(), size, image.width, expected.size()));
    // Codes can be longer than the pixels, as with the single pixel, so the leftover tail is cut
    // before comparing.
    buffer.resize(expected.size());
    EXPECT_EQ(buffer, expected) << "width " << image.width << ", rows " << image.height;
  }
}

TEST(GfxBuilderRle, ChoosesTheSmallerForm) {
  Image8 flat(64, 64, 3);
  const auto file = makedata::WriteGfx(flat, makedata::GfxCompression::kSmaller);
  // Byte 30 is the compression field of a BMP header: 1 means RLE8 and 0 means raw pixels.
  EXPECT_EQ(file[30], 1) << "a flat picture packs";
  EXPECT_LT(file.size(), GfxHeaderBytes + 64 * 64);
  Image8 noise(64, 64);
  // 251 is prime and 131 is not a multiple of it, so neighbouring pixels always differ. With no
  // runs, the packed form would only add count bytes to the same pixels.
  for (size_t i = 0; i < noise.pixels.size(); ++i) noise.pixels[i] = static_cast<uint8_t>(i * 131 % 251);
  const auto raw = makedata::WriteGfx(noise, makedata::GfxCompression::kSmaller);
  EXPECT_EQ(raw[30], 0) << "noise stays raw";
  EXPECT_EQ(raw.size(), GfxHeaderBytes + 64 * 64);
}

// The values start-up compares: they must follow the art. On a mismatch,
// the message gives the value to put in graphics/Checksums.h.
TEST(GfxBuilderFiles, CheckValuesMatchTheProgramsConstants) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (auto& f : Files()) files[f.name] = f.bytes;
  // The sum covers the bytes as stored after the header, so a change of packing alters it just as
  // a change of art does.
  auto check = [&](const std::string& name) {
    const auto& bytes = files.at(name);
    // Reads the image size, little-endian, from the BMP header. The top byte is widened first,
    // because shifting a value of 128 or more by 24 would overflow an int.
    uint32_t size = bytes[34] | bytes[35] << 8 | bytes[36] << 16 | uint32_t(bytes[37]) << 24;
    // BMP allows a size of zero for uncompressed pictures; such a file is taken as a full 256 by
    // 256 page.
    if (size == 0) size = 256 * 256;
    return GfxChecksum(bytes.data() + GfxHeaderBytes, size);
  };
  EXPECT_EQ(check("gfx/text.gfx"), CheckText);
  // The grass file is checked against two constants, here and as a page below, so both must hold
  // the same value and change together.
  EXPECT_EQ(check("gfx/gr03d.gfx"), CheckGrassPicture);
  EXPECT_EQ(check("gfx/logo.gfx"), CheckLogo);
  EXPECT_EQ(check("gfx/gr03d.gfx"), CheckGrassPage);
  EXPECT_EQ(check("gfx/crwd.gfx"), CheckCrowd);
  EXPECT_EQ(check("gfx/qvads.gfx"), CheckAdverts);
  EXPECT_EQ(check("gfx/tile.gfx"), CheckTile);
  EXPECT_EQ(check("gfx/stuff.gfx"), CheckStuff);
}

TEST(GfxBuilderFiles, PicturesFitTheArenaBesideTheModels) {
  size_t pages = 0, pictures = 0;
  for (auto& f : Files()) {
    // Reads only the low 16 bits of width and height, which is enough for sizes up to 65535.
    const uint32_t w = f.bytes[18] | f.bytes[19] << 8, h = f.bytes[22] | f.bytes[23] << 8;
    // These three are counted at two bytes a pixel. The grass is counted again below as a page,
    // since it is held in both forms.
    if (f.name == "gfx/text.gfx" || f.name == "gfx/logo.gfx" || f.name == "gfx/gr03d.gfx")
      pictures += 2 * w * h;
    // Any picture not named here must be a 256 by 256 page, so a new file of another size has to
    // be added to this list.
    if (f.name != "gfx/text.gfx" && f.name != "gfx/logo.gfx" && f.name != "gfx/loading.gfx" &&
        f.name != "gfx/title.gfx") {
      EXPECT_EQ(w, 256u) << f.name;
      EXPECT_EQ(h, 256u) << f.name;
      pages += w * h;
    }
  }
  // Six pages and three small pictures leave most of the arena to the models.
  EXPECT_EQ(pages, 6u * 65536u);
  // Half the arena is 655360 bytes and the pages take 393216, which leaves 262144. The grass
  // picture uses 131072 of that, so text and logo together must stay under 65536 pixels.
  EXPECT_LT(pages + pictures, 1310720u / 2);
}

TEST(GfxBuilderPalette, FixedRolesAndDistinctKitColours) {
  const auto& p = makedata::pal::GamePalette();
  auto rgb = [&](int i) { return std::tuple(p[i].r, p[i].g, p[i].b); };
  EXPECT_EQ(rgb(0), std::tuple(0, 0, 0));
  EXPECT_EQ(rgb(255), std::tuple(255, 255, 255));
  // Only index 0 is black: nothing else turns transparent in keyed pages.
  for (int i = 1; i < 256; ++i) EXPECT_NE(rgb(i), rgb(0)) << i;
  for (int a = 0; a < makedata::pal::kKitCount; ++a)
    for (int b = a + 1; b < makedata::pal::kKitCount; ++b) {
      const int i = makedata::pal::kKitFirst + a, j = makedata::pal::kKitFirst + b;
      const int dr = p[i].r - p[j].r, dg = p[i].g - p[j].g, db = p[i].b - p[j].b;
      // A squared distance over 1000 means that two colours differing in a single channel must be
      // at least 32 apart there: 32 * 32 = 1024 passes, 31 * 31 = 961 does not.
      EXPECT_GT(dr * dr + dg * dg + db * db, 1000) << "kit colours " << i << " and " << j;
    }
}

TEST(GfxBuilderStuffPage, LayoutTheGameReads) {
  // The kit area must be left blank, with index 0 in every pixel.
  const Image8 page = makedata::MakeStuffPage();
  for (int y = 0; y < makedata::kKitAreaH; ++y)
    for (int x = 0; x < makedata::kKitAreaW; ++x) ASSERT_EQ(page.At(x, y), 0) << x << "," << y;
  // Every small glyph has ink in its own 4x5 cell, none in its spacing column.
  for (int g = 0; g < 45; ++g) {
    // Glyph g starts at x = 4 * g, with three columns for ink and the fourth for spacing, so the
    // last one, 44, ends at x = 179.
    int ink = 0;
    for (int y = 188; y < 193; ++y) {
      for (int x = 4 * g; x < 4 * g + 3; ++x) ink += page.At(x, y) != 0;
      EXPECT_EQ(page.At(4 * g + 3, y), 0) << "small glyph " << g;
    }
    EXPECT_GT(ink, 0) << "small glyph " << g;
  }
  // Counts the pixels that are not index 0 in a rectangle. The limits below are shares of the
  // area, so the art can change freely as long as each part stays well filled.
  auto inked = [&](int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) n += page.At(x, y) != 0;
    return n;
  };
  EXPECT_GT(inked(40, 0, 204, 70), 204 * 70 / 4) << "menu header";
  EXPECT_GT(inked(40, 70, 104, 15), 104 * 15 / 2) << "menu strip";
  EXPECT_GT(inked(224, 224, 32, 32), 32 * 32 / 2) << "replay sign";
  // Strips 1 and 2 are strip 0's shapes in their own colours.
  for (int y = 128; y < 148; ++y)
    for (int x = 0; x < 256; ++x) {
      // Tested both ways: the strip colour must appear where strip 0 has ink and nowhere else. The
      // strips are 20 rows high, so the third ends at row 187, just above the small glyphs.
      const bool ink = page.At(x, y) == 255;
      EXPECT_EQ(page.At(x, y + 20) == makedata::pal::kMenuHighlightText, ink);
      EXPECT_EQ(page.At(x, y + 40) == makedata::pal::kWarningText, ink);
    }
}

TEST(GfxBuilderGlyphs, HandDrawnGlyphsAreWellFormed) {
  for (const auto* set : {&makedata::CapitalGlyphs(), &makedata::LowerGlyphs()}) {
    for (const auto& g : *set) {
      ASSERT_FALSE(g.rows.empty());
      // No glyph may reach below the tenth row, counting from its own top offset.
      EXPECT_LE(g.top + static_cast<int>(g.rows.size()), 10) << g.code;
      const size_t width = g.rows[0].size();
      for (auto row : g.rows) EXPECT_EQ(row.size(), width) << g.code;
      // The font scan splits glyphs at blank columns: none inside a glyph.
      for (size_t x = 0; x < width; ++x) {
        bool ink = false;
        for (auto row : g.rows) ink = ink || row[x] == '#';
        EXPECT_TRUE(ink) << "glyph " << g.code << " column " << x;
      }
    }
  }
  EXPECT_EQ(makedata::CapitalGlyphs().size(), makedata::kCapitalsOrder.size());
  EXPECT_EQ(makedata::LowerGlyphs().size(), makedata::kLowerOrder.size());
  // A glyph is found by its place in the order string, so table and string must agree entry by
  // entry. The cast keeps codes above 127 positive where char is signed.
  for (size_t i = 0; i < makedata::kCapitalsOrder.size(); ++i)
    EXPECT_EQ(makedata::CapitalGlyphs()[i].code, static_cast<unsigned char>(makedata::kCapitalsOrder[i]));
  for (size_t i = 0; i < makedata::kLowerOrder.size(); ++i)
    EXPECT_EQ(makedata::LowerGlyphs()[i].code, static_cast<unsigned char>(makedata::kLowerOrder[i]));
}

TEST(GfxBuilderRun, OutputIsByteIdenticalAcrossRuns) {
  TempFolder first("makedata_a"), second("makedata_b");
  for (const auto* folder : {&first, &second}) {
    // The quotes let the folder path contain spaces, and the builder's normal output is dropped.
    const std::string command = std::string(GV_MAKEDATA) + " '" + folder->path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  size_t compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(first.path())) {
    if (!entry.is_regular_file()) continue;
    const auto relative = fs::relative(entry.path(), first.path()).string();
    EXPECT_EQ(first.Get(relative), second.Get(relative)) << relative;
    ++compared;
  }
  // Guards against a pass with nothing compared, should the builder write to another place.
  EXPECT_GE(compared, 10u);
  // Ties the program's output to the pictures built in this process, so what the other tests find
  // in them holds for the written files too.
  for (const auto& f : Files()) EXPECT_EQ(first.Get(f.name), f.bytes) << f.name << " as written";
}
