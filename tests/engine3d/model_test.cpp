// Model files in both forms, face preparation, the face sort and instances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/Arena.h"
#include "engine3d/Figure.h"
#include "engine3d/Model.h"
#include "platform/Files.h"
#include "tests/engine3d/ModelFiles.h"
#include "tests/shell/TempFolder.h"

namespace {

// Gives each test a fresh temporary folder as the data folder, an allocated arena and reset model
// tables. TearDown goes through the same steps in reverse, so models are reset while the arena
// still exists and the data folder is let go before the folder member is destroyed.
class ModelTest : public ::testing::Test {
 protected:
  TempFolder folder{"model"};
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test loads a model without an
    // arena.
    ASSERT_TRUE(AllocateDataArena());
    plat::SetDataFolder(folder.path());
    ResetModels();
  }
  void TearDown() override {
    ResetModels();
    plat::SetDataFolder({});
    FreeDataArena();
  }
  void Put(const std::string& name, const std::vector<uint8_t>& b) const {
    folder.Put(name, b.data(), b.size());
  }
};

TEST_F(ModelTest, CompactFileLoadsHeaderVerticesAndFaces) {
  FixtureFace quad{1, {0, 1, 2, 3}, 0x1234, {0x0102, 0x0304, 0x0506, 0x0708}};
  // Slot 3 holds 5 although there are only four vertices: loading keeps such an index as stored,
  // and sorting out indexes is left to PrepareModel.
  FixtureFace line{14, {3, -1, 0, 5}, 7};  // 0xFF reads as index -1
  auto bytes =
      CompactModelBytes({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, -5}}, {quad, line}, {7, -8, 9});
  // Header fields are little-endian, so 0x34 then 0x12 reads as 0x1234, and the yaw bytes 0x00,
  // 0x04 below as 0x0400 = 1024.
  bytes[12] = 0x34;  // pitch 0x1234
  bytes[13] = 0x12;
  bytes[16] = 0x00;  // yaw 1024
  bytes[17] = 0x04;
  bytes[30] = 0xAA;
  bytes[32] = 0xBB;
  bytes[36] = 99;  // radius as stored
  // A 40-byte header, 12 bytes for each vertex and 36 for each face: 40 + 48 + 72 = 160. The
  // offsets patched above rely on this layout.
  ASSERT_EQ(bytes.size(), 40u + 12 * 4 + 36 * 2);
  Put("objects/m.qvo", bytes);

  Model m;
  // The name has a backslash while the file was put with a forward slash, so the load succeeds
  // only if both reach the same file.
  ASSERT_TRUE(LoadModel("objects\\m.qvo", m));
  EXPECT_EQ(m.FaceCount, 2);
  EXPECT_EQ(m.VertCount, 4);
  EXPECT_EQ(m.Pos.x, 7);
  EXPECT_EQ(m.Pos.y, -8);
  EXPECT_EQ(m.Pitch, 0x1234);
  EXPECT_EQ(m.Yaw, 1024);
  EXPECT_EQ(m.SpareA, 0xAA);
  EXPECT_EQ(m.SpareB, 0xBB);
  EXPECT_EQ(m.Radius, 99);
  EXPECT_EQ(m.AlwaysDraw, 0);
  EXPECT_EQ(m.Verts[3].z, -5);
  EXPECT_EQ(m.Faces[0].Colour, 0x1234);
  EXPECT_EQ(m.Faces[0].UV[3], 0x0708);
  EXPECT_EQ(m.Faces[0].ShadowCaster, 1);
  // Face normals share the vertex array and follow the vertices: with four vertices, face i has
  // its normal at Verts[4 + i].
  EXPECT_EQ(m.Faces[0].Normal, &m.Verts[4]);
  EXPECT_EQ(m.Faces[1].Normal, &m.Verts[5]);
  EXPECT_EQ(static_cast<int16_t>(m.Faces[1].VertIndex[1]), -1);
  EXPECT_EQ(m.Faces[1].VertIndex[3], 5);
}

TEST_F(ModelTest, MissingShortAndOversizedFilesLeaveAnEmptyModel) {
  auto good = CompactModelBytes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, {0, 1, 2, 0}}});
  // One byte less than the counts in the header call for: 111 instead of 40 + 36 + 36 = 112.
  Put("objects/short.qvo", std::vector<uint8_t>(good.begin(), good.end() - 1));
  // The file is as long as its counts say, so it is the number of faces, 129, that gets it
  // refused.
  std::vector<FixtureFace> many(129, FixtureFace{0, {0, 1, 2, 0}});
  Put("objects/big.qvo", CompactModelBytes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, many));
  for (const char* name : {"objects\\missing.qvo", "objects\\short.qvo", "objects\\big.qvo"}) {
    Model m;
    // A count left over from earlier use, so that the zero expected below shows the failed load
    // clearing the model and not just leaving it alone.
    m.FaceCount = 5;
    EXPECT_FALSE(LoadModel(name, m)) << name;
    EXPECT_EQ(m.FaceCount, 0) << name;
    EXPECT_EQ(m.VertCount, 0) << name;
  }
}

// The raw form: a 56-byte model image, vertices, 128-byte face images.
std::vector<uint8_t> RawModelBytes();

// Negating INT32_MIN would overflow, so this may be called only for cases that load, whose
// coordinates lie within MaxVertexOffset.
Vec3 Negated(const Vec3& v) { return {-v.x, -v.y, -v.z}; }

// At their bounds coordinates load, prepare and step into figure frames
// without overflow (the sanitizer build watches); one past, in either form,
// the file is refused before anything is made of it.
TEST_F(ModelTest, CoordinatesBeyondTheirBoundsAreRefused) {
  constexpr int32_t V = MaxVertexOffset, P = MaxModelPosition;
  struct Case {
    const char* what;
    Vec3 vertex, pos;
    bool loads;
  } cases[] = {
      {"vertex at the bounds", {V, -V, V}, {0, 0, 0}, true},
      {"position at the bounds", {0, 0, 0}, {P, -P, P}, true},
      {"x one past", {V + 1, 0, 0}, {0, 0, 0}, false},
      {"y one below", {0, -V - 1, 0}, {0, 0, 0}, false},
      {"z at the 32-bit end", {0, 0, INT32_MIN}, {0, 0, 0}, false},
      {"position one past", {0, 0, 0}, {0, 0, P + 1}, false},
      {"position at the 32-bit end", {0, 0, 0}, {INT32_MAX, 0, 0}, false},
  };
  const FixtureFace tri{0, {0, 1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other two vertices sit at the bounds, so edges can span 2V, while in the refused cases
    // only the one coordinate under test is out of range.
    Put("objects/c.qvo", CompactModelBytes({c.vertex, {-V, V, -V}, {V, V, -V}}, {tri}, c.pos));
    Model m;
    EXPECT_EQ(LoadModel("objects\\c.qvo", m), c.loads);
    if (c.loads) {
      PrepareModel(m);
      // A corner at (V, V, V) is V times the root of 3 from the origin, and PrepareModel adds a
      // tenth to that, so the radius must exceed V.
      EXPECT_GT(m.Radius, V);
      // With every vertex negated, a coordinate at V has to travel to -V. That is a change of 2V,
      // the largest the bounds allow between two models.
      Put("objects/mirror.qvo", CompactModelBytes({Negated(c.vertex), {V, -V, V}, {-V, -V, V}}, {tri}));
      Model mirror;
      ASSERT_TRUE(LoadModel("objects\\mirror.qvo", mirror));
      EXPECT_TRUE(BuildFrames(m, mirror, 7, m));
      // The fixture resets models but not figures, so what BuildFrames made is cleared here before
      // the next case.
      ResetFigures();
    } else {
      EXPECT_EQ(m.VertCount, 0);
    }

    // The same case in the raw form, where the position starts at byte 0 and the vertices at byte
    // 56. The casts to unsigned keep the bit pattern of negative values.
    auto raw = RawModelBytes();
    const int32_t pos[3] = {c.pos.x, c.pos.y, c.pos.z}, vertex[3] = {c.vertex.x, c.vertex.y, c.vertex.z};
    for (int k = 0; k < 3; ++k) {
      PutLe(raw, 4 * k, static_cast<uint32_t>(pos[k]), 4);
      PutLe(raw, 56 + 4 * k, static_cast<uint32_t>(vertex[k]), 4);  // vertex 0
    }
    Put("objects/c.gvo", raw);
    // Loading c.gvo writes its compact copy under this name. A copy left by an earlier case would
    // make the check below pass or fail wrongly; removing a file that is not there is no error.
    std::filesystem::remove(folder.path() / "objects/c.qvoxxx");
    EXPECT_EQ(LoadModel("objects\\c.gvo", m), c.loads);
    EXPECT_EQ(std::filesystem::exists(folder.path() / "objects/c.qvoxxx"), c.loads);
  }
}

// Builds 56 + 4 * 12 + 2 * 128 = 360 bytes by fixed offsets. The counts at 44 and 45 must agree
// with what is appended, since the loader finds the faces from them.
std::vector<uint8_t> RawModelBytes() {
  const std::vector<Vec3> verts = {{0, 0, 0}, {300, 0, 0}, {300, 300, 10}, {0, 300, 10}};
  std::vector<uint8_t> b(56 + 12 * verts.size() + 128 * 2, 0);
  PutLe(b, 0, 11, 4);
  PutLe(b, 4, 22, 4);
  PutLe(b, 8, static_cast<uint32_t>(-33), 4);
  PutLe(b, 16, 512, 2);
  b[44] = 2;
  b[45] = static_cast<uint8_t>(verts.size());
  b[46] = 5;
  b[47] = 1;  // always drawn
  b[48] = 6;
  PutLe(b, 52, 420, 4);
  size_t at = 56;
  for (const Vec3& v : verts) {
    PutLe(b, at, static_cast<uint32_t>(v.x), 4);
    PutLe(b, at + 4, static_cast<uint32_t>(v.y), 4);
    PutLe(b, at + 8, static_cast<uint32_t>(v.z), 4);
    at += 12;
  }
  // The two faces differ in most fields, so a conversion that mixed them up would show. The vertex
  // indexes at offset 120 are 0, 1, 2, 3 for the first face and 1, 2, 3, 0 for the second.
  for (int i = 0; i < 2; ++i, at += 128) {
    PutLe(b, at, 0x1111 * (i + 1), 2);
    PutLe(b, at + 8, 150, 4);
    PutLe(b, at + 12, 151 + i, 4);
    PutLe(b, at + 16, 5, 4);
    PutLe(b, at + 22, 40 + i, 2);
    b[at + 24] = i == 0 ? 5 : 20;
    b[at + 108] = 1;
    for (int k = 0; k < 4; ++k) PutLe(b, at + 120 + 2 * k, static_cast<uint32_t>((k + i) % 4), 2);
  }
  return b;
}

TEST_F(ModelTest, RawFileIsConvertedToACompactCopyThatLoadsTheSame) {
  Put("objects/old.gvo", RawModelBytes());
  Model raw;
  ASSERT_TRUE(LoadModel("objects\\old.gvo", raw));
  EXPECT_EQ(raw.AlwaysDraw, 1);
  EXPECT_EQ(raw.Yaw, 512);
  EXPECT_EQ(raw.Faces[1].FaceType, 20);

  // The copy is written as a side effect of loading the raw file. Its length is that of the
  // compact form, 160 bytes against 360.
  const auto written = folder.Get("objects/old.qvoxxx");
  ASSERT_EQ(written.size(), 40u + 12 * 4 + 36 * 2);
  Model compact;
  ASSERT_TRUE(LoadModel("objects\\old.qvoxxx", compact));
  EXPECT_EQ(compact.Pos.x, 11);
  EXPECT_EQ(compact.Pos.z, -33);
  EXPECT_EQ(compact.Yaw, 512);
  EXPECT_EQ(compact.SpareA, 5);
  EXPECT_EQ(compact.SpareB, 6);
  // These stop the test on a mismatch because the loops below index both models by the raw counts.
  ASSERT_EQ(compact.VertCount, raw.VertCount);
  ASSERT_EQ(compact.FaceCount, raw.FaceCount);
  for (int i = 0; i < raw.VertCount; ++i) {
    EXPECT_EQ(compact.Verts[i].x, raw.Verts[i].x);
    EXPECT_EQ(compact.Verts[i].z, raw.Verts[i].z);
  }
  for (int i = 0; i < raw.FaceCount; ++i) {
    const Face &a = raw.Faces[i], &b = compact.Faces[i];
    EXPECT_EQ(a.UV[0], b.UV[0]);
    EXPECT_EQ(a.Centre.y, b.Centre.y);
    EXPECT_EQ(a.Colour, b.Colour);
    EXPECT_EQ(a.FaceType, b.FaceType);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a.VertIndex[k], b.VertIndex[k]);
  }
}

// One face of each kind over a 101 by 100 rectangle. Lines use slots 0 and 1 as vertices and a
// point only slot 0; the 4 and -40 in slot 3 are not vertex indexes.
TEST_F(ModelTest, PrepareSetsRadiusNormalsCentresAndReferences) {
  FixtureFace quad{1, {0, 1, 2, 3}};
  FixtureFace tri{0, {0, 1, 2, 0}};
  FixtureFace line{2, {0, 2, 0, 0}};
  FixtureFace thick{14, {0, 1, 0, 4}};
  FixtureFace point{15, {3, 0, 0, -40}};
  FixtureFace broken{0, {0, 100, 2, 0}};  // a vertex that is not there
  Put("objects/p.qvo", CompactModelBytes({{0, 0, 0}, {101, 0, 0}, {101, 100, 0}, {0, 100, 0}},
                                         {quad, tri, line, thick, point, broken}));
  Model m;
  ASSERT_TRUE(LoadModel("objects\\p.qvo", m));
  PrepareModel(m);
  // The farthest vertex is (101, 100), about 142.13 away; a tenth more gives 156.34, rounded to
  // 156.
  EXPECT_EQ(m.Radius, static_cast<int32_t>(std::nearbyint(1.1f * std::sqrt(101.0f * 101 + 100 * 100))));
  const int v = m.VertCount;
  for (int i = 0; i < m.FaceCount; ++i) {
    EXPECT_EQ(m.Faces[i].Normal, &m.Verts[v + i]);
    EXPECT_EQ(m.Faces[i].ViewNormal, &m.ViewVerts[v + i]);
  }
  // Quad centre: (202/4, 200/4) = (50.5 -> 50 to even, 50).
  EXPECT_EQ(m.Faces[0].Centre.x, 50);
  EXPECT_EQ(m.Faces[0].Centre.y, 50);
  EXPECT_EQ(m.Faces[1].Centre.x, 67);   // 202 / 3
  EXPECT_EQ(m.Faces[2].Centre.x, 50);   // (0 + 101) / 2 = 50.5 -> 50
  EXPECT_EQ(m.Faces[4].Centre.y, 100);  // a point is its vertex
  // A flat face lying on the ground has a normal straight up or down.
  EXPECT_EQ(m.Verts[v + 0].x, 0);
  EXPECT_EQ(m.Verts[v + 0].y, 0);
  EXPECT_NE(m.Verts[v + 0].z, 0);
  // A line has no normal; a thick line its direction.
  EXPECT_EQ(m.Verts[v + 2].x, 0);
  EXPECT_EQ(m.Verts[v + 2].z, 0);
  // The thick line runs from vertex 0 to vertex 1, along x only, so its direction has a positive x
  // and no y.
  EXPECT_GT(m.Verts[v + 3].x, 0);
  EXPECT_EQ(m.Verts[v + 3].y, 0);
  // References point into the model's own arrays by vertex index.
  EXPECT_EQ(m.Faces[0].ViewVert[2], &m.ViewVerts[2]);
  EXPECT_EQ(m.Faces[0].ShadowScreenVert[3], &m.ShadowScreen[3]);
  EXPECT_EQ(m.Faces[4].ScreenVert[0], &m.ScreenVerts[3]);
  EXPECT_EQ(m.Faces[5].ViewVert[1], &m.ViewVerts[0]) << "a missing vertex is taken as vertex 0";
}

TEST_F(ModelTest, RadiusIsAtLeastOne) {
  // The only vertex is at the origin, so the computed radius is 0 and has to be raised to 1.
  Put("objects/dot.qvo", CompactModelBytes({{0, 0, 0}}, {{15, {0, 0, 0, 3}}}));
  Model m;
  ASSERT_TRUE(LoadModel("objects\\dot.qvo", m));
  PrepareModel(m);
  EXPECT_EQ(m.Radius, 1);
}

TEST(SortByKey, SortsDescendingWithThePipelineQuicksort) {
  std::vector<std::vector<int32_t>> cases = {
      {5, 9, 9, 1}, {1}, {3, 3, 3}, {1, 2, 3, 4, 5, 6}, {-4, 7, 0, -9, 7, 2, 2}};
  for (const auto& keys : cases) {
    std::vector<TSortEntry> e;
    for (size_t i = 0; i < keys.size(); ++i) e.push_back({static_cast<uint8_t>(i), keys[i]});
    // Both bounds are inclusive, hence size - 1; a single entry is sorted as the range 0 to 0.
    SortByKey(e.data(), 0, static_cast<int32_t>(e.size()) - 1);
    std::vector<int32_t> got, want = keys;
    for (const auto& x : e) {
      got.push_back(x.Key);
      EXPECT_EQ(keys[x.Index], x.Key) << "each index travels with its key";
    }
    // Sorting through reverse iterators puts the largest key first, the order SortByKey must give.
    std::sort(want.rbegin(), want.rend());
    EXPECT_EQ(got, want);
  }
}

// Equal keys come out in the order the quicksort's moves leave them, not
// in input order: the drawing order of faces at the same height hangs on it.
TEST(SortByKey, EqualKeysLandWhereThePivotMovesLeaveThem) {
  // For {4, 8, 4, 8} the eights keep input order as 1, 3 but the fours come out as 2, 0, where a
  // stable sort would give 0, 2. Replacing the quicksort with another sort would therefore fail
  // here.
  struct Case {
    std::vector<int32_t> keys;
    std::vector<int> indexes;  // the input positions, in sorted order
  } cases[] = {
      {{7, 7}, {1, 0}},
      {{3, 3, 3}, {1, 2, 0}},
      {{5, 9, 9, 1}, {1, 2, 0, 3}},
      {{4, 8, 4, 8}, {1, 3, 2, 0}},
  };
  for (const Case& c : cases) {
    std::vector<TSortEntry> e;
    for (size_t i = 0; i < c.keys.size(); ++i) e.push_back({static_cast<uint8_t>(i), c.keys[i]});
    SortByKey(e.data(), 0, static_cast<int32_t>(e.size()) - 1);
    std::vector<int> got;
    for (const auto& x : e) got.push_back(x.Index);
    EXPECT_EQ(got, c.indexes) << ::testing::PrintToString(c.keys);
  }
}

TEST_F(ModelTest, InstancesCopyThePrototypeIntoTheirOwnArrays) {
  Put("objects/p.qvo",
      CompactModelBytes({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, {0, 1, 2, 0}, 9}}, {1, 2, 300}));
  ASSERT_TRUE(LoadModel("objects\\p.qvo", Prototypes[3]));
  PrepareModel(Prototypes[3]);
  Model* a = CreateInstance(3, 100, 200, 300);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(InstanceCount, 1);
  EXPECT_EQ(a->Pos.x, 100);
  // The radius is not taken over from the prototype, whose prepared value is 11 (1.1 * 10), so an
  // instance starts with 0.
  EXPECT_EQ(a->Radius, 0);
  EXPECT_NE(a->Verts, Prototypes[3].Verts);
  EXPECT_EQ(a->Verts[1].x, 10);
  EXPECT_EQ(a->Faces[0].Colour, 9);
  // The normal must point into the instance's own array, at index 3 after its three vertices; a
  // plain copy of the face would still point into the prototype.
  EXPECT_EQ(a->Faces[0].Normal, &a->Verts[3]);
  EXPECT_EQ(a->Verts[3].z, Prototypes[3].Verts[3].z) << "the prepared normal is copied";
  while (InstanceCount < MaxInstances) ASSERT_NE(CreateInstance(3, 0, 0, 0), nullptr);
  EXPECT_EQ(CreateInstance(3, 0, 0, 0), nullptr) << "the list is full";
  EXPECT_EQ(CreateInstance(PrototypeCount, 0, 0, 0), nullptr);
}

}  // namespace
