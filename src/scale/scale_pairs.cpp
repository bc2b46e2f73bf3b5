// SPDX-License-Identifier: BSD-3-Clause
// ScalePairs8: the bilinear walk of scale_walk.h over planes of interleaved sample pairs (the
// chroma plane of NV12 and NV21), each of a pair's two samples weighed alone. Its rows are
// scalar at every level, read from the taps' columns and weights as the scalar rows of
// scale_rows.cpp read them, so each sample is the one ScalePlane8 gives the plane of that sample
// alone.
#include <cstddef>
#include <cstdint>

#include "scale/scale.h"
#include "scale/scale_walk.h"

namespace yuv565 {

// Two samples that share a column.
struct SamplePair {
  uint8_t first, second;
};

// The walk's rows for pairs, found by the walk through their argument types.
YUV565_INLINE void FusedRow(const ScaleRows&, const SamplePair* top, const SamplePair* bottom,
                            SamplePair* dst, const ScaleTaps& taps, int32_t fy) {
  const SamplePair* t = top + static_cast<ptrdiff_t>(taps.base);
  const SamplePair* b = bottom + static_cast<ptrdiff_t>(taps.base);
  auto blend = [fy](int32_t fx, int32_t tl, int32_t tr, int32_t bl, int32_t br) {
    return static_cast<uint8_t>(
        ((8 - fx) * ((8 - fy) * tl + fy * bl) + fx * ((8 - fy) * tr + fy * br)) >> 6);
  };
  for (int32_t i = 0; i < taps.width; ++i) {
    const int32_t c = taps.column[i], fx = taps.weight[2 * i + 1];
    dst[i].first = blend(fx, t[c].first, t[c + 1].first, b[c].first, b[c + 1].first);
    dst[i].second = blend(fx, t[c].second, t[c + 1].second, b[c].second, b[c + 1].second);
  }
}
YUV565_INLINE void AcrossRow(const ScaleRows&, const SamplePair* src,
                             uint16_t (*sums)[kScaleStrip], const ScaleTaps& taps) {
  const SamplePair* s = src + static_cast<ptrdiff_t>(taps.base);
  for (int32_t i = 0; i < taps.width; ++i) {
    const int32_t c = taps.column[i], fx = taps.weight[2 * i + 1];
    sums[0][i] = static_cast<uint16_t>((8 - fx) * s[c].first + fx * s[c + 1].first);
    sums[1][i] = static_cast<uint16_t>((8 - fx) * s[c].second + fx * s[c + 1].second);
  }
}
YUV565_INLINE void DownRow(const ScaleRows&, uint16_t (*up)[kScaleStrip],
                           uint16_t (*down)[kScaleStrip], SamplePair* dst, int32_t width,
                           int32_t fy) {
  // With fy == 0 the down sums are not read (they may not have been made).
  for (int32_t i = 0; i < width; ++i) {
    const int32_t d0 = fy == 0 ? 0 : down[0][i], d1 = fy == 0 ? 0 : down[1][i];
    dst[i].first = static_cast<uint8_t>(((8 - fy) * up[0][i] + fy * d0) >> 6);
    dst[i].second = static_cast<uint8_t>(((8 - fy) * up[1][i] + fy * d1) >> 6);
  }
}

void ScalePairs8(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride,
                 int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                 const ScaleRows& rows) {
  ScaleSamples(reinterpret_cast<const SamplePair*>(src), srcStride,
               reinterpret_cast<SamplePair*>(dst), dstStride, srcWidth, srcHeight, dstWidth,
               dstHeight, 0, 0, srcWidth, srcHeight, rows);
}

}  // namespace yuv565
