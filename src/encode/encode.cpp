// SPDX-License-Identifier: BSD-3-Clause
// gRGB565toYUV420 and its kernel. The entry tests the pointers and sizes, places the planes and
// picks one row table; the kernel walks the row pairs, the same for every level.
#include "encode/encode.h"

#include <cstddef>

#include "common/cpu.h"
#include "common/stride.h"
#include "yuv565.h"

namespace yuv565 {

void RGB565toYUV420(const uint16_t* src, ptrdiff_t srcStride, EncodePlane y, EncodePlane u,
                    EncodePlane v, int32_t width, int32_t height, const EncodeRows& rows) {
  for (int32_t r = 0; r + 1 < height; r += 2) {
    const uint16_t* s0 = RowAfter(src, r * srcStride);
    uint8_t* y0 = y.data + r * y.stride;
    rows.RGB565toYUV420RowPair(s0, RowAfter(s0, srcStride), y0, y0 + y.stride,
                               u.data + r / 2 * u.stride, v.data + r / 2 * v.stride, width);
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
