// A plain per-pixel model of the colour converter for the tests: every output pixel is worked
// out on its own from where its samples lie, in 64-bit arithmetic, with no shared code.
#ifndef YUV565_TESTS_CONVERT_CONVERT_MODEL_H_
#define YUV565_TESTS_CONVERT_CONVERT_MODEL_H_

#include <cstdint>
#include <cstring>
#include <vector>

namespace yuv565_test {

struct ModelFactors {
  int64_t vToR, uToG, vToG, uToB;
};
constexpr ModelFactors kModelDefaults{22973, 5637, 11699, 29032};

// floor(v / 2^14), for any sign.
inline int64_t FloorQ14(int64_t v) { return v >= 0 ? v / 16384 : -((-v + 16383) / 16384); }

inline int64_t Clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A source frame as the test owns it: layout code, size and the three plane pointers.
struct ModelSource {
  uint32_t layout;
  int64_t width, height;
  const uint8_t* p0;
  const uint8_t* p1;
  const uint8_t* p2;
};

struct ModelYuv {
  int64_t y, u, v;
};

// The samples of frame pixel (row, col). Rows are width-rounded-down-to-even samples long.
inline ModelYuv SampleAt(const ModelSource& s, int64_t row, int64_t col) {
  const int64_t we = s.width & ~int64_t{1};
  const int64_t wh = s.width / 2;
  switch (s.layout) {
    case 1:
      return {s.p0[row * we + col], s.p1[row / 2 * wh + col / 2], s.p2[row / 2 * wh + col / 2]};
    case 2:
      return {s.p0[row * we + col], s.p1[row * wh + col / 2], s.p2[row * wh + col / 2]};
    case 3:
      return {s.p0[row * we + col], s.p2[row * wh + col / 2], s.p1[row * wh + col / 2]};
    default: {
      const uint8_t* g = s.p0 + row * 2 * we + col / 2 * 4;
      const bool right = (col & 1) != 0;
      if (s.layout == 9) return {right ? g[2] : g[0], g[1], g[3]};   // Y0 U Y1 V
      if (s.layout == 10) return {right ? g[3] : g[1], g[0], g[2]};  // U Y0 V Y1
      return {right ? g[1] : g[3], g[2], g[0]};                      // V Y1 U Y0
    }
  }
}

// Dither by place: [row][col] of a 2x2 block, and [col] of a planar 4:2:2 pair.
constexpr int kModelDither2x2[2][2][3] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};
constexpr int kModelDither1x2[2][3] = {{4, 3, 2}, {2, 1, 6}};

// Writes one pixel: 3 bytes, or one native-order RGB565 word.
inline void ModelStore(const ModelYuv& s, const ModelFactors& f, const int* dither, bool rgb565,
                       uint8_t* out) {
  const int64_t du = s.u - 128, dv = s.v - 128;
  const int64_t d[3] = {rgb565 ? dither[0] : 0, rgb565 ? dither[1] : 0, rgb565 ? dither[2] : 0};
  const int64_t r = Clamp255(s.y + FloorQ14(f.vToR * dv) + d[0]);
  const int64_t g = Clamp255(s.y - FloorQ14(f.uToG * du + f.vToG * dv) + d[1]);
  const int64_t b = Clamp255(s.y + FloorQ14(f.uToB * du) + d[2]);
  if (rgb565) {
    const uint16_t w = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    std::memcpy(out, &w, 2);
  } else {
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
  }
}

// The placed rectangle of a window conversion, already clipped: w x h pixels from frame
// (sx, sy) to destination (dx, dy) of an image dw pixels wide.
struct ModelRect {
  int64_t sx, sy, w, h, dx, dy, dw;
};

// Fills `image` as a conversion of `rect` must leave it. Only an even number of columns (and,
// for 4:2:0 and packed sources, rows) is taken from the frame; an odd last one repeats the
// finished pixel before it, dither included.
inline void ModelConvert(const ModelSource& s, const ModelFactors& f, bool rgb565,
                         const ModelRect& rect, std::vector<uint8_t>* image) {
  const bool planar422 = s.layout == 2 || s.layout == 3;
  const int64_t bpp = rgb565 ? 2 : 3;
  const int64_t ew = rect.w & ~int64_t{1}, eh = rect.h & ~int64_t{1};
  for (int64_t i = 0; i < rect.h; ++i) {
    const int64_t si = (!planar422 && i >= eh) ? i - 1 : i;
    for (int64_t j = 0; j < rect.w; ++j) {
      const int64_t sj = j >= ew ? j - 1 : j;
      const int* dither = planar422 ? kModelDither1x2[sj & 1] : kModelDither2x2[si & 1][sj & 1];
      uint8_t* out = image->data() + ((rect.dy + i) * rect.dw + rect.dx + j) * bpp;
      ModelStore(SampleAt(s, rect.sy + si, rect.sx + sj), f, dither, rgb565, out);
    }
  }
}

// The whole-frame conversion of gColorConv_YUVtoRGB: nothing under 2 columns, nothing under 2
// rows where rows go in pairs.
inline void ModelFrame(const ModelSource& s, const ModelFactors& f, bool rgb565,
                       std::vector<uint8_t>* image) {
  const bool planar422 = s.layout == 2 || s.layout == 3;
  if (s.width < 2 || (!planar422 && s.height < 2)) return;
  ModelConvert(s, f, rgb565, {0, 0, s.width, s.height, 0, 0, s.width}, image);
}

// The documented plane sizes of a whole frame, in bytes.
struct PlaneSizes {
  size_t p0, p1, p2;
};
inline PlaneSizes FramePlaneSizes(uint32_t layout, size_t width, size_t height) {
  const size_t we = width & ~size_t{1}, wh = width / 2, he = height & ~size_t{1};
  switch (layout) {
    case 1:
      return {we * he, wh * (height / 2), wh * (height / 2)};
    case 2:
    case 3:
      return {we * height, wh * height, wh * height};
    default:
      return {2 * we * he, 0, 0};
  }
}

}  // namespace yuv565_test

#endif  // YUV565_TESTS_CONVERT_CONVERT_MODEL_H_
