// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' scaling rows: SSE2 for every row, then AVX2 over all of them, planned for its
// steps of 16 outputs and its fused row on half-column runs (the SSE2 rows plan no windows:
// they gather by columns).
#include "scale/scale_rows.h"

namespace yuv565 {
// The wide windows, none planned for the point runs of at least 32 outputs that the AVX2 rows
// pack down; the across rows take repeating steps from registers.
constexpr ScaleWindowShape kAvx2Windows = {kScaleGroup, kScaleWindow, kScaleWideGroup,
                                           kScaleWindow, 32, true};
YUV565_DEFINE_X86_FILL(YUV565_SCALE_ROWS, ScaleRows, FillScaleRows, rows->stepOutputs = 16;
                       rows->windows = kAvx2Windows;
                       rows->windowsRGB565 = kScaleWindows; rows->fusedHalves = true;
                       rows->stream = avx2::ScaleStream; rows->fence = avx2::ScaleFence;
                       rows->wholeRowPoints = 1U << 1 | 1U << 2 | 1U << 3 | 1U << 4 | 1U << 8;
                       rows->rowSteps = true;
                       rows->streamDown = avx2::ScaleStreamDown;
                       rows->streamDownRGB565 = avx2::ScaleStreamDownRGB565;)
}  // namespace yuv565
