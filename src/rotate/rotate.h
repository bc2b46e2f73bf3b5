// SPDX-License-Identifier: BSD-3-Clause
// Kernels of the rotation module, one per rotation code: each clips the window, finds where
// its top-left pixel goes and walks the rows with fixed steps, for every CPU level and every
// stride alike (the fixed ones of the exports and a caller's).
#ifndef YUV565_SRC_ROTATE_ROTATE_H_
#define YUV565_SRC_ROTATE_ROTATE_H_

#include <cstdint>

#include "common/frame.h"
#include "common/prefetch.h"
#include "common/section.h"
#include "rotate/rotate_rows.h"
#include "yuv565.h"

namespace yuv565 {

// Rotating converter kernels: a window of planar 4:2:0 `src` (luma, U and V planes; luma row r
// takes chroma row r / 2) into a destination of dstWidth x dstHeight RGB565 pixels whose first
// pixel is dst.data, rows dst.stride bytes apart. The planes are non-null and every position is
// >= 0; the kernel moves to (dstX, dstY) only once the clipped window holds at least one 2x2
// block. Return 1.
using RotateConvertKernel = int32_t(const SourceFrame& src, const Plane<uint16_t>& dst,
                                    int32_t dstWidth, int32_t dstHeight, int32_t dstX,
                                    int32_t dstY, int32_t srcX, int32_t srcY, int32_t winWidth,
                                    int32_t winHeight, const RotateRows& rows);
RotateConvertKernel YUV420toRGB16Rotate0, YUV420toRGB16Rotate90, YUV420toRGB16Rotate180,
    YUV420toRGB16Rotate270;

// 16-bit copy kernels: a window of `src` into a destination of dstWidth x dstHeight pixels
// whose first pixel is dst.data, rows dst.stride bytes apart. Pointers are non-null and every
// position is >= 0. The order that makes RotateRGB16By0 act as memmove needs positive strides
// of at least a window's row. Return 0.
using RotateCopyKernel = int32_t(const SourceImage16& src, const Plane<uint16_t>& dst,
                                 int32_t srcX, int32_t srcY, int32_t winWidth, int32_t winHeight,
                                 int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                                 const RotateRows& rows);
RotateCopyKernel RotateRGB16By0, RotateRGB16By90, RotateRGB16By180, RotateRGB16By270;

// The source as gYUV420toRGB16Rotate reads `frame`: luma rows width bytes apart (the full
// width), chroma rows width / 2.
SourceFrame RotateFrameSource(const FrameDesc& frame);

// Calls part(x, run) for consecutive parts of 0..total that are `stretch` long, the last one
// taking the rest as well when less than another stretch would remain (so a part is never
// shorter than min(total, stretch) and a SIMD row never gets a short last run to hand to the
// scalar row). stretch is even, so every part starts on an even column.
template <typename Part>
YUV565_INLINE void ForEachStretch(int64_t total, int64_t stretch, Part part) {
  for (int64_t x = 0; x < total;) {
    const int64_t run = total - x < 2 * stretch ? total - x : stretch;
    part(x, static_cast<int32_t>(run));
    x += run;
  }
}

// The prefetch a quarter-turn walk of w x h source pixels into 16-bit words takes from the
// table: its own, or none for outputs of at most fromBytes.
YUV565_INLINE RotatePrefetch PrefetchFor(const RotateRows& rows, int64_t w, int64_t h) {
  return w * h * 2 > rows.prefetch.fromBytes ? rows.prefetch : RotatePrefetch{};
}

// The kernel of rotation code 0, 1, 2 or 3 (ROTATE_0 .. ROTATE_270) among the four.
template <typename Kernel>
YUV565_INLINE Kernel* KernelForTurn(uint32_t rotation, Kernel* by0, Kernel* by90, Kernel* by180,
                                    Kernel* by270) {
  return rotation == ROTATE_0    ? by0
         : rotation == ROTATE_90  ? by90
         : rotation == ROTATE_180 ? by180
                                  : by270;
}

}  // namespace yuv565

#endif  // YUV565_SRC_ROTATE_ROTATE_H_
