/*
 * Loads, builds and prepares the models of the 3D scene. A file in either form becomes a model
 * whose arrays come from the arena. Scene instances are deep copies of prototypes or procedural
 * shapes, appended to one fixed list. PrepareModel must then run on each instance, because only it
 * computes the final radius, normals and centres and points the faces at the model's own view,
 * shadow and screen arrays. Counts must be set before the arrays are allocated, since the sizes
 * come from them.
 */
#include "engine3d/Model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "base/Arena.h"
#include "base/IntMath.h"
#include "engine3d/Pipeline.h"
#include "engine3d/Scene.h"
#include "platform/Files.h"

Model Prototypes[PrototypeCount];
// A fixed array, so the pointers that CreateInstance and the Make functions return stay valid
// while the list grows.
Model Instances[MaxInstances];
int32_t InstanceCount = 0;
Model* GroundMarks[GroundMarkCount];
Model* SkidMarks[SkidMarkCount];
int32_t PitchStart = 0, FlagsStart = 0, TrailIndex = 0;

namespace {

// Indexed by face type & 3: type 20 gives 3 vertices, type 21 gives 4, type 14 gives 2 and type 15
// gives 1.
constexpr int VertexCountByLowBits[4] = {3, 4, 2, 1};

constexpr size_t CompactHeaderSize = 40;
constexpr size_t CompactFaceSize = 36;
constexpr size_t RawHeaderSize = 56;
constexpr size_t RawFaceSize = 128;
constexpr size_t VertexSize = 12;

Vec3 Plus(const Vec3& a, int32_t dx, int32_t dy, int32_t dz) { return {a.x + dx, a.y + dy, a.z + dz}; }

// ---- little-endian fields ----
int32_t Get32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted as a
  // plain int would run into the sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void Put32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Compares against both ends instead of taking an absolute value, which the most negative 32-bit
// number does not have.
bool Within(int32_t v, int32_t bound) { return v >= -bound && v <= bound; }

// The position at the head of either form and the vertices after it. Checked
// before anything is taken from the arena, which never gives memory back.
bool CoordinatesWithinBounds(const uint8_t* position, const uint8_t* verts, int vert_count) {
  // Both loaders check the file size first, so these reads stay inside the buffer.
  for (int k = 0; k < 3; ++k)
    if (!Within(Get32(position + 4 * k), MaxModelPosition)) return false;
  for (int k = 0; k < 3 * vert_count; ++k)
    if (!Within(Get32(verts + 4 * k), MaxVertexOffset)) return false;
  return true;
}

void ReadVerts(const uint8_t* p, Model& m) {
  // Fills only the first VertCount slots; the face normals behind them are written later by
  // ShapeFace. VertCount and Verts must already be set.
  for (int i = 0; i < m.VertCount; ++i, p += VertexSize) m.Verts[i] = {Get32(p), Get32(p + 4), Get32(p + 8)};
}

bool HasGvoExtension(const std::string& name) {
  // A shorter name would make size() - 4 wrap round and substr throw. LoadRaw also relies on this
  // test when it cuts four characters off the name.
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 may be.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".gvo";
}

void EmptyModel(Model& model) { model = Model{}; }

bool LoadCompact(const std::vector<uint8_t>& file, Model& model) {
  if (file.size() < CompactHeaderSize) return false;
  const uint8_t* h = file.data();
  const uint8_t faces = h[28], verts = h[29];
  if (faces > MaxModelFaces) return false;
  // Both counts are single bytes, so the sum stays small: at most 40 + 255 * 12 + 128 * 36 = 7708
  // bytes.
  if (file.size() < CompactHeaderSize + verts * VertexSize + faces * CompactFaceSize) return false;
  if (!CoordinatesWithinBounds(h, h + CompactHeaderSize, verts)) return false;
  // Every check that can fail lies above this point, so a rejected file neither touches the model
  // nor takes arena memory.
  model = Model{};
  model.FaceCount = faces;
  model.VertCount = verts;
  AllocModelArrays(model);
  ReadVerts(h + CompactHeaderSize, model);
  model.AlwaysDraw = 0;
  model.Pos = {Get32(h), Get32(h + 4), Get32(h + 8)};
  model.Pitch = static_cast<int16_t>(Get16(h + 12));
  model.Roll = static_cast<int16_t>(Get16(h + 14));
  model.Yaw = static_cast<int16_t>(Get16(h + 16));
  model.SpareA = h[30];
  model.SpareB = h[32];
  model.Radius = Get32(h + 36);
  const uint8_t* r = h + CompactHeaderSize + verts * VertexSize;
  for (int i = 0; i < faces; ++i, r += CompactFaceSize) {
    Face& f = model.Faces[i];
    for (int k = 0; k < 4; ++k) f.UV[k] = Get16(r + 2 * k);
    f.Centre = {Get32(r + 12), Get32(r + 16), Get32(r + 20)};
    // The field is 32 bits wide in the file, but only its low 16 bits are kept.
    f.Colour = static_cast<uint16_t>(Get32(r + 24));
    f.FaceType = r[28];
    // Signed bytes widened with their sign: 0xFF is index -1.
    for (int k = 0; k < 4; ++k)
      f.VertIndex[k] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(r[29 + k])));
    // LoadRaw writes no caster flag into the compact record, so every face loaded from this form
    // casts a shadow.
    f.ShadowCaster = 1;
  }
  return true;
}

bool LoadRaw(const std::string& file_name, const std::vector<uint8_t>& file, Model& model) {
  if (file.size() < RawHeaderSize) return false;
  const uint8_t* h = file.data();
  const uint8_t faces = h[44], verts = h[45];
  if (faces > MaxModelFaces) return false;
  if (file.size() < RawHeaderSize + verts * VertexSize + faces * RawFaceSize) return false;
  if (!CoordinatesWithinBounds(h, h + RawHeaderSize, verts)) return false;
  // As in the compact loader, nothing is changed or allocated until the sizes and coordinates have
  // passed.
  model = Model{};
  model.Pos = {Get32(h), Get32(h + 4), Get32(h + 8)};
  model.Pitch = static_cast<int16_t>(Get16(h + 12));
  model.Roll = static_cast<int16_t>(Get16(h + 14));
  model.Yaw = static_cast<int16_t>(Get16(h + 16));
  model.FaceCount = faces;
  model.VertCount = verts;
  model.SpareA = h[46];
  model.AlwaysDraw = h[47];
  model.SpareB = h[48];
  model.PartlyOff = h[49];
  model.Radius = Get32(h + 52);
  AllocModelArrays(model);
  ReadVerts(h + RawHeaderSize, model);
  const uint8_t* r = h + RawHeaderSize + verts * VertexSize;
  for (int i = 0; i < faces; ++i, r += RawFaceSize) {
    Face& f = model.Faces[i];
    for (int k = 0; k < 4; ++k) f.UV[k] = Get16(r + 2 * k);
    f.Centre = {Get32(r + 8), Get32(r + 12), Get32(r + 16)};
    f.ClipFlag = r[20];
    f.Colour = Get16(r + 22);
    f.FaceType = r[24];
    f.Shade = r[40];
    f.ShadowCaster = r[108];
    f.Visible = r[109];
    f.ShadowVisible = r[110];
    // Indexes are full 16-bit values in this form, where the compact one has a byte each.
    for (int k = 0; k < 4; ++k) f.VertIndex[k] = Get16(r + 120 + 2 * k);
  }

  // The compact form written beside it; bytes nobody reads stay zero.
  std::vector<uint8_t> out(CompactHeaderSize + verts * VertexSize + faces * CompactFaceSize, 0);
  uint8_t* o = out.data();
  Put32(o, model.Pos.x);
  Put32(o + 4, model.Pos.y);
  Put32(o + 8, model.Pos.z);
  Put16(o + 12, static_cast<uint16_t>(model.Pitch));
  Put16(o + 14, static_cast<uint16_t>(model.Roll));
  Put16(o + 16, static_cast<uint16_t>(model.Yaw));
  o[28] = faces;
  o[29] = verts;
  o[30] = model.SpareA;
  // LoadCompact does not read this byte and sets AlwaysDraw to 0 itself, so the raw file's
  // AlwaysDraw is not carried over.
  o[31] = 0;
  o[32] = model.SpareB;
  Put32(o + 36, model.Radius);
  // Vertices have the same 12-byte layout in both forms, so they are copied straight from the
  // input.
  std::memcpy(o + CompactHeaderSize, h + RawHeaderSize, verts * VertexSize);
  uint8_t* w = o + CompactHeaderSize + verts * VertexSize;
  for (int i = 0; i < faces; ++i, w += CompactFaceSize) {
    const Face& f = model.Faces[i];
    for (int k = 0; k < 4; ++k) Put16(w + 2 * k, f.UV[k]);
    Put32(w + 12, f.Centre.x);
    Put32(w + 16, f.Centre.y);
    Put32(w + 20, f.Centre.z);
    Put32(w + 24, f.Colour);
    w[28] = f.FaceType;
    for (int k = 0; k < 4; ++k) w[29 + k] = static_cast<uint8_t>(f.VertIndex[k]);  // the low bytes
  }
  // The four characters of the extension are replaced: "ball.gvo" gives "ball.qvoxxx". The outcome
  // of the write is not looked at, as the model itself is already loaded.
  plat::WriteFileReplacing(file_name.substr(0, file_name.size() - 4) + ".qvoxxx", out.data(), out.size());
  return true;
}

}  // namespace

int FaceVertexCount(uint8_t face_type) { return VertexCountByLowBits[face_type & 3]; }

Face* AllocFaces(size_t count) {
  // The arena hands out 4-byte steps; face records hold pointers and need
  // the alignment of a pointer.
  constexpr uintptr_t align = alignof(Face);
  // At least one record is requested, so a model without faces still gets a valid pointer.
  const size_t n = std::max<size_t>(count, 1) * sizeof(Face);
  // An address on a 4-byte step is at most align - 4 bytes short of the next aligned one. With an
  // alignment of 8, 0x1004 moves up to 0x1008 and uses exactly the 4 spare bytes.
  auto p = reinterpret_cast<uintptr_t>(ArenaAlloc(n + align - 4));
  return reinterpret_cast<Face*>((p + align - 1) & ~(align - 1));
}

// Squares are summed in 64 bits, because three times 32767 squared already exceeds a signed 32-bit
// integer. A farthest vertex of (30, 40, 0) lies 50 away and gives 55; no vertices at all gives 1.
int32_t BoundingRadius(const Vec3* verts, int count) {
  int64_t m = 0;
  for (int i = 0; i < count; ++i) {
    const Vec3& v = verts[i];
    m = std::max(m, int64_t{v.x} * v.x + int64_t{v.y} * v.y + int64_t{v.z} * v.z);
  }
  return std::max(1, RoundToInt(1.1f * std::sqrt(static_cast<float>(m))));
}

void ShapeFace(Face& f, const Vec3* verts, int count, bool line_normal) {
  // An index past the vertices falls back to vertex 0. PrepareModel applies the same rule to the
  // references, so normal, centre and drawn corners agree.
  const auto vertex = [&](uint16_t index) -> const Vec3& { return verts[index < count ? index : 0]; };
  const int n = FaceVertexCount(f.FaceType);
  const Vec3 p0 = vertex(f.VertIndex[0]);
  Vec3 p1, p2, p3{};
  // A line has only two real points, so a third is made up beside its end to give FaceNormal
  // three.
  if ((f.FaceType & 3) == 2) {
    p1 = vertex(f.VertIndex[1]);
    p2 = Plus(p1, 1, 1, 1);
  } else if (f.FaceType == 15) {
    // A type 15 face has a single vertex. Both other points are fixed offsets from it, not in line
    // with it, so the normal does not depend on the vertex's position.
    p2 = Plus(p0, 1, 1, 1);
    p1 = Plus(p0, 1, -1, -1);
  } else {
    p1 = vertex(f.VertIndex[1]);
    p2 = vertex(f.VertIndex[2]);
    // Read for triangles too, where the fourth index may hold anything; the fallback to vertex 0
    // keeps that read in range, and only the four-vertex centre uses the result.
    p3 = vertex(f.VertIndex[3]);
  }
  // A type 2 line without line_normal matches neither branch, so its normal slot keeps what it
  // held.
  if (f.FaceType == 14 || (f.FaceType == 2 && line_normal))
    *f.Normal = NormalizeVec({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z});  // the line's direction
  else if (f.FaceType != 2)
    *f.Normal = FaceNormal(p0, p1, p2);

  // Sums are widened to 64 bits before the division, so adding up to four coordinates cannot
  // overflow. Corners with x of 0, 10, 10 and 0 give 20 * 0.25 = 5.
  switch (n) {
    case 4:
      f.Centre = {RoundToInt(static_cast<float>(int64_t{p0.x} + p1.x + p2.x + p3.x) * 0.25f),
                  RoundToInt(static_cast<float>(int64_t{p0.y} + p1.y + p2.y + p3.y) * 0.25f),
                  RoundToInt(static_cast<float>(int64_t{p0.z} + p1.z + p2.z + p3.z) * 0.25f)};
      break;
    case 3:
      f.Centre = {RoundToInt(static_cast<float>(int64_t{p0.x} + p1.x + p2.x) * (1.0f / 3.0f)),
                  RoundToInt(static_cast<float>(int64_t{p0.y} + p1.y + p2.y) * (1.0f / 3.0f)),
                  RoundToInt(static_cast<float>(int64_t{p0.z} + p1.z + p2.z) * (1.0f / 3.0f))};
      break;
    case 2:
      f.Centre = {RoundToInt(static_cast<float>(int64_t{p0.x} + p1.x) * 0.5f),
                  RoundToInt(static_cast<float>(int64_t{p0.y} + p1.y) * 0.5f),
                  RoundToInt(static_cast<float>(int64_t{p0.z} + p1.z) * 0.5f)};
      break;
    default: f.Centre = p0; break;
  }
}

void PrepareModel(Model& model) {
  // Replaces whatever radius was there: the one from the file, the 0 from CreateInstance or the
  // provisional one from a Make function.
  model.Radius = BoundingRadius(model.Verts, model.VertCount);
  const int vc = model.VertCount;
  for (int i = 0; i < model.FaceCount; ++i) {
    Face& f = model.Faces[i];
    // Must be set before ShapeFace, which writes the normal through this pointer.
    f.Normal = &model.Verts[vc + i];
    f.ViewNormal = &model.ViewVerts[vc + i];
    ShapeFace(f, model.Verts, vc, false);
    // Only the corners the type uses are linked, so a triangle's fourth references are left as
    // they were. After CopyModel this loop is also what moves the references from the source's
    // arrays to the copy's own.
    for (int k = 0; k < FaceVertexCount(f.FaceType); ++k) {
      const int idx = f.VertIndex[k] < vc ? f.VertIndex[k] : 0;
      f.ViewVert[k] = &model.ViewVerts[idx];
      f.ShadowViewVert[k] = &model.ShadowVerts[idx];
      f.ScreenVert[k] = &model.ScreenVerts[idx];
      f.ShadowScreenVert[k] = &model.ShadowScreen[idx];
    }
  }
}

// Sorts the inclusive range first..last; an empty or one-entry range returns at once, so a last of
// -1 is fine for an empty list.
void SortByKey(TSortEntry* entries, int32_t first, int32_t last) {
  while (first < last) {
    // Taking the pivot out leaves a hole at first, which the scans fill alternately from the right
    // and the left. Keys 5, 9, 1, 7 become 7, 9, 5, 1 after one pass, with the pivot 5 in its
    // final place.
    const TSortEntry pivot = entries[first];
    int32_t l = first, r = last;
    while (l < r) {
      while (l < r && entries[r].Key < pivot.Key) --r;
      // The entry belongs before the pivot and drops into the hole at l, which opens a new hole at
      // r.
      if (l < r) entries[l++] = entries[r];
      while (l < r && entries[l].Key >= pivot.Key) ++l;
      if (l < r) entries[r--] = entries[l];
    }
    entries[l] = pivot;
    SortByKey(entries, first, l - 1);  // the left part recursively,
    first = l + 1;                     // the right part in this loop
  }
}

// FaceCount and VertCount must be final before this call. Calling it again on the same model takes
// new memory and abandons the old arrays.
void AllocModelArrays(Model& model) {
  const size_t f = model.FaceCount, v = model.VertCount;
  model.Faces = AllocFaces(f);
  // Normals share the array with the vertices: with 8 vertices and 6 faces, face 2's normal is
  // slot 10. The extra element keeps the request above zero for an empty model.
  model.Verts = static_cast<Vec3*>(ArenaAlloc((v + f + 1) * sizeof(Vec3)));
  model.ViewVerts = static_cast<Vec3*>(ArenaAlloc((v + f + 1) * sizeof(Vec3)));
  model.ShadowVerts = static_cast<Vec3*>(ArenaAlloc((v + f + 1) * sizeof(Vec3)));
  model.ScreenVerts = static_cast<ScreenPoint*>(ArenaAlloc((v + 1) * sizeof(ScreenPoint)));
  model.ShadowScreen = static_cast<ScreenPoint*>(ArenaAlloc((v + 1) * sizeof(ScreenPoint)));
  for (size_t i = 0; i < f; ++i) model.Faces[i].Normal = &model.Verts[v + i];
}

void CopyModel(const Model& source, Model& destination) {
  destination = Model{};
  destination.Pos = source.Pos;
  destination.Pitch = source.Pitch;
  destination.Roll = source.Roll;
  destination.Yaw = source.Yaw;
  destination.FaceCount = source.FaceCount;
  destination.VertCount = source.VertCount;
  destination.SpareA = source.SpareA;
  destination.SpareB = source.SpareB;
  destination.AlwaysDraw = source.AlwaysDraw;
  destination.PartlyOff = source.PartlyOff;
  destination.Radius = source.Radius;
  AllocModelArrays(destination);
  const int v = source.VertCount;
  for (int i = 0; i < source.FaceCount; ++i) {
    // The whole record is copied, including its references into the source's arrays. Only Normal
    // is corrected here; the others must be renewed by PrepareModel before the copy is used on its
    // own.
    destination.Faces[i] = source.Faces[i];
    destination.Faces[i].Normal = &destination.Verts[v + i];
  }
  // Copies the normals together with the vertices. A source that was never loaded has no arrays,
  // and then there is nothing to copy.
  if (source.Verts) std::memcpy(destination.Verts, source.Verts, (v + source.FaceCount) * sizeof(Vec3));
}

bool LoadModel(const std::string& file_name, Model& model) {
  const auto file = plat::ReadWholeFile(file_name);
  const bool loaded =
      file && (HasGvoExtension(file_name) ? LoadRaw(file_name, *file, model) : LoadCompact(*file, model));
  // The loaders leave a rejected model untouched, so what it held before is cleared here.
  if (!loaded) EmptyModel(model);
  return loaded;
}

Model* CreateInstance(int32_t slot, int32_t x, int32_t y, int32_t z) {
  // A valid slot whose prototype is empty passes this test and yields an instance without faces.
  if (InstanceCount >= MaxInstances || slot < 0 || slot >= PrototypeCount) return nullptr;
  Model& m = Instances[InstanceCount];
  CopyModel(Prototypes[slot], m);
  m.Pos = {x, y, z};
  // Stays 0 until PrepareModel works out the copy's own radius.
  m.Radius = 0;
  InstanceCount += 1;
  return &m;
}

namespace {

// A fresh record at the end of the instance list with arrays for the counts.
Model* AppendInstance(int faces, int verts) {
  // Counts are stored in single bytes, hence the limit of 255. Testing before allocation means a
  // refused request costs no arena memory.
  if (InstanceCount >= MaxInstances || faces < 0 || faces > 255 || verts < 0 || verts > 255) return nullptr;
  Model& m = Instances[InstanceCount];
  m = Model{};
  m.FaceCount = static_cast<uint8_t>(faces);
  m.VertCount = static_cast<uint8_t>(verts);
  AllocModelArrays(m);
  InstanceCount += 1;
  return &m;
}

// The inner and outer vertex of the spoke at the angle (degrees from +y
// toward +x), in single precision as the game computes.
void SetSpoke(Model& m, int i, float degrees, int32_t r) {
  // Sine goes to x and cosine to y, so 0 degrees points along +y. With r = 100 that spoke runs
  // from (0, 69, 0) to (0, 132, 0).
  const float a = degrees * (std::numbers::pi_v<float> / 180.0f);
  const float s = std::sin(a), c = std::cos(a);
  const auto inner = static_cast<float>(r - 31), outer = static_cast<float>(r + 32);
  // Spoke i owns vertices 2i (inner) and 2i + 1 (outer); SetBandFace relies on this numbering.
  m.Verts[2 * i] = {RoundToInt(s * inner), RoundToInt(c * inner), 0};
  m.Verts[2 * i + 1] = {RoundToInt(s * outer), RoundToInt(c * outer), 0};
}

// The band quad between spoke i and spoke i + 1 (indexes wrapping at wrap).
void SetBandFace(Face& f, int i, int wrap) {
  f.FaceType = 21;
  f.Colour = 192;
  // In a ring of 4 spokes wrap is 8, so the last quad (i = 3) uses vertices 0, 1, 7 and 6 and
  // closes the band.
  f.VertIndex[0] = static_cast<uint16_t>((2 * i + 2) % wrap);
  f.VertIndex[1] = static_cast<uint16_t>((2 * i + 3) % wrap);
  f.VertIndex[2] = static_cast<uint16_t>(2 * i + 1);
  f.VertIndex[3] = static_cast<uint16_t>(2 * i);
}

}  // namespace

// The fourth index is left alone, as type 0 uses three.
void SetTriangleFace(uint16_t i0, uint16_t i1, uint16_t i2, Face& face, uint16_t colour) {
  face.VertIndex[0] = i0;
  face.VertIndex[1] = i1;
  face.VertIndex[2] = i2;
  face.Colour = colour;
  face.FaceType = 0;
}

Model* MakeRing(int32_t r, int32_t n, const Vec3& centre) {
  // Two vertices per spoke have to fit the one-byte count: 127 spokes make 254.
  if (n < 1 || n > 127) return nullptr;
  Model* m = AppendInstance(n, 2 * n);
  if (!m) return nullptr;
  m->Pos = centre;
  m->Radius = r;
  const auto fn = static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    // The half step turns the ring so that no spoke lies at 0 degrees: n = 4 gives 45, 135, 225
    // and 315.
    SetSpoke(*m, i, static_cast<float>(i) * 360.0f / fn + 180.0f / fn, r);
    SetBandFace(m->Faces[i], i, 2 * n);
  }
  return m;
}

Model* MakeArc(int32_t r, int32_t n, uint16_t colour, float first_angle, float last_angle,
               const Vec3& centre) {
  // One spoke would make the angle step divide by n - 1 = 0. The upper limit gives 2 * 127 + 1 =
  // 255 vertices, the most the count can hold.
  if (n < 2 || n > 127) return nullptr;
  Model* m = AppendInstance(n, 2 * n + 1);
  if (!m) return nullptr;
  m->Pos = centre;
  m->AlwaysDraw = 0;
  m->Radius = r;
  for (int i = 0; i < n; ++i)
    SetSpoke(*m, i,
             first_angle + static_cast<float>(i) * (last_angle - first_angle) / static_cast<float>(n - 1), r);
  // The highest index used is 2n - 1, below the wrap of 2n + 1, so an arc never closes on itself
  // or touches the spot's vertex.
  for (int i = 0; i < n - 1; ++i) SetBandFace(m->Faces[i], i, 2 * n + 1);
  m->Verts[2 * n] = {0, 0, 0};
  Face& spot = m->Faces[n - 1];
  spot.FaceType = 15;
  // Type 15 uses only this vertex; the second and third indexes are not set.
  spot.VertIndex[0] = static_cast<uint16_t>(2 * n);
  spot.VertIndex[3] = 216;  // radius -40: a flat disc
  spot.Colour = colour;
  return m;
}

Model* MakeGroundMark() {
  Model* m = AppendInstance(1, 3);
  if (!m) return nullptr;
  m->Verts[0] = {-30, 100, 0};
  m->Verts[1] = {30, 100, 0};
  m->Verts[2] = {0, -400, 0};
  m->Radius = 400;
  // This sets type 0 and colour 68, which the next two lines replace, so they have to come after
  // it. Type 20 has the same low bits and remains a triangle.
  SetTriangleFace(2, 1, 0, m->Faces[0], 68);
  m->Faces[0].FaceType = 20;
  m->Faces[0].Colour = 104;  // tone: darker
  return m;
}

void PrepareAllModels() {
  // Needs to run after the instances are built; one appended later must be prepared separately
  // before its references can be used.
  for (int32_t i = 0; i < InstanceCount && i < MaxInstances; ++i) PrepareModel(Instances[i]);
  // The ball trail sits just past the counted instances until a replay shows it.
  if (TrailIndex >= InstanceCount && TrailIndex < MaxInstances && Instances[TrailIndex].Faces)
    PrepareModel(Instances[TrailIndex]);
  for (int32_t i = 0; i < SceneryCount && i < MaxSceneryPieces; ++i) PrepareScenery(SceneryPieces[i]);
}

void ResetModels() {
  // Assigning an empty record drops the array pointers and zeroes the counts, so stale models have
  // no faces to walk.
  for (Model& m : Prototypes) m = Model{};
  for (Model& m : Instances) m = Model{};
  InstanceCount = 0;
  // These refer to model records, so they are cleared along with them and do not point at emptied
  // ones.
  for (Model*& m : GroundMarks) m = nullptr;
  for (Model*& m : SkidMarks) m = nullptr;
  PitchStart = FlagsStart = TrailIndex = 0;
}
