// One-shot effects: the referee's whistles, the ball, the woodwork and the
// menu sounds.
#include <algorithm>
#include <array>

#include "tools/makedata/audio_dsp.h"
#include "tools/makedata/audio_effects.h"

namespace makedata::audio {

namespace {

constexpr int32_t Q16(int32_t thousandths) {
  return static_cast<int32_t>(int64_t{thousandths} * kOne / 1000);
}

// One blast of a pea whistle: a bright tone around 3 kHz, trilled by the pea
// rattling in the chamber (fast amplitude and pitch flutter), with a little
// breath noise, a clean attack and a short release.
struct Blast {
  int32_t ms;
  int64_t pitch_mhz;
  int32_t trill_mhz;
  int32_t level;  // Q16
};

void AddBlast(Signal& out, size_t at, const Blast& b, Noise& rng) {
  const int32_t n = Ms(b.ms);
  const int32_t attack = Ms(12), release = Ms(45);
  Glide pitch(Q16(930), kOne, 22000);  // pressure builds: the note settles up
  Glide trill_rate(kOne, kOne, 40000);
  Biquad breath, hiss;
  breath.Bandpass(b.pitch_mhz, 2500);
  hiss.Highpass(5000000, 700);
  Osc tone, trill;
  trill.phase = rng.Next();
  if (out.size() < at + static_cast<size_t>(n)) out.resize(at + static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i) {
    if ((i & 127) == 0) trill_rate.Retarget(kOne + rng.Range(-Q16(120), Q16(120)), 30000);
    if (i == n - release) pitch.Retarget(Q16(960), 30000);  // the note sags as the breath stops
    int32_t env = kOne;
    if (i < attack) env = static_cast<int32_t>(int64_t{kOne} * i / attack);
    if (i >= n - release) env = static_cast<int32_t>(int64_t{kOne} * (n - i) / release);
    env = Mul(env, env);
    const int32_t m = trill.Sine(PhaseStep(Scale(b.trill_mhz, trill_rate.Next())));
    const int32_t u = (kOne + m) / 2;  // 0 .. 1 as the pea passes the mouth
    const int32_t am = kOne - Mul(Q16(700), Mul(u, u));
    const int32_t ratio = Mul(pitch.Next(), kOne + Mul(Q16(30), m));
    const uint32_t step = PhaseStep(Scale(b.pitch_mhz, ratio));
    tone.phase += step;
    const int32_t voice = Sin(tone.phase) + Mul(Q16(140), Sin(tone.phase * 2));
    const int32_t noise = rng.White();
    const int32_t air = Mul(breath.Run(noise), Q16(220)) + Mul(hiss.Run(noise), Q16(35));
    out[at + static_cast<size_t>(i)] += Mul(Mul(voice + air, am) + Mul(air, Q16(300)), Mul(env, b.level));
  }
}

// A little of the stadium's echo behind a dry sound.
void AddRoom(Signal& s, int32_t tail_ms, int32_t wet_q16, int32_t size_percent) {
  s.resize(s.size() + static_cast<size_t>(Ms(tail_ms)), 0);
  Reverb room(size_percent);
  for (int32_t& v : s) v += Mul(room.Run(v), wet_q16);
  FadeOut(s, Ms(tail_ms / 2));
}

Signal Whistle(const std::vector<std::pair<Blast, int32_t>>& blasts, uint32_t seed) {
  Noise rng(seed);
  Signal s;
  size_t at = 0;
  for (const auto& [blast, gap_ms] : blasts) {
    AddBlast(s, at, blast, rng);
    at += static_cast<size_t>(Ms(blast.ms + gap_ms));
  }
  AddRoom(s, 300, Q16(250), 120);
  return s;
}

// The ball: a low thud whose pitch drops as the leather recovers, a slap of
// band-passed noise, a click of attack and the brief hollow ring of the air
// inside.
struct Thump {
  int32_t ms;
  int64_t from_mhz, to_mhz;
  int32_t pitch_tau_us, body_tau_us, body_gain;
  int64_t slap_mhz;
  int32_t slap_q, slap_tau_us, slap_gain;
  int64_t click_mhz;
  int32_t click_tau_us, click_gain;
  int32_t ring_gain;
};

Signal BallThump(const Thump& k, uint32_t seed) {
  Noise rng(seed);
  const int32_t n = Ms(k.ms);
  Signal s(static_cast<size_t>(n), 0);
  Glide pitch(static_cast<int32_t>(k.from_mhz * kOne / k.to_mhz), kOne, k.pitch_tau_us);
  Strike body(Ms(2), k.body_tau_us), slap(8, k.slap_tau_us), click(2, k.click_tau_us), ring(Ms(3), 28000);
  Biquad slap_band, click_high, ring_band;
  slap_band.Bandpass(k.slap_mhz, k.slap_q);
  click_high.Highpass(k.click_mhz, 800);
  Osc body_osc, ring_osc;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t noise = rng.White();
    int32_t v = Mul(body_osc.Sine(PhaseStep(Scale(k.to_mhz, pitch.Next()))), Mul(body.Next(), k.body_gain));
    v += Mul(slap_band.Run(noise), Mul(slap.Next(), k.slap_gain));
    v += Mul(click_high.Run(noise), Mul(click.Next(), k.click_gain));
    v += Mul(ring_osc.Sine(PhaseStep(465000)), Mul(ring.Next(), k.ring_gain));
    s[static_cast<size_t>(i)] = v;
  }
  FadeOut(s, Ms(15));
  return s;
}

// The woodwork: the ball's thud on a hollow metal post, which rings with the
// inharmonic partials of a tube; each has a slightly detuned twin, so the
// ring beats as it decays.
Signal PostClang(uint32_t seed) {
  Noise rng(seed);
  Signal s = BallThump({.ms = 260,
                        .from_mhz = 170000,
                        .to_mhz = 95000,
                        .pitch_tau_us = 12000,
                        .body_tau_us = 50000,
                        .body_gain = Q16(800),
                        .slap_mhz = 1200000,
                        .slap_q = 1000,
                        .slap_tau_us = 14000,
                        .slap_gain = Q16(700),
                        .click_mhz = 3500000,
                        .click_tau_us = 2500,
                        .click_gain = Q16(500),
                        .ring_gain = Q16(150)},
                       seed ^ 0x5a5a5a5au);
  struct Partial {
    int64_t mhz;
    int32_t gain;
    int32_t tau_ms;
  };
  constexpr std::array<Partial, 6> kPartials = {{{523000, 1000, 900},
                                                 {1447000, 720, 620},
                                                 {2836000, 520, 420},
                                                 {4689000, 360, 280},
                                                 {6998000, 220, 170},
                                                 {9180000, 110, 110}}};
  const int32_t n = Ms(1900);
  s.resize(static_cast<size_t>(n), 0);
  for (const Partial& p : kPartials) {
    for (int twin = 0; twin < 2; ++twin) {
      Osc osc;
      osc.phase = rng.Next();
      const int64_t mhz = twin ? p.mhz * 1004 / 1000 : p.mhz;
      const uint32_t step = PhaseStep(mhz);
      Strike env(6, p.tau_ms * (twin ? 870 : 1000));
      const int32_t gain = Q16(p.gain * (twin ? 300 : 450) / 1000);
      for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] += Mul(osc.Sine(step), Mul(env.Next(), gain));
    }
  }
  // The sharp metallic tick of the strike itself.
  Biquad tick;
  tick.Bandpass(3800000, 900);
  Strike tick_env(2, 3500);
  for (int32_t i = 0; i < Ms(60); ++i)
    s[static_cast<size_t>(i)] += Mul(tick.Run(rng.White()), Mul(tick_env.Next(), Q16(600)));
  FadeOut(s, Ms(250));
  AddRoom(s, 200, Q16(200), 130);
  return s;
}

// Menu sounds: air swept through a band-pass, with or without a click.
Signal Swish(int32_t ms, int64_t from_mhz, int64_t to_mhz, int32_t rise_ms, int32_t click_gain,
             uint32_t seed) {
  Noise rng(seed);
  const int32_t n = Ms(ms);
  Signal s(static_cast<size_t>(n), 0);
  Biquad band, click_band;
  click_band.Bandpass(2400000, 3000);
  Glide centre(static_cast<int32_t>(from_mhz / 1000), static_cast<int32_t>(to_mhz / 1000), ms * 1000 / 3);
  Strike click(3, 5000);
  Osc blip;
  const int32_t rise = std::max(1, Ms(rise_ms));
  for (int32_t i = 0; i < n; ++i) {
    if ((i & 15) == 0) band.Bandpass(int64_t{centre.Value()} * 1000, 1400);
    centre.Next();
    int32_t env = i < rise ? static_cast<int32_t>(int64_t{kOne} * i / rise)
                           : static_cast<int32_t>(int64_t{kOne} * (n - i) / (n - rise));
    env = Mul(env, env);
    const int32_t noise = rng.White();
    int32_t v = Mul(band.Run(noise), env);
    v += Mul(Mul(blip.Sine(PhaseStep(1850000)) + click_band.Run(noise), click.Next()), click_gain);
    s[static_cast<size_t>(i)] = v;
  }
  FadeOut(s, Ms(8));
  return s;
}

}  // namespace

std::vector<int16_t> Whistle1() {
  return Normalise(Whistle({{{430, 3300000, 36000, kOne}, 0}}, 0x1e57a11u), 26000);
}

std::vector<int16_t> Whistle2() {
  // Two quick toots, a little lower than the first whistle.
  return Normalise(Whistle({{{170, 3050000, 31000, kOne}, 95}, {{310, 3080000, 31000, kOne}, 0}}, 0x2b0a7c3u),
                   26000);
}

std::vector<int16_t> FinalWhistle() {
  // Full time: two short blasts and a long one.
  return Normalise(Whistle({{{360, 3200000, 34000, kOne}, 230},
                            {{360, 3200000, 34000, kOne}, 230},
                            {{1450, 3220000, 33000, kOne}, 0}},
                           0x3f1a2b1u),
                   26000);
}

std::vector<int16_t> Kick() {
  return Normalise(BallThump({.ms = 240,
                              .from_mhz = 190000,
                              .to_mhz = 92000,
                              .pitch_tau_us = 14000,
                              .body_tau_us = 42000,
                              .body_gain = kOne,
                              .slap_mhz = 850000,
                              .slap_q = 1100,
                              .slap_tau_us = 11000,
                              .slap_gain = Q16(550),
                              .click_mhz = 3000000,
                              .click_tau_us = 1800,
                              .click_gain = Q16(350),
                              .ring_gain = Q16(120)},
                             0x41c0001u),
                   28000);
}

std::vector<int16_t> HardKick() {
  return Normalise(BallThump({.ms = 340,
                              .from_mhz = 235000,
                              .to_mhz = 96000,
                              .pitch_tau_us = 16000,
                              .body_tau_us = 55000,
                              .body_gain = kOne,
                              .slap_mhz = 1350000,
                              .slap_q = 900,
                              .slap_tau_us = 17000,
                              .slap_gain = Q16(850),
                              .click_mhz = 2800000,
                              .click_tau_us = 2800,
                              .click_gain = Q16(650),
                              .ring_gain = Q16(160)},
                             0x41c0002u),
                   31000);
}

std::vector<int16_t> Bounce() {
  return Normalise(BallThump({.ms = 210,
                              .from_mhz = 140000,
                              .to_mhz = 84000,
                              .pitch_tau_us = 12000,
                              .body_tau_us = 34000,
                              .body_gain = kOne,
                              .slap_mhz = 480000,
                              .slap_q = 900,
                              .slap_tau_us = 9000,
                              .slap_gain = Q16(300),
                              .click_mhz = 1600000,
                              .click_tau_us = 1200,
                              .click_gain = Q16(80),
                              .ring_gain = Q16(160)},
                             0xb0b0001u),
                   24000);
}

std::vector<int16_t> Post() { return Normalise(PostClang(0x9057001u), 27000); }

std::vector<int16_t> MenuLeft() {
  // The everyday menu key: a short tick with a little air.
  return Normalise(Swish(95, 1500000, 4500000, 12, Q16(900), 0x3e40001u), 18000);
}

std::vector<int16_t> MenuRight() {
  // Played with the other as panels slide: a softer, falling swish.
  return Normalise(Swish(170, 5000000, 1300000, 45, Q16(150), 0x3e40002u), 16000);
}

}  // namespace makedata::audio
