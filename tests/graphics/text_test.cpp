// Text on the screen and in the score page, with the shipped font.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"

namespace {

using accel_test::ExpectGolden;
using draw_recorder::Quad;
using draw_recorder::Recorder;
using overlay_test::OverlayTest;

// Adds up the table widths byte by byte. The loop variable is unsigned so that a byte above 127
// indexes CharMap from its start and not with a negative number. It has no rule for a space, a tab
// or a zero byte, so the cases below add those advances by hand.
int Width(std::string_view text) {
  int w = 0;
  for (unsigned char c : text) w += Glyphs[CharMap[c]].Width;
  return w;
}

// A short grey tick above and below the point text is aligned to.
void Anchor(float x, float y) {
  DrawColourLine({x, y}, {x, y + 2}, 8);
  DrawColourLine({x, y + 12}, {x, y + 14}, 8);
}

TEST_F(OverlayTest, TextInEveryStyleAlignmentAndFont) {
  Anchor(4, 0);
  DrawText(4, 0, "Left, strip 0", TextStyle(0, taLeft));
  Anchor(316, 14);
  DrawText(316, 14, "Right, strip 1", TextStyle(1, taRight));
  Anchor(160, 28);
  DrawText(160, 28, "Centred, strip 2", TextStyle(2, taCentre));
  Anchor(200, 42);
  DrawText(200, 42, "Tab\tafter", TextStyle(0, taRight));
  // The literal is split after \xA3 because a hex escape takes every hex digit that follows it:
  // joined up, the 9 of "9,800" would become part of the escape.
  DrawText(4, 56,
           "\xA9 Grassvane $12,500 = \xA3"
           "9,800 @ 45:00 & more?",
           0);
  DrawText(4, 70, "(jiggly quays) 0123456789 +-=:.,!", TextStyle(1, taLeft));
  // The small font is dark: the game sets it on light heading bars.
  DrawPanel(0, 84, 320, 30, 255);
  DrawSmallText(4, 86, "SMALL FONT 0123456789 +-=:.,@", 0);
  DrawSmallText(4, 94, "lower case shows as capitals?", 0);
  Anchor(316, 100);
  DrawSmallText(316, 102, "RIGHT", taRight);
  Anchor(160, 100);
  DrawSmallText(160, 102, "CENTRE", taCentre);
  // The crop of 116 rows reaches past the lowest marks drawn, the ticks that begin at y 112 and
  // end at 114.
  ExpectGolden("text/styles", Crop(0, 0, 320, 116), 320, 116);
}

TEST_F(OverlayTest, GlyphsAdvanceAlignAndStopAtAZeroByte) {
  // The widths come from the loaded font, so the expected edges below follow the glyph table and
  // are not tied to fixed pixel numbers.
  const int wa = Glyphs[CharMap['A']].Width, wb = Glyphs[CharMap['B']].Width;
  // A text of odd width, for the centring rule.
  std::string odd;
  // Takes the first candidate of odd width. An even width would not show which way the half is
  // rounded: a width of 7 must start at 100 - 3 = 97, not at 96.
  for (const char* candidate : {"I", "A", "M", "II", "AB", "Ml"})
    if (Width(candidate) % 2 == 1) {
      odd = candidate;
      break;
    }
  // Without an odd width the centring case would test nothing, so the test stops here if the font
  // offers none.
  ASSERT_FALSE(odd.empty());
  const int w_odd = Width(odd);
  std::vector<int> odd_xs;
  // The step adds the width of glyph i to x before i moves on, since the comma operator works from
  // left to right. Swapped, each glyph would be placed by the width of its successor.
  for (int i = 0, x = 100 - w_odd / 2; i < static_cast<int>(odd.size()); x += Width(odd.substr(i, 1)), ++i)
    odd_xs.push_back(x);
  // For alignment a tab counts as 4, though the glyph after it is drawn at x + 74. With three
  // glyphs of width 6 the sum is 22, so right-aligned text starts at 78 while C stays at 174.
  const int w_tab = wa + wb + 4 + Glyphs[CharMap['C']].Width;
  struct Case {
    const char* what;
    // A string_view can hold a zero byte. The case with "AB\0C" gives the length 4 itself, so all
    // four bytes reach DrawText and the stop after B is its own doing.
    std::string_view text;
    uint8_t style;
    std::vector<int> xs;  // left edges of the glyphs drawn
  } cases[] = {
      {"a space advances 4 and draws nothing", "A B", taLeft, {100, 100 + wa + 4}},
      {"right-aligned ends at x", "AB", taRight, {100 - wa - wb, 100 - wb}},
      {"centred odd width starts W div 2 left of x", odd, taCentre, odd_xs},
      {"tab, left", "AB\tC", taLeft, {100, 100 + wa, 174}},
      {"tab, right-aligned: still x + 74", "AB\tC", taRight, {100 - w_tab, 100 - w_tab + wa, 174}},
      {"tab, centred: still x + 74", "AB\tC", taCentre, {100 - w_tab / 2, 100 - w_tab / 2 + wa, 174}},
      {"a zero byte ends the text", std::string_view("AB\0C", 4), taLeft, {100, 100 + wa}},
      {"alignment 5 counts as left", "A", 5, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    DrawText(100, 50, c.text, c.style);
    const std::vector<Quad> quads = rec.Quads(rmKeyedShaded);
    // The count must match before the loop indexes c.xs. It also shows that spaces, tabs and
    // whatever follows a zero byte leave no quad.
    ASSERT_EQ(quads.size(), c.xs.size());
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].x0, static_cast<float>(c.xs[i])) << i;
      EXPECT_EQ(quads[i].y0, 52.0f) << "two pixels below y";
      EXPECT_EQ(quads[i].Height(), FontBandHeight);
    }
  }
}

TEST_F(OverlayTest, SmallFontWrapsLowerCaseThroughTheTexture) {
  // Each character takes 4 columns in the page and on the screen: "Z" is 25 places after "A" and
  // starts at 100, "0" follows at 104. The wrapped cases are 512 = 2 * 256 + 0 and 616 = 2 * 256 +
  // 104, the columns of "A" and "0". Right-aligned "A B" starts at 100 - 3 * 4 = 88, and B lands
  // two places on, at 96.
  struct Case {
    const char* what;
    const char* text;
    uint8_t style;
    std::vector<int> xs;   // left edge of each glyph drawn
    std::vector<float> s;  // its source column, as handed to the accelerator
  } cases[] = {
      {"capitals at 4g", "AZ0", taLeft, {100, 104, 108}, {0, 100, 104}},
      // Beyond the page: the texture's wrap-around shows "A" and "0".
      {"lower case and ? run past column 256", "a?", taLeft, {100, 104}, {512, 616}},
      {"a space advances 4, right-aligned by 4 a character", "A B", taRight, {88, 96}, {0, 4}},
      {"centred by 2 a character", "AB", taCentre, {96, 100}, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder rec;
    DrawSmallText(100, 50, c.text, c.style);
    const std::vector<Quad> quads = rec.Quads(rmKeyedShaded);
    ASSERT_EQ(quads.size(), c.s.size());
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_EQ(quads[i].x0, static_cast<float>(c.xs[i])) << i;
      EXPECT_EQ(quads[i].y0, 51.0f) << "one pixel below y";
      EXPECT_EQ(quads[i].s0, c.s[i]) << i;
      EXPECT_EQ(quads[i].t0, static_cast<float>(PageSize - SmallFontTop)) << "pages are stored bottom-up";
      EXPECT_EQ(quads[i].Width(), 4);
      EXPECT_EQ(quads[i].Height(), 5);
    }
  }
  // What the wrap shows: "a?" looks exactly like "A0".
  ClearScreen(0);
  DrawSmallText(10, 10, "a?", 0);
  // The crop starts at row 11 because the small glyphs sit one pixel below y; 8 by 5 pixels hold
  // two of them.
  const auto wrapped = Crop(10, 11, 8, 5);
  // The screen is cleared again so that the second picture can't pass on pixels left by the first.
  ClearScreen(0);
  DrawSmallText(10, 10, "A0", 0);
  EXPECT_EQ(wrapped, Crop(10, 11, 8, 5));
}

TEST_F(OverlayTest, PanelTextIsPlacedFromThePanelOrigin) {
  // The panel origin is added to the text position before the font's own drop: 24 + 20 + 2 = 46
  // for the large font and 24 + 40 + 1 = 65 for the small one.
  PanelX = 400;
  PanelY = 24;
  Recorder rec;
  DrawPanelText(10, 20, "A", taLeft);
  DrawPanelSmallText(10, 40, "A", taLeft);
  const std::vector<Quad> quads = rec.Quads(rmKeyedShaded);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].x0, 410.0f);
  EXPECT_EQ(quads[0].y0, 46.0f);
  EXPECT_EQ(quads[1].x0, 410.0f);
  EXPECT_EQ(quads[1].y0, 65.0f);
}

// Text written into the score page: the glyph texels of the chosen strip,
// black included, at the aligned position, and the width returned.
TEST_F(OverlayTest, WriteTextToPageCopiesGlyphTexels) {
  uint8_t* score = PictureSlots[ScorePageSlot].Page;
  const uint8_t* font = PictureSlots[FontPageSlot].Page;
  // Pages are stored with the bottom row first, so the texel at (0, 0) is at index 255 * 256 =
  // 65280.
  auto at = [](const uint8_t* page, int x, int y) { return page[(255 - y) * 256 + x]; };
  // The fill of 7 marks texels that were not written, which tells them apart from black ones
  // copied out of a glyph.
  std::memset(score, 7, PageBytes);
  const int wa = Glyphs[CharMap['A']].Width, wb = Glyphs[CharMap['b']].Width;
  EXPECT_EQ(WriteTextToPage(160, 20, "A b", TextStyle(1, taRight)), wa + 4 + wb);
  const int left = 160 - (wa + 4 + wb);
  for (int row = 0; row < 10; ++row) {
    // Each glyph is compared over ten rows. The source rows for "b" start ten below those for "A",
    // at 138 + 20 against 128 + 20, because the two glyphs lie in different bands of the strip.
    for (int col = 0; col < wa; ++col)
      EXPECT_EQ(at(score, left + col, 20 + row), at(font, Glyphs[0].X + col, 128 + 20 + row))
          << col << "," << row;
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(at(score, left + wa + col, 20 + row), 7) << "the space writes nothing";
    for (int col = 0; col < wb; ++col)
      EXPECT_EQ(at(score, left + wa + 4 + col, 20 + row), at(font, Glyphs[129].X + col, 138 + 20 + row));
  }
  // The texels just left of the text, just above it and just below its ten rows must still hold
  // the fill.
  EXPECT_EQ(at(score, left - 1, 20), 7);
  EXPECT_EQ(at(score, left, 19), 7);
  EXPECT_EQ(at(score, left, 30), 7);
}

// A text fitted into a width: the longest start that fits, cut at a whole
// character, without the blanks the cut would leave at its end. Widths here:
// 4 for every character, "W" 6 and "i" 2.
TEST(FitText, CutsAtAWholeCharacterAndDropsTheBlanksItEndsIn) {
  BuildFont(-1);
  Glyphs[CharMap['W']].Width = 6;
  // With these widths "Wide" measures 6 + 2 + 4 + 4 = 16, so a width of 15 loses the last glyph
  // and leaves "Wid", 12 wide.
  Glyphs[CharMap['i']].Width = 2;
  using namespace std::string_view_literals;
  // In "ab cd" a width of 12 holds "ab" and the blank, which is then dropped. In "iiii" three
  // glyphs take 6 of the 7, and a fourth would need 8.
  struct Case {
    std::string_view text;
    int32_t width;
    std::string_view fitted;
  } cases[] = {
      {"Wide", 100, "Wide"},
      {"Wide", 16, "Wide"},  // exactly its width
      {"Wide", 15, "Wid"},
      {"Wide", 6, "W"},
      {"Wide", 5, ""},  // not even the first glyph
      {"Wide", 0, ""},
      {"Wide", -7, ""},
      {"", 10, ""},
      {"iiii", 7, "iii"},
      {"ab cd", 12, "ab"},  // the cut lands after a blank
      {"ab cd", 16, "ab c"},
      {"ab   ", 100, "ab"},  // trailing blanks go anyway
      {"   ", 100, ""},
      {" ab", 8, " a"},  // leading blanks stay
      {"ab\0cd"sv, 100, "ab"},
      {"\x01\x01", 8, "\x01\x01"},  // no glyph: 4, like a blank
  };
  for (const Case& c : cases) {
    const std::string_view fitted = FitText(c.text, c.width);
    EXPECT_EQ(fitted, c.fitted) << "\"" << c.text << "\" in " << c.width;
    // The result must be a view into the caller's bytes. This holds for an empty result too, which
    // still points at the start of the text.
    EXPECT_EQ(fitted.data(), c.text.data()) << "a start of the text itself";
    // The bound is raised to 0 because an empty result measures 0, which would exceed a negative
    // width such as -7.
    EXPECT_LE(TextWidth(fitted), std::max(c.width, 0));
  }
  // The glyph table is shared by the whole program, so the widths changed above must not stay
  // behind.
  ResetFont();
}

TEST(CopyPageRect, CutsBothRectanglesToTheirPages) {
  // Two pages with a guard band each side: nothing may land outside.
  constexpr size_t guard = 4096;
  std::vector<uint8_t> source(PageBytes), destination(PageBytes + 2 * guard, 0xEE);
  // Adding i / 256 makes neighbouring rows differ. With i * 7 alone every row would be the same,
  // as 256 * 7 is a multiple of 256, and a copy from the wrong row would go unnoticed.
  for (size_t i = 0; i < PageBytes; ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 256);
  const auto src_at = [&](int x, int y) { return source[(255 - y) * 256 + x]; };
  uint8_t* page = destination.data() + guard;
  const auto dst_at = [&](int x, int y) { return page[(255 - y) * 256 + x]; };
  ResetImageState();
  PictureSlots[3] = {256, 256, nullptr, page, 0, false};
  PictureSlots[4] = {256, 256, nullptr, source.data(), 0, false};
  PictureSlots[5] = {200, 200, nullptr, source.data(), 0, false};  // not a page
  // A cut on one side moves the start on both pages. From destination (-5, -3), 5 columns and 7
  // rows remain and their source starts at (105, 103); from source (-8, -2), 2 by 8 remain and
  // land at (58, 52).
  struct Case {
    const char* what;
    int x, y, sx, sy, w, h;
    int copied;  // texels expected to change hands
  } cases[] = {
      {"inside", 10, 20, 30, 40, 16, 8, 16 * 8},
      {"off the destination's right and bottom", 250, 252, 0, 0, 20, 20, 6 * 4},
      {"off the destination's left and top", -5, -3, 100, 100, 10, 10, 5 * 7},
      {"off the source's right and bottom", 0, 0, 240, 250, 40, 40, 16 * 6},
      {"off the source's left and top", 50, 50, -8, -2, 10, 10, 2 * 8},
      {"far off", 1 << 30, -(1 << 30), 0, 0, 1 << 30, 1 << 30, 0},
      {"nothing", 10, 10, 10, 10, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill(destination.begin(), destination.end(), 0xEE);
    CopyPageRect(3, c.x, c.y, 4, c.sx, c.sy, c.w, c.h);
    int changed = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // The sums are done in 64 bits because the far-off case adds 1 << 30 to 1 << 30, which
        // does not fit an int.
        const int64_t fx = int64_t{x} - c.x + c.sx, fy = int64_t{y} - c.y + c.sy;
        const bool inside = x >= c.x && y >= c.y && int64_t{x} < int64_t{c.x} + c.w &&
                            int64_t{y} < int64_t{c.y} + c.h && fx >= 0 && fy >= 0 && fx < 256 && fy < 256;
        if (inside) {
          ++changed;
          ASSERT_EQ(dst_at(x, y), src_at(static_cast<int>(fx), static_cast<int>(fy))) << x << "," << y;
        } else {
          ASSERT_EQ(dst_at(x, y), 0xEE) << x << "," << y;
        }
      }
    // The count from the loop is checked against the number worked out by hand, so a mistake in
    // the rule above would show as well.
    EXPECT_EQ(changed, c.copied);
    for (size_t i = 0; i < guard; ++i) ASSERT_EQ(destination[i], 0xEE) << "before the page";
    for (size_t i = guard + PageBytes; i < destination.size(); ++i)
      ASSERT_EQ(destination[i], 0xEE) << "after";
  }
  std::fill(destination.begin(), destination.end(), 0xEE);
  // Slot 5 has a page pointer but a size of 200 by 200, and slot 6 has not been filled since the
  // reset.
  CopyPageRect(3, 0, 0, 5, 0, 0, 10, 10);
  CopyPageRect(3, 0, 0, 6, 0, 0, 10, 10);
  EXPECT_EQ(dst_at(0, 0), 0xEE) << "a slot without a 256 x 256 page copies nothing";
  // The slots point into vectors local to this test, so they are reset before that memory is
  // freed.
  ResetImageState();
}

TEST(CopyPageRect, OverlappingRectanglesOfOnePageCopyAsIfThroughAFreshCopy) {
  std::vector<uint8_t> page(PageBytes);
  for (size_t i = 0; i < PageBytes; ++i) page[i] = static_cast<uint8_t>(i * 13 + i / 256);
  const std::vector<uint8_t> before = page;
  const auto at = [](const std::vector<uint8_t>& p, int x, int y) { return p[(255 - y) * 256 + x]; };
  ResetImageState();
  PictureSlots[3] = {256, 256, nullptr, page.data(), 0, false};
  // Moving up and moving down need opposite row orders if a copy works in place, so a fixed order
  // would overwrite rows not yet read in one of the two. The shift of 2 columns makes the
  // rectangles overlap sideways too.
  for (int dy : {-3, 3}) {
    // The assignment reuses the buffer, as both vectors have the same size, so the pointer in slot
    // 3 stays good.
    page = before;
    CopyPageRect(3, 22, 40 + dy, 3, 20, 40, 30, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) ASSERT_EQ(at(page, 22 + x, 40 + dy + y), at(before, 20 + x, 40 + y));
  }
  ResetImageState();
}

}  // namespace
