#include "match/MatchView.h"

#include <cmath>

#include "base/Counter.h"
#include "engine3d/Scene.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "match/Overlays.h"

void DrawScene(OverlayProc overlay) {
  WaitIdle();
  const int64_t start = ReadCounter();
  DrawSceneWorld();
  DrawMatchOverlay();
  DrawRadar();
  if (overlay) overlay();
  const int64_t end = ReadCounter();
  // A running average, so one slow frame does not stop the drawing.
  RenderTime = static_cast<int64_t>(std::nearbyint(static_cast<double>(RenderTime + end - start) * 0.5));
  EndFrame();
}
