#include "match/MatchInput.h"

#include "input/Controls.h"
#include "sim/World.h"

void ReadFrameInputs(TControlInput (&inputs)[2]) {
  for (int t = 0; t < 2; ++t) {
    inputs[t] = TControlInput{};
    if (Controls[t].ControllerType == ctComputer) continue;
    ReadDevice(t, Controls[t]);
    inputs[t] = ControlInputs[t];
    ControlInputs[t].Forget = false;  // handed on once
  }
}

void NoteFrameInputs(const TControlInput (&inputs)[2]) { (void)inputs; }

void NoteTeamSheet(int slot) { (void)slot; }
