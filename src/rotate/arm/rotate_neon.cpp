// NEON steps of the rotation module's rows (rotate_simd_rows.inc), for ARMv7 and AArch64
// alike. The converter takes 16 pixels of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows, so every
// byte equals the scalar row's. The converter's arithmetic and its ranges are in
// common/arm/yuv_neon.h: a row's 16 pixels come as the words of its 8 left (even) and 8 right
// (odd) pixels, which the two-way store interleaves and the 8x8 transposes of words turn.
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

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 16;
constexpr int32_t kWords = 8;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is one 8x8 transpose of words");

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors. Each
// row's words come as val[0], the left pixels 0, 2, .. 14, and val[1], the right ones 1, 3, .. 15.
YUV565_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, uint16x8x2_t* upper, uint16x8x2_t* lower) {
  const Terms t = TermsOf(vld1_u8(u), vld1_u8(v), LoadFactors(RotateConvCoeffs));
  const uint8x8x2_t a = vld2_u8(y0);
  const uint8x8x2_t b = vld2_u8(y1);
  *upper =
      PackRGB565Pairs(PairsOf(a.val[0], a.val[1], t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower =
      PackRGB565Pairs(PairsOf(b.val[0], b.val[1], t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores 16 words of one row at d, forwards or reversed (pixel i at d - i). Reversed, the
// right pixels fall on the even places from d - 15 on and the left ones on the odd places.
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const uint16x8x2_t& w) {
  if (kReversed) {
    uint16x8x2_t r;
    r.val[0] = ReverseWords(w.val[1]);
    r.val[1] = ReverseWords(w.val[0]);
    vst2q_u16(d - 15, r);
  } else {
    vst2q_u16(d, w);
  }
}

// One step of a row pair: pixel 0 of the upper row at d0, stored forwards (colStep 1) or
// reversed (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairStep(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                            const uint8_t* v, uint16_t* d0, ptrdiff_t rowStep) {
  uint16x8x2_t a, b;
  ConvertPair16(y0, y1, u, v, &a, &b);
  StoreRow<kReversed>(d0, a);
  StoreRow<kReversed>(d0 + rowStep, b);
}

// One step of a strip under a quarter turn. Tile vector i holds luma row i (rowStep 1) or row
// 7 - i (rowStep -1), so that after the transpose lane i of each vector belongs at word i of
// the destination run that starts at `first`; vector c of the left pixels then holds column
// 2c, of the right ones column 2c + 1.
template <bool kUpward>
YUV565_INLINE void StripStep(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                             ptrdiff_t uStride, const uint8_t* v, ptrdiff_t vStride, uint16_t* dst,
                             ptrdiff_t colStep) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  uint16x8_t left[kBand], right[kBand];
  for (int k = 0; k < kBand / 2; ++k) {
    const uint8_t* upper = y + 2 * k * lumaStride;
    uint16x8x2_t a, b;
    ConvertPair16(upper, upper + lumaStride, u + k * uStride, v + k * vStride, &a, &b);
    const int i0 = kUpward ? kBand - 1 - 2 * k : 2 * k;
    const int i1 = kUpward ? kBand - 2 - 2 * k : 2 * k + 1;
    left[i0] = a.val[0];
    right[i0] = a.val[1];
    left[i1] = b.val[0];
    right[i1] = b.val[1];
  }
  TransposeWords8x8(left);
  TransposeWords8x8(right);
  for (int c = 0; c < 8; ++c) {
    vst1q_u16(dst + (2 * c * colStep + first), left[c]);
    vst1q_u16(dst + ((2 * c + 1) * colStep + first), right[c]);
  }
}

// One step of a reversed row: word i from src to d[-i].
YUV565_INLINE void ReverseStep(const uint16_t* src, uint16_t* d) {
  vst1q_u16(d - (kWords - 1), ReverseWords(vld1q_u16(src)));
}

// One step of a band: 8 words of each of its 8 rows into 8 destination runs of 8 words.
YUV565_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                            ptrdiff_t step) {
  uint16x8_t t[kBand];
  for (int j = 0; j < kBand; ++j) t[j] = vld1q_u16(src + j * srcStride);
  TransposeWords8x8(t);
  for (int c = 0; c < kWords; ++c) vst1q_u16(dst + c * step, t[c]);
}

}  // namespace

#include "rotate/rotate_simd_rows.inc"

}  // namespace neon
}  // namespace yuv565
