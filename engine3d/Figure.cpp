/*
 * Loads the ball and key-pose models and turns them into ready-made frames before play.
 * LoadFigureModels drives the rest: one face order is worked out from the standing pose, applied
 * to every player pose, and only then are the frames built. That order matters, because each frame
 * keeps its normals in face order behind its vertices. Frames are appended at FrameTotal, so the
 * order of the sets fixes the frame numbers.
 */
#include "engine3d/Figure.h"

#include <cmath>
#include <cstring>

#include "base/Arena.h"
#include "base/IntMath.h"
#include "base/Random.h"

Vec3* FrameTable[MaxFrames];
uint16_t FrameSize[MaxFrames];
int32_t FrameTotal = 0;
TSortEntry FaceOrder[MaxModelFaces];
int32_t OfficialReferee[3];
Model* ControlMarkers[2];

namespace {

// Prototype slots of the key poses.
constexpr int psBall = 0, psPly = 1, psHr = 2, psFr = 3, psHrr = 4, psFrr = 5, psSlide = 6, psHigh = 7,
              psLow = 8, psGoally = 9, psDive = 10, psThrowBack = 11, psThrowForw = 12;

// Listed in slot order from psPly on: entry s is loaded into prototype slot psPly + s, so the two
// lists must change together.
const char* const PlayerModelFiles[12] = {
    "objects\\ply.qvo",           "objects\\plyhr.qvo",        "objects\\plyfr.qvo",
    "objects\\plyhrr.qvo",        "objects\\plyfrr.qvo",       "objects\\plyslide.qvo",
    "objects\\plygoallyhigh.qvo", "objects\\plygoallylow.qvo", "objects\\plygoally.qvo",
    "objects\\plydive.qvo",       "objects\\plythrowback.qvo", "objects\\plythrowforw.qvo"};

// The slots of two key poses and the number of frames between them. Frame 0 is the ball, so the
// four running sets fill 1..42, the slide 43..56, and the last throw-in frame is 104.
struct TFrameSet {
  int from, to, n;
};
// Running cycle (1..42, looping), slide, the two dives, fall, throw-in.
constexpr TFrameSet PlayerFrameSets[9] = {
    {psHr, psFr, 7},       {psFr, psHrr, 14},    {psHrr, psFrr, 7},
    {psFrr, psHr, 14},     {psPly, psSlide, 14}, {psGoally, psHigh, 14},
    {psGoally, psLow, 14}, {psPly, psDive, 10},  {psThrowBack, psThrowForw, 10}};

// Faces that must not throw a shadow in the top-down view.
constexpr int NoShadowFaces[3] = {0, 1, 19};

// Shared by SortFigureFaces and ApplyFaceOrder; its contents mean nothing once either has
// returned.
Face SortScratch[MaxModelFaces];

}  // namespace

bool BuildFrames(const Model& from, const Model& to, int32_t n, Model& base) {
  const int v = base.VertCount, f = base.FaceCount;
  if (n <= 0 || FrameTotal + n > MaxFrames || from.VertCount < v || to.VertCount < v) return false;
  for (int32_t j = 0; j < n; ++j) {
    Vec3* frame = static_cast<Vec3*>(ArenaAlloc(static_cast<size_t>(v + f) * sizeof(Vec3)));
    FrameTable[FrameTotal + j] = frame;
    FrameSize[FrameTotal + j] = static_cast<uint16_t>(v + f);
  }
  // Straight-line steps in single precision, each rounded to the nearest.
  for (int i = 0; i < v; ++i) {
    const Vec3 a = from.Verts[i], b = to.Verts[i];
    // Dividing by n leaves the target pose out: from 0 to 70 in 7 frames gives 0, 10 .. 60. The
    // next running set starts with that pose, so the cycle shows no pose twice.
    const float dx = static_cast<float>(b.x - a.x) / static_cast<float>(n);
    const float dy = static_cast<float>(b.y - a.y) / static_cast<float>(n);
    const float dz = static_cast<float>(b.z - a.z) / static_cast<float>(n);
    for (int32_t j = 0; j < n; ++j) {
      const float s = static_cast<float>(j);
      FrameTable[FrameTotal + j][i] = {RoundToInt(static_cast<float>(a.x) + s * dx),
                                       RoundToInt(static_cast<float>(a.y) + s * dy),
                                       RoundToInt(static_cast<float>(a.z) + s * dz)};
    }
  }
  // Each pose's normals: base prepared over the frame's vertex array.
  for (int32_t j = 0; j < n; ++j) {
    // Only the record is copied; the pose still shares base's faces, so whatever preparing stores
    // in them is left from the last frame.
    Model pose = base;
    pose.Verts = FrameTable[FrameTotal + j];
    PrepareModel(pose);
  }
  FrameTotal += n;
  return true;
}

void SortFigureFaces(const Model& model) {
  // Prepared on a copy so the model keeps its own face records.
  Model copy = model;
  std::memcpy(SortScratch, model.Faces, model.FaceCount * sizeof(Face));
  copy.Faces = SortScratch;
  PrepareModel(copy);
  for (int i = 0; i < model.FaceCount; ++i)
    FaceOrder[i] = {static_cast<uint8_t>(i), -SortScratch[i].Centre.z};
  // The bounds are inclusive, so a model without faces must not get here.
  if (model.FaceCount > 0) SortByKey(FaceOrder, 0, model.FaceCount - 1);
}

// Expects the faces as loaded; a second call would shuffle them again.
void ApplyFaceOrder(Model& model) {
  std::memcpy(SortScratch, model.Faces, model.FaceCount * sizeof(Face));
  for (int k = 0; k < model.FaceCount; ++k) {
    const uint8_t from = FaceOrder[k].Index;
    model.Faces[k] = SortScratch[from < model.FaceCount ? from : k];
  }
}

bool LoadFigureModels() {
  Model& ball = Prototypes[psBall];
  if (!LoadModel("objects\\ball.qvo", ball)) return false;
  if (!BuildFrames(ball, ball, 1, ball)) return false;
  for (int s = 0; s < 12; ++s)
    if (!LoadModel(PlayerModelFiles[s], Prototypes[psPly + s])) return false;
  const int faces = Prototypes[psPly].FaceCount;
  // One face order and one set of faces serve all poses, which only works with equal counts.
  for (int s = psPly; s <= psThrowForw; ++s)
    if (Prototypes[s].FaceCount != faces) return false;  // every pose has the same faces
  SortFigureFaces(Prototypes[psPly]);
  for (int s = psPly; s <= psThrowForw; ++s) {
    ApplyFaceOrder(Prototypes[s]);
    // These are positions in the sorted order, not indexes as loaded, so the flags go in after the
    // rearranging.
    for (int k : NoShadowFaces)
      if (k < faces) Prototypes[s].Faces[k].ShadowCaster = 0;
  }
  for (const TFrameSet& set : PlayerFrameSets)
    if (!BuildFrames(Prototypes[set.from], Prototypes[set.to], set.n, Prototypes[psPly])) return false;
  return true;
}

void ResetFigures() {
  for (int i = 0; i < MaxFrames; ++i) {
    FrameTable[i] = nullptr;
    FrameSize[i] = 0;
  }
  FrameTotal = 0;
  for (auto& e : FaceOrder) e = {};
  for (auto& r : OfficialReferee) r = 0;
  ControlMarkers[0] = ControlMarkers[1] = nullptr;
}
