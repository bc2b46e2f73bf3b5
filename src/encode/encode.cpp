// SPDX-License-Identifier: BSD-3-Clause
// gRGB565toYUV420 and its kernel. The entry tests the pointers and sizes, places the planes and
// picks one row table; the kernel walks the row pairs, the same for every level.
#include "encode/encode.h"

#include <cstddef>

#include "common/cpu.h"
#include "common/prefetch.h"
#include "common/stride.h"
#include "yuv565.h"

namespace yuv565 {

void RGB565toYUV420(const uint16_t* src, ptrdiff_t srcStride, EncodePlane y, EncodePlane u,
                    EncodePlane v, int32_t width, int32_t height, const EncodeRows& rows) {
  // Where the table asks for it (a large source), each pair goes in runs of `chunk` columns
  // (the last taking the rest when less than another would remain), each run after asking for
  // the same columns of the rows below the pair that exist.
  const int64_t srcBytes = int64_t{2} * width * height;
  const int32_t chunk = srcBytes > rows.prefetch.fromBytes ? rows.prefetch.chunk : 0;
  for (int32_t r = 0; r + 1 < height; r += 2) {
    const uint16_t* s0 = RowAfter(src, r * srcStride);
    const uint16_t* s1 = RowAfter(s0, srcStride);
    uint8_t* y0 = y.data + r * y.stride;
    uint8_t* const u0 = u.data + r / 2 * u.stride;
    uint8_t* const v0 = v.data + r / 2 * v.stride;
    if (chunk == 0) {
      rows.RGB565toYUV420RowPair(s0, s1, y0, y0 + y.stride, u0, v0, width);
      continue;
    }
    const int32_t below = height - r - 2 < 2 ? height - r - 2 : 2;
    for (int32_t x = 0; x < width;) {
      const int32_t n = width - x < 2 * chunk ? width - x : chunk;
      for (int32_t k = 0; k < below; ++k) {
        PrefetchSpan(RowAfter(s1, (k + 1) * srcStride) + x, 2 * static_cast<ptrdiff_t>(n));
      }
      rows.RGB565toYUV420RowPair(s0 + x, s1 + x, y0 + x, y0 + y.stride + x, u0 + x / 2,
                                 v0 + x / 2, n);
      x += n;
    }
  }
  if (height & 1) {
    rows.RGB565toYRow(RowAfter(src, (height - 1) * srcStride), y.data + (height - 1) * y.stride,
                      width);
  }
}

}  // namespace yuv565

// Null pointers and sizes of 0 or less write nothing; every other size is converted. The
// destination holds the Y plane (rows of width), then U and V (rows of width / 2). Offsets are
// ptrdiff_t: width * height reaches 2^32 at 65535 x 65535. Where ptrdiff_t is 32 bits the
// source (2 * width * height bytes) must fit the address space, so every offset into it or into
// dst stays below 2^31.
extern "C" YUV565_API void gRGB565toYUV420(const uint16_t* src, uint8_t* dst, int32_t width,
                                           int32_t height) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return;
  const ptrdiff_t w = width, chroma = w / 2;
  uint8_t* const u = dst + w * height;
  uint8_t* const v = u + chroma * (height / 2);
  yuv565::RGB565toYUV420(src, 2 * w, {dst, w}, {u, chroma}, {v, chroma}, width, height,
                         yuv565::EncodeRowsFor(yuv565::CpuLevel()));
}
