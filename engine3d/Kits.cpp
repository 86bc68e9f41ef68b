/*
 * Colours the player, keeper and official figures and paints shirt patterns into a shared texture
 * page. Each face is traced through FaceOrder to its class byte, which says what part of the body
 * or kit it is. SetUpKits comes first: it settles which kit the second side wears, sets the team
 * colours, paints the patterns and makes shirt faces textured or flat. The Dress functions then
 * fill in colours from the Kit1 fields, leaving textured faces alone since their colour field
 * holds the page number.
 */
#include "engine3d/Kits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "base/IntMath.h"
#include "engine3d/Figure.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"
#include "graphics/Images.h"

// Indexed by a face's place in the model as loaded, not by its place in the drawing order.
const uint8_t BodyClass[BodyClassCount] = {3, 3, 5,  5, 6, 6, 6, 6,  2,  18, 6,
                                           7, 1, 17, 4, 4, 4, 4, 65, 49, 33};
uint32_t TeamColour[2];
uint32_t RadarColour[2];

namespace {

// Colour roles: the low four bits of a class byte.
constexpr uint8_t bcShirt = 1;
constexpr uint8_t bcSleeve = 2;
constexpr uint8_t bcFourth = 3;
constexpr uint8_t bcSecond = 4;
constexpr uint8_t bcBlack = 5;
constexpr uint8_t bcPerson1 = 6;
constexpr uint8_t bcPerson2 = 7;
// The higher bits only tell pieces of one role apart: 65 and 17 both give 1 under the mask, the
// shirt role, yet are shoulders and back.
constexpr uint8_t RoleMask = 15;
// Whole class bytes of the shirt pieces.
constexpr uint8_t bcChest = 1;       // textured, 20 rows
constexpr uint8_t bcBack = 17;       // textured, turned a quarter
constexpr uint8_t bcShoulders = 65;  // textured, 7 rows
constexpr uint8_t bcSleeveA = 2;     // shirt colour on a halved shirt
constexpr uint8_t bcSleeveB = 18;    // pattern colour on a halved shirt
// Both side classes have the shirt role, so a plain shirt colours them like the chest; patterned
// shirts test the whole byte.
constexpr uint8_t bcSideA = 33;
constexpr uint8_t bcSideB = 49;

constexpr uint8_t ftFlatQuad = 1;
constexpr uint8_t ftTexturedQuad = 5;

// The tallest pattern, the checks, covers 25 rows, so slot 0 ends at row 24, clear of slot 1's
// start at row 32.
constexpr int32_t PatternRowsApart = 32;  // team slot t paints from row 32 t
// Compared with a squared distance to save the root; it stands for a distance of about 90.
constexpr int32_t TooCloseSquared = 8192;
constexpr int32_t ClashLimit = 240;
constexpr int32_t DistanceCap = 128;

// Damaged kit data draws and compares as a plain shirt.
uint8_t ValidPattern(uint8_t pattern) { return pattern <= MaxKitPattern ? pattern : 0; }

// Patterns that show both colours in about equal parts. Their sleeves and sides are split too, one
// of each pair in either colour.
bool HalvedPattern(uint8_t p) { return p == 2 || p == 3 || p == 5; }

TKitRgb PaletteRgb(uint8_t index) { return {Palette[index].R, Palette[index].G, Palette[index].B}; }

int32_t SquaredDistance(const TKitRgb& a, const TKitRgb& b) {
  const int32_t dr = a.R - b.R, dg = a.G - b.G, db = a.B - b.B;
  return dr * dr + dg * dg + db * db;
}

// Calls f(face, class byte) for every face the class table covers; faces
// past it, and positions whose load-order index is not a figure face, are
// not the player figure's and stay as they are.
template <typename F>
void ForEachClassedFace(Model& figure, F&& f) {
  if (figure.Faces == nullptr) return;
  const int n = std::min<int>(figure.FaceCount, BodyClassCount);
  for (int k = 0; k < n; ++k) {
    // The faces were rearranged at load but the class table was not, so the index as loaded is
    // looked up here. Figures must therefore be loaded before they are dressed.
    const uint8_t index = FaceOrder[k].Index;
    if (index < BodyClassCount) f(figure.Faces[k], BodyClass[index]);
  }
}

// Roles 3 to 7, the same for outfield players and goalkeepers.
void DressKitAndPerson(Face& face, uint8_t role, const TTeam& team, const TPlayerEntry& entry) {
  switch (role) {
    case bcFourth: face.Colour = team.Kit1Fourth; break;
    case bcSecond: face.Colour = team.Kit1Second; break;
    case bcBlack: face.Colour = 0; break;
    case bcPerson1: face.Colour = entry.Colour1; break;
    case bcPerson2: face.Colour = entry.Colour2; break;
    default: break;
  }
}

// Paints from row y0 down, with s the shirt colour and k the pattern colour. An unlisted pattern
// paints nothing.
void PaintPattern(uint8_t p, int32_t y0, uint8_t s, uint8_t k) {
  const int32_t pg = KitPageSlot;
  switch (p) {
    case 1:  // two vertical stripes
      FillPageRect(pg, 0, y0, 21, 21, s);
      FillPageRect(pg, 4, y0, 4, 21, k);
      FillPageRect(pg, 12, y0, 4, 21, k);
      break;
    case 2:  // checks
      for (int32_t i = 0; i < 5; ++i)
        for (int32_t j = 0; j < 5; ++j) FillPageRect(pg, 5 * i, y0 + 5 * j, 5, 5, (i + j) % 2 == 0 ? s : k);
      break;
    case 3:  // quarters
      FillPageRect(pg, 0, y0, 10, 10, s);
      FillPageRect(pg, 10, y0, 10, 10, k);
      FillPageRect(pg, 10, y0 + 10, 11, 11, s);
      FillPageRect(pg, 0, y0 + 10, 11, 11, k);
      break;
    case 4:  // two hoops
      FillPageRect(pg, 0, y0, 21, 21, s);
      FillPageRect(pg, 0, y0 + 4, 21, 4, k);
      FillPageRect(pg, 0, y0 + 12, 21, 4, k);
      break;
    case 5:  // halves
      FillPageRect(pg, 0, y0, 10, 21, s);
      FillPageRect(pg, 10, y0, 11, 21, k);
      break;
    // Here the pattern colour is the ground and the shirt colour the band, the reverse of stripes
    // and hoops; KitColourPair therefore gives the shirt only 20 percent.
    case 6:  // band
      FillPageRect(pg, 0, y0, 21, 21, k);
      FillPageRect(pg, 0, y0 + 7, 21, 6, s);
      break;
    default: break;
  }
}

void Texture(Face& face, uint16_t uv0, uint16_t uv1, uint16_t uv2, uint16_t uv3) {
  face.FaceType = ftTexturedQuad;
  // On a textured face this field is the page, not a palette index. Writing a kit colour over it
  // later would point the face at another page.
  face.Colour = KitPageSlot;
  face.UV[0] = uv0;
  face.UV[1] = uv1;
  face.UV[2] = uv2;
  face.UV[3] = uv3;
}

// The corners span columns 0..20 and, for chest and back, 20 rows from y0: rows 32..51 for team
// slot 1. The back lists the same corners in another order, which turns the picture.
void PatternShirtFaces(Model& figure, uint8_t y0, uint8_t pattern_colour) {
  const auto v = [y0](int h) { return static_cast<uint8_t>(y0 + h); };
  ForEachClassedFace(figure, [&](Face& face, uint8_t cls) {
    switch (cls) {
      case bcChest: Texture(face, PackUV(0, y0), PackUV(20, y0), PackUV(20, v(19)), PackUV(0, v(19))); break;
      case bcShoulders:
        Texture(face, PackUV(0, y0), PackUV(20, y0), PackUV(20, v(6)), PackUV(0, v(6)));
        break;
      case bcBack: Texture(face, PackUV(0, y0), PackUV(0, v(19)), PackUV(20, v(19)), PackUV(20, y0)); break;
      case bcSideA:
      case bcSideB: face.Colour = pattern_colour; break;
      default: break;
    }
  });
}

// Makes faces flat again that an earlier patterned kit textured. Their colour may still be the
// page number until DressOutfield writes the shirt colour.
void PlainShirtFaces(Model& figure) {
  ForEachClassedFace(figure, [](Face& face, uint8_t cls) {
    if (cls == bcChest || cls == bcBack || cls == bcShoulders) face.FaceType = ftFlatQuad;
  });
}

uint8_t ShownShirtColour(const TTeam& team) {
  return team.Kit1Shirt != 0 ? team.Kit1Shirt : team.Kit1PatternColour;
}

bool TooClose(uint8_t a, uint8_t b) {
  return SquaredDistance(PaletteRgb(a), PaletteRgb(b)) < TooCloseSquared;
}

void SetTeamColours(const TTeam& side0, const TTeam& side1) {
  const uint8_t c0 = ShownShirtColour(side0);
  uint8_t c1 = ShownShirtColour(side1);
  // Side 0 keeps its colour and side 1 gives way. The first candidate far enough off stays, since
  // the test then fails for the rest; if none is, the last one stands.
  for (uint8_t next : {side1.Kit1PatternColour, side1.Kit2Shirt, side1.Kit1Second, side1.Kit1PatternColour,
                       side1.Kit2Second, side1.Kit2PatternColour})
    if (TooClose(c0, c1)) c1 = next;
  const uint8_t chosen[2] = {c0, c1};
  for (int t = 0; t < 2; ++t) {
    const uint32_t pixel = PaletteRgb555(chosen[t]);
    // Two copies of the 16-bit pixel fill one 32-bit word, so 0x1234 would become 0x12341234.
    RadarColour[t] = pixel << 16 | pixel;
    TeamColour[t] = ByteFill[chosen[t]];
  }
}

}  // namespace

void FillPageRect(int32_t page, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
  if (page < 0 || page >= SlotLimit) return;
  const TPictureSlot& slot = PictureSlots[page];
  if (slot.Page == nullptr) return;
  // The rectangle is clipped to the page, with the sums in 64 bits so that a large x plus width
  // cannot overflow.
  const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(int64_t{x} + width, slot.Width);
  const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(int64_t{y} + height, slot.Height);
  // Without this an empty clip would give memset a negative width turned into a huge size. Empty
  // rows need no test, as the loop does not run.
  if (x0 >= x1) return;
  // Row 0 is the last row in memory: on a page 256 high it starts at offset 255 * Width.
  for (int64_t row = y0; row < y1; ++row)
    std::memset(slot.Page + (slot.Height - 1 - row) * slot.Width + x0, colour, static_cast<size_t>(x1 - x0));
}

// Afterwards the Kit1 fields describe the kit being worn, which is why the dressing code reads no
// others. A second call undoes the first.
void ExchangeKitPairs(TTeam& team) {
  std::swap(team.Kit1Shirt, team.Kit2Shirt);
  std::swap(team.Kit1Second, team.Kit2Second);
  std::swap(team.Kit1PatternColour, team.Kit2PatternColour);
  std::swap(team.Kit1Fourth, team.Kit2Fourth);
  std::swap(team.Kit1Pattern, team.Kit2Pattern);
}

// P is the shirt as seen from afar, Q the pattern colour alone. For stripes, a channel of 200 in
// the shirt and 100 in the pattern gives (70 * 200 + 30 * 100) / 100 = 170.
TKitPair KitColourPair(uint8_t shirt, uint8_t pattern_colour, uint8_t pattern) {
  int32_t c = 100;  // percent of the shirt colour in P
  switch (ValidPattern(pattern)) {
    case 1: c = 70; break;
    case 4: c = 40; break;
    case 6: c = 20; break;
    default: break;
  }
  const TKitRgb s = PaletteRgb(shirt), q = PaletteRgb(pattern_colour);
  const auto mix = [c](int32_t a, int32_t b) { return (c * a + (100 - c) * b) / 100; };
  return {{mix(s.R, q.R), mix(s.G, q.G), mix(s.B, q.B)}, q};
}

// Higher means easier to tell apart. The main colours count in full, the crossed pairs half and
// the pattern colours a third, so with every distance at the cap the score is 128 + 64 + 64 + 42 =
// 298.
int32_t KitClashScore(const TKitPair& x, const TKitPair& y) {
  const TKitRgb xs[2] = {x.P, x.Q}, ys[2] = {y.P, y.Q};
  int32_t score = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const float d = std::sqrt(static_cast<float>(SquaredDistance(xs[i], ys[j])));
      score += std::min(DistanceCap, RoundToInt(d)) / (i + j + 1);
    }
  return score;
}

bool SetUpKits(bool check, TTeam& side0, TTeam& side1, Model* const outfield[2][OutfieldFigures]) {
  bool changed = false;
  if (check) {
    const TKitPair a = KitColourPair(side0.Kit1Shirt, side0.Kit1PatternColour, side0.Kit1Pattern);
    const TKitPair b1 = KitColourPair(side1.Kit1Shirt, side1.Kit1PatternColour, side1.Kit1Pattern);
    const TKitPair b2 = KitColourPair(side1.Kit2Shirt, side1.Kit2PatternColour, side1.Kit2Pattern);
    const int32_t first = KitClashScore(a, b1);
    // Side 1 changes only when its first kit scores below the limit and its second scores strictly
    // better; on a tie it keeps the first.
    if (first < ClashLimit && first < KitClashScore(a, b2)) {
      ExchangeKitPairs(side1);
      changed = true;
    }
  }
  // Must follow the exchange, as it reads the kit that side 1 ends up wearing.
  SetTeamColours(side0, side1);

  const TTeam* sides[2] = {&side0, &side1};
  for (int t = 0; t < 2; ++t) {
    const TTeam& team = *sides[t];
    const uint8_t p = ValidPattern(team.Kit1Pattern);
    const auto y0 = static_cast<uint8_t>(PatternRowsApart * t);
    if (p != 0) PaintPattern(p, y0, team.Kit1Shirt, team.Kit1PatternColour);
    // Without figures the team colours and the pattern page are still set.
    if (outfield == nullptr) continue;
    for (Model* figure : outfield[t]) {
      if (figure == nullptr) continue;
      if (p != 0)
        PatternShirtFaces(*figure, y0, team.Kit1PatternColour);
      else
        PlainShirtFaces(*figure);
    }
  }
  return changed;
}

void DressOutfield(Model& figure, const TTeam& team, const TPlayerEntry& entry) {
  const uint8_t p = ValidPattern(team.Kit1Pattern);
  const uint8_t shirt = team.Kit1Shirt, pattern_colour = team.Kit1PatternColour;
  ForEachClassedFace(figure, [&](Face& face, uint8_t cls) {
    const uint8_t role = cls & RoleMask;
    DressKitAndPerson(face, role, team, entry);
    // Chest, back, shoulders and both sides all have the shirt role, so this gives every face
    // PlainShirtFaces made flat its colour back.
    if (p == 0) {
      if (role == bcShirt) face.Colour = shirt;
      if (role == bcSleeve) face.Colour = pattern_colour;
    } else if (HalvedPattern(p)) {
      // Whole class bytes are compared because the role alone cannot tell the two sleeves apart.
      // Chest, back and shoulders match neither line and keep their texture.
      if (cls == bcSleeveA || cls == bcSideA) face.Colour = shirt;
      if (cls == bcSleeveB || cls == bcSideB) face.Colour = pattern_colour;
    } else if (role == bcSleeve || cls == bcSideA || cls == bcSideB) {
      face.Colour = pattern_colour;  // stripes, hoops, band: the textured faces keep their page
    }
  });
}

// Colours every shirt face directly, so the figure's faces must be flat; SetUpKits textures only
// the figures in its outfield list.
void DressKeeper(Model& figure, const TTeam& team, const TPlayerEntry& entry) {
  ForEachClassedFace(figure, [&](Face& face, uint8_t cls) {
    const uint8_t role = cls & RoleMask;
    if (role == bcShirt || role == bcSleeve)
      face.Colour = KeeperShirtColour;
    else
      DressKitAndPerson(face, role, team, entry);
  });
}

// Takes no team: the kit roles get the fixed indexes 0 and 255, and only the two person colours
// come from the referee's record.
void DressOfficial(Model& figure, const TPlayerEntry& referee) {
  ForEachClassedFace(figure, [&](Face& face, uint8_t cls) {
    switch (cls & RoleMask) {
      case bcShirt:
      case bcSleeve:
      case bcFourth:
      case bcBlack: face.Colour = 0; break;
      case bcSecond: face.Colour = 255; break;
      case bcPerson1: face.Colour = referee.Colour1; break;
      case bcPerson2: face.Colour = referee.Colour2; break;
      default: break;
    }
  });
}

// Figure i wears the colours of squad row i, row 0 being the keeper. If rows change places
// afterwards, the figures must be dressed again to match.
void DressTeam(Model* const figures[11], const TTeam& team) {
  if (figures == nullptr) return;
  if (figures[0] != nullptr) DressKeeper(*figures[0], team, team.Squad[0]);
  for (int i = 1; i <= OutfieldFigures; ++i)
    if (figures[i] != nullptr) DressOutfield(*figures[i], team, team.Squad[i]);
}
