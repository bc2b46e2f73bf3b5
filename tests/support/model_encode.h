// SPDX-License-Identifier: BSD-3-Clause
// The model of gRGB565toYUV420: every pixel's luma at its place, each 2x2 block's chroma from
// its top-left pixel, over pictures and planes with row strides.
#ifndef YUV565_TESTS_SUPPORT_MODEL_ENCODE_H_
#define YUV565_TESTS_SUPPORT_MODEL_ENCODE_H_

#include <cstdint>

#include "support/model_pixel.h"

namespace yuv565_model {

// Planar 4:2:0 output planes, each with the distance in bytes between its rows.
struct YuvDest {
  uint8_t* plane[3];
  int64_t stride[3];
};

// Converts the w x h picture at `src` (rows srcStride words apart): w x h luma, and
// w / 2 x h / 2 chroma (sizes rounded down; an odd last column or row has none of its own).
inline void EncodeRegion(const uint16_t* src, int64_t srcStride, int64_t w, int64_t h,
                         const YuvDest& d) {
  for (int64_t r = 0; r < h; ++r) {
    for (int64_t c = 0; c < w; ++c) {
      d.plane[0][r * d.stride[0] + c] =
          static_cast<uint8_t>(YuvOf(Load16(src, r * srcStride + c)).y);
    }
  }
  for (int64_t k = 0; k < h / 2; ++k) {
    for (int64_t m = 0; m < w / 2; ++m) {
      const Yuv p = YuvOf(Load16(src, 2 * k * srcStride + 2 * m));
      d.plane[1][k * d.stride[1] + m] = static_cast<uint8_t>(p.u);
      d.plane[2][k * d.stride[2] + m] = static_cast<uint8_t>(p.v);
    }
  }
}

// ---- gRGB565toYUV420 ----
inline void ModelRgbToYuv(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return;
  const int64_t w = width, h = height, cw = w / 2, ch = h / 2;
  uint8_t* u = dst + w * h;
  uint8_t* v = u + cw * ch;
  EncodeRegion(src, w, w, h, {{dst, u, v}, {w, cw, cw}});
}

}  // namespace yuv565_model

#endif  // YUV565_TESTS_SUPPORT_MODEL_ENCODE_H_
