// SPDX-License-Identifier: BSD-3-Clause
// AVX2 steps of the rotation module's rows (rotate_simd_rows.inc). The converter takes 32
// pixels of each row a step, the copy 16 words; runs shorter than a step go to the scalar rows,
// so every byte equals the scalar row's. The converter's arithmetic and its ranges are in
// common/x86/yuv_avx2.h.
//
// Packs, unpacks and word shuffles work within each 128-bit half. A converted row of 32 pixels
// ends as two vectors of words, [0-7 | 16-23] and [8-15 | 24-31] ("quarters"); a transpose of
// eight such vectors is two 8x8 transposes side by side, one per half.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "common/x86/yuv_avx2.h"
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace avx2 {
namespace {

// The words of one converted row of 32 pixels, in quarters: [0-7 | 16-23] in lo,
// [8-15 | 24-31] in hi.
using RowWords = Words32;

// 32 pixels of a row pair: 32 luma of each row, 16 of each chroma, with the fixed factors.
YUV565_INLINE void ConvertPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, RowWords* upper, RowWords* lower) {
  const PairTerms t = PlanarTerms(Load128(u), Load128(v), LoadFactors(RotateConvCoeffs));
  *upper = PackRGB565x32(PlanarPixels(Load256(y0), t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower = PackRGB565x32(PlanarPixels(Load256(y1), t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores one converted row at d, forwards or reversed (pixel i at d - i).
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const RowWords& w) {
  const __m256i first = _mm256_permute2x128_si256(w.lo, w.hi, 0x20);   // pixels 0-15
  const __m256i second = _mm256_permute2x128_si256(w.lo, w.hi, 0x31);  // pixels 16-31
  if (kReversed) {
    Store256(d - 15, ReverseWords(first));
    Store256(d - 31, ReverseWords(second));
  } else {
    Store256(d, first);
    Store256(d + 16, second);
  }
}

// Stores 8 converted rows turned: word x of row i goes to dst[x * colStep + i]. After the
// transposes vector c of a holds columns c and 16 + c, of b columns 8 + c and 24 + c.
YUV565_INLINE void StoreTile(const RowWords tile[kRotateBandRows], uint16_t* dst,
                             ptrdiff_t colStep) {
  __m256i a[8], b[8];
  for (int i = 0; i < 8; ++i) {
    a[i] = tile[i].lo;
    b[i] = tile[i].hi;
  }
  TransposeHalves8x8(a);
  TransposeHalves8x8(b);
  for (int c = 0; c < 8; ++c) {
    Store128(dst + c * colStep, LowHalf(a[c]));
    Store128(dst + (8 + c) * colStep, LowHalf(b[c]));
    Store128(dst + (16 + c) * colStep, HighHalf(a[c]));
    Store128(dst + (24 + c) * colStep, HighHalf(b[c]));
  }
}

}  // namespace

// The strip's step stays a call of its own: measured at 3840x2160 on an AVX2 EPYC, calls
// interleaved, the quarter turn of 90 degrees 1.4 times faster than with the step inlined into
// its walk (640x480 and 270 degrees the same).
#define YUV565_STRIP_STEP_INLINE
#include "rotate/rotate_simd_rows.inc"
#undef YUV565_STRIP_STEP_INLINE

}  // namespace avx2
}  // namespace yuv565
