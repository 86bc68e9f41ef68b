#include "match/MatchResources.h"

#include <string>
#include <utility>

#include "base/DebugLog.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "engine3d/Camera.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "engine3d/Model.h"
#include "engine3d/Scene.h"
#include "engine3d/VecMath.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/Overlays.h"
#include "match/Replay.h"
#include "sim/PlayerControl.h"
#include "sim/World.h"

namespace {

bool Load(const char* file, int32_t slot) {
  if (LoadModel(file, Prototypes[slot])) return true;
  ReportFailure(std::string("The model file ") + file +
                " is missing or damaged - please re-install Grassvane.");
  return false;
}

// Every face of a prototype drawn as one type in one colour.
void Recolour(Model& model, uint8_t type, uint16_t colour) {
  for (int i = 0; i < model.FaceCount; ++i) {
    model.Faces[i].FaceType = type;
    model.Faces[i].Colour = colour;
  }
}

}  // namespace

bool BuildMatchResources() {
  // From nothing: whatever an earlier display held went with its arena.
  ResetModels();
  ResetFigures();
  ResetScene();
  ResetOverlays();
  ResetMatchScene();
  // 1. The pitch is drawn with textured ground tiles; the tactics files
  // listed; the keys forgotten.
  PitchMode = 4;
  ListTactics();
  ClearKeys();
  // 2. The kick strengths and the actors' action sets.
  BuildKickCurve();
  FillActionSets();
  // 3. The stadium.
  BuildStadium();
  // 4. The pitch markings, the centre circle and the two penalty arcs.
  if (!Load("objects\\newpitch.qvo", 7)) return false;
  Recolour(Prototypes[7], 21, 192);
  Prototypes[7].AlwaysDraw = 1;
  PitchStart = InstanceCount;
  CreateInstance(7, PitchCentreX, PitchCentreY, 0);
  MakeRing(3840, 32, {PitchCentreX, PitchCentreY, 0});
  MakeArc(3840, 10, 228, -53.13f, 53.13f, {PitchCentreX, 7680, 0});
  MakeArc(3840, 10, 228, 126.87f, 233.13f, {PitchCentreX, 42496, 0});
  // 5. Six flags, at height 1 so that they cast shadows.
  if (!Load("objects\\flag.qvo", 9)) return false;
  FlagsStart = InstanceCount;
  for (const auto& [x, y] : {std::pair{3072, 3072}, std::pair{30720, 3072}, std::pair{3072, 47104},
                             std::pair{30720, 47104}, std::pair{3072, 25088}, std::pair{30720, 25088}})
    CreateInstance(9, x, y, 1);
  // 6. The markers under the two active players.
  if (!Load("objects\\newline.qvo", 8)) return false;
  Recolour(Prototypes[8], 22, 170);
  for (Model*& marker : ControlMarkers) marker = CreateInstance(8, PitchCentreX, PitchCentreY, 0);
  // 7, 8. The ball and the twelve poses, their face order and frames.
  if (!LoadFigureModels()) {
    ReportFailure(
        "A player or ball model in \"objects\" is missing or damaged - please re-install Grassvane.");
    return false;
  }
  // 9. The goals; the one nearer y = 0 turned half a turn.
  if (!Load("objects\\newgoal.qvo", 6)) return false;
  if (Model* goal = CreateInstance(6, PitchCentreX, 2432, 1)) goal->Yaw = 1024;
  CreateInstance(6, PitchCentreX, 47744, 1);
  // 10. The actors and their figures; the officials in their referees' colours.
  if (!CreateActorFigures()) return false;
  for (int n = 0; n < 3; ++n)
    if (Model* official = ActorFigures[22 + n]) DressOfficial(*official, Referees.Squad[OfficialReferee[n]]);
  // 11. The ground marks.
  for (Model*& mark : GroundMarks) mark = MakeGroundMark();
  for (Model*& mark : SkidMarks) mark = MakeGroundMark();
  // 12. The ball trail's instance, kept out of the count until a replay shows it.
  TrailIndex = InstanceCount;
  Model& trail = Instances[TrailIndex];
  trail = Model{};
  trail.FaceCount = 127;
  trail.VertCount = 255;
  trail.AlwaysDraw = 1;
  trail.Pos = {0, 0, 1};
  AllocModelArrays(trail);
  FillReplayViews();
  // 13. Everything prepared; the scenery baked into its shared pool.
  PrepareAllModels();
  BakeScenery();
  // 14. No match yet (a fresh record: the clock at "00.00", the ball
  // still), the clock on the score panel, the score page.
  ResetMatchWorld();
  AddScreenText(601, 7, ClockText, 0);
  BuildScorePage();
  // 15. The camera straight down over the centre, at the default zoom.
  ZoomLevel = DefaultZoomLevel();
  CentreCamera();
  return true;
}
