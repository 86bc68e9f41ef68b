// Small model files for tests: the compact and the raw form written from
// plain vertex and face lists, and a stand-in set of the figure key poses.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/VecMath.h"
#include "tests/shell/TempFolder.h"

struct FixtureFace {
  uint8_t type;
  int8_t index[4];
  uint16_t colour = 0;
  uint16_t uv[4] = {0, 0, 0, 0};
};

inline void PutLe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> CompactModelBytes(const std::vector<Vec3>& verts,
                                              const std::vector<FixtureFace>& faces, Vec3 pos = {0, 0, 0}) {
  std::vector<uint8_t> b(40 + 12 * verts.size() + 36 * faces.size(), 0);
  PutLe(b, 0, static_cast<uint32_t>(pos.x), 4);
  PutLe(b, 4, static_cast<uint32_t>(pos.y), 4);
  PutLe(b, 8, static_cast<uint32_t>(pos.z), 4);
  b[28] = static_cast<uint8_t>(faces.size());
  b[29] = static_cast<uint8_t>(verts.size());
  size_t at = 40;
  for (const Vec3& v : verts) {
    PutLe(b, at, static_cast<uint32_t>(v.x), 4);
    PutLe(b, at + 4, static_cast<uint32_t>(v.y), 4);
    PutLe(b, at + 8, static_cast<uint32_t>(v.z), 4);
    at += 12;
  }
  for (const FixtureFace& f : faces) {
    for (int k = 0; k < 4; ++k) PutLe(b, at + 2 * k, f.uv[k], 2);
    PutLe(b, at + 24, f.colour, 4);
    b[at + 28] = f.type;
    for (int k = 0; k < 4; ++k) b[at + 29 + k] = static_cast<uint8_t>(f.index[k]);
    at += 36;
  }
  return b;
}

// A figure-like body: a column of triangles stacked in height, scrambled
// so the drawing order has something to do; `lean` moves the top sideways.
inline std::vector<Vec3> PoseVerts(int32_t lean) {
  std::vector<Vec3> v;
  for (int level = 0; level < 12; ++level) {
    const int32_t z = -620 + level * 60;
    const int32_t dx = lean * level / 11;
    v.push_back({-40 + dx, 0, z});
    v.push_back({40 + dx, 0, z});
    v.push_back({dx, 30, z + 20});
  }
  return v;
}

inline std::vector<FixtureFace> PoseFaces() {
  std::vector<FixtureFace> f;
  for (int i = 0; i < 24; ++i) {
    const int level = (i * 7) % 12;  // heights out of order
    const auto base = static_cast<int8_t>(level * 3);
    f.push_back({static_cast<uint8_t>(i % 2 ? 1 : 0),
                 {base, static_cast<int8_t>(base + 1), static_cast<int8_t>(base + 2),
                  static_cast<int8_t>(i % 2 ? base : 0)},
                 static_cast<uint16_t>(i)});
  }
  return f;
}

// The ball and the twelve key poses under objects/, each pose leaning by
// its own amount.
inline void PutFigureModels(const TempFolder& folder) {
  const char* names[12] = {"ply",       "plyhr",    "plyfr",         "plyhrr",
                           "plyfrr",    "plyslide", "plygoallyhigh", "plygoallylow",
                           "plygoally", "plydive",  "plythrowback",  "plythrowforw"};
  for (int i = 0; i < 12; ++i) {
    const auto b = CompactModelBytes(PoseVerts(i * 14), PoseFaces(), {0, 0, 620});
    folder.Put(std::string("objects/") + names[i] + ".qvo", b.data(), b.size());
  }
  FixtureFace point{15, {0, 0, 0, 25}, 200};
  const auto ball = CompactModelBytes({{0, 0, 26}}, {point});
  folder.Put("objects/ball.qvo", ball.data(), ball.size());
}
