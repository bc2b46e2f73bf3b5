// SPDX-License-Identifier: BSD-3-Clause
// The rotating converter: planar 4:2:0 to RGB565 in 2x2 blocks, stored turned, clipped at the
// window's right and bottom edges.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/frame.h"
#include "common/section.h"
#include "rotate/rotate.h"
#include "rotate/rotate_rows.h"
#include "yuv565.h"

namespace yuv565 {
namespace {

// The shared body of the four kernels (always inlined, so it lands in COLOR with them).
// Rotation: 0, 1, 2, 3 quarter turns clockwise.
template <int kTurn>
YUV565_INLINE void RotateConvert(const SourceFrame& src, const Plane<uint16_t>& dst,
                                 int32_t dstWidth, int32_t dstHeight, int32_t dstX, int32_t dstY,
                                 int32_t srcX, int32_t srcY, int32_t winWidth, int32_t winHeight,
                                 const RotateRows& rows) {
  constexpr bool kQuarter = (kTurn & 1) != 0;
  const int64_t width = src.width;
  const int64_t height = src.height;
  // Clip at the right and bottom: to the frame, then to the destination (a quarter turn makes
  // source columns destination rows), then down to whole 2x2 blocks.
  int64_t w = std::min<int64_t>(width - srcX, winWidth);
  int64_t h = std::min<int64_t>(height - srcY, winHeight);
  const int64_t roomX = static_cast<int64_t>(dstWidth) - dstX;
  const int64_t roomY = static_cast<int64_t>(dstHeight) - dstY;
  w = std::min(w, kQuarter ? roomY : roomX);
  h = std::min(h, kQuarter ? roomX : roomY);
  if (w < 2 || h < 2) return;
  w &= ~int64_t{1};
  h &= ~int64_t{1};

  const ptrdiff_t stride = dst.Step();
  // One source column right, one source row down, as destination offsets.
  const ptrdiff_t colStep = kTurn == 0 ? 1 : kTurn == 1 ? stride : kTurn == 2 ? -1 : -stride;
  const ptrdiff_t rowStep = kTurn == 0 ? stride : kTurn == 1 ? -1 : kTurn == 2 ? -stride : 1;
  // Where the window's top-left pixel goes.
  ptrdiff_t start = static_cast<ptrdiff_t>(dstY) * stride + dstX;
  if (kTurn == 1) start += static_cast<ptrdiff_t>(h - 1);
  if (kTurn == 2) start += static_cast<ptrdiff_t>(h - 1) * stride + static_cast<ptrdiff_t>(w - 1);
  if (kTurn == 3) start += static_cast<ptrdiff_t>(w - 1) * stride;
  uint16_t* out = dst.data + start;

  // The chroma of luma row r lies in chroma row r / 2, so a window starting on an odd row pairs
  // luma rows that straddle two chroma rows and takes the upper one's colour for both. The
  // chroma of each block is that of its left pixel's column, (srcX + x) / 2; the last block's
  // stays inside the row because srcX + w <= width.
  const ptrdiff_t lumaStride = src.plane[0].stride;
  const ptrdiff_t uStride = src.plane[1].stride;
  const ptrdiff_t vStride = src.plane[2].stride;
  const uint8_t* y0 = src.plane[0].data + static_cast<ptrdiff_t>(srcY) * lumaStride + srcX;
  const ptrdiff_t chromaRow = srcY >> 1;
  const uint8_t* u = src.plane[1].data + chromaRow * uStride + (srcX >> 1);
  const uint8_t* v = src.plane[2].data + chromaRow * vStride + (srcX >> 1);
  // Row pair p starts luma row 2p, chroma row p and destination offset 2p * rowStep; column x
  // (even) luma x, chroma x / 2 and destination offset x * colStep. Pointers are formed only
  // for pairs that exist.
  auto pairs = [&](int64_t y, int64_t x, int32_t run) {
    const ptrdiff_t p = static_cast<ptrdiff_t>(y >> 1);
    const ptrdiff_t c = static_cast<ptrdiff_t>(x);
    const uint8_t* upper = y0 + 2 * p * lumaStride + c;
    uint16_t* d = out + 2 * p * rowStep + c * colStep;
    if (kQuarter && y + kRotateBandRows <= h) {
      rows.YUV420toRGB16RotateStrip(upper, lumaStride, u + p * uStride + c / 2, uStride,
                                    v + p * vStride + c / 2, vStride, d, colStep, rowStep, run);
    } else {
      rows.YUV420toRGB16RotateRowPair(upper, upper + lumaStride, u + p * uStride + c / 2,
                                      v + p * vStride + c / 2, d, colStep, rowStep, run);
    }
  };
  if (!kQuarter) {
    for (int64_t y = 0; y < h; y += 2) pairs(y, 0, static_cast<int32_t>(w));
    return;
  }
  // Under a quarter turn the window goes out in stretches of kStretch columns, each walked down
  // the whole window in strips of kRotateBandRows rows (so that each destination row receives
  // that many neighbouring pixels at once; the rows below the last whole strip pair by pair): a
  // stretch fills its kStretch destination rows from end to end before the walk moves on, so
  // the destination rows in flight, their cache lines and their pages stay few.
  // 32 columns, one AVX2 step, measured fastest at 2160p (64 and more slower): a strip then
  // touches 32 destination rows and the few lines of its 16 source rows, all in L1.
  // Where the table asks for it, each strip first asks for the lines of the strip
  // prefetch.convertRows source rows further down, and every kRotateLineRows rows for the
  // destination lines that lie prefetch.dstRows source rows on (one place of each destination
  // row: each such step lands one line further along it). Only places inside the window.
  constexpr int64_t kStretch = 32;
  const RotatePrefetch ahead = PrefetchFor(rows, w, h);
  // (Forced inline: see PrefetchSpan.)
  auto prefetch = [&](int64_t y, int64_t x, int32_t run) YUV565_INLINE_LAMBDA {
    const int64_t ys = y + ahead.convertRows;
    if (ahead.convertRows != 0 && ys + kRotateBandRows <= h) {
      const ptrdiff_t p = static_cast<ptrdiff_t>(ys >> 1);
      const ptrdiff_t c = static_cast<ptrdiff_t>(x);
      for (ptrdiff_t j = 0; j < kRotateBandRows; ++j) {
        PrefetchSpan(y0 + (2 * p + j) * lumaStride + c, run);
      }
      for (ptrdiff_t k = 0; k < kRotateBandRows / 2; ++k) {
        PrefetchSpan(u + (p + k) * uStride + c / 2, run / 2);
        PrefetchSpan(v + (p + k) * vStride + c / 2, run / 2);
      }
    }
    const int64_t yd = y + ahead.dstRows;
    if (ahead.dstRows != 0 && y % kRotateLineRows == 0 && yd < h) {
      const uint16_t* d = out + static_cast<ptrdiff_t>(yd) * rowStep + x * colStep;
      for (ptrdiff_t i = 0; i < run; ++i) PrefetchSpan<true>(d + i * colStep, 1);
    }
  };
  ForEachStretch(w, kStretch, [&](int64_t x, int32_t run) {
    int64_t y = 0;
    for (; y + kRotateBandRows <= h; y += kRotateBandRows) {
      prefetch(y, x, run);
      pairs(y, x, run);
    }
    for (; y < h; y += 2) pairs(y, x, run);
  });
}

}  // namespace

SourceFrame RotateFrameSource(const FrameDesc& frame) {
  const ptrdiff_t chromaStride = frame.width >> 1;
  return SourceFrame{frame.width,
                     frame.height,
                     {{frame.plane0, frame.width},
                      {frame.plane1, chromaStride},
                      {frame.plane2, chromaStride}}};
}

// The four kernels, one turn each.
#define YUV565_ROTATE_CONVERT_KERNEL(name, turn)                                              \
  YUV565_COLOR int32_t name(const SourceFrame& src, const Plane<uint16_t>& dst,                 \
                            int32_t dstWidth, int32_t dstHeight, int32_t dstX, int32_t dstY,    \
                            int32_t srcX, int32_t srcY, int32_t winWidth, int32_t winHeight,    \
                            const RotateRows& rows) {                                           \
    RotateConvert<turn>(src, dst, dstWidth, dstHeight, dstX, dstY, srcX, srcY, winWidth,        \
                        winHeight, rows);                                                       \
    return 1;                                                                                   \
  }
YUV565_ROTATE_CONVERT_KERNEL(YUV420toRGB16Rotate0, 0)
YUV565_ROTATE_CONVERT_KERNEL(YUV420toRGB16Rotate90, 1)
YUV565_ROTATE_CONVERT_KERNEL(YUV420toRGB16Rotate180, 2)
YUV565_ROTATE_CONVERT_KERNEL(YUV420toRGB16Rotate270, 3)
#undef YUV565_ROTATE_CONVERT_KERNEL

}  // namespace yuv565

extern "C" YUV565_API int32_t gYUV420toRGB16Rotate(const FrameDesc* frame, uint16_t* dst,
                                                   int32_t dstWidth, int32_t dstHeight,
                                                   int32_t dstX, int32_t dstY, int32_t srcX,
                                                   int32_t srcY, int32_t winWidth,
                                                   int32_t winHeight, uint32_t rotation) {
  using namespace yuv565;
  if (frame == nullptr || dst == nullptr || frame->plane0 == nullptr ||
      frame->plane1 == nullptr || frame->plane2 == nullptr) {
    return -1;
  }
  if (rotation > 3) return -1;
  // Nothing is clipped at the top or left, so a position left of or above an edge is refused.
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  RotateConvertKernel* kernel =
      KernelForTurn(rotation, YUV420toRGB16Rotate0, YUV420toRGB16Rotate90, YUV420toRGB16Rotate180,
                    YUV420toRGB16Rotate270);
  return kernel(RotateFrameSource(*frame), {dst, 2 * static_cast<ptrdiff_t>(dstWidth)}, dstWidth,
                dstHeight, dstX, dstY, srcX, srcY, winWidth, winHeight, RotateRowsFor(CpuLevel()));
}
