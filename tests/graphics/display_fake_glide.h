// A stand-in accelerator for tests: every entry point of the Glide table is
// filled (so the table is complete), the state calls are recorded as text,
// and a fake counter drives the frame clock. Swaps advance the counter by
// one retrace of the chosen refresh rate.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"

namespace fake_glide {

// The recorded calls in order. These are globals because the table holds plain function pointers,
// which only lambdas without captures convert to; inline gives all test files that include this
// one shared copy.
inline std::vector<std::string> Calls;
inline int64_t Now = 0;
// Ticks added by each read of the counter, so a loop that waits for time to pass comes to an end.
inline int64_t StepPerRead = 1;
inline int RefreshHz = 60;
inline int32_t QueryResult = 1;
inline int32_t WinOpenResult = 1;
inline void (*OnControl)(uint32_t code) = nullptr;

// Takes a function pointer type apart to build a function of the same signature that does nothing
// and returns zero, or nothing for void.
template <class F>
struct NoOp;
template <class R, class... A>
struct NoOp<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

// Writes a call as its name and integer arguments, such as "grSstSelect(0)", or "grSstIdle()"
// without any. All values become long long, so a fraction would be lost.
template <class... A>
inline void Record(const char* name, A... values) {
  std::string text = std::string(name) + "(";
  bool first = true;
  for (long long v : std::initializer_list<long long>{static_cast<long long>(values)...}) {
    text += (first ? "" : ",") + std::to_string(v);
    first = false;
  }
  Calls.push_back(text + ")");
}

// Steps first and returns after, so no two reads give the same time while the step is positive.
inline int64_t Counter() {
  Now += StepPerRead;
  return Now;
}

// Fills the table with recording fakes and marks the library loaded.
inline void Install() {
// Fills every entry before the recording fakes below replace some of them; in the other order it
// would wipe those out.
#define GV_FAKE_NOOP(ret, name, args) Glide.name = &NoOp<decltype(Glide.name)>::Call;
  GV_GLIDE_ENTRY_POINTS(GV_FAKE_NOOP)
#undef GV_FAKE_NOOP
  Glide.gvSetHost = [](const GvHost*) { Record("gvSetHost"); };
  Glide.grGlideInit = [] { Record("grGlideInit"); };
  Glide.grSstQueryHardware = [](GrHwConfig*) {
    Record("grSstQueryHardware");
    return QueryResult;
  };
  Glide.grSstSelect = [](int32_t b) { Record("grSstSelect", b); };
  Glide.grSstWinOpen = [](uintptr_t, int32_t res, int32_t refresh, int32_t format, int32_t origin,
                          int32_t colour, int32_t aux) {
    Record("grSstWinOpen", res, refresh, format, origin, colour, aux);
    return WinOpenResult;
  };
  Glide.grGlideShutdown = [] { Record("grGlideShutdown"); };
  Glide.grSstControl = [](uint32_t code) {
    Record("grSstControl", code);
    // Runs after the call is recorded, so a hook already finds it in Calls.
    if (OnControl) OnControl(code);
    return int32_t{1};
  };
  Glide.grBufferClear = [](uint32_t colour, uint8_t alpha, uint16_t depth) {
    Record("grBufferClear", colour, alpha, depth);
  };
  Glide.grSstIdle = [] { Record("grSstIdle"); };
  Glide.grBufferSwap = [](int32_t interval) {
    Record("grBufferSwap", interval);
    // One retrace in ticks: at 60 Hz, a sixtieth of the ticks in a second.
    Now += TicksPerMs * 1000 / RefreshHz;
  };
  Glide.grGammaCorrectionValue = [](float g) {
    char text[40];
    // Formatted here because Record would cut the gamma to a whole number.
    std::snprintf(text, sizeof text, "grGammaCorrectionValue(%.4f)", static_cast<double>(g));
    Calls.push_back(text);
  };
  Glide.grColorCombine = [](int32_t f, int32_t fa, int32_t l, int32_t o, int32_t i) {
    Record("grColorCombine", f, fa, l, o, i);
  };
  Glide.grAlphaCombine = [](int32_t f, int32_t fa, int32_t l, int32_t o, int32_t i) {
    Record("grAlphaCombine", f, fa, l, o, i);
  };
  Glide.grAlphaBlendFunction = [](int32_t a, int32_t b, int32_t c, int32_t d) {
    Record("grAlphaBlendFunction", a, b, c, d);
  };
  Glide.grChromakeyMode = [](int32_t m) { Record("grChromakeyMode", m); };
  Glide.grChromakeyValue = [](uint32_t v) { Record("grChromakeyValue", v); };
  Glide.grTexFilterMode = [](int32_t t, int32_t a, int32_t b) { Record("grTexFilterMode", t, a, b); };
  Glide.grTexClampMode = [](int32_t t, int32_t a, int32_t b) { Record("grTexClampMode", t, a, b); };
  Glide.grTexCombine = [](int32_t t, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    Record("grTexCombine", t, a, b, c, d, e, f);
  };
  GlideLoaded = true;
}

// Every fake and the display and clock state back to a closed display.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real table is saved before Install overwrites it.
    saved_ = Glide;
    saved_loaded_ = GlideLoaded;
    Calls.clear();
    Now = 0;
    StepPerRead = 1;
    RefreshHz = 60;
    QueryResult = WinOpenResult = 1;
    OnControl = nullptr;
    ResetDisplayState();
    ResetFrameClock();
    Install();
    CounterSource = Counter;
  }
  void TearDown() override {
    // Closed while the fakes are still in the table, so the shutdown call reaches them and not the
    // restored entries.
    CloseDisplay();
    ResetDisplayState();
    ResetFrameClock();
    Glide = saved_;
    GlideLoaded = saved_loaded_;
  }

 private:
  GlideTable saved_{};
  bool saved_loaded_ = false;
};

}  // namespace fake_glide
