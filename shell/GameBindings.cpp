#include "shell/GameBindings.h"

#include "graphics/FrameClock.h"
#include "match/Presentation.h"

namespace {

// A match of the game: each frame is paced to its 1/60 s slot, drawn when
// there is time, and ends by pumping the messages.
class GamePresentation : public MatchPresentation {
 public:
  void FrameEnd() override { RunMatchFrame(); }
};

GamePresentation Game;

}  // namespace

void BindGameParts() { BindPresentation(&Game); }

void UnbindGameParts() { BindPresentation(nullptr); }
