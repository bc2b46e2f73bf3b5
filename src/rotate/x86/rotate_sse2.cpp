// SPDX-License-Identifier: BSD-3-Clause
// SSE2 steps of the rotation module's rows (rotate_simd_rows.inc). The converter takes 16
// pixels of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows,
// so every byte equals the scalar row's. The converter's arithmetic and its ranges are in
// common/x86/yuv_sse2.h; turned stores go through 8x8 transposes of 16-bit words held in
// registers (StoreTurned, common/x86/sse2.h).
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "common/x86/yuv_sse2.h"
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace sse2 {
namespace {

// The words of one converted row of 16 pixels: pixels 0-7 in lo, 8-15 in hi.
using RowWords = Words16;

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors.
YUV565_INLINE void ConvertPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, RowWords* upper, RowWords* lower) {
  const PairTerms t = PlanarTerms(Load64(u), Load64(v), LoadFactors(RotateConvCoeffs));
  *upper = PackRGB565x16(PlanarPixels(Load128(y0), t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower = PackRGB565x16(PlanarPixels(Load128(y1), t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores one converted row at d, forwards or reversed (pixel i at d - i).
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const RowWords& w) {
  if (kReversed) {
    Store128(d - 7, ReverseWords(w.lo));
    Store128(d - 15, ReverseWords(w.hi));
  } else {
    Store128(d, w.lo);
    Store128(d + 8, w.hi);
  }
}

// Stores 8 converted rows turned: word x of row i goes to dst[x * colStep + i].
YUV565_INLINE void StoreTile(const RowWords tile[kRotateBandRows], uint16_t* dst,
                             ptrdiff_t colStep) {
  __m128i lo[8], hi[8];
  for (int i = 0; i < 8; ++i) {
    lo[i] = tile[i].lo;
    hi[i] = tile[i].hi;
  }
  StoreTurned(lo, dst, colStep);
  StoreTurned(hi, dst + 8 * colStep, colStep);
}

}  // namespace

#define YUV565_STRIP_STEP_INLINE YUV565_INLINE_LAMBDA
#include "rotate/rotate_simd_rows.inc"
#undef YUV565_STRIP_STEP_INLINE

}  // namespace sse2
}  // namespace yuv565
