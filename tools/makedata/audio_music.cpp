// The title music: an upbeat piece in D major at 128 beats a minute, 32
// bars (a minute): intro, verse, chorus, verse again and a short ending.
// Bass, chords, arpeggio, lead and drums are rendered note by note onto
// buses, then mixed with an echo on the lead and a room on the whole.
#include <algorithm>
#include <array>
#include <string_view>

#include "tools/makedata/audio_dsp.h"
#include "tools/makedata/audio_sounds.h"

namespace makedata::audio {

namespace {

// Truncates: Q16(760) is 49807.
constexpr int32_t Q16(int32_t thousandths) {
  return static_cast<int32_t>(int64_t{thousandths} * kOne / 1000);
}

constexpr int32_t kBars = 32;
constexpr int32_t kStepsPerBar = 16;  // sixteenth notes

// Sample at which a sixteenth-note step starts: 22,050 * 60 / (128 * 4)
// samples a step, kept exact by multiplying before dividing.
int64_t StepSample(int32_t step) { return int64_t{step} * 1323000 / 512; }
// Counts from step 0, so a length may be one sample less than the gap between two starts: one step
// is 2583 samples, yet steps 1 and 2 start 2584 apart. Placing notes with StepSample avoids drift,
// and all 512 steps come to exactly 60 seconds.
int32_t StepsToSamples(int32_t steps) { return static_cast<int32_t>(StepSample(steps)); }

// Equal temperament, octave 4 (C4 .. B4), in milli-hertz.
constexpr std::array<int64_t, 12> kOctave4 = {261626, 277183, 293665, 311127, 329628, 349228,
                                              369994, 391995, 415305, 440000, 466164, 493883};

// Shifts the octave 4 frequency by whole octaves. Note 69 gives octave 4, semitone 9 and 440000;
// note 38 gives octave 2 and 293665 >> 2 = 73416. The number must not be negative, since the
// remainder is an index.
int64_t NoteMilliHz(int32_t midi) {
  const int32_t octave = midi / 12 - 1, semitone = midi % 12;
  const int64_t f = kOctave4[static_cast<size_t>(semitone)];
  return octave >= 4 ? f << (octave - 4) : f >> (4 - octave);
}

// Start and length are in sixteenths, with step counted from the start of the piece.
struct Note {
  int32_t step, len, midi, velocity;  // velocity per thousand
};

// Melody text: "D5:4" is D in octave 5 for four sixteenths, "r:2" a rest;
// "|" marks bars and is only there for the reader.
std::vector<Note> ParseLine(std::string_view text, int32_t first_bar, int32_t velocity) {
  std::vector<Note> notes;
  // Time advances only by the lengths read, so the text has to fill its bars exactly for the next
  // phrase to meet it.
  int32_t step = first_bar * kStepsPerBar;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '|') {
      ++i;
      continue;
    }
    // Stays -1 for a rest, which moves the step on but adds no note.
    int32_t midi = -1;
    if (c != 'r') {
      constexpr std::array<int32_t, 7> kLetters = {9, 11, 0, 2, 4, 5, 7};  // A .. G
      // Expects a capital A .. G, then an optional # or b, one octave digit, a colon and the
      // length.
      int32_t semitone = kLetters[static_cast<size_t>(c - 'A')];
      ++i;
      if (text[i] == '#') ++semitone, ++i;
      if (text[i] == 'b') --semitone, ++i;
      // A4 becomes (4 + 1) * 12 + 9 = 69, and F#5 becomes 6 * 12 + 6 = 78, the numbering
      // NoteMilliHz takes.
      midi = (text[i] - '0' + 1) * 12 + semitone;
    }
    while (text[i] != ':') ++i;
    ++i;
    int32_t len = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') len = len * 10 + (text[i++] - '0');
    if (midi >= 0) notes.push_back({step, len, midi, velocity});
    step += len;
  }
  return notes;
}

// The tune.
constexpr std::string_view kVerse =
    "A4:2 D5:2 F#5:4 E5:2 D5:2 E5:4 | C#5:2 E5:2 A5:6 G5:2 F#5:2 E5:2 | F#5:4 D5:2 B4:2 D5:4 F#5:4 |"
    "G5:6 F#5:2 E5:4 r:2 A4:2 | D5:2 F#5:2 A5:4 B5:2 A5:2 F#5:4 | E5:2 C#5:2 E5:4 A5:4 G5:2 F#5:2 |"
    "G5:4 B5:4 A5:2 G5:2 F#5:2 E5:2 |";
// kVerse fills seven bars, and one of these endings supplies the eighth.
constexpr std::string_view kVerseEnd1 = "E5:8 r:2 E5:2 F#5:2 A5:2";
constexpr std::string_view kVerseEnd2 = "E5:4 F#5:4 G5:4 A5:4";
constexpr std::string_view kChorus =
    "B5:6 A5:2 G5:4 D5:4 | C#6:6 B5:2 A5:4 E5:4 | A5:4 F#5:2 A5:2 C#6:4 A5:4 | B5:8 F#5:4 D5:4 |"
    "G5:2 B5:2 D6:4 B5:2 G5:2 B5:4 | A5:2 C#6:2 E6:4 C#6:2 A5:2 G5:4 | F#5:6 E5:2 D5:4 A4:4 | D5:12 r:4";
// The last note lasts 24 steps, a bar and a half, matching the final bass and chord.
constexpr std::string_view kEnding = "B5:6 A5:2 G5:4 E5:4 | A5:6 G5:2 F#5:4 E5:4 | D5:24";

// Both fields hold note numbers as used by NoteMilliHz; tones run from low to high, which the
// arpeggio relies on.
struct Chord {
  int32_t root;                  // bass note
  std::array<int32_t, 3> tones;  // voiced close together
};
constexpr Chord kD = {38, {62, 66, 69}}, kBm = {47, {59, 62, 66}}, kG = {43, {59, 62, 67}},
                kA = {45, {61, 64, 69}}, kFsm = {42, {61, 66, 69}};
// One chord per bar, indexed by bar number, so the rows must keep the lengths set in SectionOf.
constexpr std::array<Chord, kBars> kChords = {kD, kBm, kG,   kA,                   // intro
                                              kD, kA,  kBm,  kG,  kD, kA, kG, kA,  // verse
                                              kG, kA,  kFsm, kBm, kG, kA, kD, kD,  // chorus
                                              kD, kA,  kBm,  kG,  kD, kA, kG, kA,  // verse
                                              kG, kA,  kD,   kD};                  // ending

enum Section { scIntro, scVerse, scChorus, scVerse2, scEnding };
// The limits 4, 12, 20 and 28 also appear as the first bars given to ParseLine and in the crash
// and fill tests, so they have to change together.
Section SectionOf(int32_t bar) {
  if (bar < 4) return scIntro;
  if (bar < 12) return scVerse;
  if (bar < 20) return scChorus;
  if (bar < 28) return scVerse2;
  return scEnding;
}

// An envelope of attack, decay to a sustain level, and release after the
// note's length; Q16.
struct Adsr {
  // hold is measured from the start of the note and includes the attack.
  int32_t attack, hold;  // samples
  Glide level;
  int32_t sustain, decay_us, release_us;
  int32_t t = 0;
  bool released = false;
  Adsr(int32_t attack_ms, int32_t decay_ms, int32_t sustain_q16, int32_t release_ms, int32_t length)
      : attack(std::max(1, Ms(attack_ms))),
        hold(length),
        level(0, 0, 1000),
        sustain(sustain_q16),
        decay_us(decay_ms * 1000),
        release_us(release_ms * 1000) {}
  int32_t Next() {
    // Tested before the attack so that a note shorter than its attack releases from the level
    // reached so far. The flag then keeps the attack branch from running again.
    if (!released && t >= hold) {
      released = true;
      level.Retarget(0, release_us);
    }
    if (t < attack && !released) {
      // Writes straight into the glide's state (Q16 plus 8 bits), so the decay carries on from the
      // level the attack reached, with no jump.
      level.level = (int64_t{kOne} * t / attack) << 8;
      if (++t == attack) level.Retarget(sustain, decay_us);
      return level.Value();
    }
    ++t;
    return level.Next();
  }
};

// --- Instruments: each renders one note into a bus. ---

void Lead(Signal& bus, const Note& n, Noise& rng) {
  // Stops 20 ms early so repeated notes separate: two steps give 5167 - 441 = 4726 samples. The
  // tail then holds the release and may overlap the next note, since notes are added to the bus.
  const int32_t len = StepsToSamples(n.len) - Ms(20), tail = Ms(260);
  const size_t at = static_cast<size_t>(StepSample(n.step));
  if (bus.size() < at + static_cast<size_t>(len + tail)) bus.resize(at + static_cast<size_t>(len + tail), 0);
  const int64_t f = NoteMilliHz(n.midi);
  Adsr amp(6, 220, Q16(760), 70, len);
  Glide cutoff(5200, 2600, 160000);
  Glide vibrato(0, 0, 1000);
  Osc saw, square, lfo;
  // Random start phases vary the blend of the two oscillators from note to note.
  saw.phase = rng.Next();
  square.phase = rng.Next();
  Biquad low;
  const int32_t gain = Q16(n.velocity);
  for (int32_t i = 0; i < len + tail; ++i) {
    // The depth heads for 0.5 percent of the pitch, about 9 cents, so short notes end before much
    // of it is heard.
    if (i == Ms(170)) vibrato.Retarget(Q16(5), 250000);  // vibrato blooms on long notes
    // Retuning every 32 samples, about 1.5 ms, saves most of the design work, and i = 0 counts, so
    // the filter is set before its first Run. The glide still advances every sample to keep its
    // time constant true.
    if ((i & 31) == 0) low.Lowpass(int64_t{cutoff.Value()} * 1000, 900);
    cutoff.Next();
    const int32_t wobble = Mul(lfo.Sine(PhaseStep(5300)), vibrato.Next());
    const uint32_t step = PhaseStep(Scale(f, kOne + wobble));
    // The square runs 1/330 sharp, about 5 cents, and beats slowly against the saw. The weights
    // add up to 0.98, keeping the sum near unity.
    const int32_t v = Mul(saw.Saw(step), Q16(560)) + Mul(square.Square(step + step / 330), Q16(420));
    bus[at + static_cast<size_t>(i)] += Mul(Mul(low.Run(v), amp.Next()), gain);
  }
}

void Bass(Signal& bus, const Note& n) {
  // Sounding for 80 percent of the written length leaves a gap between driving eighths: 5167
  // samples become 4133.
  const int32_t len = StepsToSamples(n.len) * 8 / 10, tail = Ms(60);
  const size_t at = static_cast<size_t>(StepSample(n.step));
  if (bus.size() < at + static_cast<size_t>(len + tail)) bus.resize(at + static_cast<size_t>(len + tail), 0);
  const int64_t f = NoteMilliHz(n.midi);
  Adsr amp(3, 300, Q16(650), 25, len);
  Glide cutoff(1400, 420, 70000);
  Osc saw, sub;
  Biquad low;
  const int32_t gain = Q16(n.velocity);
  for (int32_t i = 0; i < len + tail; ++i) {
    if ((i & 31) == 0) low.Lowpass(int64_t{cutoff.Value()} * 1000, 1200);
    cutoff.Next();
    const uint32_t step = PhaseStep(f);
    // The sine has the saw's pitch and bypasses the filter, so the fundamental holds as the
    // cut-off closes.
    const int32_t v = low.Run(saw.Saw(step)) + Mul(sub.Sine(step), Q16(700));
    bus[at + static_cast<size_t>(i)] += Mul(Mul(v, amp.Next()), gain);
  }
}

// Chords: a soft pad of detuned saws, or short bright stabs.
void ChordNote(Signal& bus, const Note& n, bool stab, Noise& rng) {
  // Stabs are cut to 70 percent with a short tail, while pads last their full length and overlap
  // the next chord.
  const int32_t len = stab ? StepsToSamples(n.len) * 7 / 10 : StepsToSamples(n.len),
                tail = Ms(stab ? 120 : 420);
  const size_t at = static_cast<size_t>(StepSample(n.step));
  if (bus.size() < at + static_cast<size_t>(len + tail)) bus.resize(at + static_cast<size_t>(len + tail), 0);
  const int64_t f = NoteMilliHz(n.midi);
  Adsr amp = stab ? Adsr(3, 170, Q16(350), 90, len) : Adsr(140, 600, Q16(800), 380, len);
  Glide cutoff(stab ? 3600 : 1700, stab ? 1500 : 1400, stab ? 110000 : 500000);
  Osc a, b;
  a.phase = rng.Next();
  b.phase = rng.Next();
  Biquad low;
  // Half a percent either side of the note: at 440 Hz the pair sits at 442.2 and 437.8 and beats
  // 4.4 times a second.
  const uint32_t step_a = PhaseStep(f * 1005 / 1000), step_b = PhaseStep(f * 995 / 1000);
  const int32_t gain = Q16(n.velocity);
  for (int32_t i = 0; i < len + tail; ++i) {
    if ((i & 31) == 0) low.Lowpass(int64_t{cutoff.Value()} * 1000, 800);
    cutoff.Next();
    const int32_t v = stab ? a.Saw(step_a) + Mul(b.Square(step_b), Q16(700)) : a.Saw(step_a) + b.Saw(step_b);
    bus[at + static_cast<size_t>(i)] += Mul(Mul(low.Run(v), amp.Next()), gain);
  }
}

void Pluck(Signal& bus, const Note& n) {
  // The length is fixed and n.len is not used. At 220 ms a pluck outlasts its 117 ms step and
  // rings over the next one.
  const int32_t len = Ms(220);
  const size_t at = static_cast<size_t>(StepSample(n.step));
  if (bus.size() < at + static_cast<size_t>(len)) bus.resize(at + static_cast<size_t>(len), 0);
  Strike amp(Ms(2), 65000);
  Osc sq;
  Biquad low;
  // The cut-off does not move, so one design before the loop is enough.
  low.Lowpass(3200000, 800);
  const uint32_t step = PhaseStep(NoteMilliHz(n.midi));
  const int32_t gain = Q16(n.velocity);
  for (int32_t i = 0; i < len; ++i)
    bus[at + static_cast<size_t>(i)] += Mul(Mul(low.Run(sq.Square(step)), amp.Next()), gain);
}

// --- Drums. ---

enum Drum { drKick, drSnare, drHat, drOpenHat, drCrash };

void Hit(Signal& bus, Drum drum, int32_t step, int32_t velocity, Noise& rng) {
  const size_t at = static_cast<size_t>(StepSample(step));
  // Each length leaves time for the decay set below: the crash runs 1800 ms against a time
  // constant of 600 ms, by which point about 5 percent remains.
  const int32_t len = Ms(drum == drCrash ? 1800 : drum == drOpenHat ? 350 : drum == drHat ? 90 : 320);
  if (bus.size() < at + static_cast<size_t>(len)) bus.resize(at + static_cast<size_t>(len), 0);
  const int32_t gain = Q16(velocity);
  Osc osc, osc2;
  Biquad f1, f2;
  switch (drum) {
    case drKick: {
      // The pitch ratio falls from 3.3 to 1, so the drum drops from about 158 Hz to 48 Hz. The
      // click is noise that dies away within a few milliseconds.
      Glide pitch(Q16(3300), kOne, 28000);
      Strike body(Ms(1), 110000), click(2, 2500);
      f1.Lowpass(5000000, 700);
      for (int32_t i = 0; i < len; ++i) {
        const int32_t v = Mul(osc.Sine(PhaseStep(Scale(48000, pitch.Next()))), body.Next()) +
                          Mul(f1.Run(rng.White()), Mul(click.Next(), Q16(350)));
        bus[at + static_cast<size_t>(i)] += Mul(v, gain);
      }
      break;
    }
    case drSnare: {
      Strike tone(Ms(1), 45000), rattle(Ms(1), 85000);
      f1.Highpass(1400000, 700);
      f2.Bandpass(4200000, 800);
      for (int32_t i = 0; i < len; ++i) {
        // One noise sample feeds both filters, so they colour the same noise and the generator
        // advances once per sample.
        const int32_t w = rng.White();
        const int32_t body =
            Mul(osc.Sine(PhaseStep(188000)) + Mul(osc2.Sine(PhaseStep(332000)), Q16(500)), tone.Next());
        const int32_t noise = Mul(f1.Run(w) + Mul(f2.Run(w), Q16(500)), rattle.Next());
        bus[at + static_cast<size_t>(i)] += Mul(Mul(body, Q16(650)) + noise, gain);
      }
      break;
    }
    // These three share a recipe, filtered noise under a Strike, and differ in decay time and
    // filter corners.
    case drHat:
    case drOpenHat:
    case drCrash: {
      Strike env(drum == drCrash ? Ms(2) : 3, drum == drCrash ? 600000 : drum == drOpenHat ? 110000 : 22000);
      f1.Highpass(drum == drCrash ? 3800000 : 6800000, 800);
      f2.Bandpass(drum == drCrash ? 5500000 : 8800000, 1200);
      for (int32_t i = 0; i < len; ++i) {
        const int32_t w = rng.White();
        const int32_t v = Mul(f1.Run(w) + f2.Run(w), env.Next());
        bus[at + static_cast<size_t>(i)] += Mul(v, gain);
      }
      break;
    }
  }
}

// A lead echo: three sixteenths later, fed back and darkened.
void Echo(Signal& s, int32_t delay, int32_t feedback_q16, int32_t wet_q16) {
  // The delay must be at least one sample, because the position wraps by the line's size.
  std::vector<int32_t> line(static_cast<size_t>(delay), 0);
  OnePole dark;
  dark.Lowpass(2500000);
  size_t pos = 0;
  for (int32_t& v : s) {
    const int32_t delayed = line[pos];
    // Stores the dry sample before v is changed below; otherwise the wet signal would enter the
    // line as well. With the settings used here the first repeat comes back at 0.28 and the next
    // at about 0.084, duller. Repeats past the end of s are dropped.
    line[pos] = v + Mul(dark.Run(delayed), feedback_q16);
    pos = (pos + 1) % line.size();
    v += Mul(delayed, wet_q16);
  }
}

}  // namespace

SoundFile SynthesiseMusic() {
  // A fixed seed makes each run identical. All parts draw from this one generator in turn, so
  // adding or moving a note that uses it changes the noise and phases of everything rendered after
  // it.
  Noise rng(0x7e4e0001u);
  Signal lead, chords, bass, drums;
  // Room for the whole piece up front: notes are added one by one.
  for (Signal* bus : {&lead, &chords, &bass, &drums})
    bus->reserve(static_cast<size_t>(StepSample(kBars * kStepsPerBar) + Ms(3000)));

  // Lead melody: verse, chorus, verse with a lifted ending, coda.
  std::vector<Note> melody = ParseLine(kVerse, 4, 900);
  // The verse occupies bars 4 to 10, so its ending starts at bar 11; likewise 20 to 26 and 27 the
  // second time.
  for (const Note& n : ParseLine(kVerseEnd1, 11, 900)) melody.push_back(n);
  for (const Note& n : ParseLine(kChorus, 12, 960)) melody.push_back(n);
  for (const Note& n : ParseLine(kVerse, 20, 900)) melody.push_back(n);
  for (const Note& n : ParseLine(kVerseEnd2, 27, 930)) melody.push_back(n);
  for (const Note& n : ParseLine(kEnding, 28, 960)) melody.push_back(n);
  for (const Note& n : melody) Lead(lead, n, rng);

  for (int32_t bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[static_cast<size_t>(bar)];
    const Section section = SectionOf(bar);
    const int32_t s0 = bar * kStepsPerBar;
    // Bar 30 holds notes of 24 steps, which carry on into the otherwise empty bar 31.
    const bool last = bar == kBars - 2;  // the final chord
    if (bar == kBars - 1) break;         // the last bar only rings out

    // Bass: pulsing half notes to begin, then driving eighths with octave
    // jumps; a walk up into the second verse; one long note to finish.
    if (last) {
      Bass(bass, {s0, 24, chord.root, 1000});
      Bass(bass, {s0, 24, chord.root - 12, 500});
    } else if (bar < 2) {
      Bass(bass, {s0, 6, chord.root, 900});
      Bass(bass, {s0 + 8, 6, chord.root, 850});
    } else if (bar == 19) {
      // Added to the D root 38 this gives 38, 40, 42 and 45 over the second half of the bar,
      // leading back to D at bar 20.
      constexpr std::array<int32_t, 4> kWalk = {0, 2, 4, 7};  // D E F# A
      Bass(bass, {s0, 8, chord.root, 950});
      for (int32_t k = 0; k < 4; ++k)
        Bass(bass, {s0 + 8 + 2 * k, 2, chord.root + kWalk[static_cast<size_t>(k)], 900});
    } else {
      for (int32_t k = 0; k < 8; ++k) {
        // The fourth and eighth of the eighth notes jump up; even k falls on the beat and is
        // played harder.
        const bool octave = k == 3 || k == 7;
        Bass(bass, {s0 + 2 * k, 2, chord.root + (octave ? 12 : 0), k % 2 ? 820 : 950});
      }
    }

    // Chords: a pad under the verses, stabs driving the chorus and the end.
    const bool stabs = section == scChorus || (section == scEnding && !last);
    for (int32_t tone : chord.tones) {
      if (last) {
        ChordNote(chords, {s0, 24, tone, 420}, false, rng);
        // A short stab an octave higher gives the slow pad a clear attack.
        ChordNote(chords, {s0, 2, tone + 12, 330}, true, rng);
      } else if (stabs) {
        // Off-beat steps 3, 6 and 10 push against the steady kick, while a quiet pad an octave
        // lower fills the gaps.
        for (int32_t k : {0, 3, 6, 10, 12}) ChordNote(chords, {s0 + k, 2, tone, 420}, true, rng);
        ChordNote(chords, {s0, 16, tone - 12, 150}, false, rng);
      } else {
        ChordNote(chords, {s0, 16, tone, section == scIntro ? 240 : 220}, false, rng);
      }
    }

    // Arpeggio an octave up: the intro, the chorus and the second verse.
    if (!last && (section == scIntro || section == scChorus || section == scVerse2)) {
      constexpr std::array<int32_t, 8> kOrder = {0, 1, 2, 3, 2, 1, 2, 3};
      for (int32_t k = 0; k < kStepsPerBar; ++k) {
        const int32_t idx = kOrder[static_cast<size_t>(k % 8)];
        // Index 3 is the lowest chord tone two octaves up, which tops the run: the D chord plays
        // 74, 78, 81, 86 and back down. Plucks go to the chords bus and so share its gain and
        // room.
        const int32_t midi = idx == 3 ? chord.tones[0] + 24 : chord.tones[static_cast<size_t>(idx)] + 12;
        Pluck(chords, {s0 + k, 1, midi, k % 4 == 0 ? 260 : 190});
      }
    }

    // Drums.
    if (last) {
      Hit(drums, drKick, s0, 1000, rng);
      Hit(drums, drCrash, s0, 400, rng);
      continue;
    }
    if (bar == 4 || bar == 12 || bar == 20 || bar == 28) Hit(drums, drCrash, s0, 330, rng);
    for (int32_t beat = 0; beat < 4; ++beat) Hit(drums, drKick, s0 + 4 * beat, 1000, rng);
    // The last bar before each new section, where four rising hits (500, 630, 760, 890) replace
    // the snare on beat four.
    const bool fill = bar == 3 || bar == 11 || bar == 19 || bar == 27;
    if (bar >= 2) {
      Hit(drums, drSnare, s0 + 4, 800, rng);
      if (fill) {
        for (int32_t k = 0; k < 4; ++k) Hit(drums, drSnare, s0 + 12 + k, 500 + 130 * k, rng);
      } else {
        Hit(drums, drSnare, s0 + 12, 800, rng);
      }
    }
    for (int32_t k = 0; k < kStepsPerBar; ++k) {
      // Leaves steps 2, 6, 10 and 14, halfway between the kicks.
      if (bar < 4 && k % 4 != 2) continue;  // the intro keeps off-beat hats only
      if (section == scChorus && k == 14) {
        Hit(drums, drOpenHat, s0 + k, 240, rng);
        continue;
      }
      Hit(drums, drHat, s0 + k, k % 4 == 2 ? 240 : k % 2 ? 90 : 140, rng);
    }
  }

  // Runs before the mix and the send are filled, so the echoes reach both.
  Echo(lead, StepsToSamples(3), Q16(300), Q16(280));

  // The mix, with a room on the melodic parts.
  Signal mix(
      std::max({lead.size(), chords.size(), bass.size(), drums.size()}) + static_cast<size_t>(Ms(1200)), 0);
  MixInto(mix, lead, 0, Q16(900));
  MixInto(mix, chords, 0, Q16(520));
  MixInto(mix, bass, 0, Q16(600));
  MixInto(mix, drums, 0, Q16(760));
  Reverb room(110, Q16(820), Q16(350));
  // Bass and drums are left out to keep the low end and the beat dry. Having the mix's length lets
  // the room ring on through the extra 1.2 seconds.
  Signal send(mix.size(), 0);
  MixInto(send, lead, 0, Q16(500));
  MixInto(send, chords, 0, Q16(450));
  for (size_t i = 0; i < mix.size(); ++i) mix[i] += Mul(room.Run(send[i]), Q16(700));
  // The 900 ms fade lies wholly inside that added 1.2 seconds, so it shapes only the ringing room.
  FadeOut(mix, Ms(900));
  // Normalising comes last, so the gains above set the balance between parts and not the final
  // loudness.
  return {"Audio/music.wav", Normalise(mix, 30000), false};
}

}  // namespace makedata::audio
