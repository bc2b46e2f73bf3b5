// gRGB565toYUV420 and its kernel. The entry tests the pointers and sizes and picks one row
// table; the kernel places the planes and walks the row pairs, the same for every level.
#include "encode/encode.h"

#include <cstddef>

#include "common/cpu.h"
#include "yuv565.h"

namespace yuv565 {

// Offsets are ptrdiff_t: width * height reaches 2^32 at 65535 x 65535. Where ptrdiff_t is 32
// bits the source (2 * width * height bytes) must fit the address space, so every offset into
// it or into dst stays below 2^31.
void RGB565toYUV420(const uint16_t* src, uint8_t* dst, int32_t width, int32_t height,
                    const EncodeRows& rows) {
  const ptrdiff_t w = width;
  const ptrdiff_t h = height;
  const ptrdiff_t chromaStride = w / 2;
  uint8_t* const yPlane = dst;
  uint8_t* const uPlane = yPlane + w * h;
  uint8_t* const vPlane = uPlane + chromaStride * (h / 2);
  const int32_t groups = width & ~3;
  const int32_t rest = width - groups;
  for (ptrdiff_t r = 0; r + 1 < h; r += 2) {
    const uint16_t* s0 = src + r * w;
    const uint16_t* s1 = s0 + w;
    uint8_t* y0 = yPlane + r * w;
    uint8_t* y1 = y0 + w;
    uint8_t* u = uPlane + r / 2 * chromaStride;
    uint8_t* v = vPlane + r / 2 * chromaStride;
    rows.RGB565toYUV420RowPair(s0, s1, y0, y1, u, v, groups);
    if (rest != 0) {
      rows.RGB565toYUV420RowPairTail(s0 + groups, s1 + groups, y0 + groups, y1 + groups,
                                     u + groups / 2, v + groups / 2, rest);
    }
  }
  if (h & 1) rows.RGB565toYRow(src + (h - 1) * w, yPlane + (h - 1) * w, width);
}

}  // namespace yuv565

// Null pointers and sizes of 0 or less write nothing; every other size is converted.
extern "C" YUV565_API void gRGB565toYUV420(const uint16_t* src, uint8_t* dst, int32_t width,
                                           int32_t height) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return;
  yuv565::RGB565toYUV420(src, dst, width, height, yuv565::EncodeRowsFor(yuv565::CpuLevel()));
}
