#include "input/Control.h"

TControl Controls[2];

void ResetControls() {
  Controls[0] = TControl{};
  Controls[1] = TControl{};
}
