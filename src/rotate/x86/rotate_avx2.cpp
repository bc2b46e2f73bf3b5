// AVX2 rows of the rotation module. The converter takes 32 pixels of each row a step, the
// copy 16 words; runs shorter than a step go to the SSE2 rows, so every byte equals the scalar
// row's. The converter's arithmetic and its ranges are in common/x86/yuv_avx2.h.
//
// Packs, unpacks and word shuffles work within each 128-bit half. A converted row of 32 pixels
// ends as two vectors of words, [0-7 | 16-23] and [8-15 | 24-31] ("quarters"); a transpose of
// eight such vectors is two 8x8 transposes side by side, one per half.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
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

// The low and the high 128-bit half.
YUV565_INLINE __m128i LowHalf(__m256i v) { return _mm256_castsi256_si128(v); }
YUV565_INLINE __m128i HighHalf(__m256i v) { return _mm256_extracti128_si256(v, 1); }
// The sixteen 16-bit lanes in reverse order.
YUV565_INLINE __m256i ReverseWords(__m256i v) {
  const __m256i inHalf = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14,
                                          15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, inHalf), _MM_SHUFFLE(1, 0, 3, 2));
}

// Transposes each half of eight vectors as an 8x8 matrix of words, in place: afterwards lane j
// of half h of v[i] is what lane i of half h of v[j] was.
YUV565_INLINE void TransposeHalves8x8(__m256i v[8]) {
  const __m256i a0 = _mm256_unpacklo_epi16(v[0], v[1]), a1 = _mm256_unpackhi_epi16(v[0], v[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(v[2], v[3]), a3 = _mm256_unpackhi_epi16(v[2], v[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(v[4], v[5]), a5 = _mm256_unpackhi_epi16(v[4], v[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(v[6], v[7]), a7 = _mm256_unpackhi_epi16(v[6], v[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  v[0] = _mm256_unpacklo_epi64(b0, b4);
  v[1] = _mm256_unpackhi_epi64(b0, b4);
  v[2] = _mm256_unpacklo_epi64(b1, b5);
  v[3] = _mm256_unpackhi_epi64(b1, b5);
  v[4] = _mm256_unpacklo_epi64(b2, b6);
  v[5] = _mm256_unpackhi_epi64(b2, b6);
  v[6] = _mm256_unpacklo_epi64(b3, b7);
  v[7] = _mm256_unpackhi_epi64(b3, b7);
}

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

// Row pairs over n pixels (a multiple of kStep), stored forwards (colStep 1) or reversed
// (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairRun(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint16_t* dst, ptrdiff_t rowStep, int32_t n) {
  for (int32_t x = 0; x < n; x += kStep) {
    Words32 a, b;
    ConvertPair32(y0 + x, y1 + x, u + x / 2, v + x / 2, &a, &b);
    uint16_t* d0 = kReversed ? dst - x : dst + x;  // pixel x of the upper row
    StoreRow<kReversed>(d0, a);
    StoreRow<kReversed>(d0 + rowStep, b);
  }
}

// Strips over n pixels (a multiple of kStep) under a quarter turn. Tile vector i holds luma
// row i (rowStep 1) or row 7 - i (rowStep -1), so that after the transpose lane i of each
// half belongs at word i of the destination run that starts at `first`.
template <bool kUpward>
YUV565_INLINE void StripRun(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                            const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                            ptrdiff_t colStep, int32_t n) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  for (int32_t x = 0; x < n; x += kStep) {
    __m256i a[kBand], b[kBand];
    for (int k = 0; k < kBand / 2; ++k) {
      const uint8_t* upper = y + 2 * k * lumaStride + x;
      Words32 p, q;
      ConvertPair32(upper, upper + lumaStride, u + k * chromaStride + x / 2,
                    v + k * chromaStride + x / 2, &p, &q);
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
    auto at = [&](int32_t column) {
      return dst + (static_cast<ptrdiff_t>(x + column) * colStep + first);
    };
    for (int c = 0; c < 8; ++c) {
      Store128(at(c), LowHalf(a[c]));
      Store128(at(8 + c), LowHalf(b[c]));
      Store128(at(16 + c), HighHalf(a[c]));
      Store128(at(24 + c), HighHalf(b[c]));
    }
  }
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

// A run of at least one step goes whole steps from its start and, when its length is not a
// multiple of the step, one more step ending at its end, which stores again some places the
// previous step stored, with the same values. A shorter run, or steps without a vector path, go to
// the SSE2 row, which hands what it cannot take to the scalar row. Reads and writes stay inside
// the run.

namespace rest = ::yuv565::sse2;  // the rows for runs without a vector path
#include "rotate/rotate_simd_rows.inc"

void RotateRGB16Row(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width) {
  if (width < kWords || step != -1) {
    sse2::RotateRGB16Row(src, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    Store256(dst - x - (kWords - 1), ReverseWords(Load256(src + x)));
    if (x == width - kWords) break;
  }
}

void RotateRGB16Band(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst, ptrdiff_t step,
                     int32_t width) {
  if (width < kWords) {
    sse2::RotateRGB16Band(src, srcStride, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    BandStep(src + x, srcStride, dst + static_cast<ptrdiff_t>(x) * step, step);
    if (x == width - kWords) break;
  }
}

}  // namespace avx2
}  // namespace yuv565
