/*
 * Produces fixed-point samples from phases and frequencies by table lookup, recursive filters and
 * delay lines, then mixes, fades, joins and scales signals and packs them as WAV bytes. The
 * integer sine table feeds both the saw and square tables and the biquad design. Oscillators,
 * filters and the reverb carry state from call to call, so each instance is run once per sample,
 * in order. Signals stay in Q16, with products taken in 64 bits, until Normalise reduces them to
 * the 16-bit samples EncodeWav takes.
 */
#include "tools/makedata/audio_dsp.h"

#include <algorithm>
#include <cstdlib>

namespace makedata::audio {

namespace {

constexpr int64_t kQ30 = int64_t{1} << 30;
constexpr int32_t kSineSize = 4096;  // entries per turn

// Sine of x (Q30, 0 .. pi/2) by its Taylor series in integers: no libm, so
// the table is identical everywhere.
int64_t TaylorSin(int64_t x) {
  const int64_t x2 = (x * x) >> 30;
  int64_t term = x;
  int64_t sum = x;
  // Each term is the previous one times x squared over 2k(2k + 1), with the sign flipped. At k = 7
  // and x = pi/2 it is about 6.7e-10, already less than one Q30 unit.
  for (int64_t k = 1; k <= 7; ++k) {
    term = -((term * x2) >> 30) / ((2 * k) * (2 * k + 1));
    sum += term;
  }
  return std::min(sum, kQ30);
}

// Computes one quarter wave and mirrors it for the rest. The quarter has kQuarter + 1 entries
// because a mirrored r = 0 reads the last one: i = 1024 gives q = 1, r = 0 and the peak.
struct SineTable {
  std::array<int32_t, kSineSize + 1> v{};
  SineTable() {
    constexpr int64_t kHalfPiQ30 = 1686629713;  // pi/2 in Q30
    constexpr int32_t kQuarter = kSineSize / 4;
    std::array<int32_t, kQuarter + 1> quarter{};
    for (int32_t i = 0; i <= kQuarter; ++i)
      quarter[static_cast<size_t>(i)] = static_cast<int32_t>(TaylorSin(kHalfPiQ30 * i / kQuarter));
    for (int32_t i = 0; i < kSineSize; ++i) {
      const int32_t q = i / kQuarter, r = i % kQuarter;
      const int32_t s =
          (q & 1) ? quarter[static_cast<size_t>(kQuarter - r)] : quarter[static_cast<size_t>(r)];
      v[static_cast<size_t>(i)] = q >= 2 ? -s : s;
    }
    // Guard entry equal to the first, so interpolation from the last index can read i + 1 without
    // wrapping.
    v[kSineSize] = v[0];
  }
};

// Built on the first call, so the sines are ready when the WaveTables constructor asks for them.
const SineTable& Sines() {
  static const SineTable table;
  return table;
}

// Band-limited saw and square tables, one per harmonic count.
constexpr int32_t kWaveBits = 11;
constexpr int32_t kWaveSize = 1 << kWaveBits;
// Must rise strictly: the table builder and LevelIndex both walk it once from the front.
constexpr std::array<int32_t, 28> kHarmonicLevels = {1,  2,  3,   4,   5,   6,   7,   8,  10, 12,
                                                     14, 16, 20,  24,  28,  32,  40,  48, 56, 64,
                                                     80, 96, 112, 128, 160, 192, 224, 256};

// Adds harmonics k = 1 to 256 at amplitude 1/k into running sums and copies the sums out whenever
// k reaches a level, so one pass fills all tables. The square takes odd harmonics only.
struct WaveTables {
  using Table = std::array<int32_t, kWaveSize + 1>;
  std::vector<Table> saw, square;
  WaveTables() : saw(kHarmonicLevels.size()), square(kHarmonicLevels.size()) {
    std::vector<int64_t> saw_sum(kWaveSize, 0), square_sum(kWaveSize, 0);
    size_t level = 0;
    for (int32_t k = 1; k <= kHarmonicLevels.back(); ++k) {
      for (int32_t i = 0; i < kWaveSize; ++i) {
        // k * i turns of 1/kWaveSize; the phase wraps by design.
        const uint32_t phase = static_cast<uint32_t>(k) * static_cast<uint32_t>(i) << (32 - kWaveBits);
        const int64_t s = SinQ30(phase) / k;
        saw_sum[static_cast<size_t>(i)] += s;
        if (k & 1) square_sum[static_cast<size_t>(i)] += s;
      }
      if (k == kHarmonicLevels[level]) {
        // In Q16, 36044 is 0.55 and 72089 is 1.1. The saw sum nears pi/2 and the square sum pi/4,
        // so both settle around 0.86, leaving room for the overshoot.
        for (int32_t i = 0; i < kWaveSize; ++i) {
          // Scaled so the Gibbs overshoot stays near unity.
          saw[level][static_cast<size_t>(i)] =
              static_cast<int32_t>((saw_sum[static_cast<size_t>(i)] * 36044) >> 30);
          square[level][static_cast<size_t>(i)] =
              static_cast<int32_t>((square_sum[static_cast<size_t>(i)] * 72089) >> 30);
        }
        saw[level][kWaveSize] = saw[level][0];
        square[level][kWaveSize] = square[level][0];
        ++level;
      }
    }
  }
};

const WaveTables& Waves() {
  static const WaveTables tables;
  return tables;
}

// The table to use for each harmonic limit up to the largest level.
struct LevelIndex {
  // Highest level with no more harmonics than the limit: 9 gives level 7, which holds 8. Limit 0
  // still gets level 0, the bare fundamental.
  std::array<uint8_t, 257> of{};
  LevelIndex() {
    size_t level = 0;
    for (int32_t limit = 0; limit <= 256; ++limit) {
      while (level + 1 < kHarmonicLevels.size() && kHarmonicLevels[level + 1] <= limit) ++level;
      of[static_cast<size_t>(limit)] = static_cast<uint8_t>(level);
    }
  }
};

// At 440 Hz the step is about 85.7 million, so the limit is 22 and the 20-harmonic table is used,
// topping out at 8.8 kHz. Step 0 skips the division and takes the fullest table.
size_t LevelFor(uint32_t step) {
  static const LevelIndex index;
  // Keep every harmonic below 0.45 of the sample rate.
  const uint32_t limit = step ? 1932735283u / step : 256u;
  return index.of[std::min<uint32_t>(limit, 256u)];
}

// The top 11 bits of the phase pick the entry and the next 16 blend it with its neighbour.
int32_t Lookup(const int32_t* t, uint32_t phase) {
  const uint32_t i = phase >> (32 - kWaveBits);
  const int64_t frac = (phase >> (16 - kWaveBits)) & 0xFFFF;
  const int32_t a = t[i], b = t[i + 1];
  return a + static_cast<int32_t>(((b - a) * frac) >> 16);
}

}  // namespace

int32_t SinQ30(uint32_t phase) {
  const auto& t = Sines().v;
  const uint32_t i = phase >> 20;
  const int64_t frac = (phase >> 4) & 0xFFFF;
  const int32_t a = t[i], b = t[i + 1];
  return a + static_cast<int32_t>((static_cast<int64_t>(b - a) * frac) >> 16);
}

// Uses 1 - 1/(tau * rate), the first-order form of the exponential: 1000 us is 22.05 samples,
// giving about 0.955. Below roughly 46 us this would go negative, so it is held at 0 and a Glide
// lands on its target at once.
int32_t DecayFactor(int32_t tau_us) {
  if (tau_us <= 0) return 0;
  const int64_t f = kQ30 - kQ30 * 1000000 / (static_cast<int64_t>(tau_us) * kRate);
  return static_cast<int32_t>(std::max<int64_t>(f, 0));
}

namespace {

struct RbjTerms {
  int64_t cosw, alpha, a0;
};

// Clamping to 1 Hz .. 0.49 of the rate keeps the angle inside half a turn, so the sine, and with
// it alpha, stays positive. PhaseStep doubles as the angle, and a quarter turn more gives the
// cosine.
RbjTerms Terms(int64_t milli_hz, int32_t q_milli) {
  milli_hz = std::clamp<int64_t>(milli_hz, 1000, int64_t{kRate} * 1000 * 49 / 100);
  const uint32_t w = PhaseStep(milli_hz);
  const int64_t sinw = SinQ30(w);
  const int64_t cosw = SinQ30(w + 0x40000000u);
  const int64_t alpha = sinw * 1000 / (2 * std::max(q_milli, 1));
  return {cosw, alpha, kQ30 + alpha};
}

// Shifting before the division keeps full Q28 precision; both operands are Q30, so their scales
// cancel.
int32_t Coef(int64_t num_q30, int64_t a0) { return static_cast<int32_t>((num_q30 << 28) / a0); }

// All three shapes share these poles and differ only in b0 .. b2. The sample history is left
// alone, so a filter can be retuned while it runs.
void SetPoles(Biquad& f, const RbjTerms& t) {
  f.a1 = Coef(-2 * t.cosw, t.a0);
  f.a2 = Coef(kQ30 - t.alpha, t.a0);
}

}  // namespace

// The b terms add up to 2(1 - cos)/a0, the same as 1 + a1 + a2, so a constant input passes at
// unity gain.
void Biquad::Lowpass(int64_t milli_hz, int32_t q_milli) {
  const RbjTerms t = Terms(milli_hz, q_milli);
  b0 = b2 = Coef((kQ30 - t.cosw) / 2, t.a0);
  b1 = Coef(kQ30 - t.cosw, t.a0);
  SetPoles(*this, t);
}

// The b terms cancel for a constant input, apart from rounding, so DC is removed.
void Biquad::Highpass(int64_t milli_hz, int32_t q_milli) {
  const RbjTerms t = Terms(milli_hz, q_milli);
  b0 = b2 = Coef((kQ30 + t.cosw) / 2, t.a0);
  b1 = Coef(-(kQ30 + t.cosw), t.a0);
  SetPoles(*this, t);
}

void Biquad::Bandpass(int64_t milli_hz, int32_t q_milli) {
  const RbjTerms t = Terms(milli_hz, q_milli);
  b0 = Coef(t.alpha, t.a0);
  b1 = 0;
  b2 = -b0;
  SetPoles(*this, t);
}

int32_t Biquad::Run(int32_t x) {
  // Q28 coefficients times Q16 samples give Q44; adding 1 << 27 rounds before the shift back to
  // Q16.
  const int64_t acc =
      int64_t{b0} * x + int64_t{b1} * x1 + int64_t{b2} * x2 - int64_t{a1} * y1 - int64_t{a2} * y2;
  // Held well inside 32 bits so a runaway filter cannot overflow later sums.
  const int32_t y = static_cast<int32_t>(std::clamp<int64_t>((acc + (1 << 27)) >> 28, -(1 << 28), 1 << 28));
  // Older values move first. The clamped output is what gets fed back, which bounds the recursion.
  x2 = x1;
  x1 = x;
  y2 = y1;
  y1 = y;
  return y;
}

// w is the cut-off in radians per sample, and w / (1 + w) stays below unity however high it goes.
// For 2.5 kHz, w is about 0.71 and a about 0.42.
void OnePole::Lowpass(int64_t milli_hz) {
  constexpr int64_t kTwoPiQ16 = 411775;
  const int64_t w = milli_hz * kTwoPiQ16 / (int64_t{kRate} * 1000);
  a = static_cast<int32_t>(w * kOne / (kOne + w));
}

int32_t SawAt(uint32_t phase, uint32_t step) { return Lookup(Waves().saw[LevelFor(step)].data(), phase); }
int32_t SquareAt(uint32_t phase, uint32_t step) {
  return Lookup(Waves().square[LevelFor(step)].data(), phase);
}

// The null test matters for a first call with step 0, which equals the initial saw_step_. Phase is
// shared with Sine and Square, so mixing shapes at one pitch takes separate Osc objects.
int32_t Osc::Saw(uint32_t step) {
  if (!saw_ || step != saw_step_) {
    saw_ = Waves().saw[LevelFor(step)].data();
    saw_step_ = step;
  }
  return Lookup(saw_, phase += step);
}

int32_t Osc::Square(uint32_t step) {
  if (!square_ || step != square_step_) {
    square_ = Waves().square[LevelFor(step)].data();
    square_step_ = step;
  }
  return Lookup(square_, phase += step);
}

// Lengths truncate after scaling, so 557 at 110 percent is 612. The minimum of one keeps the wrap
// in Run from dividing by zero.
Reverb::Reverb(int32_t size_percent, int32_t feedback_q16, int32_t damp_q16)
    : feedback_(feedback_q16), damp_(damp_q16) {
  constexpr std::array<int32_t, 4> kCombs = {557, 593, 641, 677};
  constexpr std::array<int32_t, 2> kAllpasses = {220, 112};
  for (size_t i = 0; i < combs_.size(); ++i)
    combs_[i].data.assign(static_cast<size_t>(std::max(1, kCombs[i] * size_percent / 100)), 0);
  for (size_t i = 0; i < allpasses_.size(); ++i)
    allpasses_[i].data.assign(static_cast<size_t>(std::max(1, kAllpasses[i] * size_percent / 100)), 0);
}

int32_t Reverb::Run(int32_t x) {
  const int32_t in = x >> 3;
  int32_t out = 0;
  for (size_t i = 0; i < combs_.size(); ++i) {
    Line& line = combs_[i];
    const int32_t y = line.data[line.pos];
    // A one-pole low pass inside the loop: a larger damp_ makes each repeat duller than the last.
    comb_store_[i] = Mul(y, kOne - damp_) + Mul(comb_store_[i], damp_);
    line.data[line.pos] = in + Mul(comb_store_[i], feedback_);
    line.pos = (line.pos + 1) % line.data.size();
    out += y;
  }
  for (Line& line : allpasses_) {
    const int32_t stored = line.data[line.pos];
    // The line must take the incoming value before out is replaced.
    line.data[line.pos] = out + (stored >> 1);
    out = stored - out;
    line.pos = (line.pos + 1) % line.data.size();
  }
  return out;
}

void MixInto(Signal& dst, const Signal& src, size_t at, int32_t gain_q16) {
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0);
  for (size_t i = 0; i < src.size(); ++i) dst[at + i] += Mul(src[i], gain_q16);
}

void FadeOut(Signal& s, int32_t n) {
  // At least one sample is faded unless s is empty. With len = 4 the factors are 3/4, 2/4, 1/4 and
  // 0, so the signal ends on exact silence.
  const size_t len = std::min(s.size(), static_cast<size_t>(std::max(n, 1)));
  const size_t start = s.size() - len;
  for (size_t i = 0; i < len; ++i)
    s[start + i] = static_cast<int32_t>(int64_t{s[start + i]} * static_cast<int64_t>(len - 1 - i) /
                                        static_cast<int64_t>(len));
}

void FadeIn(Signal& s, int32_t n) {
  const size_t len = std::min(s.size(), static_cast<size_t>(std::max(n, 1)));
  for (size_t i = 0; i < len; ++i)
    s[i] = static_cast<int32_t>(int64_t{s[i]} * static_cast<int64_t>(i) / static_cast<int64_t>(len));
}

Signal LoopJoin(const Signal& rendered, size_t length, size_t overlap) {
  Signal out(rendered.begin(),
             rendered.begin() + static_cast<std::ptrdiff_t>(std::min(length, rendered.size())));
  out.resize(length, 0);
  // Only samples beyond length can serve as the tail; with none, the result is a plain cut. At i =
  // 0 the output is rendered[length], the sample that followed the loop's last one.
  overlap = std::min({overlap, length, rendered.size() > length ? rendered.size() - length : size_t{0}});
  for (size_t i = 0; i < overlap; ++i) {
    // A quarter turn across the overlap: sine fades the head in, cosine the tail out.
    const uint32_t phase = static_cast<uint32_t>((uint64_t{i} << 30) / overlap);
    const int64_t head = SinQ30(phase), tail = SinQ30(phase + 0x40000000u);
    out[i] = static_cast<int32_t>((rendered[i] * head + rendered[length + i] * tail) >> 30);
  }
  return out;
}

std::vector<int16_t> Normalise(const Signal& s, int32_t peak) {
  int64_t max = 0;
  for (int32_t v : s) max = std::max<int64_t>(max, std::abs(int64_t{v}));
  std::vector<int16_t> out(s.size(), 0);
  // Silence stays silence, and the division below never sees zero.
  if (max == 0) return out;
  peak = std::clamp(peak, 0, 32767);
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<int16_t>(int64_t{s[i]} * peak / max);
  return out;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples) {
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out(44 + size_t{data_bytes}, 0);
  size_t at = 0;
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
  };
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  tag("RIFF");
  // The size field leaves out the 8 bytes before its own end: 44 - 8 = 36 header bytes plus the
  // data.
  put(36 + data_bytes, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);          // PCM
  put(1, 2);          // mono
  put(kRate, 4);      // samples per second
  put(kRate * 2, 4);  // bytes per second
  put(2, 2);          // block align
  put(16, 2);         // bits per sample
  tag("data");
  put(data_bytes, 4);
  for (int16_t v : samples) put(static_cast<uint16_t>(v), 2);
  return out;
}

}  // namespace makedata::audio
