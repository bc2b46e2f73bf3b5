// SSE2 rows of the rotation module. The converter takes 16 pixels of each row a step, the copy
// 8 words; runs shorter than a step go to the scalar rows, so every byte equals the scalar row's.
// The converter's arithmetic and its ranges are in common/x86/yuv_sse2.h; turned stores go
// through 8x8 transposes of 16-bit words held in registers.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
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

// The eight 16-bit lanes in reverse order.
YUV565_INLINE __m128i ReverseWords(__m128i v) {
  constexpr int kReverse = _MM_SHUFFLE(0, 1, 2, 3);
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kReverse), kReverse);
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Transposes eight vectors of eight words in place: afterwards lane j of v[i] is what lane i
// of v[j] was.
YUV565_INLINE void TransposeWords8x8(__m128i v[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors.
YUV565_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, Words16* upper, Words16* lower) {
  const PairTerms t = PlanarTerms(Load64(u), Load64(v), LoadFactors(RotateConvCoeffs));
  *upper = PackRGB565x16(PlanarPixels(Load128(y0), t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower = PackRGB565x16(PlanarPixels(Load128(y1), t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Row pairs over n pixels (a multiple of kStep), stored forwards (colStep 1) or reversed
// (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairRun(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint16_t* dst, ptrdiff_t rowStep, int32_t n) {
  for (int32_t x = 0; x < n; x += kStep) {
    Words16 a, b;
    ConvertPair16(y0 + x, y1 + x, u + x / 2, v + x / 2, &a, &b);
    uint16_t* d0 = kReversed ? dst - x : dst + x;  // pixel x of the upper row
    uint16_t* d1 = d0 + rowStep;                   // pixel x of the lower row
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
}

// Strips over n pixels (a multiple of kStep) under a quarter turn. Tile vector i holds luma
// row i (rowStep 1) or row 7 - i (rowStep -1), so that after the transpose lane i of each
// vector belongs at word i of the destination run that starts at `first`.
template <bool kUpward>
YUV565_INLINE void StripRun(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                            const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                            ptrdiff_t colStep, int32_t n) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  for (int32_t x = 0; x < n; x += kStep) {
    __m128i lo[kBand], hi[kBand];
    for (int k = 0; k < kBand / 2; ++k) {
      const uint8_t* upper = y + 2 * k * lumaStride + x;
      Words16 a, b;
      ConvertPair16(upper, upper + lumaStride, u + k * chromaStride + x / 2,
                    v + k * chromaStride + x / 2, &a, &b);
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
      Store128(dst + (static_cast<ptrdiff_t>(x + c) * colStep + first), lo[c]);
      Store128(dst + (static_cast<ptrdiff_t>(x + 8 + c) * colStep + first), hi[c]);
    }
  }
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

// A run of at least one step goes whole steps from its start and, when its length is not a
// multiple of the step, one more step ending at its end, which stores again some places the
// previous step stored, with the same values. A shorter run, or steps without a vector path, go to
// the scalar row. Reads and writes stay inside the run.

namespace rest = ::yuv565::scalar;  // the rows for runs without a vector path
#include "rotate/rotate_simd_rows.inc"

void RotateRGB16Row(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width) {
  if (width < kWords || step != -1) {
    scalar::RotateRGB16Row(src, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    Store128(dst - x - (kWords - 1), ReverseWords(Load128(src + x)));
    if (x == width - kWords) break;
  }
}

void RotateRGB16Band(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst, ptrdiff_t step,
                     int32_t width) {
  if (width < kWords) {
    scalar::RotateRGB16Band(src, srcStride, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    BandStep(src + x, srcStride, dst + static_cast<ptrdiff_t>(x) * step, step);
    if (x == width - kWords) break;
  }
}

}  // namespace sse2
}  // namespace yuv565
