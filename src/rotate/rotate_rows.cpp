// SPDX-License-Identifier: BSD-3-Clause
// Scalar rows of the rotation module: the reference for every SIMD row, the ARMv4 path and the
// short-run path of the SIMD rows.
#include "rotate/rotate_rows.h"

#include <cstdint>

#include "common/pixel.h"
#include "common/rgb_tables.h"
#include "common/section.h"
#include "common/words.h"

namespace yuv565 {
namespace {

// The fixed factors' parts of the 2x2 rows for every sample value (ChromaSamplePartsOf), so a
// chroma pair takes four loads and four additions where its terms take four multiplies. Each
// sample's two parts side by side: one address a sample, both loads at fixed offsets from it.
struct RotateChromaTable {
  int32_t u[256][2];  // blue's row, green's part
  int32_t v[256][2];  // red's row, green's part
};
constexpr RotateChromaTable MakeRotateChromaTable() {
  RotateChromaTable t{};
  for (int32_t s = 0; s < 256; ++s) {
    const ChromaSampleParts parts = ChromaSamplePartsOf(s, RotateConvCoeffs, kRows2x2);
    t.u[s][0] = parts.uBlueAt;
    t.u[s][1] = parts.uGreen;
    t.v[s][0] = parts.vRedAt;
    t.v[s][1] = parts.vGreen;
  }
  return t;
}
static_assert(TermsFitRows(RotateConvCoeffs), "the fixed factors' terms need no clamp");
constexpr RotateChromaTable kRotateChromaTable = MakeRotateChromaTable();

}  // namespace

namespace scalar {

YUV565_COLOR void YUV420toRGB16RotateRowPair(const uint8_t* y0, const uint8_t* y1,
                                             const uint8_t* u, const uint8_t* v, uint16_t* dst,
                                             ptrdiff_t colStep, ptrdiff_t rowStep,
                                             int32_t width) {
  const RotateChromaTable& t = kRotateChromaTable;
  const uint8_t* const rgb = kRgbTable.entry;
  // d walks pixel (x, 0); the loop ends at the first luma row's end.
  uint16_t* d = dst;
  for (const uint8_t* const end = y0 + (width & ~1); y0 != end; d += 2 * colStep) {
    const int32_t* const us = t.u[*u++];
    const int32_t* const vs = t.v[*v++];
    const uint8_t* const red = rgb + vs[0];
    const PairRows p{red, red + ((us[1] + vs[1]) >> 14), rgb + us[0]};
    d[0] = Word565<MachineWords>(p, *y0++ + kUpperLeftAt);
    d[colStep] = Word565<MachineWords>(p, *y0++ + kUpperRightAt);
    d[rowStep] = Word565<MachineWords>(p, *y1++ + kLowerLeftAt);
    d[rowStep + colStep] = Word565<MachineWords>(p, *y1++ + kLowerRightAt);
  }
}

YUV565_COLOR void YUV420toRGB16RotateStrip(const uint8_t* y, ptrdiff_t lumaStride,
                                           const uint8_t* u, ptrdiff_t uStride, const uint8_t* v,
                                           ptrdiff_t vStride, uint16_t* dst, ptrdiff_t colStep,
                                           ptrdiff_t rowStep, int32_t width) {
  for (ptrdiff_t k = 0; k < kRotateBandRows / 2; ++k) {
    const uint8_t* upper = y + 2 * k * lumaStride;
    YUV420toRGB16RotateRowPair(upper, upper + lumaStride, u + k * uStride, v + k * vStride,
                               dst + 2 * k * rowStep, colStep, rowStep, width);
  }
}

namespace {

// The half turn's run (step -1) in words where a word of two source pixels lands on a word:
// src[x] and src[x + 1] go to dst[-x] and dst[-x - 1], the word with its halves swapped in
// either byte order. 16 pixels a pass, after one pixel that puts src on a word; returns how many
// pixels it moved (0 when the two do not line up). width >= 16.
YUV565_INLINE int32_t HalfTurnInWords(const uint16_t* src, uint16_t* dst, int32_t width) {
  int32_t x = Aligned32(src) ? 0 : 1;
  if (!Aligned32(dst - x - 1)) return 0;
  if (x == 1) dst[0] = src[0];
  for (; x + 16 <= width; x += 16) {
    for (int32_t k = 0; k < 16; k += 2) {
      const uint32_t w = Load32(src + x + k);
      Store32(dst - x - k - 1, w >> 16 | w << 16);
    }
  }
  return x;
}

// Pixels x..width - 1 of the run: src[x] to dst[x * step], eight a pass.
YUV565_INLINE void CopyWithStep(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t x,
                                int32_t width) {
  for (; x + 8 <= width; x += 8) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(x) * step;
    const uint16_t* s = src + x;
    d[0] = s[0];
    d[step] = s[1];
    d[2 * step] = s[2];
    d[3 * step] = s[3];
    d[4 * step] = s[4];
    d[5 * step] = s[5];
    d[6 * step] = s[6];
    d[7 * step] = s[7];
  }
  for (; x < width; ++x) dst[static_cast<ptrdiff_t>(x) * step] = src[x];
}

}  // namespace

void RotateRGB16Row(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width) {
  CopyWithStep(src, dst, step, step == -1 && width >= 16 ? HalfTurnInWords(src, dst, width) : 0,
               width);
}

void RotateRGB16Band(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst, ptrdiff_t step,
                     int32_t width) {
  for (int32_t j = 0; j < kRotateBandRows; ++j) {
    CopyWithStep(src + j * srcStride, dst + j, step, 0, width);
  }
}

RotateRows Rows() {
  RotateRows table{};
  RotateRows* rows = &table;
  YUV565_ROTATE_ROWS(YUV565_ROW_SET, scalar)
  return table;
}

}  // namespace scalar
}  // namespace yuv565
