// What the simulation tells the presentation. The match layer binds an
// implementation to the real sounds, overlays and banners; tests bind a
// recorder; with nothing bound every event is ignored. The simulation never
// waits on these: they report, they do not decide.
#pragma once
#include <cstdint>

// Which pool a ground mark comes from.
constexpr int32_t mkSlide = 0;  // a slide tackle's trail (ring of 32)
constexpr int32_t mkSkid = 1;   // a goalkeeper's dive (ring of 16)

// Sound cues the simulation asks for.
constexpr int32_t cueWhistleShort0 = 0;
constexpr int32_t cueWhistleShort1 = 1;
constexpr int32_t cueWhistleLong = 2;
constexpr int32_t cueKick = 3;
constexpr int32_t cueTouch = 4;
constexpr int32_t cueBounce = 5;
constexpr int32_t cueWoodwork = 14;
// The loudest a cue is played; louder requests are played at this volume.
constexpr int32_t MaxCueVolume = 31;

// What the simulation shows and plays: the sound cues, the crowd, the card
// banner, the ground marks and the camera's aim. The match layer hands
// these to the presentation as they come.
class SimShowEvents {
 public:
  virtual ~SimShowEvents() = default;
  // A sound cue at a volume, 0..MaxCueVolume (a hard bounce asks for more;
  // the match layer plays it at the most).
  virtual void PlayCue(int32_t cue, int32_t volume) { (void)cue, (void)volume; }
  // The crowd reacts at a level, about 30..100 (louder is bigger): an ooh
  // at a near miss, a shot or a save; a jeer at a foul or a tackle.
  virtual void CrowdOoh(int32_t level) { (void)level; }
  virtual void CrowdJeer(int32_t level) { (void)level; }
  // The card banner; the text lives only for the call.
  virtual void ShowCard(const char* text, uint8_t colour) { (void)text, (void)colour; }
  // A ground mark is laid at a fine-unit position with a yaw 0..2047, or the
  // current one follows its maker and changes length.
  virtual void MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) {
    (void)pool, (void)x, (void)y, (void)yaw;
  }
  virtual void MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) {
    (void)pool, (void)x, (void)y, (void)length_change;
  }
  // The camera's ball-following aim, once per frame after the ball moved.
  virtual void CameraFollow() {}
};

// Everything the simulation tells: what it shows, and what the match loop
// keeps (the score page, the panel, the sides' slots, the end of the
// period).
class SimEvents : public SimShowEvents {
 public:
  // Score or team slots changed: the score overlay must be rebuilt.
  virtual void ScoreChanged() {}
  // The statistics and line-up panel shown or hidden.
  virtual void SetPanelShown(bool shown) { (void)shown; }
  // The team slots were exchanged: slot-indexed requests follow their sides.
  virtual void EndsChanged() {}
  // The period is over: leave the match loop at the end of this pass.
  virtual void QuitMatch() {}
};

// The bound implementation (a do-nothing one when none is bound).
SimEvents& Events();
// Binds an implementation; nullptr restores the do-nothing one.
void BindSimEvents(SimEvents* events);

// A sound cue of the simulation. A whistle also gives the computer a
// chance, about every second one, to rethink its sides' play style and
// formation: a draw of the match's own, whatever the sound settings.
void SoundCue(int32_t cue, int32_t volume);
