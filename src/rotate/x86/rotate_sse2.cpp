// SSE2 steps of the rotation module's rows (rotate_simd_rows.inc). The converter takes 16
// pixels of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows,
// so every byte equals the scalar row's.
// The converter's arithmetic and its ranges are in common/x86/yuv_sse2.h; turned stores go
// through 8x8 transposes of 16-bit words held in registers.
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

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 16;
constexpr int32_t kWords = 8;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is one 8x8 transpose of words");

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors.
YUV565_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, Words16* upper, Words16* lower) {
  const PairTerms t = PlanarTerms(Load64(u), Load64(v), LoadFactors(RotateConvCoeffs));
  *upper = PackRGB565x16(PlanarPixels(Load128(y0), t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower = PackRGB565x16(PlanarPixels(Load128(y1), t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// One step of a row pair: pixel 0 of the upper row at d0, stored forwards (colStep 1) or
// reversed (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairStep(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                            const uint8_t* v, uint16_t* d0, ptrdiff_t rowStep) {
  Words16 a, b;
  ConvertPair16(y0, y1, u, v, &a, &b);
  uint16_t* d1 = d0 + rowStep;  // pixel 0 of the lower row
  if (kReversed) {
    Store128(d0 - 7, ReverseWords(a.lo));
    Store128(d0 - 15, ReverseWords(a.hi));
    Store128(d1 - 7, ReverseWords(b.lo));
    Store128(d1 - 15, ReverseWords(b.hi));
  } else {
    Store128(d0, a.lo);
    Store128(d0 + 8, a.hi);
    Store128(d1, b.lo);
    Store128(d1 + 8, b.hi);
  }
}

// One step of a strip under a quarter turn. Tile vector i holds luma row i (rowStep 1) or row
// 7 - i (rowStep -1), so that after the transpose lane i of each vector belongs at word i of
// the destination run that starts at `first`.
template <bool kUpward>
YUV565_INLINE void StripStep(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                             ptrdiff_t uStride, const uint8_t* v, ptrdiff_t vStride, uint16_t* dst,
                             ptrdiff_t colStep) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  __m128i lo[kBand], hi[kBand];
  for (int k = 0; k < kBand / 2; ++k) {
    const uint8_t* upper = y + 2 * k * lumaStride;
    Words16 a, b;
    ConvertPair16(upper, upper + lumaStride, u + k * uStride, v + k * vStride, &a, &b);
    const int i0 = kUpward ? kBand - 1 - 2 * k : 2 * k;
    const int i1 = kUpward ? kBand - 2 - 2 * k : 2 * k + 1;
    lo[i0] = a.lo;
    hi[i0] = a.hi;
    lo[i1] = b.lo;
    hi[i1] = b.hi;
  }
  TransposeWords8x8(lo);
  TransposeWords8x8(hi);
  for (int c = 0; c < 8; ++c) {
    Store128(dst + (c * colStep + first), lo[c]);
    Store128(dst + ((8 + c) * colStep + first), hi[c]);
  }
}

// One step of a reversed row: word i from src to d[-i].
YUV565_INLINE void ReverseStep(const uint16_t* src, uint16_t* d) {
  Store128(d - (kWords - 1), ReverseWords(Load128(src)));
}

// One step of a band: 8 words of each of its 8 rows into 8 destination runs of 8 words.
YUV565_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                            ptrdiff_t step) {
  __m128i t[kBand];
  for (int j = 0; j < kBand; ++j) t[j] = Load128(src + j * srcStride);
  TransposeWords8x8(t);
  for (int c = 0; c < kWords; ++c) Store128(dst + c * step, t[c]);
}

}  // namespace

#include "rotate/rotate_simd_rows.inc"

}  // namespace sse2
}  // namespace yuv565
