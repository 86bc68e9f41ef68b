// The scene's fixed models besides the figures: the pitch markings, the
// corner flag, the control marker and the goal, in the compact model form.
// They are drawn to the simulation's pitch: its fine units shifted right by
// 6 are scene units, 16 to a pitch unit, about 419 to a metre.
#pragma once
#include <cstdint>

#include "tools/makedata/model_figure.h"

namespace makedata {

constexpr int32_t MarkingWidth = 64;  // the game's centre circle band is 63

// Corner flag: vertices 2 and 3 are the top of the pole and of the cloth,
// which the game moves with the wind.
constexpr int FlagPoleTop = 2, FlagClothTop = 3;
constexpr int32_t FlagHeight = 640;  // 1.5 m

// The markings as offsets from the centre spot, flat at z = 0, one
// four-vertex face per line.
QvoModel BuildPitchMarkings();
// A pole and a two-sided cloth standing on the origin.
QvoModel BuildCornerFlag();
// A ring round the feet with an arrow ahead, in two-vertex lines at z = 0.
// The game turns it an eighth of a turn further than the figure, so the
// arrow points that much back from the figure's forward (-y).
QvoModel BuildControlMarker();
// Posts, bar, frame and net; the origin is the middle of the back of the net
// and the goal mouth faces -y (the game turns the goal at y = 0 round).
QvoModel BuildGoal();

}  // namespace makedata
