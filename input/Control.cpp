/*
 * Keeps both sides' device input and resets it, Forget included.
 */
#include "input/Control.h"

TControlInput ControlInputs[2];

void ResetControls() {
  ControlInputs[0] = TControlInput{};
  ControlInputs[1] = TControlInput{};
}
