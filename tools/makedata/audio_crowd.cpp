// The crowd: many voices, each a buzzing source shaped by two moving
// formants (so vowels come and go like speech), over a bed of filtered
// noise, all in a large echoing stand.
#include <algorithm>
#include <array>

#include "tools/makedata/audio_dsp.h"
#include "tools/makedata/audio_effects.h"

namespace makedata::audio {

namespace {

constexpr int32_t Q16(int32_t thousandths) {
  return static_cast<int32_t>(int64_t{thousandths} * kOne / 1000);
}
constexpr int32_t kBlock = 32;  // samples between control updates

struct Vowel {
  int32_t f1, f2;  // hertz
};
// a, e, i, o, u, ae, uh, er: the murmur draws from all of them.
constexpr std::array<Vowel, 8> kVowels = {
    {{730, 1090}, {530, 1840}, {300, 2250}, {570, 840}, {320, 870}, {660, 1720}, {640, 1190}, {490, 1350}}};
// Shouted vowels are open ones.
constexpr std::array<int, 5> kOpenVowels = {0, 1, 5, 6, 3};

struct Voice {
  Noise rng;
  Osc osc;
  Biquad bp1, bp2;
  int64_t base_mhz;
  int32_t formant_scale;  // Q16: higher voices have smaller throats
  int32_t breath;         // Q16 share of noise in the source
  int32_t f2_gain = Q16(550);
  int32_t wander_depth = 400;  // slow pitch drift, in Q16 steps per block
  int32_t wander = kOne;
  Glide pitch{kOne, kOne, 60000};
  Glide f1{500, 500, 50000}, f2{1500, 1500, 50000};
  Glide amp{0, 0, 30000};
  int32_t form_q1 = 4000, form_q2 = 6000;

  Voice(uint32_t seed, int64_t base, int32_t scale, int32_t breath_q16)
      : rng(seed), base_mhz(base), formant_scale(scale), breath(breath_q16) {
    osc.phase = rng.Next();
  }

  // Pitch and formants move once a block: their glide times are in blocks.
  static int32_t BlockTau(int32_t tau_us) { return tau_us / kBlock; }

  void Render(Signal& out, size_t at) {
    pitch.Next();
    f1.Next();
    f2.Next();
    wander = std::clamp(wander + rng.Range(-wander_depth, wander_depth + 1), Q16(950), Q16(1050));
    bp1.Bandpass(Scale(int64_t{f1.Value()} * 1000, formant_scale), form_q1);
    bp2.Bandpass(Scale(int64_t{f2.Value()} * 1000, formant_scale), form_q2);
    const uint32_t step = PhaseStep(Scale(Scale(base_mhz, pitch.Value()), wander));
    for (size_t i = 0; i < kBlock; ++i) {
      const int32_t a = amp.Next();
      const int32_t src = osc.Saw(step) + Mul(rng.White(), breath);
      const int32_t v = bp1.Run(src) + Mul(bp2.Run(src), f2_gain);
      out[at + i] += Mul(v, a);
    }
  }
};

// Random voices of a crowd: men and women in a given pitch range.
struct VoiceRange {
  int32_t male_lo_hz, male_hi_hz, female_lo_hz, female_hi_hz;
  int32_t female_share;  // per thousand
  int32_t breath;        // Q16
};

std::vector<Voice> MakeVoices(int count, const VoiceRange& r, Noise& rng) {
  std::vector<Voice> voices;
  voices.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const bool female = rng.Range(0, 1000) < r.female_share;
    const int64_t hz =
        female ? rng.Range(r.female_lo_hz, r.female_hi_hz) : rng.Range(r.male_lo_hz, r.male_hi_hz);
    voices.emplace_back(rng.Next(), hz * 1000 + rng.Range(0, 1000), female ? Q16(1160) : Q16(1000), r.breath);
  }
  return voices;
}

// Talk: syllables of random vowels with consonant dips and pauses.
struct ChatStyle {
  int32_t syllable_lo_ms, syllable_hi_ms;
  int32_t pause_share;  // per thousand
  int32_t pause_lo_ms, pause_hi_ms;
  int32_t level_lo, level_hi;  // per thousand
  bool open_vowels;
  int32_t intonation;  // pitch spread per syllable, per thousand
};

struct Chatter {
  int32_t left = 0, close_at = 0;
  int32_t level = 0;
};

void NextSyllable(Voice& v, Chatter& c, const ChatStyle& style) {
  if (v.rng.Range(0, 1000) < style.pause_share) {
    v.amp.Retarget(0, 45000);
    c.left = Ms(v.rng.Range(style.pause_lo_ms, style.pause_hi_ms));
    c.close_at = -1;
    return;
  }
  const Vowel& vowel = style.open_vowels
                           ? kVowels[static_cast<size_t>(kOpenVowels[static_cast<size_t>(v.rng.Range(0, 5))])]
                           : kVowels[static_cast<size_t>(v.rng.Range(0, 8))];
  v.f1.Retarget(vowel.f1 * v.rng.Range(900, 1100) / 1000, Voice::BlockTau(30000));
  v.f2.Retarget(vowel.f2 * v.rng.Range(900, 1100) / 1000, Voice::BlockTau(38000));
  c.level = Q16(v.rng.Range(style.level_lo, style.level_hi));
  v.amp.Retarget(c.level, 22000);
  v.pitch.Retarget(kOne + Q16(v.rng.Range(-style.intonation, style.intonation + 1)), Voice::BlockTau(70000));
  c.left = Ms(v.rng.Range(style.syllable_lo_ms, style.syllable_hi_ms));
  c.close_at = c.left * v.rng.Range(150, 350) / 1000;
}

Signal Chat(std::vector<Voice>& voices, const ChatStyle& style, size_t n) {
  Signal out(n + kBlock, 0);
  std::vector<Chatter> chat(voices.size());
  for (size_t at = 0; at + kBlock <= out.size(); at += kBlock) {
    for (size_t k = 0; k < voices.size(); ++k) {
      Voice& v = voices[k];
      Chatter& c = chat[k];
      if (c.left <= 0) NextSyllable(v, c, style);
      if (c.close_at >= 0 && c.left <= c.close_at) {
        v.amp.Retarget(c.level / 5, 18000);  // the consonant closing the syllable
        c.close_at = -1;
      }
      c.left -= kBlock;
      v.Render(out, at);
    }
  }
  out.resize(n);
  return out;
}

// Slow swells of a whole stand: two unrelated slow sines and a wandering
// level; returned as a Q16 gain per sample around unity.
Signal Swell(size_t n, int32_t depth_q16, Noise& rng) {
  Signal g(n, kOne);
  Osc a, b;
  a.phase = rng.Next();
  b.phase = rng.Next();
  const uint32_t step_a = PhaseStep(rng.Range(70, 130)), step_b = PhaseStep(rng.Range(170, 290));
  Glide wander(0, 0, 400000);
  int32_t next_change = 0;
  for (size_t i = 0; i < n; ++i) {
    if (--next_change <= 0) {
      wander.Retarget(rng.Range(-kOne, kOne), 300000);
      next_change = Ms(rng.Range(400, 1400));
    }
    const int32_t m = (a.Sine(step_a) + b.Sine(step_b) + wander.Next()) / 3;
    g[i] = kOne + Mul(m, depth_q16);
  }
  return g;
}

// The mass of a far crowd: noise shaped into a low, breathy band.
Signal Bed(size_t n, int64_t centre_mhz, int32_t q_milli, int64_t low_mhz, Noise& rng) {
  Signal s(n, 0);
  Biquad band, low;
  band.Bandpass(centre_mhz, q_milli);
  low.Lowpass(low_mhz, 700);
  for (int32_t& v : s) {
    const int32_t w = rng.White();
    v = band.Run(w) + Mul(low.Run(w), Q16(600));
  }
  return s;
}

// Hand claps scattered through time, in three bands so hands differ.
Signal Applause(size_t n, int32_t per_second, Noise& rng) {
  std::array<Signal, 3> excite;
  for (Signal& e : excite) e.assign(n, 0);
  const int64_t claps = int64_t{per_second} * static_cast<int64_t>(n) / kRate;
  for (int64_t c = 0; c < claps; ++c) {
    Signal& e = excite[static_cast<size_t>(rng.Range(0, 3))];
    const size_t at = static_cast<size_t>(rng.Range(0, static_cast<int32_t>(n)));
    const int32_t gain = Q16(rng.Range(300, 1000));
    Strike env(3, rng.Range(4000, 9000));
    for (size_t i = at; i < std::min(n, at + static_cast<size_t>(Ms(40))); ++i)
      e[i] += Mul(rng.White(), Mul(env.Next(), gain));
  }
  constexpr std::array<int64_t, 3> kBands = {1050000, 1600000, 2350000};
  Signal out(n, 0);
  for (size_t k = 0; k < excite.size(); ++k) {
    Biquad band;
    band.Bandpass(kBands[k], 1500);
    for (size_t i = 0; i < n; ++i) out[i] += band.Run(excite[k][i]);
  }
  return out;
}

// Puts a mix into a big stand: echo, and the air taking the top off.
void Stadium(Signal& s, int32_t wet_q16, int32_t size_percent, int64_t top_mhz) {
  Reverb room(size_percent, Q16(860), Q16(400));
  Biquad low, high;
  low.Lowpass(top_mhz, 707);
  high.Highpass(85000, 707);
  for (int32_t& v : s) v = high.Run(low.Run(v + Mul(room.Run(v), wet_q16)));
}

struct LoopRecipe {
  int32_t length_ms;
  uint32_t seed;
  bool cheer;
};

// A crowd loop rendered with a warm-up (for the echo to fill) and an
// overlap that is crossfaded into the head, so it repeats without a seam.
Signal CrowdLoop(const LoopRecipe& r) {
  const size_t warm = static_cast<size_t>(Ms(500)), overlap = static_cast<size_t>(Ms(700));
  const size_t length = static_cast<size_t>(Ms(r.length_ms));
  const size_t n = warm + length + overlap;
  Noise rng(r.seed);
  Signal mix;
  if (!r.cheer) {
    std::vector<Voice> voices = MakeVoices(26, {92, 150, 170, 260, 450, Q16(150)}, rng);
    mix = Chat(voices, {90, 240, 220, 150, 900, 250, 1000, false, 90}, n);
    const Signal bed = Bed(n, 380000, 900, 800000, rng);
    MixInto(mix, bed, 0, Q16(1800));
    const Signal swell = Swell(n, Q16(280), rng);
    for (size_t i = 0; i < n; ++i) mix[i] = Mul(mix[i], swell[i]);
    Stadium(mix, Q16(800), 160, 3200000);
  } else {
    std::vector<Voice> voices = MakeVoices(34, {165, 260, 280, 430, 450, Q16(380)}, rng);
    for (Voice& v : voices) {
      v.form_q1 = 3000;
      v.form_q2 = 4000;
      v.f2_gain = Q16(700);
    }
    mix = Chat(voices, {250, 1100, 120, 150, 450, 550, 1000, true, 140}, n);
    const Signal roar = Bed(n, 1000000, 550, 450000, rng);
    MixInto(mix, roar, 0, Q16(2200));
    const Signal claps = Applause(n, 55, rng);
    MixInto(mix, claps, 0, Q16(1200));
    const Signal swell = Swell(n, Q16(230), rng);
    for (size_t i = 0; i < n; ++i) mix[i] = Mul(mix[i], swell[i]);
    Stadium(mix, Q16(750), 170, 5200000);
  }
  mix.erase(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(warm));
  return LoopJoin(mix, length, overlap);
}

// A crowd reaction: every voice follows the same shape, each starting a
// little apart from the others. The script moves a voice's pitch, vowel
// and loudness at given times after its start.
struct Move {
  int32_t at_ms;
  int32_t pitch;  // Q16 ratio, 0 keeps
  int32_t pitch_tau_ms;
  int32_t f1, f2;  // hertz, 0 keeps
  int32_t amp;     // per thousand of the voice's level, -1 keeps
  int32_t amp_tau_ms;
};

Signal React(std::vector<Voice>& voices, const std::vector<Move>& script, int32_t start_pitch,
             int32_t spread_ms, int32_t late_ms, size_t n, Noise& rng) {
  Signal out(n + kBlock, 0);
  struct Cue {
    int32_t start, late, next = 0, level;
  };
  std::vector<Cue> cues;
  for (Voice& v : voices) {
    v.pitch = Glide(start_pitch, start_pitch, 60000);
    cues.push_back({Ms(rng.Range(0, spread_ms)), Ms(rng.Range(0, late_ms)), 0, rng.Range(450, 1000)});
  }
  for (size_t at = 0; at + kBlock <= out.size(); at += kBlock) {
    for (size_t k = 0; k < voices.size(); ++k) {
      Voice& v = voices[k];
      Cue& c = cues[k];
      const int32_t t = static_cast<int32_t>(at) - c.start;
      while (c.next < static_cast<int32_t>(script.size())) {
        const Move& m = script[static_cast<size_t>(c.next)];
        // Late voices hold the note a little longer before they let go.
        const int32_t when = Ms(m.at_ms) + (m.at_ms > 0 ? c.late : 0);
        if (t < when) break;
        if (m.pitch) v.pitch.Retarget(m.pitch, Voice::BlockTau(m.pitch_tau_ms * 1000));
        if (m.f1) v.f1.Retarget(m.f1, Voice::BlockTau(120000));
        if (m.f2) v.f2.Retarget(m.f2, Voice::BlockTau(140000));
        if (m.amp >= 0) v.amp.Retarget(Q16(c.level * m.amp / 1000), m.amp_tau_ms * 1000);
        ++c.next;
      }
      v.Render(out, at);
    }
  }
  out.resize(n);
  return out;
}

Signal Reaction(bool jeer, uint32_t seed) {
  Noise rng(seed);
  const size_t n = static_cast<size_t>(Ms(jeer ? 3000 : 2600));
  Signal mix;
  if (!jeer) {
    // "Ooh": the vowel opens as the voices rise, then sinks away.
    std::vector<Voice> voices = MakeVoices(40, {110, 150, 200, 270, 420, Q16(200)}, rng);
    for (Voice& v : voices) {
      v.f1 = Glide(290, 290, 50000);
      v.f2 = Glide(720, 720, 50000);
    }
    mix = React(voices,
                {{0, Q16(1280), 220, 390, 880, 1000, 90},
                 {420, Q16(1120), 300, 0, 0, -1, 0},
                 {700, Q16(780), 650, 320, 690, 0, 380}},
                Q16(820), 160, 260, n, rng);
  } else {
    // A jeer: a low "boo" that sags as it goes on.
    std::vector<Voice> voices = MakeVoices(42, {88, 135, 165, 230, 230, Q16(260)}, rng);
    for (Voice& v : voices) {
      v.f1 = Glide(340, 340, 50000);
      v.f2 = Glide(760, 760, 50000);
      v.wander_depth = 900;
    }
    mix = React(voices, {{0, Q16(880), 1600, 320, 730, 1000, 140}, {1500, 0, 0, 0, 0, 0, 300}}, kOne, 300,
                600, n, rng);
  }
  // The same shape in the mass of the crowd behind the voices.
  Signal bed = Bed(n, 420000, 900, 700000, rng);
  Signal shape(n, 0);
  for (size_t i = 0; i < n; ++i) shape[i] = std::abs(mix[i]);
  OnePole follow;
  follow.Lowpass(6000);
  for (size_t i = 0; i < n; ++i) mix[i] += Mul(bed[i], std::min(follow.Run(shape[i]) * 2, kOne * 4));
  mix.resize(n + static_cast<size_t>(Ms(400)), 0);
  Stadium(mix, Q16(700), 150, 3800000);
  FadeOut(mix, Ms(350));
  return mix;
}

}  // namespace

std::vector<int16_t> MurmurLeft() { return Normalise(CrowdLoop({8000, 0x6d750001u, false}), 20000); }
std::vector<int16_t> MurmurRight() { return Normalise(CrowdLoop({8700, 0x6d750002u, false}), 20000); }
std::vector<int16_t> CheerLeft() { return Normalise(CrowdLoop({6000, 0x676c0001u, true}), 28000); }
std::vector<int16_t> CheerRight() { return Normalise(CrowdLoop({6600, 0x676c0002u, true}), 28000); }
std::vector<int16_t> Ooh() { return Normalise(Reaction(false, 0x6f680001u), 26000); }
std::vector<int16_t> Jeer() { return Normalise(Reaction(true, 0x626f0001u), 26000); }

}  // namespace makedata::audio
