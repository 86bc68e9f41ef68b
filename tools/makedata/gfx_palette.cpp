/*
 * Fills one table of 256 colours and hands out a shared reference to it. The fill starts with a
 * default for every slot, then writes single entries with fixed roles and whole ranges, whose
 * starts and lengths come from the header, except for a few runs placed by number. A later write
 * to the same index wins, so ranges must stay clear of each other and of the single entries
 * between them. Blends are worked out in integers, which keeps the table the same on every build.
 */
#include "tools/makedata/gfx_palette.h"

namespace makedata::pal {
namespace {

// Straight line from a to b, step i of n (integer, so the bytes never
// depend on floating-point rounding).
Rgb Lerp(Rgb a, Rgb b, int i, int n) {
  // Multiplies before dividing so the fraction isn't lost, and a falling channel rounds toward its
  // start value. The result stays between the two ends, and so fits a byte, as long as i runs from
  // 0 to n and n is above zero.
  auto mix = [&](int x, int y) { return static_cast<uint8_t>(x + (y - x) * i / n); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

std::array<Rgb, 256> Build() {
  // The assignments that follow reach all 256 indices, so the grey default shows only if one of
  // them is removed or a range is shortened.
  std::array<Rgb, 256> p{};
  // Anything not named below stays a dark grey rather than black, so no
  // second index ever looks transparent.
  for (auto& c : p) c = {40, 40, 40};
  // Must come after the fill, which has just turned entry 0 grey as well. It is the table's only
  // pure black.
  p[0] = {0, 0, 0};
  p[255] = {255, 255, 255};
  for (int i = 0; i < kGreyCount; ++i) {
    // Integer division at each step: i = 1 gives 25, 225, 22 and so a value of 42. The ramp runs
    // from 20 to 223, with blue 4 higher for a slightly cool grey.
    const auto v = static_cast<uint8_t>(20 + i * 226 / (kGreyCount - 1) * 9 / 10);
    p[kGreyFirst + i] = {v, v, static_cast<uint8_t>(v + (v < 250 ? 4 : 0))};
  }
  p[kHighlightBar] = {36, 84, 168};
  p[kMenuHighlightText] = {255, 214, 64};
  p[kKeeperShirt] = {196, 232, 40};
  p[kWarningText] = {255, 84, 56};
  p[15] = {16, 24, 48};
  p[16] = {212, 168, 48};
  p[17] = {120, 20, 24};
  p[kGrassShadow] = {28, 64, 22};
  // Grass: dark shade through the mid greens to a sunlit yellow-green.
  const Rgb grass[4] = {{24, 60, 18}, {52, 108, 32}, {92, 156, 54}, {150, 198, 96}};
  for (int i = 0; i < kGrassCount; ++i) {
    // Three segments share 32 steps that don't divide evenly. Entries 0 to 10 fall in segment 0,
    // 11 to 21 in segment 1 and 22 to 31 in segment 2.
    const int seg = i * 3 / kGrassCount;  // 0..2
    // The starts come out as 0, 10 and 21. Entry 10 is therefore exactly the second key colour and
    // entry 11 is one eleventh past it, with no repeated shade at the join. The last entry stops
    // ten elevenths of the way, at {144, 194, 92}.
    const int start = seg * kGrassCount / 3;
    const int end = (seg + 1) * kGrassCount / 3;
    p[kGrassFirst + i] = Lerp(grass[seg], grass[seg + 1], i - start, end - start);
  }
  const Rgb skin[kSkinCount] = {{255, 224, 196}, {246, 206, 170}, {232, 186, 148}, {214, 164, 122},
                                {190, 138, 96},  {160, 110, 72},  {124, 82, 52},   {92, 60, 40}};
  for (int i = 0; i < kSkinCount; ++i) p[kSkinFirst + i] = skin[i];
  const Rgb hair[kHairCount] = {{20, 16, 14},  {58, 38, 24},    {96, 64, 36},    {140, 96, 52},
                                {176, 84, 36}, {214, 178, 104}, {238, 218, 160}, {168, 164, 160}};
  for (int i = 0; i < kHairCount; ++i) p[kHairFirst + i] = hair[i];
  p[67] = {226, 226, 218};  // net
  p[68] = {246, 246, 240};  // posts
  p[69] = {255, 246, 200};  // floodlight
  p[kBackdrop] = {100, 146, 206};
  // The backdrop at index 70 falls in brightness between the fourth and fifth of these, 74 and 75.
  const Rgb sky[kSkyCount] = {{24, 44, 96},    {36, 62, 124},   {52, 86, 152},
                              {72, 112, 176},  {130, 172, 222}, {160, 196, 232},
                              {190, 214, 240}, {216, 230, 246}, {236, 240, 250}};
  for (int i = 0; i < kSkyCount; ++i) p[kSkyFirst + i] = sky[i];
  const Rgb kit[kKitCount] = {
      {210, 30, 36},   {130, 24, 40},   {150, 30, 70},   {236, 100, 150},  // red..pink
      {246, 128, 24},  {250, 176, 20},  {250, 222, 40},  {246, 240, 140},  // orange..lemon
      {150, 210, 40},  {20, 150, 60},   {16, 90, 48},    {20, 140, 140},   // lime..teal
      {110, 180, 236}, {70, 140, 220},  {30, 70, 200},   {20, 34, 96},     // blues
      {110, 40, 160},  {170, 120, 220}, {240, 240, 240}, {180, 184, 188},  // purple..grey
      {70, 72, 76},    {24, 24, 28},    {120, 74, 40},   {210, 180, 130},  // dark..sand
      {220, 170, 40},  {200, 200, 210}, {40, 200, 220},  {220, 40, 160},   // gold..magenta
      {240, 60, 40},   {40, 110, 180},  {30, 180, 110},  {250, 100, 60}};  // scarlet..
  for (int i = 0; i < kKitCount; ++i) p[kKitFirst + i] = kit[i];
  // Stadium: warm concrete ramp, seat colours, roof metal.
  for (int i = 0; i < 8; ++i) {
    // Runs from 56 to 196; taking 4 off green and 10 off blue gives the warm tint and can't go
    // below zero.
    const auto v = static_cast<uint8_t>(56 + i * 20);
    p[kStadiumFirst + i] = {v, static_cast<uint8_t>(v - 4), static_cast<uint8_t>(v - 10)};
  }
  const Rgb stadium[8] = {{40, 70, 150}, {160, 40, 40}, {25, 40, 90},  {90, 110, 140},
                          {30, 32, 38},  {54, 58, 66},  {84, 90, 100}, {130, 136, 146}};
  for (int i = 0; i < 8; ++i) p[kStadiumFirst + 8 + i] = stadium[i];
  // Crowd: sixteen clothing hues, each dark, mid and light.
  const Rgb hues[16] = {{200, 40, 40},   {40, 80, 190},   {230, 200, 50}, {40, 150, 70},
                        {230, 230, 225}, {40, 40, 46},    {220, 120, 40}, {120, 60, 150},
                        {90, 170, 220},  {170, 60, 90},   {150, 120, 80}, {110, 110, 120},
                        {60, 130, 130},  {240, 150, 170}, {90, 100, 50},  {200, 90, 60}};
  for (int i = 0; i < 16; ++i) {
    const Rgb h = hues[i];
    // The same hue sits 16 entries apart in its three versions: 55% of itself, unchanged, and 35%
    // of the way to white. The first hue, {200, 40, 40}, gives {110, 22, 22} at 128, itself at 144
    // and {219, 115, 115} at 160.
    p[kCrowdFirst + i] = Lerp({0, 0, 0}, h, 11, 20);
    p[kCrowdFirst + 16 + i] = h;
    p[kCrowdFirst + 32 + i] = Lerp(h, {255, 255, 255}, 7, 20);
  }
  const Rgb adverts[7] = {{180, 20, 30}, {20, 80, 200},   {20, 130, 60}, {240, 120, 20},
                          {90, 30, 130}, {245, 236, 210}, {10, 80, 90}};
  // Seven entries end at 182 because 183 is a rating bar; the next six, from 184, stop short of
  // 190 for the same reason.
  for (int i = 0; i < 7; ++i) p[176 + i] = adverts[i];
  p[kBarKeep] = {240, 150, 40};
  const Rgb adverts2[6] = {{0, 160, 220}, {255, 230, 0},  {230, 40, 120},
                           {40, 44, 52},  {70, 100, 140}, {170, 70, 50}};
  for (int i = 0; i < 6; ++i) p[184 + i] = adverts2[i];
  p[kBarControl] = {90, 200, 80};
  for (int i = 0; i < kLightCount; ++i) {
    const auto v = static_cast<uint8_t>(140 + i * 7);
    p[kLightFirst + i] = {v, v, static_cast<uint8_t>(v - 2)};
  }
  const Rgb title[14] = {{255, 236, 140}, {250, 210, 80}, {230, 176, 40}, {190, 130, 20}, {140, 90, 10},
                         {10, 20, 50},    {16, 34, 80},   {24, 52, 112},  {36, 74, 150},  {60, 110, 190},
                         {240, 244, 255}, {150, 20, 30},  {200, 40, 40},  {250, 90, 70}};
  for (int i = 0; i < 14; ++i) p[207 + i] = title[i];
  p[kRedCard] = {224, 32, 32};
  const Rgb night[6] = {{30, 30, 40},    {50, 50, 64},    {80, 80, 96},
                        {255, 250, 225}, {255, 220, 150}, {200, 160, 100}};
  for (int i = 0; i < 6; ++i) p[222 + i] = night[i];
  p[kPitchLine] = {236, 240, 232};
  p[229] = {200, 210, 196};
  p[kBarPass] = {240, 220, 70};
  const Rgb earth[8] = {{90, 70, 40}, {120, 100, 60}, {150, 130, 90}, {20, 50, 20},
                        {12, 36, 14}, {44, 96, 36},   {70, 130, 50},  {100, 160, 70}};
  for (int i = 0; i < 8; ++i) p[231 + i] = earth[i];
  p[kBallTrail] = {255, 240, 160};
  const Rgb warm[6] = {{236, 224, 200}, {200, 190, 170}, {160, 150, 130},
                       {120, 110, 96},  {84, 76, 66},    {48, 44, 38}};
  for (int i = 0; i < 6; ++i) p[240 + i] = warm[i];
  p[kBarShoot] = {210, 90, 220};
  p[247] = {170, 200, 255};
  p[248] = {120, 160, 230};
  p[249] = {255, 180, 200};
  p[kBarSpeed] = {60, 200, 230};
  p[kYellowCard] = {250, 220, 30};
  p[252] = {250, 250, 220};
  p[253] = {200, 230, 255};
  p[kBarTackle] = {230, 70, 60};
  return p;
}

}  // namespace

const std::array<Rgb, 256>& GamePalette() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::array<Rgb, 256> palette = Build();
  return palette;
}

}  // namespace makedata::pal
