// SPDX-License-Identifier: BSD-3-Clause
// RGB565toNV12: the RGB565-to-YUV kernel on blocks of the image, its U and V rows kept on the
// stack and interleaved into the destination's chroma pairs. Every sample is the one
// RGB565toYUV420 gives the whole image: the rows have no state across columns, and blocks start
// on even columns and rows.
#include "encode/encode_nv12.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace yuv565 {

void RGB565toNV12(const uint16_t* src, ptrdiff_t srcStride, EncodePlane y, EncodePlane uv,
                  int32_t width, int32_t height, const EncodeRows& rows) {
  constexpr int32_t kColumns = 256;
  constexpr int32_t kRows = 16;
  uint8_t u[kRows / 2][kColumns / 2];
  uint8_t v[kRows / 2][kColumns / 2];
  const ptrdiff_t srcStep = srcStride / static_cast<ptrdiff_t>(sizeof(uint16_t));
  for (int32_t y0 = 0; y0 < height; y0 += kRows) {
    const int32_t bh = std::min(kRows, height - y0);
    for (int32_t x0 = 0; x0 < width; x0 += kColumns) {
      const int32_t bw = std::min(kColumns, width - x0);
      const EncodePlane luma{y.data + y0 * y.stride + x0, y.stride};
      RGB565toYUV420(src + y0 * srcStep + x0, srcStride, luma, EncodePlane{&u[0][0], kColumns / 2},
                     EncodePlane{&v[0][0], kColumns / 2}, bw, bh, rows);
      for (int32_t r = 0; r < bh / 2; ++r) {
        uint8_t* pairs = uv.data + (y0 / 2 + r) * uv.stride + x0;
        for (int32_t i = 0; i < bw / 2; ++i) {
          pairs[2 * i] = u[r][i];
          pairs[2 * i + 1] = v[r][i];
        }
      }
    }
  }
}

}  // namespace yuv565
