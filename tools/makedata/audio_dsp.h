// Small integer synthesis kit for the game's sounds and music. Everything is
// fixed point (samples and gains in Q16, filter coefficients in Q28, sines in
// Q30) so the output is the same bytes on every machine, compiler and build.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace makedata::audio {

constexpr int32_t kRate = 22050;
constexpr int32_t kOne = 1 << 16;  // unity in Q16

// Working signal: Q16 samples with plenty of headroom before the final mix.
using Signal = std::vector<int32_t>;

// Whole samples in a time given in milliseconds.
constexpr int32_t Ms(int32_t ms) { return static_cast<int32_t>(static_cast<int64_t>(ms) * kRate / 1000); }

// Q16 product, truncated toward minus infinity like every shift here.
constexpr int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

// Sine of a phase where 2^32 is a full turn (the phase wraps by design).
int32_t SinQ30(uint32_t phase);
inline int32_t Sin(uint32_t phase) { return SinQ30(phase) >> 14; }  // Q16
inline int32_t Cos(uint32_t phase) { return Sin(phase + 0x40000000u); }
// Per-sample phase increment of a frequency given in milli-hertz: 2^56 /
// (rate * 1000) as a multiplier, rounded, instead of a division per sample.
constexpr uint32_t PhaseStep(int64_t milli_hz) {
  // The result wraps above the sample rate by design.
  return static_cast<uint32_t>((milli_hz * 3267918097 + (1 << 23)) >> 24);
}
// A frequency scaled by a Q16 ratio.
constexpr int64_t Scale(int64_t milli_hz, int32_t ratio_q16) { return milli_hz * ratio_q16 >> 16; }

// xorshift32: tiny, fast and the same everywhere.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // White noise in -1 .. 1 (Q16).
  int32_t White() { return static_cast<int32_t>(Next() >> 15) - kOne; }
  // Uniform in lo .. hi - 1 (lo when the range is empty).
  int32_t Range(int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(hi - lo)) >> 32);
  }
};

// Per-sample multiplier (Q30) of an exponential decay with time constant tau
// in microseconds.
int32_t DecayFactor(int32_t tau_us);

// A value that moves exponentially toward a target (kept with 8 extra
// fraction bits); works for Q16 gains and ratios as well as plain hertz.
struct Glide {
  int64_t level;
  int64_t target;
  int32_t factor;  // Q30
  Glide(int32_t start, int32_t to, int32_t tau_us)
      : level(int64_t{start} << 8), target(int64_t{to} << 8), factor(DecayFactor(tau_us)) {}
  void Retarget(int32_t to, int32_t tau_us) {
    target = int64_t{to} << 8;
    factor = DecayFactor(tau_us);
  }
  int32_t Value() const { return static_cast<int32_t>(level >> 8); }
  int32_t Next() {
    level = target + (((level - target) * factor) >> 30);
    return Value();
  }
};

// Linear attack then exponential decay, the shape of most struck sounds.
struct Strike {
  int32_t attack;  // samples
  int32_t t = 0;
  Glide fall;
  Strike(int32_t attack_samples, int32_t tau_us)
      : attack(attack_samples > 0 ? attack_samples : 1), fall(kOne, 0, tau_us) {}
  int32_t Next() {
    if (t < attack) return static_cast<int32_t>(static_cast<int64_t>(kOne) * t++ / attack);  // from silence
    return fall.Next();
  }
};

// Second-order filter, direct form I, Q28 coefficients.
struct Biquad {
  int32_t b0 = 1 << 28, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // q_milli is the filter's Q in thousandths.
  void Lowpass(int64_t milli_hz, int32_t q_milli);
  void Highpass(int64_t milli_hz, int32_t q_milli);
  // Band pass with 0 dB at its centre.
  void Bandpass(int64_t milli_hz, int32_t q_milli);
  int32_t Run(int32_t x);
};

// One-pole low pass; coefficient in Q16 from a cut-off.
struct OnePole {
  int32_t a = kOne;
  int32_t y = 0;
  void Lowpass(int64_t milli_hz);
  int32_t Run(int32_t x) {
    y += Mul(x - y, a);
    return y;
  }
};

// Band-limited oscillators: the phase is a 32-bit turn that wraps. Each
// remembers the table chosen for its last step, as most notes hold a pitch.
struct Osc {
  uint32_t phase = 0;
  int32_t Sine(uint32_t step) { return Sin(phase += step); }
  int32_t Saw(uint32_t step);
  int32_t Square(uint32_t step);

 private:
  uint32_t saw_step_ = 0, square_step_ = 0;
  const int32_t* saw_ = nullptr;
  const int32_t* square_ = nullptr;
};
// Band-limited saw or square at a phase, with as many harmonics as fit
// below the Nyquist frequency for the given step.
int32_t SawAt(uint32_t phase, uint32_t step);
int32_t SquareAt(uint32_t phase, uint32_t step);

// A small room: four damped combs and two all-passes (Schroeder's design),
// lengths scaled by 'size' in percent so two rooms can differ.
class Reverb {
 public:
  explicit Reverb(int32_t size_percent = 100, int32_t feedback_q16 = 54000, int32_t damp_q16 = 18000);
  int32_t Run(int32_t x);

 private:
  struct Line {
    std::vector<int32_t> data;
    size_t pos = 0;
  };
  std::array<Line, 4> combs_;
  std::array<int32_t, 4> comb_store_{};
  std::array<Line, 2> allpasses_;
  int32_t feedback_, damp_;
};

// Adds src, scaled by gain (Q16), into dst from sample 'at' (grows dst).
void MixInto(Signal& dst, const Signal& src, size_t at, int32_t gain_q16);
// Linear fade to silence over the last n samples, and in over the first n.
void FadeOut(Signal& s, int32_t n);
void FadeIn(Signal& s, int32_t n);
// Makes a seamless loop of 'length' samples from a render that runs
// 'overlap' samples longer: the tail is crossfaded into the head with equal
// power, so the last sample leads straight into the first.
Signal LoopJoin(const Signal& rendered, size_t length, size_t overlap);
// Scales to 16 bits so the largest sample is exactly 'peak' (never clips).
std::vector<int16_t> Normalise(const Signal& s, int32_t peak);
// A RIFF/WAVE file: PCM, 16-bit, mono, 22,050 Hz.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples);

}  // namespace makedata::audio
