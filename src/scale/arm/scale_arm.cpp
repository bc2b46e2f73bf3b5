// SPDX-License-Identifier: BSD-3-Clause
// The ARM level's scaling rows: NEON for every row, planned for its window steps of 16 outputs
// over the windows its table lookups take (kNeonWindows).
// Built without the NEON flags, since it runs on 32-bit cores before the level is known to have
// NEON.
#include "scale/scale_rows.h"

namespace yuv565 {
namespace neon {
// The fused row once per output row (its point runs of 16 outputs and more load by structure).
void ScalePlane8Rows(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStride,
                     int32_t count, int32_t outputs, const ScaleTaps& taps) {
  ScalePlane8RowsByRow<ScalePlane8Row>(src, srcStep, dst, dstStride, count, outputs, taps);
}
}  // namespace neon

// AArch64 looks up 16 outputs at a time in tables of up to four registers (32 and 64 bytes),
// ARMv7 8 outputs in tables of up to four doublewords (16 and 32 bytes); point runs of 16
// outputs and more go to structure loads, without windows. The rows (scale_neon.cpp) read
// these shapes; the RGB565 rows take narrow windows only (their fields are split over the
// columns of two strips at most).
#if defined(__aarch64__)
constexpr ScaleWindowShape kNeonWindows = {16, 32, 16, 64, 16, false};
#else
constexpr ScaleWindowShape kNeonWindows = {kScaleGroup, kScaleWindow, kScaleGroup,
                                           2 * kScaleWindow, 16, false};
#endif
constexpr ScaleWindowShape kNeonWindowsRGB565 = {kNeonWindows.group, kNeonWindows.columns, 0, 0,
                                                  kNeonWindows.pointsFrom, false};
YUV565_DEFINE_ARM_FILL(YUV565_SCALE_ROWS, ScaleRows, FillScaleRows,
                       rows->stepOutputs = 16; rows->fusedHalves = true;
                       rows->windows = kNeonWindows;
                       rows->windowsRGB565 = kNeonWindowsRGB565;)
}  // namespace yuv565
