// The integer synthesis kit: sine accuracy, filters, loop joins, scaling
// and the WAV header.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tools/makedata/audio_dsp.h"

namespace {

using namespace makedata::audio;

TEST(AudioDsp, SineMatchesTheRealSineAcrossTheTurn) {
  double worst = 0;
  for (uint64_t k = 0; k < 4096 * 3; ++k) {
    const uint32_t phase = static_cast<uint32_t>(k * 349525u + 12345u);  // the phase wraps
    const double want = std::sin(phase * (2.0 * M_PI / 4294967296.0));
    worst = std::max(worst, std::abs(SinQ30(phase) / 1073741824.0 - want));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_EQ(SinQ30(0), 0);
  EXPECT_EQ(Sin(0x40000000u), kOne);
  EXPECT_EQ(Sin(0xC0000000u), -kOne);
}

TEST(AudioDsp, PhaseStepIsAFractionOfTheTurn) {
  EXPECT_EQ(PhaseStep(kRate * 1000 / 4), 0x40000000u);  // a quarter of the rate
  EXPECT_EQ(PhaseStep(0), 0u);
}

// Gain of a filter for a steady sine, after it settles.
double SineGain(Biquad f, int64_t milli_hz) {
  Osc osc;
  const uint32_t step = PhaseStep(milli_hz);
  double in = 0, out = 0;
  for (int i = 0; i < 8000; ++i) {
    const int32_t x = osc.Sine(step) / 2;
    const int32_t y = f.Run(x);
    if (i >= 4000) in += static_cast<double>(x) * x, out += static_cast<double>(y) * y;
  }
  return std::sqrt(out / in);
}

TEST(AudioDsp, FiltersPassAndStopWhereTheyShould) {
  struct Case {
    const char* name;
    int kind;  // 0 low, 1 high, 2 band
    int64_t cutoff, probe;
    double lo, hi;
  } cases[] = {
      {"low pass keeps the lows", 0, 1000000, 200000, 0.9, 1.1},
      {"low pass stops the highs", 0, 1000000, 6000000, 0.0, 0.05},
      {"high pass stops the lows", 1, 3000000, 300000, 0.0, 0.05},
      {"high pass keeps the highs", 1, 3000000, 8000000, 0.9, 1.1},
      {"band pass is unity at its centre", 2, 1500000, 1500000, 0.95, 1.05},
      {"band pass stops far below", 2, 1500000, 100000, 0.0, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Biquad f;
    if (c.kind == 0) f.Lowpass(c.cutoff, 707);
    if (c.kind == 1) f.Highpass(c.cutoff, 707);
    if (c.kind == 2) f.Bandpass(c.cutoff, 2000);
    const double g = SineGain(f, c.probe);
    EXPECT_GE(g, c.lo);
    EXPECT_LE(g, c.hi);
  }
}

TEST(AudioDsp, BandLimitedSawStaysNearUnityAtAnyPitch) {
  for (int64_t hz : {40, 220, 1000, 5000}) {
    SCOPED_TRACE(hz);
    Osc osc;
    int32_t peak = 0;
    for (int i = 0; i < 4000; ++i) peak = std::max(peak, std::abs(osc.Saw(PhaseStep(hz * 1000))));
    EXPECT_GT(peak, kOne / 2);
    EXPECT_LT(peak, kOne * 5 / 4);
  }
}

TEST(AudioDsp, LoopJoinLeadsTheEndIntoTheStart) {
  // A ramp rendered past the loop length: after the join the last sample is
  // followed by the first as if the render had continued.
  Signal ramp(1300);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int32_t>(i) * 100;
  const Signal loop = LoopJoin(ramp, 1000, 300);
  ASSERT_EQ(loop.size(), 1000u);
  EXPECT_EQ(loop[0], ramp[1000]);
  EXPECT_EQ(loop[999], ramp[999]);
  EXPECT_EQ(loop[500], ramp[500]);
  // A render too short for the overlap is cut, not read past its end.
  const Signal short_loop = LoopJoin(ramp, 1200, 300);
  EXPECT_EQ(short_loop.size(), 1200u);
  EXPECT_EQ(short_loop[0], ramp[1200]);
}

TEST(AudioDsp, NormaliseHitsThePeakAndKeepsSilenceSilent) {
  const Signal s = {0, 5 * kOne, -10 * kOne, 2 * kOne};
  const auto out = Normalise(s, 30000);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 15000, -30000, 6000}));
  EXPECT_EQ(Normalise(Signal(10, 0), 30000), std::vector<int16_t>(10, 0));
  // The largest peak that 16 bits hold, never beyond.
  EXPECT_EQ(Normalise({-kOne, kOne}, 40000), (std::vector<int16_t>{-32767, 32767}));
}

TEST(AudioDsp, WavHeaderIsTheCanonicalPcmOne) {
  const auto bytes = EncodeWav({1, -2, 0x1234});
  ASSERT_EQ(bytes.size(), 44u + 6u);
  const uint8_t want[44] = {'R', 'I', 'F', 'F', 42, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                            ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                            0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  6,    0,   0,   0};
  EXPECT_EQ(std::memcmp(bytes.data(), want, 44), 0);
  EXPECT_EQ(bytes[44], 1);
  EXPECT_EQ(bytes[46], 0xFE);
  EXPECT_EQ(bytes[47], 0xFF);
  EXPECT_EQ(bytes[48], 0x34);
}

TEST(AudioDsp, NoiseIsRepeatableAndCentred) {
  Noise a(42), b(42);
  int64_t sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const int32_t v = a.White();
    ASSERT_EQ(v, b.White());
    ASSERT_GE(v, -kOne);
    ASSERT_LT(v, kOne);
    sum += v;
  }
  EXPECT_LT(std::abs(sum / 100000), kOne / 50);
}

}  // namespace
