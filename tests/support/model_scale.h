// SPDX-License-Identifier: BSD-3-Clause
// The models of the four bilinear scalers: the crop clipped as the header states, then a
// per-sample walk of Q18 positions in 64 bits (the n-th position is 1 + n * step), weights as
// products of eighths, over planes and pictures with row strides.
#ifndef YUV565_TESTS_SUPPORT_MODEL_SCALE_H_
#define YUV565_TESTS_SUPPORT_MODEL_SCALE_H_

#include <algorithm>
#include <cstdint>

#include "yuv565.h"

namespace yuv565_model {

inline uint8_t Blend8(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br, int fx, int fy) {
  const int sum = (8 - fy) * (8 - fx) * tl + (8 - fy) * fx * tr + fy * (8 - fx) * bl + fy * fx * br;
  return static_cast<uint8_t>(sum >> 6);
}

// Each field is the weighted mean of the four pixels' fields, truncated.
inline uint16_t Blend565(uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br, int fx, int fy) {
  const int wts[4] = {(8 - fy) * (8 - fx), (8 - fy) * fx, fy * (8 - fx), fy * fx};
  const uint16_t px[4] = {tl, tr, bl, br};
  int r = 0, g = 0, b = 0;
  for (int k = 0; k < 4; ++k) {
    r += wts[k] * (px[k] >> 11);
    g += wts[k] * ((px[k] >> 5) & 0x3F);
    b += wts[k] * (px[k] & 0x1F);
  }
  return static_cast<uint16_t>((r >> 6) << 11 | (g >> 6) << 5 | (b >> 6));
}

// Scales the cw x ch crop that starts at `src` (rows srcStride samples apart; cw, ch >= 2)
// onto the whole dw x dh picture at `dst` (rows dstStride apart; dw, dh >= 2). The last
// column and row repeat their neighbours. blend(tl, tr, bl, br, fx, fy) makes one sample.
template <typename T, typename Blend>
void BilinearRegion(const T* src, int64_t srcStride, int64_t cw, int64_t ch, T* dst,
                    int64_t dstStride, int64_t dw, int64_t dh, Blend blend) {
  const int64_t stepX = (cw << 18) / dw, stepY = (ch << 18) / dh;
  for (int64_t j = 0; j + 1 < dh; ++j) {
    const int64_t posY = 1 + j * stepY;
    const int64_t sy = std::min(posY >> 18, ch - 2);
    const int fy = static_cast<int>((posY >> 15) & 7);
    const T* top = src + sy * srcStride;
    const T* bottom = top + srcStride;
    T* out = dst + j * dstStride;
    for (int64_t i = 0; i + 1 < dw; ++i) {
      const int64_t posX = 1 + i * stepX;
      const int64_t sx = std::min(posX >> 18, cw - 2);
      const int fx = static_cast<int>((posX >> 15) & 7);
      out[i] = blend(top[sx], top[sx + 1], bottom[sx], bottom[sx + 1], fx, fy);
    }
    out[dw - 1] = out[dw - 2];
  }
  std::copy_n(dst + (dh - 2) * dstStride, dw, dst + (dh - 1) * dstStride);
}

// Scales the crop (cx, cy, cw, ch) of an sw x sh picture onto the whole dw x dh one, rows as
// wide as the pictures. The crop is clipped to the source on every side (a negative origin
// moves to 0 and the size shrinks by as much); anything under 2 samples writes nothing.
template <typename T, typename Blend>
void ScaleCropModel(const T* src, T* dst, int64_t sw, int64_t sh, int64_t dw, int64_t dh,
                    int64_t cx, int64_t cy, int64_t cw, int64_t ch, Blend blend) {
  if (src == nullptr || dst == nullptr) return;
  if (dw < 2 || dh < 2 || sw < 2 || sh < 2) return;
  if (cx < 0) cw += cx, cx = 0;
  if (cy < 0) ch += cy, cy = 0;
  cw = std::min(cw, sw - cx);
  ch = std::min(ch, sh - cy);
  if (cw < 2 || ch < 2) return;
  BilinearRegion(src + (cy * sw + cx), sw, cw, ch, dst, dw, dw, dh, blend);
}

// One plane of the frame scalers (crops there are never negative).
inline void ScalePlaneModel(const uint8_t* src, uint8_t* dst, int64_t sw, int64_t sh, int64_t dw,
                            int64_t dh, int64_t cx, int64_t cy, int64_t cw, int64_t ch) {
  ScaleCropModel(src, dst, sw, sh, dw, dh, cx, cy, cw, ch, Blend8);
}

// ---- gScaleFrame, gScaleCroppedFrame ----
inline void ModelScaleCroppedFrame(const FrameDesc* s, const FrameDesc* d, uint32_t cropX,
                                   uint32_t cropY, uint32_t cropWidth, uint32_t cropHeight) {
  if (s == nullptr || d == nullptr) return;
  const int64_t x = cropX & 0xFFFF, y = cropY & 0xFFFF, w = cropWidth & 0xFFFF,
                h = cropHeight & 0xFFFF;
  ScalePlaneModel(s->plane0, d->plane0, s->width, s->height, d->width, d->height, x, y, w, h);
  ScalePlaneModel(s->plane1, d->plane1, s->width >> 1, s->height >> 1, d->width >> 1,
                  d->height >> 1, x >> 1, y >> 1, w >> 1, h >> 1);
  ScalePlaneModel(s->plane2, d->plane2, s->width >> 1, s->height >> 1, d->width >> 1,
                  d->height >> 1, x >> 1, y >> 1, w >> 1, h >> 1);
}

inline void ModelScaleFrame(const FrameDesc* s, const FrameDesc* d) {
  if (s == nullptr || d == nullptr) return;
  ModelScaleCroppedFrame(s, d, 0, 0, s->width, s->height);
}

// ---- gScaleRGB565Frame, gScaleRGB565CroppedFrame ----
inline void ModelScale565Cropped(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                 int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                                 int32_t cropX, int32_t cropY, int32_t cropWidth,
                                 int32_t cropHeight) {
  ScaleCropModel(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, cropX, cropY, cropWidth,
                 cropHeight, Blend565);
}

inline void ModelScale565(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                          int32_t dstWidth, int32_t dstHeight) {
  ModelScale565Cropped(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, srcWidth,
                       srcHeight);
}

}  // namespace yuv565_model

#endif  // YUV565_TESTS_SUPPORT_MODEL_SCALE_H_
