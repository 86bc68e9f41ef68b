// The display over the accelerator: opening and its failures, the screen
// values, clears, fades and the render-mode transitions with their undo rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Arena.h"
#include "graphics/Display.h"
#include "tests/graphics/display_fake_glide.h"

namespace {

using fake_glide::Calls;
using Strings = std::vector<std::string>;

class DisplayTest : public fake_glide::Fixture {};

// The accelerator calls that make up each piece of a mode change.
const std::string FlatColour = "grColorCombine(3,8,1,2,0)";
const std::string DecalColour = "grColorCombine(3,8,1,1,0)";
const std::string KeyedColour = "grColorCombine(3,1,0,1,0)";
const std::string GouraudColour = "grColorCombine(3,8,1,0,0)";
// Call order counts, since the lists are compared element by element: switching keying on sets the
// filter first, switching it off ends with the filter.
const Strings KeyedOn = {"grTexFilterMode(0,0,0)", "grChromakeyMode(1)"};
const Strings KeyedOff = {"grChromakeyMode(0)", "grTexFilterMode(0,1,1)"};
const Strings AlphaOn = {"grAlphaCombine(1,0,0,2,0)", "grAlphaBlendFunction(1,5,0,0)"};
const Strings AlphaOff = {"grAlphaCombine(3,8,1,2,1)", "grAlphaBlendFunction(4,0,4,0)"};

// Puts the pieces of a transition together in the order in which they must be called.
Strings Join(std::initializer_list<Strings> parts) {
  Strings all;
  for (const Strings& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A change first undoes what the old mode had switched on, then sets the new colour source, then
// switches on what the new mode needs. From rmKeyedShaded to rmFlatTranslucent that means keying
// off, flat colour, alpha on. Values that are no known mode, such as 9, only cause the undoing.
TEST_F(DisplayTest, RenderModeTransitions) {
  struct Case {
    uint8_t from, to;
    Strings expected;
  } cases[] = {
      {3, 3, {}},  // the current mode changes nothing
      {0, rmFlat, {FlatColour}},
      {0, rmDecal, {DecalColour}},
      {0, rmKeyedShaded, Join({{KeyedColour}, KeyedOn})},
      {0, rmGouraud, {GouraudColour}},
      {rmKeyedShaded, rmFlatTranslucent, Join({KeyedOff, {FlatColour}, AlphaOn})},
      {rmFlat, rmFlatTranslucent, AlphaOn},  // the flat colour is already set
      {rmDecal, rmFlatTranslucent, Join({{FlatColour}, AlphaOn})},
      {rmDecalTranslucent, rmFlatTranslucent, Join({AlphaOff, {FlatColour}, AlphaOn})},
      {rmGouraud, rmFlatTranslucent, Join({{FlatColour}, AlphaOn})},
      {rmFlatTranslucent, rmDecalTranslucent, Join({AlphaOff, {DecalColour}, AlphaOn})},
      {rmFlatTranslucent, rmFlat, Join({AlphaOff, {FlatColour}})},
      {rmDecalTranslucent, rmKeyedShaded, Join({AlphaOff, {KeyedColour}, KeyedOn})},
      {rmKeyedShaded, rmGouraud, Join({KeyedOff, {GouraudColour}})},
      {rmKeyedShaded, 0, KeyedOff},  // another value undoes and records only
      {rmFlatTranslucent, 9, AlphaOff},
      {9, rmFlat, {FlatColour}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // Written directly, so the starting mode costs no accelerator calls and only the change itself
    // is recorded.
    RenderMode = c.from;
    Calls.clear();
    SetRenderMode(c.to);
    EXPECT_EQ(Calls, c.expected);
    EXPECT_EQ(RenderMode, c.to);
  }
}

// The projection scale fits ten ninths of the width, rounded down: 6400 / 9 gives 711 and 8000 / 9
// gives 888. The second size is opened after the first was closed, so opening again is covered
// too.
TEST_F(DisplayTest, OpensWithScreenValuesAndAcceleratorStates) {
  struct Case {
    int32_t w, h, half_w, half_h, proj, resolution;
  } cases[] = {{640, 480, 320, 240, 711, GV_RES_640x480}, {800, 600, 400, 300, 888, GV_RES_800x600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Calls.clear();
    ASSERT_TRUE(OpenDisplay(c.w, c.h));
    EXPECT_TRUE(DisplayOpen);
    EXPECT_EQ(ScreenWidth, c.w);
    EXPECT_EQ(ScreenHeight, c.h);
    EXPECT_EQ(HalfWidth, c.half_w);
    EXPECT_EQ(HalfHeight, c.half_h);
    EXPECT_EQ(ScreenPixels, c.w * c.h);
    EXPECT_EQ(ProjScale, c.proj);
    EXPECT_GT(TicksPerMs, 0);
    // The data arena lives as long as the display: it is allocated on opening and gone after
    // closing.
    EXPECT_NE(DataArena.Block, nullptr);
    const Strings opening = {"gvSetHost()", "grGlideInit()", "grSstQueryHardware()", "grSstSelect(0)",
                             "grSstWinOpen(" + std::to_string(c.resolution) + ",0,0,0,2,1)",
                             "grGammaCorrectionValue(1.0000)", "grTexClampMode(0,0,0)",
                             "grTexCombine(0,1,0,1,0,0,0)", "grTexFilterMode(0,1,1)", "grChromakeyValue(0)",
                             // the refresh measurement: two swaps
                             "grSstIdle()", "grBufferSwap(1)", "grSstIdle()", "grSstIdle()",
                             "grBufferSwap(1)", "grSstIdle()"};
    // The whole sequence is compared, so an added or reordered call fails as well. The window
    // handle is left out by the fake and does not appear.
    EXPECT_EQ(Calls, opening);
    Calls.clear();
    CloseDisplay();
    EXPECT_EQ(Calls, Strings{"grGlideShutdown()"});
    EXPECT_FALSE(DisplayOpen);
    EXPECT_EQ(DataArena.Block, nullptr);
  }
  Calls.clear();
  CloseDisplay();  // already closed: nothing happens
  EXPECT_TRUE(Calls.empty());
}

// Each case breaks one step of opening. Once the library has been started, a failure has to end
// with its shutdown; before that point no shutdown may be the last call.
TEST_F(DisplayTest, FailedOpensLeaveNothingBehind) {
  struct Case {
    const char* what;
    void (*arrange)();
    bool library_started;
  } cases[] = {
      {"no library", [] { GlideLoaded = false; }, false},
      {"missing entry point", [] { Glide.grDrawLine = nullptr; }, false},
      {"no board", [] { fake_glide::QueryResult = 0; }, true},
      {"window refused", [] { fake_glide::WinOpenResult = 0; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts back what the case before broke, such as the cleared grDrawLine or GlideLoaded.
    fake_glide::Install();
    fake_glide::QueryResult = fake_glide::WinOpenResult = 1;
    c.arrange();
    Calls.clear();
    EXPECT_FALSE(OpenDisplay(640, 480));
    EXPECT_FALSE(DisplayOpen);
    EXPECT_EQ(DataArena.Block, nullptr);
    // The check for an empty list comes first because back() on an empty vector is undefined, and
    // a failure before the library starts may record nothing.
    const bool shut_down = !Calls.empty() && Calls.back() == "grGlideShutdown()";
    EXPECT_EQ(shut_down, c.library_started);
  }
}

TEST_F(DisplayTest, MonitorRateFrom60To64CountsAs60) {
  struct Case {
    int hz, expected;
  } cases[] = {{59, 59}, {60, 60}, {62, 60}, {64, 60}, {65, 65}, {75, 75}, {85, 85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    // The fake swap lasts one period of this rate, and opening the display times its swaps to find
    // the rate. A measured 62 becomes 60, while 59 and 65 stay as they are.
    fake_glide::RefreshHz = c.hz;
    ASSERT_TRUE(OpenDisplay(640, 480));
    EXPECT_EQ(MonitorRate, c.expected);
    CloseDisplay();
  }
}

TEST_F(DisplayTest, ClearScreenUsesThePaletteColour) {
  Palette[0] = {0, 0, 0, 0};
  Palette[200] = {0x12, 0x34, 0x56, 0xFF};  // the spare byte is not read
  ClearScreen(200);
  ClearScreen(0);
  // The colour is packed with red highest: 0x12, 0x34, 0x56 make 0x123456, which is 1193046. The
  // depth is the largest 16-bit value.
  EXPECT_EQ(Calls, (Strings{"grBufferClear(1193046,0,65535)", "grBufferClear(0,0,65535)"}));
}

// Gamma values a fade set, in order.
std::vector<float> Gammas() {
  std::vector<float> values;
  // The 23 characters of the prefix are skipped, and stof stops by itself at the closing bracket.
  for (const std::string& c : Calls)
    if (c.rfind("grGammaCorrectionValue(", 0) == 0) values.push_back(std::stof(c.substr(23)));
  return values;
}

// Fading out lowers gamma from 1 and ends on a cleared screen; fading in raises it to 1 again.
// Both depend on the fake clock, which moves only when it is read or a swap happens.
TEST_F(DisplayTest, FadesRampGammaAndRebaseTheClock) {
  ASSERT_TRUE(OpenDisplay(640, 480));
  // A fixed period lets the next frame time be checked exactly below.
  FramePeriod = 1000;
  // Each counter read is a tenth of a millisecond: the ramp takes many steps.
  fake_glide::StepPerRead = TicksPerMs / 10;

  // Opening the display has set a gamma value too, which must not count as part of the ramp.
  Calls.clear();
  FadeOut();
  std::vector<float> out = Gammas();
  ASSERT_GT(out.size(), 10u);
  EXPECT_FLOAT_EQ(out.front(), 1.0f);
  // The step count is re-estimated every step, so the ramp is only roughly
  // smooth; it never turns back by much.
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1] + 0.05f) << i;
  EXPECT_GT(out.back(), 0.0f);  // the last step (0) is skipped; the clear follows
  const Strings tail(Calls.end() - 3, Calls.end());
  EXPECT_EQ(tail, (Strings{"grBufferClear(0,0,65535)", "grSstIdle()", "grBufferSwap(1)"}));
  // Reading the counter here moves it on by one step, so that step is taken off to get back to the
  // time the fade last read.
  EXPECT_EQ(NextFrameTime, ReadCounter() - fake_glide::StepPerRead + 1000);
  // About 250 ms of the fake clock went by.
  const int32_t start = ClockMs();
  Calls.clear();
  FadeIn();
  // The fade stops at the first step past its time, so the length is checked with some tolerance.
  EXPECT_NEAR(ClockMs() - start, 250, 20);
  std::vector<float> in = Gammas();
  ASSERT_GT(in.size(), 10u);
  EXPECT_GT(in.front(), 0.0f);  // step 0 is skipped
  for (size_t i = 1; i < in.size(); ++i) ASSERT_GE(in[i], in[i - 1] - 0.05f) << i;
  EXPECT_FLOAT_EQ(in.back(), 1.0f);
}

}  // namespace
