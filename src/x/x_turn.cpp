// SPDX-License-Identifier: BSD-3-Clause
// TurnConvert: blocks converted by the colour converter's kernels, copied turned by the 16-bit
// copy kernels. No geometry of its own beyond where each block lands.
#include "x/x_turn.h"

#include <algorithm>
#include <cstdint>

#include "convert/convert.h"
#include "rotate/rotate.h"

namespace yuv565 {
namespace {

// The length of the block that starts at `at` of `size`: `step`, or all that is left when
// that is at most one more (so no block is a lone column or row).
int32_t BlockLength(int32_t at, int32_t size, int32_t step) {
  const int32_t left = size - at;
  return left <= step + 1 ? left : step;
}

}  // namespace

void TurnConvert(const SourceFrame& src, TurnSource kind, const Plane<uint16_t>& dst,
                 uint32_t rotation, const ConvCoeffs& coeffs, const ConvertRows& convertRows,
                 const RotateRows& rotateRows) {
  const int32_t w = src.width, h = src.height;
  if (w < 2 || h < 2) return;
  constexpr int32_t kBufferWidth = kTurnColumns + 1;
  uint16_t buffer[(kTurnRows + 1) * kBufferWidth];
  const Plane<uint16_t> block{buffer, kBufferWidth * static_cast<ptrdiff_t>(sizeof(uint16_t))};
  WindowKernel<uint16_t>* convert = kind == TurnSource::kPlanar ? YUV420toRGB565
                                    : kind == TurnSource::kNV12 ? NV12toRGB565
                                                                : NV21toRGB565;
  RotateCopyKernel* copy = KernelForTurn<RotateCopyKernel>(rotation, RotateRGB16By0, RotateRGB16By90,
                                                           RotateRGB16By180, RotateRGB16By270);
  const bool quarter = (rotation & 1u) != 0;
  const int32_t dstWidth = quarter ? h : w;
  const int32_t dstHeight = quarter ? w : h;
  for (int32_t y0 = 0; y0 < h;) {
    const int32_t bh = BlockLength(y0, h, kTurnRows);
    for (int32_t x0 = 0; x0 < w;) {
      const int32_t bw = BlockLength(x0, w, kTurnColumns);
      const ConvWindow from{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), bw, bh};
      const ConvWindow into{0, 0, bw, bh};
      convert(src, block, &from, &into, &coeffs, convertRows);
      // The block's top-left pixel, turned, is the output rectangle's corner below.
      const int32_t dx = rotation == 0 ? x0 : rotation == 1 ? h - y0 - bh
                         : rotation == 2 ? w - x0 - bw : y0;
      const int32_t dy = rotation == 0 ? y0 : rotation == 1 ? x0
                         : rotation == 2 ? h - y0 - bh : w - x0 - bw;
      const SourceImage16 finished{bw, bh, Plane<const uint16_t>{buffer, block.stride}};
      copy(finished, dst, 0, 0, bw, bh, dx, dy, dstWidth, dstHeight, rotateRows);
      x0 += bw;
    }
    y0 += bh;
  }
}

}  // namespace yuv565
