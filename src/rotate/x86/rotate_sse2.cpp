// SSE2 steps of the rotation module's rows (rotate_simd_rows.inc). The converter takes 16
// pixels of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows,
// so every byte equals the scalar row's. The converter's arithmetic and its ranges are in
// common/x86/yuv_sse2.h; turned stores go through 8x8 transposes of 16-bit words held in
// registers.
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
static_assert(kRotateBandRows == 8, "a band is one 8x8 transpose of words");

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
  TransposeWords8x8(lo);
  TransposeWords8x8(hi);
  for (int c = 0; c < 8; ++c) {
    Store128(dst + c * colStep, lo[c]);
    Store128(dst + (8 + c) * colStep, hi[c]);
  }
}

// One step of a reversed row: word i from src to d[-i].
YUV565_INLINE void ReverseStep(const uint16_t* src, uint16_t* d) {
  Store128(d - (kWords - 1), ReverseWords(Load128(src)));
}

// One step of a band: 8 words of each of its 8 rows into 8 destination runs of 8 words.
YUV565_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                            ptrdiff_t step) {
  __m128i t[8];
  for (int j = 0; j < 8; ++j) t[j] = Load128(src + j * srcStride);
  TransposeWords8x8(t);
  for (int c = 0; c < kWords; ++c) Store128(dst + c * step, t[c]);
}

}  // namespace

#include "rotate/rotate_simd_rows.inc"

}  // namespace sse2
}  // namespace yuv565
