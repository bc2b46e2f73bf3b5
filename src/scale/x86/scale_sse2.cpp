// SPDX-License-Identifier: BSD-3-Clause
// SSE2 scaling rows: the gathering rows of scale_gather.h for every step, and the down rows.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/tail.h"
#include "common/x86/sse2.h"
#include "scale/scale_rows.h"
#include "scale/x86/scale_gather.h"

namespace yuv565::sse2 {
namespace {

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane; with fy == 0, up >> 3 and down unread.
YUV565_INLINE __m128i Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const __m128i u = Load128(up);
  if (fy == 0) return _mm_srli_epi16(u, 3);
  return _mm_srli_epi16(scale_gather::Down16(u, Load128(down), fy), 6);
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  if (fy == 0 && taps.point == 2 && taps.width >= 16) {
    // A halving's rows: every other byte from the run's base, 16 a step. The last step reads
    // up to column 2 * width - 1, which the crop has (column[width - 1] is 2 * (width - 1),
    // below its last column).
    const uint8_t* up = top + static_cast<ptrdiff_t>(taps.base);
    const __m128i low = Set16(0x00FF);
    ForEachStep<16>(taps.width, [&](int32_t x, bool) {
      const uint8_t* p = up + 2 * x;
      Store128(dst + x, PackU8Saturate(And(Load128(p), low), And(Load128(p + 16), low)));
    });
    return;
  }
  if (taps.width < scale_gather::kStep) {
    scalar::ScalePlane8Row(top, bottom, dst, taps, fy);
    return;
  }
  scale_gather::Plane8Row(top, bottom, dst, taps, fy);
}

void ScalePlane8Rows(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStride,
                     int32_t count, int32_t outputs, const ScaleTaps& taps) {
  ScalePlane8RowsByRow<ScalePlane8Row>(src, srcStep, dst, dstStride, count, outputs, taps);
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  if (taps.width < 8) {
    scalar::ScaleRGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  scale_gather::RGB565Row(top, bottom, dst, taps, fy);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.width < scale_gather::kAcrossStep) {
    scalar::ScalePlane8Across(src, sums, taps);
    return;
  }
  scale_gather::Plane8Across(src, sums, taps);
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.width < scale_gather::kAcrossStep) {
    scalar::ScaleRGB565Across(src, sums, taps);
    return;
  }
  scale_gather::RGB565Across(src, sums, taps);
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  const bool done = StepThrough<16>(width, [&](int32_t i) {
    Store128(dst + i,
             PackU8Saturate(Mean16(up + i, down + i, fy), Mean16(up + i + 8, down + i + 8, fy)));
  });
  if (!done) scalar::ScalePlane8Down(up, down, dst, width, fy);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  const bool done = StepThrough<8>(width, [&](int32_t i) {
    Store128(dst + i, scale_gather::PackFields(Mean16(up.red + i, down.red + i, fy),
                                               Mean16(up.green + i, down.green + i, fy),
                                               Mean16(up.blue + i, down.blue + i, fy)));
  });
  if (!done) scalar::ScaleRGB565Down(up, down, dst, width, fy);
}

}  // namespace yuv565::sse2
