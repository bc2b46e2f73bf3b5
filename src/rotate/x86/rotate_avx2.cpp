// AVX2 steps of the rotation module's rows (rotate_simd_rows.inc). The converter takes 32
// pixels of each row a step, the copy 16 words; runs shorter than a step go to the scalar rows,
// so every byte equals the scalar row's. The converter's arithmetic and its ranges are in common/x86/yuv_avx2.h.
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

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 32;
constexpr int32_t kWords = 16;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is 8x8 transposes of words");

// 32 pixels of a row pair: 32 luma of each row, 16 of each chroma, with the fixed factors.
// Each row's words come in quarters: pixels [0-7 | 16-23] in lo, [8-15 | 24-31] in hi.
YUV565_INLINE void ConvertPair32(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, Words32* upper, Words32* lower) {
  const PairTerms t = PlanarTerms(Load128(u), Load128(v), LoadFactors(RotateConvCoeffs));
  *upper = PackRGB565x32(PlanarPixels(Load256(y0), t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower = PackRGB565x32(PlanarPixels(Load256(y1), t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores 32 words of one row at d, forwards or reversed (pixel i at d - i).
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const Words32& w) {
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

// One step of a row pair: pixel 0 of the upper row at d0, stored forwards (colStep 1) or
// reversed (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairStep(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                            const uint8_t* v, uint16_t* d0, ptrdiff_t rowStep) {
  Words32 a, b;
  ConvertPair32(y0, y1, u, v, &a, &b);
  StoreRow<kReversed>(d0, a);
  StoreRow<kReversed>(d0 + rowStep, b);
}

// One step of a strip under a quarter turn. Tile vector i holds luma row i (rowStep 1) or row
// 7 - i (rowStep -1), so that after the transpose lane i of each half belongs at word i of the
// destination run that starts at `first`.
template <bool kUpward>
YUV565_INLINE void StripStep(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                             ptrdiff_t uStride, const uint8_t* v, ptrdiff_t vStride, uint16_t* dst,
                             ptrdiff_t colStep) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  __m256i a[kBand], b[kBand];
  for (int k = 0; k < kBand / 2; ++k) {
    const uint8_t* upper = y + 2 * k * lumaStride;
    Words32 p, q;
    ConvertPair32(upper, upper + lumaStride, u + k * uStride, v + k * vStride, &p, &q);
    const int i0 = kUpward ? kBand - 1 - 2 * k : 2 * k;
    const int i1 = kUpward ? kBand - 2 - 2 * k : 2 * k + 1;
    a[i0] = p.lo;
    b[i0] = p.hi;
    a[i1] = q.lo;
    b[i1] = q.hi;
  }
  TransposeHalves8x8(a);
  TransposeHalves8x8(b);
  // Vector c of a holds columns c and 16 + c, of b columns 8 + c and 24 + c.
  auto at = [&](int column) { return dst + (column * colStep + first); };
  for (int c = 0; c < 8; ++c) {
    Store128(at(c), LowHalf(a[c]));
    Store128(at(8 + c), LowHalf(b[c]));
    Store128(at(16 + c), HighHalf(a[c]));
    Store128(at(24 + c), HighHalf(b[c]));
  }
}

// One step of a reversed row: word i from src to d[-i].
YUV565_INLINE void ReverseStep(const uint16_t* src, uint16_t* d) {
  Store256(d - (kWords - 1), ReverseWords(Load256(src)));
}

// One step of a band: 16 words of each of its 8 rows into 16 destination runs of 8 words.
// After the transpose vector c holds columns c and 8 + c.
YUV565_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                            ptrdiff_t step) {
  __m256i t[kBand];
  for (int j = 0; j < kBand; ++j) t[j] = Load256(src + j * srcStride);
  TransposeHalves8x8(t);
  for (int c = 0; c < 8; ++c) {
    Store128(dst + c * step, LowHalf(t[c]));
    Store128(dst + (8 + c) * step, HighHalf(t[c]));
  }
}

}  // namespace

#include "rotate/rotate_simd_rows.inc"

}  // namespace avx2
}  // namespace yuv565
