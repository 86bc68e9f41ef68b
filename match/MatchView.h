// One drawn frame of the match world: the scene, the match overlays over
// it, the optional 2D screen on top, the drawing timed for the frame clock
// and the buffers swapped.
#pragma once

#include "graphics/ShellCalls.h"

void DrawScene(OverlayProc overlay);
