// The match world drawn: the top-down match view (one textured ground quad
// and the object instances over it, lowest first, shadows under all) and
// the perspective views of the replays, which add the stadium scenery. The
// scenery is built and baked into a shared vertex pool once at start-up.
// Every table has a fixed size; what would not fit is left out.
#pragma once
#include <cstdint>

#include "engine3d/Pipeline.h"

constexpr int MaxSceneryPieces = 128;
constexpr int SceneryPoolSize = 301;
constexpr int MaxSceneryFaces = 301;
constexpr int MaxObjectFaces = 701;
constexpr int32_t StadiumPieceCount = 49;  // 25 tiles, 20 advert stands, 4 corner stands

extern SceneryPiece SceneryPieces[MaxSceneryPieces];
extern int32_t SceneryCount;

// The shared scenery vertices, by pool number: world, view, screen, and
// shadow view and screen points.
extern Vec3 SceneryPool[SceneryPoolSize];
extern Vec3 SceneryView[SceneryPoolSize];
extern ScreenPoint SceneryScreen[SceneryPoolSize];
extern Vec3 SceneryShadowView[SceneryPoolSize];
extern ScreenPoint SceneryShadowScreen[SceneryPoolSize];
extern int32_t SceneryPoolCount;

// The faces to draw this frame.
extern Face* SceneryFaceList[MaxSceneryFaces];
extern int32_t SceneryFaceCount;
extern Face* FaceList[MaxObjectFaces];
extern int32_t FaceListCount;

// The pitch option; 4 (textured ground tiles) when the stadium is built.
extern uint8_t PitchMode;

// The world part of a match frame: in perspective the backdrop, scenery
// and objects; top-down the ground and the objects. The match layer adds
// its overlays and ends the frame.
void DrawSceneWorld();

// The passes and draws DrawSceneWorld is made of.
void ScenePassScenery();
void ScenePassObjects();
void ScenePassTopDown();
void DrawTopDownGround();
void DrawSceneryFaces();
void DrawObjectFaces();

// The texel coordinates of the top-down ground's screen corners for the
// camera as it stands: s at the left and right edges, t at the top and
// bottom (t counts stored rows, so it falls down the screen). False when the
// camera is not above the ground.
struct TGroundTexels {
  float SLeft, TTop, SRight, TBottom;
};
bool GroundTexels(TGroundTexels& texels);

// ---- Building the stadium (once, at start-up) ----
void BuildStadium();
// Every piece moved into world space and onto the shared pool, once, after
// the pieces are prepared; a piece whose corners no longer fit the pool is
// left out (no faces).
void BakeScenery();
// Faces and Verts (vertices, normals, view normals) from the arena.
void AllocPieceArrays(SceneryPiece& piece);
void CopyPiece(const SceneryPiece& source, SceneryPiece& destination);
// Moves the vertices around their bounding box's midpoint and adds the
// midpoint to the position.
void RecentrePiece(SceneryPiece& piece);
// Two 6144 x 9216 grass tiles: variant A (b_variant false) and B, whose
// stripes are the other way round.
SceneryPiece MakeGroundTile(bool b_variant);
SceneryPiece MakeAdvertStand();
SceneryPiece MakeCornerStand();

// Pieces, pool and lists emptied (tests; the arena memory stays taken).
void ResetScene();
