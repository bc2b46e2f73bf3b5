// SPDX-License-Identifier: BSD-3-Clause
// The 16-bit rotating copy: a window of one image into another, turned, clipped at the
// window's right and bottom edges against both images. Pixels are opaque words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/cpu.h"
#include "common/frame.h"
#include "rotate/rotate.h"
#include "rotate/rotate_rows.h"
#include "yuv565.h"

namespace yuv565 {
namespace {

// The clipped window, in source pixels, and where its top-left pixel goes.
struct CopyPlan {
  int64_t w;
  int64_t h;
  ptrdiff_t srcStart;
  ptrdiff_t dstStart;
};

// Clamps the positions from above, clips the window to the source and then to the
// destination (turned by a quarter when kQuarter). Returns false when nothing is copied, in
// which case no offset was formed. Offsets are in pixels, rows srcStep and dstStep apart.
template <int kTurn>
bool PlanCopy(int32_t srcWidth, int32_t srcHeight, ptrdiff_t srcStep, int32_t srcX, int32_t srcY,
              int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
              int32_t dstHeight, ptrdiff_t dstStep, CopyPlan* plan) {
  constexpr bool kQuarter = (kTurn & 1) != 0;
  // Positions past an edge move to that edge (and then leave nothing to copy).
  const int64_t sx = std::min(srcX, srcWidth);
  const int64_t sy = std::min(srcY, srcHeight);
  const int64_t dx = std::min(dstX, dstWidth);
  const int64_t dy = std::min(dstY, dstHeight);
  int64_t w = std::min<int64_t>(winWidth, srcWidth - sx);
  int64_t h = std::min<int64_t>(winHeight, srcHeight - sy);
  if (kQuarter) {
    h = std::min<int64_t>(h, dstWidth - dx);
    w = std::min<int64_t>(w, dstHeight - dy);
  } else {
    w = std::min<int64_t>(w, dstWidth - dx);
    h = std::min<int64_t>(h, dstHeight - dy);
  }
  // Also covers negative sizes: a negative width or height clamps a position below zero and
  // leaves no room.
  if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || dx < 0 || dy < 0) return false;
  const ptrdiff_t stride = dstStep;
  ptrdiff_t start = static_cast<ptrdiff_t>(dy) * stride + static_cast<ptrdiff_t>(dx);
  if (kTurn == 1) start += static_cast<ptrdiff_t>(h - 1);
  if (kTurn == 2) start += static_cast<ptrdiff_t>(h - 1) * stride + static_cast<ptrdiff_t>(w - 1);
  if (kTurn == 3) start += static_cast<ptrdiff_t>(w - 1) * stride;
  plan->w = w;
  plan->h = h;
  plan->srcStart = static_cast<ptrdiff_t>(sy) * srcStep + static_cast<ptrdiff_t>(sx);
  plan->dstStart = start;
  return true;
}

// The turned copies: each source row goes out with a fixed step per pixel, and the next row
// starts one fixed step further on.
template <int kTurn>
void CopyTurned(const SourceImage16& src, const Plane<uint16_t>& dst, int32_t srcX, int32_t srcY,
                int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
                int32_t dstHeight, const RotateRows& rows) {
  CopyPlan p;
  const ptrdiff_t srcStep = src.pixels.Step();
  if (!PlanCopy<kTurn>(src.width, src.height, srcStep, srcX, srcY, winWidth, winHeight, dstX,
                       dstY, dstWidth, dstHeight, dst.Step(), &p)) {
    return;
  }
  const ptrdiff_t stride = dst.Step();
  // Next pixel of a source row, next source row, as destination offsets.
  const ptrdiff_t pixelStep = kTurn == 1 ? stride : kTurn == 2 ? -1 : -stride;
  const ptrdiff_t rowStep = kTurn == 1 ? -1 : kTurn == 2 ? -stride : 1;
  const uint16_t* s = src.pixels.data + p.srcStart;
  uint16_t* d = dst.data + p.dstStart;
  auto srcAt = [&](int64_t y, int64_t x) {
    return s + static_cast<ptrdiff_t>(y) * srcStep + static_cast<ptrdiff_t>(x);
  };
  auto dstAt = [&](int64_t y, int64_t x) {
    return d + static_cast<ptrdiff_t>(y) * rowStep + static_cast<ptrdiff_t>(x) * pixelStep;
  };
  if (kTurn == 2) {
    for (int64_t y = 0; y < p.h; ++y) {
      rows.RotateRGB16Row(srcAt(y, 0), dstAt(y, 0), pixelStep, static_cast<int32_t>(p.w));
    }
    return;
  }
  // Under a quarter turn the window goes out in stretches of kStretch source columns, each
  // walked down the whole window in bands of kRotateBandRows rows (the rows below the last
  // whole band one by one): a stretch fills its kStretch destination rows from end to end
  // before the walk moves on, so the destination rows in flight, their cache lines and their
  // pages stay few (kStretch rows), and each band reads whole cache lines of its source rows.
  // The pixels and their places are the same as a plain walk row by row.
  // 128 columns measured fastest on an AVX2 core with a 48 KB L1 and 1 MB L2 at 2160p (64
  // and 256 slower): 128 destination rows and a band's 8 source rows stay within the L1 TLB.
  // Where the table asks for it, each band first asks for the lines of the band
  // prefetch.copyRows source rows further down, and every kRotateLineRows rows for the
  // destination lines that lie prefetch.dstRows source rows on (as the rotating converter
  // does). Only places inside the window.
  constexpr int64_t kStretch = 128;
  constexpr int64_t kBand = kRotateBandRows;
  const RotatePrefetch ahead = PrefetchFor(rows, p.w, p.h);
  // (Forced inline: see PrefetchSpan.)
  auto prefetch = [&](int64_t y, int64_t x, int32_t run) YUV565_INLINE_LAMBDA {
    const int64_t ys = y + ahead.copyRows;
    if (ahead.copyRows != 0 && ys + kBand <= p.h) {
      for (int64_t j = 0; j < kBand; ++j) PrefetchSpan(srcAt(ys + j, x), 2 * ptrdiff_t{run});
    }
    const int64_t yd = y + ahead.dstRows;
    if (ahead.dstRows != 0 && y % kRotateLineRows == 0 && yd < p.h) {
      for (int64_t i = 0; i < run; ++i) PrefetchSpan<true>(dstAt(yd, x + i), 1);
    }
  };
  ForEachStretch(p.w, kStretch, [&](int64_t x, int32_t run) {
    int64_t y = 0;
    for (; y + kBand <= p.h; y += kBand) {
      prefetch(y, x, run);
      if (kTurn == 1) {
        // Row j of a band lands j words to the left: hand the band over bottom row first, so
        // that its rows lie in the order of their words.
        rows.RotateRGB16Band(srcAt(y + kBand - 1, x), -srcStep, dstAt(y + kBand - 1, x),
                             pixelStep, run);
      } else {
        rows.RotateRGB16Band(srcAt(y, x), srcStep, dstAt(y, x), pixelStep, run);
      }
    }
    for (; y < p.h; ++y) rows.RotateRGB16Row(srcAt(y, x), dstAt(y, x), pixelStep, run);
  });
}

}  // namespace

int32_t RotateRGB16By0(const SourceImage16& src, const Plane<uint16_t>& dst, int32_t srcX,
                       int32_t srcY, int32_t winWidth, int32_t winHeight, int32_t dstX,
                       int32_t dstY, int32_t dstWidth, int32_t dstHeight, const RotateRows&) {
  CopyPlan p;
  const ptrdiff_t srcStep = src.pixels.Step();
  const ptrdiff_t dstStep = dst.Step();
  if (!PlanCopy<0>(src.width, src.height, srcStep, srcX, srcY, winWidth, winHeight, dstX, dstY,
                   dstWidth, dstHeight, dstStep, &p)) {
    return 0;
  }
  // Each row is moved as memmove moves it. Between rows: a destination row that starts after
  // its source row ("forward") can only overwrite source rows below it, one that starts at or
  // before ("backward") only rows above it, since source rows lie at least a window wide apart
  // (positive strides of at least a window's row).
  // Nor can a row of one kind overwrite the source of a row of the other kind: with rows a and
  // b pixels apart in source and destination, the forward rows are the bottom ones when b > a,
  // and when b < a the two kinds would need destination rows less than a window apart. So
  // forward rows go bottom to top and backward rows top to bottom, and every source row is
  // read before anything lands on it.
  const uint16_t* s = src.pixels.data + p.srcStart;
  uint16_t* d = dst.data + p.dstStart;
  const size_t bytes = static_cast<size_t>(p.w) * sizeof(uint16_t);
  const ptrdiff_t h = static_cast<ptrdiff_t>(p.h);
  auto srcRow = [&](ptrdiff_t y) { return s + y * srcStep; };
  auto dstRow = [&](ptrdiff_t y) { return d + y * dstStep; };
  auto forward = [&](ptrdiff_t y) {
    return reinterpret_cast<uintptr_t>(dstRow(y)) > reinterpret_cast<uintptr_t>(srcRow(y));
  };
  for (ptrdiff_t y = h - 1; y >= 0; --y) {
    if (forward(y)) std::memmove(dstRow(y), srcRow(y), bytes);
  }
  for (ptrdiff_t y = 0; y < h; ++y) {
    if (!forward(y)) std::memmove(dstRow(y), srcRow(y), bytes);
  }
  return 0;
}

// The turned kernels.
#define YUV565_ROTATE_COPY_KERNEL(name, turn)                                                    \
  int32_t name(const SourceImage16& src, const Plane<uint16_t>& dst, int32_t srcX, int32_t srcY, \
               int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY,                 \
               int32_t dstWidth, int32_t dstHeight, const RotateRows& rows) {                   \
    CopyTurned<turn>(src, dst, srcX, srcY, winWidth, winHeight, dstX, dstY, dstWidth, dstHeight, \
                     rows);                                                                      \
    return 0;                                                                                    \
  }
YUV565_ROTATE_COPY_KERNEL(RotateRGB16By90, 1)
YUV565_ROTATE_COPY_KERNEL(RotateRGB16By180, 2)
YUV565_ROTATE_COPY_KERNEL(RotateRGB16By270, 3)
#undef YUV565_ROTATE_COPY_KERNEL

}  // namespace yuv565

extern "C" YUV565_API int32_t gRotateRGB16(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                           int32_t srcHeight, int32_t srcX, int32_t srcY,
                                           int32_t winWidth, int32_t winHeight, int32_t dstX,
                                           int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                                           uint32_t rotation) {
  using namespace yuv565;
  if (src == nullptr || dst == nullptr) return -1;
  if (rotation > 3) return -1;
  // Nothing is clipped at the top or left, so a position left of or above an edge is refused.
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  RotateCopyKernel* kernel = KernelForTurn(rotation, RotateRGB16By0, RotateRGB16By90,
                                            RotateRGB16By180, RotateRGB16By270);
  const SourceImage16 source{srcWidth, srcHeight, {src, 2 * static_cast<ptrdiff_t>(srcWidth)}};
  return kernel(source, {dst, 2 * static_cast<ptrdiff_t>(dstWidth)}, srcX, srcY, winWidth,
                winHeight, dstX, dstY, dstWidth, dstHeight, RotateRowsFor(CpuLevel()));
}
