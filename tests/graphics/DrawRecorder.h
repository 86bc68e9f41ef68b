// What reached the accelerator, for tests that check positions rather than
// pixels: every triangle with the render mode and constant colour it was
// drawn in (still drawn, so a golden can be taken in the same run), the
// quads they pair into, and the texts that keyed font copies spell.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"

namespace draw_recorder {

struct Triangle {
  uint8_t mode;
  uint32_t constant;
  GrVertex v[3];
};

// A quad as SubmitQuad draws it: (a, b, c) then (a, c, d).
struct Quad {
  uint8_t mode;
  uint32_t constant;
  float x0, y0, x1, y1;  // a and c
  float s0, t0, s1;      // texels at a, and s at c
  float r;               // red at a
  int Width() const { return static_cast<int>(std::lround(x1 - x0)); }
  int Height() const { return static_cast<int>(std::lround(y1 - y0)); }
};

// A run of glyphs on one line: the text, where it starts and its strip.
struct DrawnText {
  std::string text;
  int x, y;
  int strip;  // -1 for the small font
};

inline std::vector<Triangle>& Triangles() {
  static std::vector<Triangle> t;
  return t;
}
inline uint32_t& Constant() {
  static uint32_t c = 0;
  return c;
}

class Recorder {
 public:
  Recorder() {
    draw_ = Glide.grDrawTriangle;
    constant_ = Glide.grConstantColorValue;
    Draw() = draw_;
    SetConstant() = constant_;
    Triangles().clear();
    Glide.grDrawTriangle = [](const GrVertex* a, const GrVertex* b, const GrVertex* c) {
      Triangles().push_back({RenderMode, Constant(), {*a, *b, *c}});
      Draw()(a, b, c);
    };
    Glide.grConstantColorValue = [](uint32_t value) {
      Constant() = value;
      SetConstant()(value);
    };
  }
  ~Recorder() {
    Glide.grDrawTriangle = draw_;
    Glide.grConstantColorValue = constant_;
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  void Clear() { Triangles().clear(); }

  // Consecutive triangle pairs sharing their first corner, in one mode.
  std::vector<Quad> Quads(uint8_t mode) const {
    std::vector<Quad> out;
    const auto& t = Triangles();
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      const Triangle &p = t[i], &q = t[i + 1];
      if (p.mode != mode || q.mode != mode) continue;
      if (p.v[0].x != q.v[0].x || p.v[0].y != q.v[0].y || p.v[2].x != q.v[1].x || p.v[2].y != q.v[1].y)
        continue;
      out.push_back({mode, p.constant, p.v[0].x, p.v[0].y, p.v[2].x, p.v[2].y, p.v[0].tmuvtx[0].sow,
                     p.v[0].tmuvtx[0].tow, p.v[2].tmuvtx[0].sow, p.v[0].r});
      ++i;
    }
    return out;
  }

  // The texts the keyed copies from the font page spell, line by line and
  // left to right; a gap of 4k pixels reads as k spaces. Which copies came
  // from the font page is told by their source rows.
  std::vector<DrawnText> Texts() const {
    struct Glyph {
      int x, y, width, strip;
      char c;
    };
    std::vector<Glyph> glyphs;
    for (const Quad& q : Quads(rmKeyedShaded)) {
      const int s = static_cast<int>(std::lround(q.s0));
      const int row = PageSize - static_cast<int>(std::lround(q.t0));
      const int x = static_cast<int>(std::lround(q.x0)), y = static_cast<int>(std::lround(q.y0));
      if (row == SmallFontTop && q.Height() == SmallGlyphHeight) {
        glyphs.push_back({x, y, SmallGlyphWidth, -1, SmallChar(s / SmallGlyphWidth)});
        continue;
      }
      if (row < FontStripTop || q.Height() != FontBandHeight) continue;
      const int strip = (row - FontStripTop) / FontStripHeight;
      const int offset = (row - FontStripTop) % FontStripHeight;
      for (int g = offset == 0 ? 0 : 128; g < (offset == 0 ? 128 : 255); ++g)
        if (Glyphs[g].X == s && Glyphs[g].RowOffset == offset) {
          glyphs.push_back({x, y, Glyphs[g].Width, strip, CharOf(g)});
          break;
        }
    }
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph& a, const Glyph& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<DrawnText> out;
    int end = 0;
    for (const Glyph& g : glyphs) {
      const int gap = out.empty() ? -1 : g.x - end;
      if (out.empty() || out.back().y != g.y || out.back().strip != g.strip || gap < 0 || gap % 4 != 0 ||
          gap > 16) {
        out.push_back({std::string(1, g.c), g.x, g.y, g.strip});
      } else {
        out.back().text += std::string(static_cast<size_t>(gap / 4), ' ') + g.c;
      }
      end = g.x + g.width;
    }
    return out;
  }

  // The drawn text that reads exactly `text`, or nullptr.
  const DrawnText* Find(const std::vector<DrawnText>& texts, const std::string& text) const {
    for (const DrawnText& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }

 private:
  static char CharOf(int g) {
    for (int code = 1; code < 256; ++code)
      if (CharMap[code] == g) return static_cast<char>(code);
    return '#';
  }
  // The small font shows glyph g mod 64 (the page wraps at column 256).
  static char SmallChar(int g) { return CharOf(g % 64); }
  using DrawFn = decltype(Glide.grDrawTriangle);
  using ConstantFn = decltype(Glide.grConstantColorValue);
  static DrawFn& Draw() {
    static DrawFn f = nullptr;
    return f;
  }
  static ConstantFn& SetConstant() {
    static ConstantFn f = nullptr;
    return f;
  }
  DrawFn draw_;
  ConstantFn constant_;
};

}  // namespace draw_recorder
