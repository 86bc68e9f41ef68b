// Everything a match draws, made once after the display opens: the stadium
// scenery, the pitch markings, flags, control markers and goals, the ball
// and player figures with their frames, the actors, the ground marks, the
// ball trail, the score page and the camera. Later matches reuse it all.
#pragma once

// False when a model file is missing or damaged (said on standard error and
// in the debug log).
bool BuildMatchResources();
