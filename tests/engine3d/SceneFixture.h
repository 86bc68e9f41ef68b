// Shared set-up for the scene tests: the real accelerator at 640x480 with
// the accelerator states the display sets when it opens, the shipped
// palette and the texture pages in slots 4..9 as at start-up, the match
// camera looking straight down, and small hand-built models.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine3d/Figure.h"
#include "engine3d/Model.h"
#include "engine3d/Pipeline.h"
#include "engine3d/Scene.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "tests/graphics/images_fixture.h"

namespace scene_test {

// The camera as the match resource set-up leaves it, placed over (x, y) at
// the given height.
inline void LookDown(int32_t x, int32_t y, int32_t height) {
  PerspectiveMode = false;
  CamPitch = 512;
  CamRoll = CamYaw = 0;
  CamDistance = 0;
  CamPivot = {x, y, height};
  UpdateCamera();
}

inline void ForgetCamera() {
  PerspectiveMode = false;
  CamPitch = CamRoll = CamYaw = CamDistance = 0;
  CamPivot = CamPos = {0, 0, 0};
  CamRot = {};
}

// A model of the given vertices and faces appended to the instance list at
// pos and prepared; its faces cast shadows.
inline Model& AddModel(const std::vector<Vec3>& verts, const std::vector<Face>& faces, Vec3 pos) {
  Model& m = Instances[InstanceCount++];
  m = Model{};
  m.VertCount = static_cast<uint8_t>(verts.size());
  m.FaceCount = static_cast<uint8_t>(faces.size());
  AllocModelArrays(m);
  for (size_t i = 0; i < verts.size(); ++i) m.Verts[i] = verts[i];
  for (size_t i = 0; i < faces.size(); ++i) {
    m.Faces[i] = faces[i];
    m.Faces[i].ShadowCaster = 1;
  }
  m.Pos = pos;
  PrepareModel(m);
  return m;
}

inline Face MakeFace(uint8_t type, std::vector<uint16_t> index, uint16_t colour) {
  Face f{};
  f.FaceType = type;
  f.Colour = colour;
  for (size_t k = 0; k < index.size() && k < 4; ++k) f.VertIndex[k] = index[k];
  return f;
}

// The corners of every triangle that reached the accelerator while recording.
inline std::vector<ScreenVertex> Drawn;

class SceneTest : public images_test::ImagesTest {
 protected:
  void SetUp() override {
    ImagesTest::SetUp();
    ResetDraw2D();
    ResetModels();
    ResetScene();
    ResetFigures();
    UseGameFolder();
    SetupPalette();
    // The shade table is rebuilt from the palette in use when the title
    // screen ends; before that it holds the palette of the last picture.
    LoadPalette("gfx\\text.gfx", 255);
    SlotCount = 4;  // the pages sit in slots 4..9, as at start-up
    for (const char* page : {"gfx\\gr03d.gfx", "gfx\\crwd.gfx", "gfx\\qvads.gfx", "gfx\\tile.gfx",
                             "gfx\\stuff.gfx", "gfx\\circle.gfx"})
      LoadTexturePage(page);
    DownloadTextures();
    SetDisplayStates();
    ProjScale = ScreenWidth * 10 / 9;
    LookDown(16896, 25088, 9100);
    ClearScreen(0);
  }
  void TearDown() override {
    if (saved_draw_) Glide.grDrawTriangle = saved_draw_;
    ResetModels();
    ResetScene();
    ResetFigures();
    ResetDraw2D();
    ForgetCamera();
    ImagesTest::TearDown();
  }
  // Triangles go to Drawn instead of the screen.
  void Record() {
    saved_draw_ = Glide.grDrawTriangle;
    Drawn.clear();
    Glide.grDrawTriangle = [](const GrVertex* a, const GrVertex* b, const GrVertex* c) {
      Drawn.insert(Drawn.end(), {*a, *b, *c});
    };
  }
  decltype(Glide.grDrawTriangle) saved_draw_ = nullptr;
};

}  // namespace scene_test
