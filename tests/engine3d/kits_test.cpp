// Team kits: the clash test, the overlay colours, the painted patterns, the
// shirt faces and the colours of every person's faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <map>
#include <vector>

#include "base/Arena.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"
#include "graphics/Images.h"
#include "platform/Files.h"

namespace {

// The value lies outside the colours these tests assign, so a face or texel that still reads 0xEE
// was skipped by the code under test.
constexpr uint8_t Untouched = 0xEE;  // page bytes and face colours nothing wrote
constexpr int Figures = 22;          // two sides of keeper + ten
// Larger than BodyClassCount, which is 21 going by the face counts expected of the shipped figure,
// so each array has spare faces past the class table for the test of overlong figures.
constexpr int MaxTestFaces = 32;

void SetColour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) { Palette[index] = {r, g, b, 0}; }

// Twenty-two bare figures and one pattern page stand in for a match, so kits can be painted and
// dressed without loading data. Position k in a figure reaches its class byte in two steps,
// through FaceOrder and then BodyClass; both the code under test and the checks depend on that
// order.
class KitsTest : public ::testing::Test {
 protected:
  // The picture slot holds a bare pointer into this vector, so tests may refill it but must not
  // resize it.
  std::vector<uint8_t> page = std::vector<uint8_t>(PageBytes, Untouched);
  Face faces[Figures][MaxTestFaces];
  Model figures[Figures];
  // Same figures as in side, but without the keeper at index 0: outfield[t][i - 1] is side[t][i].
  // SetUpKits takes this array and DressTeam takes side.
  Model* outfield[2][OutfieldFigures];
  Model* side[2][11];

  // The face order steps by 8 modulo 21, giving 0, 8, 16, 3, 11 and so on. As 8 and 21 share no
  // factor, each class turns up exactly once, and code that used k directly as a class index would
  // colour the wrong faces.
  void SetUp() override {
    BuildTrigTables();  // ByteFill
    PictureSlots[KitPageSlot] = {PageSize, PageSize, nullptr, page.data(), 0, false};
    // Faces in a drawing order unlike their load order, as a real figure's are.
    for (int k = 0; k < BodyClassCount; ++k)
      FaceOrder[k].Index = static_cast<uint8_t>(8 * k % BodyClassCount);
    for (int f = 0; f < Figures; ++f) {
      for (Face& face : faces[f]) {
        face = Face{};
        face.Colour = Untouched;
        face.FaceType = 1;
      }
      figures[f] = Model{};
      figures[f].Faces = faces[f];
      // Only the first 21 of the 32 faces count as the figure's own; the rest stay marked so that
      // writes beyond FaceCount show up.
      figures[f].FaceCount = BodyClassCount;
    }
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) {
        // Side 1 starts at figure 11, so its keeper is figures[11] and its last player
        // figures[21].
        side[t][i] = &figures[11 * t + i];
        if (i > 0) outfield[t][i - 1] = side[t][i];
      }
  }
  void TearDown() override {
    ResetImageState();
    ResetDisplayState();
    ResetFigures();
  }

  // The low four bits of the class byte are the colour role, and the higher bits tell apart faces
  // of one role: 1, 17, 33, 49 and 65 all have role 1. That is why the tests below mask with 15.
  static uint8_t ClassAt(int k) { return BodyClass[FaceOrder[k].Index]; }
  // Texel (x, y) of the pattern page as the image shows it: rows bottom-up.
  uint8_t Texel(int x, int y) const { return page[static_cast<size_t>(PageSize - 1 - y) * PageSize + x]; }
};

// Fills the first kit only; the second kit's fields stay zero until a test sets them. 60 and 61
// are fixed so that faces taking the second or fourth colour can be recognised.
TTeam Kit(uint8_t shirt, uint8_t pattern_colour, uint8_t pattern) {
  TTeam team{};
  team.Kit1Shirt = shirt;
  team.Kit1PatternColour = pattern_colour;
  team.Kit1Pattern = pattern;
  team.Kit1Second = 60;
  team.Kit1Fourth = 61;
  return team;
}

// ---- The clash test ----

TEST_F(KitsTest, KitColourPairsBlendTheShirtForStripesHoopsAndBand) {
  SetColour(50, 100, 50, 0);
  // 201 is picked to show truncation. Pattern 1 mixes 70 to 30, and 201 * 30 / 100 = 60.3 gives
  // 60; pattern 4 mixes 40 to 60, where 120.6 gives 120; pattern 6 mixes 20 to 80, where 160.8
  // gives 160. Rounding would yield 121 and 161 in the last two.
  SetColour(51, 0, 0, 201);
  struct Case {
    uint8_t pattern;
    TKitRgb p;
  } cases[] = {
      {0, {100, 50, 0}}, {1, {70, 35, 60}},  {2, {100, 50, 0}}, {3, {100, 50, 0}},   {4, {40, 20, 120}},
      {5, {100, 50, 0}}, {6, {20, 10, 160}}, {7, {100, 50, 0}}, {255, {100, 50, 0}},  // damaged: plain
  };
  for (const Case& c : cases) {
    const TKitPair pair = KitColourPair(50, 51, c.pattern);
    EXPECT_EQ(pair.P.R, c.p.R) << int(c.pattern);
    EXPECT_EQ(pair.P.G, c.p.G) << int(c.pattern);
    EXPECT_EQ(pair.P.B, c.p.B) << int(c.pattern);
    // Blending touches P alone; Q stays the plain pattern colour for each pattern.
    EXPECT_EQ(pair.Q.B, 201) << int(c.pattern);
  }
}

TEST_F(KitsTest, ClashScoreOfWorkedExamples) {
  // Stripes of (101, 0, 0) on (0, 0, 1): P = (7070 div 100, 0, 30 div 100) = (70, 0, 0).
  // Against the plain kit (73, 2, 0) / (1, 3, 3):
  //   P-P' sqrt 13 = 3.6 -> 4, div 1 = 4
  //   P-Q' sqrt 4779 = 69.1 -> 69, div 2 = 34
  //   Q-P' sqrt 5334 = 73.0 -> 73, div 2 = 36 (halving the sum of the two would give 71)
  //   Q-Q' sqrt 14 = 3.7 -> 4, div 3 = 1
  SetColour(1, 101, 0, 0);
  SetColour(2, 0, 0, 1);
  SetColour(3, 73, 2, 0);
  SetColour(4, 1, 3, 3);
  EXPECT_EQ(KitClashScore(KitColourPair(1, 2, 1), KitColourPair(3, 4, 0)), 4 + 34 + 36 + 1);
  // White on black against black on white: the distances are capped at 128.
  SetColour(40, 255, 255, 255);
  SetColour(41, 0, 0, 0);
  // White and black lie about 441 apart, so the cap applies: 128 for the two shirts and 128 div 3
  // = 42 for the two pattern colours. The cross terms compare white with white and black with
  // black, hence 0.
  EXPECT_EQ(KitClashScore(KitColourPair(40, 41, 0), KitColourPair(41, 40, 0)), 128 + 0 + 0 + 42);
  // Identical kits: only the cross terms count, nothing for one-colour kits.
  EXPECT_EQ(KitClashScore(KitColourPair(40, 41, 0), KitColourPair(40, 41, 0)), 0 + 64 + 64 + 0);
  EXPECT_EQ(KitClashScore(KitColourPair(40, 40, 0), KitColourPair(40, 40, 0)), 0);
}

// A larger score means kits further apart. Side 1 changes only if the check is on, its first kit
// scores below 240, and its second kit scores strictly more than the first.
TEST_F(KitsTest, SideOneChangesOnlyWhenItsSecondKitIsFurtherOff) {
  SetColour(42, 255, 0, 0);
  SetColour(43, 0, 0, 255);
  // Red against blue is capped at 128, and red against (215, 0, 40) is 56.6, rounded to 57. The
  // score is 128 + 57 div 2 + 128 div 2 + 57 div 3 = 128 + 28 + 64 + 19 = 239. With (214, 0, 41)
  // the distance becomes 58, its half 29, and the sum 240.
  SetColour(45, 215, 0, 40);  // blue on this scores 239 against red on red
  SetColour(46, 214, 0, 41);  // and this 240
  struct Kits {
    uint8_t shirt, pattern_colour, pattern;
  };
  struct Case {
    const char* what;
    bool check;
    Kits a, b1, b2;
    bool changes;
  } cases[] = {
      {"identical kits", true, {42, 43, 0}, {42, 43, 0}, {43, 42, 0}, true},
      {"identical, kit 2 as close", true, {42, 43, 0}, {42, 43, 0}, {42, 43, 0}, false},
      {"no check", false, {42, 43, 0}, {42, 43, 0}, {43, 42, 0}, false},
      {"score 239", true, {42, 42, 0}, {43, 45, 0}, {43, 43, 0}, true},
      {"score 240", true, {42, 42, 0}, {43, 46, 0}, {43, 43, 0}, false},
      {"kit 2 closer still", true, {42, 42, 0}, {43, 45, 0}, {42, 42, 0}, false},
      {"damaged pattern reads as plain", true, {42, 43, 0}, {42, 43, 255}, {43, 42, 0}, true},
      {"damaged pattern on kit 2", true, {42, 43, 0}, {42, 43, 0}, {42, 43, 7}, false},
  };
  // For the identical kits the first score is 0 + 64 + 64 + 0 = 128 and the swapped kit's is 128 +
  // 0 + 0 + 42 = 170, so side 1 changes. When kit 2 equals kit 1 both score 128, and a tie keeps
  // the first kit.
  for (const Case& c : cases) {
    TTeam side0 = Kit(c.a.shirt, c.a.pattern_colour, c.a.pattern);
    TTeam side1 = Kit(c.b1.shirt, c.b1.pattern_colour, c.b1.pattern);
    side1.Kit2Shirt = c.b2.shirt;
    side1.Kit2PatternColour = c.b2.pattern_colour;
    side1.Kit2Pattern = c.b2.pattern;
    // 62 and 63 differ from the 60 and 61 of the first kit, so an exchange that forgot the second
    // or fourth colour would fail the comparison below.
    side1.Kit2Second = 62;
    side1.Kit2Fourth = 63;
    TTeam expected = side1;
    if (c.changes) ExchangeKitPairs(expected);
    EXPECT_EQ(SetUpKits(c.check, side0, side1, outfield), c.changes) << c.what;
    // Comparing the whole structure catches both a field left out of the exchange and an unrelated
    // field changed by it.
    EXPECT_EQ(std::memcmp(&side1, &expected, sizeof side1), 0) << c.what;
    EXPECT_EQ(side0.Kit1Shirt, c.a.shirt) << c.what;
  }
}

// ---- Team colours ----

TEST_F(KitsTest, TeamColoursFallBackAlongSideOnesKitUntilFarEnough) {
  SetColour(10, 200, 0, 0);    // side 0
  SetColour(11, 200, 64, 0);   // squared distance 4096: too close
  SetColour(12, 200, 64, 64);  // 8192: just far enough
  SetColour(14, 200, 63, 64);  // 8065: too close
  SetColour(15, 210, 0, 0);
  SetColour(20, 0, 0, 200);
  SetColour(21, 0, 200, 0);
  SetColour(22, 0, 200, 200);
  SetColour(23, 100, 100, 100);
  SetColour(24, 255, 255, 255);
  // The columns stand in the order in which the candidates are tried. Entries that should be
  // passed over hold 11 or another near miss, so each row's result points to one particular step.
  // Distance is measured from side 0's red, and 8192 is the first squared distance accepted.
  struct Case {
    uint8_t shirt, pattern_colour, kit2_shirt, second, kit2_second, kit2_pattern_colour;
    uint8_t expected;
  } cases[] = {
      {20, 11, 11, 11, 11, 11, 20},  // far from the start
      {11, 21, 11, 11, 11, 11, 21},  // the pattern colour
      {0, 21, 11, 11, 11, 11, 21},   // shirt 0: the pattern colour stands in
      {0, 11, 22, 11, 11, 11, 22},   // ... and is too close itself
      {11, 15, 22, 11, 11, 11, 22},  // kit 2's shirt
      {11, 15, 14, 23, 11, 11, 23},  // the second colour
      {11, 15, 14, 11, 24, 11, 24},  // kit 2's second colour
      {11, 15, 14, 11, 11, 20, 20},  // kit 2's pattern colour
      {11, 15, 14, 11, 11, 15, 15},  // nothing far enough: the last one stands
      {12, 21, 11, 11, 11, 11, 12},  // 8192 is not too close
      {14, 21, 11, 11, 11, 11, 21},
  };
  for (const Case& c : cases) {
    TTeam side0 = Kit(10, 20, 0);
    TTeam side1 = Kit(c.shirt, c.pattern_colour, 0);
    side1.Kit2Shirt = c.kit2_shirt;
    side1.Kit1Second = c.second;
    side1.Kit2Second = c.kit2_second;
    side1.Kit2PatternColour = c.kit2_pattern_colour;
    // With the check off the kits cannot be exchanged first, so the candidates stay in the fields
    // where the row put them.
    SetUpKits(false, side0, side1, outfield);
    EXPECT_EQ(TeamColour[0], 0x0A0A0A0Au);
    // The palette index is repeated in all four bytes: 20 becomes 0x14141414.
    EXPECT_EQ(TeamColour[1], c.expected * 0x01010101u) << int(c.expected);
  }
}

TEST_F(KitsTest, OverlayColoursShowThePatternColourForShirtZero) {
  SetColour(10, 200, 0, 0);
  SetColour(23, 100, 100, 100);
  TTeam side0 = Kit(0, 10, 3);
  TTeam side1 = Kit(23, 10, 0);
  SetUpKits(false, side0, side1, outfield);
  EXPECT_EQ(TeamColour[0], 0x0A0A0A0Au);
  EXPECT_EQ(TeamColour[1], 0x17171717u);
  // Each component is divided by 8 and packed in five bits, red from bit 10: 25 shifted left by 10
  // is 0x6400. The 16-bit value is then repeated to fill 32 bits. Grey 100 gives 12 in each field,
  // which is 0x318C.
  EXPECT_EQ(RadarColour[0], 0x64006400u);  // 200 div 8 = 25 in the red bits
  EXPECT_EQ(RadarColour[1], 0x318C318Cu);  // 12 in each
}

// ---- Patterns ----

TEST_F(KitsTest, EachPatternPaintsItsTexelsBottomUpInItsSidesRows) {
  // Four different indices let a texel reveal both its colour role and the side that painted it.
  constexpr uint8_t S0 = 30, K0 = 31, S1 = 32, K1 = 33;
  enum Expect { kS, kK, kNone };
  struct Spot {
    int x, y;
    Expect is;
  };
  // The spots sit on either side of the edges inside each pattern. Stripes and hoops use the
  // pattern colour at 4 to 7 and 12 to 15 only, so texel 20 is shirt again, although strict
  // alternation by fours would make it the pattern colour. The checks of pattern 2 are 5 wide and
  // cover 25 by 25 texels.
  struct Case {
    uint8_t pattern;
    std::vector<Spot> texels;
  } cases[] = {
      {1,
       {{0, 0, kS},
        {3, 5, kS},
        {4, 0, kK},
        {7, 20, kK},
        {8, 10, kS},
        {12, 3, kK},
        {15, 3, kK},
        {16, 3, kS},
        {20, 20, kS},
        {21, 0, kNone},
        {0, 21, kNone}}},
      {2,
       {{0, 0, kS},
        {4, 4, kS},
        {5, 0, kK},
        {0, 5, kK},
        {9, 4, kK},
        {5, 5, kS},
        {24, 0, kS},
        {24, 24, kS},
        {20, 24, kS},
        {19, 24, kK},
        {25, 0, kNone},
        {0, 25, kNone}}},
      {3,
       {{0, 0, kS},
        {9, 9, kS},
        {10, 0, kK},
        {19, 9, kK},
        {20, 0, kNone},
        {11, 10, kS},
        {20, 20, kS},
        {10, 10, kK},
        {0, 10, kK},
        {10, 20, kK},
        {21, 10, kNone},
        {0, 21, kNone}}},
      {4,
       {{0, 0, kS},
        {0, 3, kS},
        {0, 4, kK},
        {20, 7, kK},
        {0, 8, kS},
        {0, 12, kK},
        {0, 15, kK},
        {0, 16, kS},
        {20, 20, kS},
        {21, 4, kNone}}},
      {5, {{0, 0, kS}, {9, 20, kS}, {10, 0, kK}, {20, 20, kK}, {21, 0, kNone}, {0, 21, kNone}}},
      {6, {{0, 0, kK}, {0, 6, kK}, {0, 7, kS}, {20, 12, kS}, {0, 13, kK}, {20, 20, kK}, {0, 21, kNone}}},
  };
  for (const Case& c : cases) {
    // Without this refill, texels left by the previous pattern would spoil the spots expected to
    // be unpainted.
    std::fill(page.begin(), page.end(), Untouched);
    TTeam side0 = Kit(S0, K0, c.pattern), side1 = Kit(S1, K1, c.pattern);
    // Both sides wear the same pattern in one call, so a side painting into the other's rows would
    // leave the wrong colours there.
    SetUpKits(false, side0, side1, outfield);
    for (int t = 0; t < 2; ++t)
      for (const Spot& texel : c.texels) {
        const uint8_t want = texel.is == kNone ? Untouched : texel.is == kS ? (t ? S1 : S0) : (t ? K1 : K0);
        EXPECT_EQ(Texel(texel.x, 32 * t + texel.y), want)
            << "pattern " << int(c.pattern) << " side " << t << " (" << texel.x << ", " << texel.y << ")";
      }
    // Image row 0 is the last row in memory; the first rows in memory are untouched.
    EXPECT_EQ(page[255 * PageSize], c.pattern == 6 ? K0 : S0) << int(c.pattern);
    EXPECT_EQ(page[0], Untouched);
    // Nothing between and after the two sides' rows.
    for (int y = 25; y < 32; ++y) EXPECT_EQ(Texel(0, y), Untouched) << y;
    // The tallest pattern has 25 rows, so side 1 ends at image row 32 + 24 = 56.
    for (int y = 57; y < PageSize; ++y) EXPECT_EQ(Texel(0, y), Untouched) << y;
  }
}

TEST_F(KitsTest, PageFillsAreClippedToThePage) {
  // Outside the page's own bytes lie guards that must stay as they are.
  std::vector<uint8_t> memory(PageBytes + 2 * PageSize, Untouched);
  // One full row of guard bytes lies before and after the page, enough to catch a fill that runs
  // one row too far at either end.
  uint8_t* inside = memory.data() + PageSize;
  PictureSlots[KitPageSlot].Page = inside;
  const auto texel = [inside](int x, int y) {
    return inside[static_cast<size_t>(PageSize - 1 - y) * PageSize + x];
  };
  FillPageRect(KitPageSlot, -3, 10, 5, 1, 1);  // left edge: columns 0, 1
  EXPECT_EQ(texel(0, 10), 1);
  EXPECT_EQ(texel(1, 10), 1);
  EXPECT_EQ(texel(2, 10), Untouched);
  // Rows are stored bottom-up, so the byte after texel (255, 10) is texel (0, 9). A fill that ran
  // over the right edge would land there, which is why that texel is checked.
  FillPageRect(KitPageSlot, 254, 10, 10, 1, 2);  // right edge: 254, 255, not the next row
  EXPECT_EQ(texel(254, 10), 2);
  EXPECT_EQ(texel(255, 10), 2);
  EXPECT_EQ(texel(0, 9), Untouched);
  FillPageRect(KitPageSlot, 0, -2, 1, 3, 3);  // top edge: image row 0 only
  EXPECT_EQ(texel(0, 0), 3);
  EXPECT_EQ(texel(0, 1), Untouched);
  FillPageRect(KitPageSlot, 100, 250, 1, 100, 4);  // bottom edge
  EXPECT_EQ(texel(100, 255), 4);
  FillPageRect(KitPageSlot, 0, 0, 0x7FFFFFFF, 0x7FFFFFFF, 5);  // sums past 32 bits
  EXPECT_EQ(texel(255, 255), 5);
  // Only the page itself is refilled. The guards keep whatever the fills above did to them, so the
  // loop over memory below judges those fills as well.
  std::fill(inside, inside + PageBytes, Untouched);
  // The cases include rectangles that just miss the page: columns -10 to -1 end right before
  // column 0, and row 256 is the first one past the bottom. Negative sizes must count as empty.
  const std::array<int32_t, 4> outside[] = {{300, 0, 5, 5}, {0, 256, 5, 5}, {-10, 0, 10, 5},
                                            {5, 5, -3, 3},  {5, 5, 3, -3},  {INT32_MIN, INT32_MIN, 1, 1}};
  for (const auto& [x, y, w, h] : outside) FillPageRect(KitPageSlot, x, y, w, h, 6);
  for (uint8_t b : memory) ASSERT_EQ(b, Untouched);
  // No page in the slot, or no such slot: nothing happens.
  FillPageRect(KitPageSlot + 1, 0, 0, 10, 10, 7);
  FillPageRect(-1, 0, 0, 10, 10, 7);
  FillPageRect(SlotLimit, 0, 0, 10, 10, 7);
  // A page of another height stores image row y at memory row height - 1 - y.
  uint8_t small[4 * 8] = {};
  // The slot is 8 wide and 4 high, so image row 0 is memory row 3. The fill covers columns 2 to 4,
  // bytes 26 to 28; byte 2 would change only if the rows were not flipped.
  PictureSlots[KitPageSlot] = {8, 4, nullptr, small, 0, false};
  FillPageRect(KitPageSlot, 2, 0, 3, 1, 9);
  EXPECT_EQ(small[3 * 8 + 2], 9);
  EXPECT_EQ(small[3 * 8 + 4], 9);
  EXPECT_EQ(small[3 * 8 + 5], 0);
  EXPECT_EQ(small[2], 0);
}

TEST_F(KitsTest, DamagedPatternsPaintNothingAndKeepShirtsPlain) {
  // Valid patterns run from 0 to 6, so 7 is the first value past the end and 255 the largest a
  // byte holds.
  for (uint8_t pattern : {7, 255})
    for (int damaged = 0; damaged < 2; ++damaged) {
      std::fill(page.begin(), page.end(), Untouched);
      // Type 5 is the textured face. Setting it beforehand proves that SetUpKits actively turns
      // the shirt faces flat for a damaged pattern and doesn't merely leave them alone.
      for (Model* figure : outfield[damaged])  // textured in the last match
        for (int k = 0; k < BodyClassCount; ++k) figure->Faces[k].FaceType = 5;
      TTeam good = Kit(30, 31, 1), bad = Kit(32, 33, pattern);
      if (damaged)
        SetUpKits(false, good, bad, outfield);
      else
        SetUpKits(false, bad, good, outfield);
      const std::string what = "pattern " + std::to_string(pattern) + " on side " + std::to_string(damaged);
      // The undamaged side must still be painted: its stripes start with shirt colour 30 at column
      // 0.
      EXPECT_EQ(Texel(0, 32 * (1 - damaged)), 30) << what;
      for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(Texel(x, 32 * damaged + y), Untouched) << what;
      Model& figure = *outfield[damaged][0];
      // Dressing has to read the damaged pattern as plain too, so role 1 takes shirt colour 32 and
      // role 2 pattern colour 33.
      DressOutfield(figure, bad, bad.Squad[1]);
      for (int k = 0; k < BodyClassCount; ++k) {
        const Face& face = figure.Faces[k];
        const uint8_t cls = ClassAt(k);
        if (cls == 1 || cls == 17 || cls == 65) {
          EXPECT_EQ(face.FaceType, 1) << what << " class " << int(cls);
        }
        if ((cls & 15) == 1) {
          EXPECT_EQ(face.Colour, 32) << what << " class " << int(cls);
        }
        if ((cls & 15) == 2) {
          EXPECT_EQ(face.Colour, 33) << what << " class " << int(cls);
        }
      }
    }
}

// ---- Shirt faces ----

TEST_F(KitsTest, PatternedShirtsTextureTheirFacesFromTheirSidesRows) {
  TTeam side0 = Kit(30, 31, 1), side1 = Kit(32, 33, 5);
  SetUpKits(false, side0, side1, outfield);
  for (int t = 0; t < 2; ++t) {
    const uint8_t y0 = static_cast<uint8_t>(32 * t);
    const uint8_t k_colour = t ? 33 : 31;
    // Corners are given relative to the side's first row, so side 1 uses rows 32 to 51 for the
    // chest. The shoulders use only the top seven rows. The back covers the same rectangle as the
    // chest but lists its corners the other way round.
    const uint16_t chest[4] = {PackUV(0, y0), PackUV(20, y0), PackUV(20, y0 + 19), PackUV(0, y0 + 19)};
    const uint16_t shoulders[4] = {PackUV(0, y0), PackUV(20, y0), PackUV(20, y0 + 6), PackUV(0, y0 + 6)};
    const uint16_t back[4] = {PackUV(0, y0), PackUV(0, y0 + 19), PackUV(20, y0 + 19), PackUV(20, y0)};
    for (Model* figure : outfield[t])
      for (int k = 0; k < BodyClassCount; ++k) {
        const Face& face = figure->Faces[k];
        const uint8_t cls = ClassAt(k);
        const uint16_t* uv = cls == 1 ? chest : cls == 65 ? shoulders : cls == 17 ? back : nullptr;
        if (uv) {
          EXPECT_EQ(face.FaceType, 5) << int(cls);
          EXPECT_EQ(face.Colour, KitPageSlot) << int(cls);
          for (int v = 0; v < 4; ++v) EXPECT_EQ(face.UV[v], uv[v]) << "side " << t << " class " << int(cls);
        } else {
          EXPECT_EQ(face.FaceType, 1) << int(cls);
          // SetUpKits gives classes 33 and 49 the pattern colour on both sides here, and the
          // remaining flat faces keep their mark. DressOutfield settles the final colours later;
          // for pattern 5 it puts class 33 back to the shirt colour.
          EXPECT_EQ(face.Colour, cls == 33 || cls == 49 ? k_colour : Untouched) << int(cls);
        }
      }
    // The keepers are not the kit's.
    EXPECT_EQ(side[t][0]->Faces[0].Colour, Untouched);
  }
}

TEST_F(KitsTest, APlainKitAfterAPatternedOneMakesTheShirtFacesFlatAgain) {
  TTeam side0 = Kit(30, 31, 6), side1 = Kit(32, 33, 2);
  // This first call textures the shirt faces, so the second one has something to undo.
  SetUpKits(false, side0, side1, outfield);
  side0.Kit1Pattern = 0;
  side1.Kit1Pattern = 0;
  std::fill(page.begin(), page.end(), Untouched);
  SetUpKits(false, side0, side1, outfield);
  // SetUpKits restores the face type, but the colour still has to come from dressing: until then a
  // formerly textured face may hold the page slot in its Colour field.
  DressTeam(side[0], side0);
  for (Model* figure : outfield[0])
    for (int k = 0; k < BodyClassCount; ++k) {
      EXPECT_EQ(figure->Faces[k].FaceType, 1) << int(ClassAt(k));
      if ((ClassAt(k) & 15) == 1) {
        EXPECT_EQ(figure->Faces[k].Colour, 30) << int(ClassAt(k));
      }
    }
  // A plain kit paints nothing, so each byte of the page must still carry the mark.
  EXPECT_EQ(std::count(page.begin(), page.end(), Untouched), static_cast<long>(PageBytes));
}

// ---- Dressing ----

TEST_F(KitsTest, OutfieldFacesTakeTheirColoursByClassAndPattern) {
  constexpr int Keep = -1;  // a textured face keeps its page
  // Colours: shirt 30, pattern colour 31, second 60, fourth 61, person 70 and 71.
  const std::map<int, int> common = {{3, 61}, {4, 60}, {5, 0}, {6, 70}, {7, 71}};
  // Patterns with equal results share a row. A class is looked up by its full byte in the row's
  // own map first, and falls back to the common map by its low four bits.
  struct Case {
    std::vector<uint8_t> patterns;
    std::map<int, int> shirt;  // class byte -> colour
  } cases[] = {
      {{0, 7, 255}, {{1, 30}, {17, 30}, {65, 30}, {33, 30}, {49, 30}, {2, 31}, {18, 31}}},
      {{2, 3, 5}, {{1, Keep}, {17, Keep}, {65, Keep}, {2, 30}, {33, 30}, {18, 31}, {49, 31}}},
      {{1, 4, 6}, {{1, Keep}, {17, Keep}, {65, Keep}, {2, 31}, {18, 31}, {33, 31}, {49, 31}}},
  };
  for (const Case& c : cases)
    for (uint8_t pattern : c.patterns) {
      TTeam team = Kit(30, 31, pattern);
      TPlayerEntry entry{};
      entry.Colour1 = 70;
      entry.Colour2 = 71;
      Model& figure = *outfield[0][3];
      // For a textured face Colour holds the page slot rather than a palette index. Presetting it
      // on each face makes Keep checkable: if dressing overwrote it, the texture reference would
      // be lost.
      for (int k = 0; k < BodyClassCount; ++k) figure.Faces[k].Colour = KitPageSlot;
      DressOutfield(figure, team, entry);
      for (int k = 0; k < BodyClassCount; ++k) {
        const uint8_t cls = ClassAt(k);
        const auto found = c.shirt.count(cls) ? c.shirt.find(cls) : common.find(cls & 15);
        const int want = found->second == Keep ? KitPageSlot : found->second;
        EXPECT_EQ(figure.Faces[k].Colour, want) << "pattern " << int(pattern) << " class " << int(cls);
      }
    }
}

TEST_F(KitsTest, KeepersWearColourThirteenOnBothSidesAndTheirOwnColours) {
  TTeam teams[2] = {Kit(30, 31, 1), Kit(32, 33, 0)};
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      // Each person gets a colour of his own: player 3 of side 1 has 100 + 11 + 3 = 114 and 164.
      // The two ranges, 100 to 121 and 150 to 171, don't overlap, so mixed-up players, sides or
      // roles all show.
      teams[t].Squad[i].Colour1 = static_cast<uint8_t>(100 + 11 * t + i);
      teams[t].Squad[i].Colour2 = static_cast<uint8_t>(150 + 11 * t + i);
    }
  SetUpKits(false, teams[0], teams[1], outfield);
  // Both sides are dressed before anything is checked, so dressing side 1 must leave side 0
  // intact.
  for (int t = 0; t < 2; ++t) DressTeam(side[t], teams[t]);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      for (int k = 0; k < BodyClassCount; ++k) {
        const Face& face = side[t][i]->Faces[k];
        const uint8_t role = ClassAt(k) & 15;
        if (i == 0 && (role == 1 || role == 2)) {
          EXPECT_EQ(face.Colour, KeeperShirtColour) << t;
        }
        // Side 0 wears stripes, yet its keeper's shirt must stay flat because he is not among the
        // figures given to SetUpKits.
        if (i == 0 && role == 1) {
          EXPECT_EQ(face.FaceType, 1) << t;
        }
        if (role == 3) {
          EXPECT_EQ(face.Colour, 61);
        }
        if (role == 6) {
          EXPECT_EQ(face.Colour, 100 + 11 * t + i) << t << " " << i;
        }
        if (role == 7) {
          EXPECT_EQ(face.Colour, 150 + 11 * t + i) << t << " " << i;
        }
      }
}

TEST_F(KitsTest, OfficialsWearBlackWithWhiteAndTheRefereesColours) {
  TPlayerEntry referee{};
  referee.Colour1 = 80;
  referee.Colour2 = 81;
  Model& figure = figures[0];
  DressOfficial(figure, referee);
  // Keyed by role, not by full class byte. Roles 1 to 3 and 5 are colour 0, role 4 is 255, and
  // only 6 and 7 come from the person's entry.
  const std::map<int, int> want = {{1, 0}, {2, 0}, {3, 0}, {4, 255}, {5, 0}, {6, 80}, {7, 81}};
  for (int k = 0; k < BodyClassCount; ++k)
    EXPECT_EQ(figure.Faces[k].Colour, want.at(ClassAt(k) & 15)) << int(ClassAt(k));
}

TEST_F(KitsTest, FacesOutsideTheClassTableAreLeftAlone) {
  TTeam side0 = Kit(30, 31, 4), side1 = Kit(32, 33, 0);
  TPlayerEntry referee{};
  Model& longer = *outfield[0][0];
  longer.FaceCount = MaxTestFaces;  // more faces than the player figure has
  Model& shorter = *outfield[0][1];
  shorter.FaceCount = 5;
  // Index 200 is past the 21 classes, so the face at position 2 has no class and must be skipped
  // without reading beyond the table.
  FaceOrder[2].Index = 200;  // not a face of the player figure
  // This entry names a valid class but sits at position 21. The loops must therefore also stop at
  // BodyClassCount positions, not just test the index they find.
  FaceOrder[BodyClassCount].Index = 3;
  SetUpKits(false, side0, side1, outfield);
  DressOutfield(longer, side0, side0.Squad[1]);
  DressKeeper(longer, side0, side0.Squad[0]);
  DressOfficial(longer, referee);
  DressTeam(side[0], side0);
  for (Model* figure : {&longer, &shorter})
    for (int k = 0; k < MaxTestFaces; ++k) {
      // For the short figure this covers positions 0, 1, 3 and 4; for the long one, 0, 1 and 3 to
      // 20.
      const bool covered = k < figure->FaceCount && k < BodyClassCount && k != 2;
      if (!covered) {
        EXPECT_EQ(figure->Faces[k].Colour, Untouched) << k;
        EXPECT_EQ(figure->Faces[k].FaceType, 1) << k;
      } else {
        EXPECT_NE(figure->Faces[k].Colour, Untouched) << k;
      }
    }
  // Missing figures are skipped.
  Model* none[2][OutfieldFigures] = {};
  Model* no_side[11] = {};
  SetUpKits(false, side0, side1, none);
  DressTeam(no_side, side0);
}

// ---- The shipped figure ----

TEST(KitsData, TheShippedFigureTakesEveryColourRoleOnce) {
  ASSERT_TRUE(AllocateDataArena());
  plat::SetDataFolder(GV_GAME_DIR);
  ResetModels();
  ResetFigures();
  ASSERT_TRUE(LoadFigureModels());
  Model& figure = Prototypes[2];
  ASSERT_EQ(figure.FaceCount, BodyClassCount);
  TTeam team = Kit(30, 31, 0);
  team.Squad[1].Colour1 = 70;
  team.Squad[1].Colour2 = 71;
  DressOutfield(figure, team, team.Squad[1]);
  std::map<int, int> faces_by_colour;
  for (int k = 0; k < figure.FaceCount; ++k) ++faces_by_colour[figure.Faces[k].Colour];
  // The counts add up to 21, one for each class. The five faces in colour 30 are classes 1, 17,
  // 33, 49 and 65 of a plain shirt.
  const std::map<int, int> expected = {{30, 5}, {31, 2}, {61, 2}, {60, 4}, {0, 2}, {70, 5}, {71, 1}};
  EXPECT_EQ(faces_by_colour, expected);

  std::vector<uint8_t> page(PageBytes);
  PictureSlots[KitPageSlot] = {PageSize, PageSize, nullptr, page.data(), 0, false};
  // One real figure on side 0; the other entries are null and are skipped.
  Model* outfield[2][OutfieldFigures] = {{&figure}};
  team.Kit1Pattern = 3;
  TTeam other = Kit(32, 33, 0);
  SetUpKits(false, team, other, outfield);
  // The three textured faces are the chest, back and shoulders, classes 1, 17 and 65.
  EXPECT_EQ(std::count_if(figure.Faces, figure.Faces + figure.FaceCount,
                          [](const Face& f) { return f.FaceType == 5; }),
            3);
  team.Kit1Pattern = 0;
  SetUpKits(false, team, other, outfield);
  EXPECT_EQ(std::count_if(figure.Faces, figure.Faces + figure.FaceCount,
                          [](const Face& f) { return f.FaceType == 5; }),
            0);

  // This test runs without the fixture, so it has to reset the shared state itself, including the
  // slot that points at the local page.
  ResetImageState();
  ResetModels();
  ResetFigures();
  plat::SetDataFolder({});
  FreeDataArena();
}

}  // namespace
