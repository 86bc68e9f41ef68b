// Models: the face and model records every 3D thing is made of, their
// one-time preparation, the model files that hold them, the prototype
// table and the list of instances placed in the scene. All model memory
// comes from the data arena and is never given back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine3d/VecMath.h"

struct Face {
  uint16_t UV[4];  // packed texture coordinates: low byte u, high byte v
  Vec3 Centre;     // mean of the vertices, model space
  uint8_t ClipFlag;
  uint16_t Colour;  // palette index, tone or texture page by type
  uint8_t FaceType;
  uint8_t Shade;
  Vec3* ViewVert[4];
  Vec3* ShadowViewVert[4];
  ScreenPoint* ScreenVert[4];
  ScreenPoint* ShadowScreenVert[4];
  uint8_t ShadowCaster;
  uint8_t Visible, ShadowVisible;
  Vec3* ViewNormal;
  Vec3* Normal;
  // For types 14 and 15 the low byte of the fourth is a signed width/radius.
  uint16_t VertIndex[4];
};

struct Model {
  Vec3 Pos;  // a non-zero z lets the model cast shadows
  int16_t Pitch, Roll, Yaw;
  Face* Faces;
  Vec3* Verts;      // VertCount vertices, then one normal per face
  Vec3* ViewVerts;  // the same in view space
  Vec3* ShadowVerts;
  ScreenPoint* ScreenVerts;
  ScreenPoint* ShadowScreen;
  uint8_t FaceCount, VertCount;
  uint8_t SpareA, SpareB;  // carried over from the file, not used
  uint8_t AlwaysDraw;
  uint8_t PartlyOff;
  int32_t Radius;
};

constexpr int MaxModelFaces = 128;  // the loader's working buffer

// What a model file's coordinates may hold. Vertices are offsets from the
// model's origin: the largest model, the pitch, reaches 22016 from its
// centre, and within +-32767 the radius, the normals' edges, the centres and
// the figure frames' steps all stay inside 32 bits. The position is a scene
// position, and the scene's positions are 16 bits wide.
constexpr int32_t MaxVertexOffset = 32767;
constexpr int32_t MaxModelPosition = 65535;

// Vertices a face type uses, from its low two bits: 3, 4, 2, 1.
int FaceVertexCount(uint8_t face_type);

// count face records from the arena, aligned for their references.
Face* AllocFaces(size_t count);

// What models and scenery pieces prepare alike: the bounding radius (1.1
// times the farthest vertex, at least 1), and one face's normal (written
// through its Normal) and centre from the vertex array it indexes. A type 2
// line gets its direction as normal only with line_normal set.
int32_t BoundingRadius(const Vec3* verts, int count);
void ShapeFace(Face& face, const Vec3* verts, int count, bool line_normal);

// Radius, every face's normal and centre, and every face's vertex, shadow,
// screen and normal references into the model's own arrays. A used vertex
// index past the model's vertices (a damaged file) is taken as vertex 0.
void PrepareModel(Model& model);

// (index, key) pairs sorted into descending key order by the pipeline's own
// quicksort; equal keys do not keep their order.
struct TSortEntry {
  uint8_t Index;
  int32_t Key;
};
void SortByKey(TSortEntry* entries, int32_t first, int32_t last);

// Faces, vertices and the view, shadow and screen arrays from the arena;
// each face's Normal points at its slot after the vertices.
void AllocModelArrays(Model& model);
void CopyModel(const Model& source, Model& destination);

// Reads a model file: the compact form, or the raw ".gvo" form, which is
// also written out beside it in compact form as "<stem>.qvoxxx". False for
// a missing or short file, one with more than 128 faces or one whose
// coordinates lie beyond the bounds above; the model is then left empty (no
// faces, no vertices) and nothing is written.
bool LoadModel(const std::string& file_name, Model& model);

constexpr int PrototypeCount = 13;
constexpr int MaxInstances = 128;
extern Model Prototypes[PrototypeCount];
extern Model Instances[MaxInstances];
extern int32_t InstanceCount;

// A copy of a prototype appended to the instance list at (x, y, z), radius
// 0; nullptr once the list is full.
Model* CreateInstance(int32_t slot, int32_t x, int32_t y, int32_t z);

// ---- Procedural models, each appended to the instance list; nullptr when
// the list is full or the counts cannot be held. ----
// Vertex indexes i0..i2, the colour, type 0.
void SetTriangleFace(uint16_t i0, uint16_t i1, uint16_t i2, Face& face, uint16_t colour);
// A band of n tone quads around a circle of radius r (the centre circle):
// spoke i at i*360/n + 180/n degrees from +y toward +x, vertices r - 31 and
// r + 32 out. n is 1..127.
Model* MakeRing(int32_t r, int32_t n, const Vec3& centre);
// n - 1 quads of a band from first_angle to last_angle degrees (a penalty
// arc), and as its last face a flat disc of the colour at the centre (the
// spot). n is 2..127.
Model* MakeArc(int32_t r, int32_t n, uint16_t colour, float first_angle, float last_angle,
               const Vec3& centre);
// A faint dark sliver 60 wide and 500 long, for the grass marks the
// simulation lays.
Model* MakeGroundMark();

constexpr int GroundMarkCount = 32;
constexpr int SkidMarkCount = 16;
extern Model* GroundMarks[GroundMarkCount];
extern Model* SkidMarks[SkidMarkCount];

// Index marks kept by the match resource set-up: the pitch markings, the
// first of the six flags, and the ball trail (made just past InstanceCount).
extern int32_t PitchStart, FlagsStart, TrailIndex;

// Every instance (and the ball trail once it is made) prepared, then every
// scenery piece.
void PrepareAllModels();

// Prototypes, instances, marks and pools forgotten (their arena memory
// stays taken).
void ResetModels();
