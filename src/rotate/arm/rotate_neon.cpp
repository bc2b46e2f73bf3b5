// SPDX-License-Identifier: BSD-3-Clause
// NEON steps of the rotation module's rows (rotate_simd_rows.inc), for ARMv7 and AArch64
// alike. The converter takes 16 pixels of each row a step, the copy 8 words; runs shorter than
// a step go to the scalar rows, so every byte equals the scalar row's. The converter's
// arithmetic and its ranges are in common/arm/yuv_neon.h: a row's 16 pixels come as the words
// of its 8 left (even) and 8 right (odd) pixels, which the two-way store interleaves and the
// 8x8 transposes of words turn.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/arm/yuv_neon.h"
#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace neon {
namespace {

// The words of one converted row of 16 pixels: val[0] the left pixels 0, 2, .. 14, val[1] the
// right ones 1, 3, .. 15.
using RowWords = uint16x8x2_t;

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors.
YUV565_INLINE void ConvertPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, RowWords* upper, RowWords* lower) {
  const Terms t = TermsOf(vld1_u8(u), vld1_u8(v), LoadFactors(RotateConvCoeffs));
  const uint8x8x2_t a = vld2_u8(y0);
  const uint8x8x2_t b = vld2_u8(y1);
  *upper =
      PackRGB565Pairs(PairsOf(a.val[0], a.val[1], t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower =
      PackRGB565Pairs(PairsOf(b.val[0], b.val[1], t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores one converted row at d, forwards or reversed (pixel i at d - i). Reversed, the right
// pixels fall on the even places from d - 15 on and the left ones on the odd places.
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const RowWords& w) {
  if (kReversed) {
    uint16x8x2_t r;
    r.val[0] = ReverseWords(w.val[1]);
    r.val[1] = ReverseWords(w.val[0]);
    vst2q_u16(d - 15, r);
  } else {
    vst2q_u16(d, w);
  }
}

// Stores 8 converted rows turned: word x of row i goes to dst[x * colStep + i], the left
// pixels' words to the even columns, the right ones' to the odd.
YUV565_INLINE void StoreTile(const RowWords tile[kRotateBandRows], uint16_t* dst,
                             ptrdiff_t colStep) {
  uint16x8_t left[8], right[8];
  for (int i = 0; i < 8; ++i) {
    left[i] = tile[i].val[0];
    right[i] = tile[i].val[1];
  }
  uint16_t* odd = dst + colStep;
#if defined(__aarch64__) && defined(__GNUC__)
  // The two runs' starts as values of their own: without it GCC derives each of the 16 turned
  // stores' addresses from the strip's start, 16 base registers set up, saved and spilled every
  // call (some 50 instructions, against the two steps a 32-column stretch takes); so, a few
  // bases a step and the stores at register offsets from them.
  __asm__("" : "+r"(dst), "+r"(odd));
#endif
  StoreTurned(left, dst, 2 * colStep);
  StoreTurned(right, odd, 2 * colStep);
}

}  // namespace

#define YUV565_STRIP_STEP_INLINE YUV565_INLINE_LAMBDA
#include "rotate/rotate_simd_rows.inc"
#undef YUV565_STRIP_STEP_INLINE

}  // namespace neon
}  // namespace yuv565
