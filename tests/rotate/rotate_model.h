// Plain per-pixel models of the two rotating exports, written from the header's description
// with no shared code, and a small frame holder in guarded buffers of the sizes the header gives.
#ifndef YUV565_TESTS_ROTATE_ROTATE_MODEL_H_
#define YUV565_TESTS_ROTATE_ROTATE_MODEL_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "yuv565.h"

namespace yuv565_test {

// Where source pixel (x, y) of a w x h window lands, relative to the output's corner.
inline void TurnedPlace(uint32_t rotation, int64_t x, int64_t y, int64_t w, int64_t h,
                        int64_t* col, int64_t* row) {
  switch (rotation) {
    case ROTATE_0: *col = x; *row = y; break;
    case ROTATE_90: *col = h - 1 - y; *row = x; break;
    case ROTATE_180: *col = w - 1 - x; *row = h - 1 - y; break;
    default: *col = y; *row = w - 1 - x; break;
  }
}

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// One converted pixel with the fixed factors and the 2x2 dither of its parity in the window.
inline uint16_t ModelPixel(int yv, int uv, int vv, int64_t x, int64_t y) {
  static const int kDither[2][2][3] = {{{2, 3, 0}, {6, 0, 4}}, {{4, 1, 6}, {0, 2, 2}}};
  const int u = uv - 128, v = vv - 128;
  const int rT = (25802 * v) >> 14;
  const int gT = (7671 * v + 3072 * u) >> 14;
  const int bT = (30397 * u) >> 14;
  const int* d = kDither[y & 1][x & 1];
  const int r = Clamp255(yv + rT + d[0]), g = Clamp255(yv - gT + d[1]),
            b = Clamp255(yv + bT + d[2]);
  return static_cast<uint16_t>((b >> 3) | ((g >> 2) << 5) | ((r >> 3) << 11));
}

// The rotating converter on a copy of the destination; positions are >= 0.
inline void ModelConvert(const FrameDesc& f, std::vector<uint16_t>* dst, int32_t dstWidth,
                         int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                         int32_t srcY, int32_t winWidth, int32_t winHeight, uint32_t rotation) {
  const bool quarter = (rotation & 1) != 0;
  int64_t w = std::min<int64_t>(int64_t{f.width} - srcX, winWidth);
  int64_t h = std::min<int64_t>(int64_t{f.height} - srcY, winHeight);
  w = std::min<int64_t>(w, quarter ? int64_t{dstHeight} - dstY : int64_t{dstWidth} - dstX);
  h = std::min<int64_t>(h, quarter ? int64_t{dstWidth} - dstX : int64_t{dstHeight} - dstY);
  if (w < 2 || h < 2) return;
  w &= ~1;
  h &= ~1;
  const int64_t cw = f.width / 2;
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      const int64_t sy = srcY + y, sx = srcX + x;
      // Chroma: the row of the pair's upper luma row, the column of the block's left pixel.
      const int64_t cr = (srcY + (y & ~1)) / 2, cc = (srcX + (x & ~1)) / 2;
      const uint16_t px = ModelPixel(f.plane0[sy * f.width + sx], f.plane1[cr * cw + cc],
                                     f.plane2[cr * cw + cc], x, y);
      int64_t col, row;
      TurnedPlace(rotation, x, y, w, h, &col, &row);
      (*dst)[static_cast<size_t>((dstY + row) * dstWidth + dstX + col)] = px;
    }
  }
}

// The 16-bit rotating copy on a copy of the destination; positions are >= 0, sizes >= 0.
inline void ModelCopy(const std::vector<uint16_t>& src, std::vector<uint16_t>* dst,
                      int32_t srcWidth, int32_t srcHeight, int32_t srcX, int32_t srcY,
                      int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY,
                      int32_t dstWidth, int32_t dstHeight, uint32_t rotation) {
  const bool quarter = (rotation & 1) != 0;
  const int64_t sx = std::min(srcX, srcWidth), sy = std::min(srcY, srcHeight);
  const int64_t dx = std::min(dstX, dstWidth), dy = std::min(dstY, dstHeight);
  int64_t w = std::min<int64_t>(winWidth, srcWidth - sx);
  int64_t h = std::min<int64_t>(winHeight, srcHeight - sy);
  w = std::min<int64_t>(w, quarter ? dstHeight - dy : dstWidth - dx);
  h = std::min<int64_t>(h, quarter ? dstWidth - dx : dstHeight - dy);
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      int64_t col, row;
      TurnedPlace(rotation, x, y, w, h, &col, &row);
      (*dst)[static_cast<size_t>((dy + row) * dstWidth + dx + col)] =
          src[static_cast<size_t>((sy + y) * srcWidth + sx + x)];
    }
  }
}

// A planar 4:2:0 frame whose planes are guarded buffers of exactly the sizes the header gives.
struct GuardedFrame {
  GuardedFrame(int width, int height, GuardedBuffer::Side side = GuardedBuffer::kAfter)
      : y(static_cast<size_t>(width) * height, side),
        u(static_cast<size_t>(width / 2) * (height / 2), side),
        v(static_cast<size_t>(width / 2) * (height / 2), side) {
    desc.plane0 = y.data();
    desc.plane1 = u.data();
    desc.plane2 = v.data();
    desc.width = static_cast<uint16_t>(width);
    desc.height = static_cast<uint16_t>(height);
  }
  void FillRandom(std::mt19937& rng) {
    y.FillRandom(rng);
    u.FillRandom(rng);
    v.FillRandom(rng);
  }
  GuardedBuffer y, u, v;
  FrameDesc desc{};
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_ROTATE_ROTATE_MODEL_H_
