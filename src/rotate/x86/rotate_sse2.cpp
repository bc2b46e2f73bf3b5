// SSE2 rows of the rotation module. The converter takes 16 pixels of each row a step, the copy
// 8 words; runs shorter than a step go to the scalar rows, so every byte equals the scalar row's.
//
// The converter's arithmetic is the scalar row's in 16-bit lanes. Every fixed factor f is
// below 2^15 and d = U - 128 or V - 128 lies in -128..127, so (f * d) >> 14 is exactly the high
// half of the 16x16-bit product (d * 4) * f. The green sum uToG * du + vToG * dv is one
// multiply-add of (du, dv) pairs into 32 bits, shifted by 14. Terms lie in -512..512, so luma
// plus a term plus a dither fits 16 bits, and the unsigned saturating pack to bytes is the
// clamp. Turned stores go through 8x8 transposes of 16-bit words held in registers.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "rotate/rotate_rows.h"

// Function templates do not keep a section attribute, so the helpers are always inlined into
// the rows, which carry YUV565_COLOR where they convert.
#if defined(__GNUC__)
#define YUV565_ROW_INLINE __attribute__((always_inline)) inline
#else
#define YUV565_ROW_INLINE inline
#endif

namespace yuv565 {
namespace sse2 {
namespace {

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 16;
constexpr int32_t kWords = 8;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is one 8x8 transpose of words");

YUV565_ROW_INLINE __m128i Load128(const void* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
YUV565_ROW_INLINE __m128i Load64(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
YUV565_ROW_INLINE void Store128(void* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
YUV565_ROW_INLINE __m128i Set16(int32_t v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
YUV565_ROW_INLINE __m128i Set8(int32_t v) { return _mm_set1_epi8(static_cast<char>(v)); }
// The high 16 bits of each signed 16x16-bit product.
YUV565_ROW_INLINE __m128i MulHiS16(__m128i a, __m128i b) { return _mm_mulhi_epi16(a, b); }
// Each 32-bit lane: a.lo * b.lo + a.hi * b.hi of its two signed 16-bit halves.
YUV565_ROW_INLINE __m128i MulAddPairsS16(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
// Signed 16-bit lanes to bytes, each clamped to 0..255; lo fills bytes 0-7, hi bytes 8-15.
YUV565_ROW_INLINE __m128i PackU8Saturate(__m128i lo, __m128i hi) {
  return _mm_packus_epi16(lo, hi);
}
// Signed 32-bit lanes to 16 bits; every value here fits, so nothing saturates.
YUV565_ROW_INLINE __m128i PackS32ToS16(__m128i lo, __m128i hi) { return _mm_packs_epi32(lo, hi); }
// Bytes 0-7 or 8-15 zero-extended to 16-bit lanes.
YUV565_ROW_INLINE __m128i WidenLoU8(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
YUV565_ROW_INLINE __m128i WidenHiU8(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
// 16-bit lanes 0-3 or 4-7, each repeated into two neighbouring lanes.
YUV565_ROW_INLINE __m128i RepeatLo16(__m128i v) { return _mm_unpacklo_epi16(v, v); }
YUV565_ROW_INLINE __m128i RepeatHi16(__m128i v) { return _mm_unpackhi_epi16(v, v); }
// The eight 16-bit lanes in reverse order.
YUV565_ROW_INLINE __m128i ReverseWords(__m128i v) {
  constexpr int kReverse = _MM_SHUFFLE(0, 1, 2, 3);
  v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kReverse), kReverse);
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Transposes eight vectors of eight words in place: afterwards lane j of v[i] is what lane i
// of v[j] was.
YUV565_ROW_INLINE void TransposeWords8x8(__m128i v[8]) {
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

// 16 RGB565 words of one row: pixels 0-7 in lo, 8-15 in hi.
struct Words16 {
  __m128i lo, hi;
};

// One row's dither for 8 pixels: the left pixel of each pair in the even lanes.
struct Dither {
  __m128i r, g, b;
};
YUV565_ROW_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{_mm_unpacklo_epi16(Set16(left.r), Set16(right.r)),
                _mm_unpacklo_epi16(Set16(left.g), Set16(right.g)),
                _mm_unpacklo_epi16(Set16(left.b), Set16(right.b))};
}

// The terms of 8 chroma pairs, one pair a lane.
struct PairTerms {
  __m128i r, g, b;
};
YUV565_ROW_INLINE PairTerms TermsOf(const uint8_t* u, const uint8_t* v) {
  constexpr ConvCoeffs c = RotateConvCoeffs;
  const __m128i k128 = Set16(128);
  const __m128i du = _mm_sub_epi16(WidenLoU8(Load64(u)), k128);
  const __m128i dv = _mm_sub_epi16(WidenLoU8(Load64(v)), k128);
  const __m128i toG = _mm_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG));
  const __m128i gLo = _mm_srai_epi32(MulAddPairsS16(_mm_unpacklo_epi16(du, dv), toG), 14);
  const __m128i gHi = _mm_srai_epi32(MulAddPairsS16(_mm_unpackhi_epi16(du, dv), toG), 14);
  return PairTerms{MulHiS16(_mm_slli_epi16(dv, 2), Set16(c.vToR)), PackS32ToS16(gLo, gHi),
                   MulHiS16(_mm_slli_epi16(du, 2), Set16(c.uToB))};
}

// 16 pixels of one luma row with the terms of their 8 pairs and the row's dither, packed to
// RGB565. The high byte of a word is R & 0xF8 | G >> 5, the low byte (G << 3) & 0xE0 | B >> 3;
// the 16-bit shifts spill bits into the neighbouring byte, which the masks drop.
YUV565_ROW_INLINE Words16 Row565(const uint8_t* y, const PairTerms& t, const Dither& d) {
  const __m128i luma = Load128(y);
  const __m128i yLo = WidenLoU8(luma);
  const __m128i yHi = WidenHiU8(luma);
  const __m128i r = PackU8Saturate(_mm_add_epi16(yLo, _mm_add_epi16(RepeatLo16(t.r), d.r)),
                                   _mm_add_epi16(yHi, _mm_add_epi16(RepeatHi16(t.r), d.r)));
  const __m128i g = PackU8Saturate(_mm_add_epi16(yLo, _mm_sub_epi16(d.g, RepeatLo16(t.g))),
                                   _mm_add_epi16(yHi, _mm_sub_epi16(d.g, RepeatHi16(t.g))));
  const __m128i b = PackU8Saturate(_mm_add_epi16(yLo, _mm_add_epi16(RepeatLo16(t.b), d.b)),
                                   _mm_add_epi16(yHi, _mm_add_epi16(RepeatHi16(t.b), d.b)));
  const __m128i hi =
      _mm_or_si128(_mm_and_si128(r, Set8(0xF8)), _mm_and_si128(_mm_srli_epi16(g, 5), Set8(7)));
  const __m128i lo = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(g, 3), Set8(0xE0)),
                                  _mm_and_si128(_mm_srli_epi16(b, 3), Set8(0x1F)));
  return Words16{_mm_unpacklo_epi8(lo, hi), _mm_unpackhi_epi8(lo, hi)};
}

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma.
YUV565_ROW_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                     const uint8_t* v, Words16* upper, Words16* lower) {
  const PairTerms t = TermsOf(u, v);
  *upper = Row565(y0, t, DitherOf(Dither2x2[0][0], Dither2x2[0][1]));
  *lower = Row565(y1, t, DitherOf(Dither2x2[1][0], Dither2x2[1][1]));
}

// Row pairs over n pixels (a multiple of kStep), stored forwards (colStep 1) or reversed
// (colStep -1).
template <bool kReversed>
YUV565_ROW_INLINE void PairRun(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, uint16_t* dst, ptrdiff_t rowStep, int32_t n) {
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
YUV565_ROW_INLINE void StripRun(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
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
YUV565_ROW_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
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

YUV565_COLOR void YUV420toRGB16RotateRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                             const uint8_t* v, uint16_t* dst, ptrdiff_t colStep,
                                             ptrdiff_t rowStep, int32_t width) {
  if (width < kStep || (colStep != 1 && colStep != -1)) {
    scalar::YUV420toRGB16RotateRowPair(y0, y1, u, v, dst, colStep, rowStep, width);
    return;
  }
  // The last step starts at an even pixel: width is even.
  const int32_t n = width & ~(kStep - 1);
  const int32_t last = width - kStep;
  uint16_t* lastDst = dst + static_cast<ptrdiff_t>(last) * colStep;
  if (colStep == 1) {
    PairRun<false>(y0, y1, u, v, dst, rowStep, n);
    if (n < width) {
      PairRun<false>(y0 + last, y1 + last, u + last / 2, v + last / 2, lastDst, rowStep, kStep);
    }
  } else {
    PairRun<true>(y0, y1, u, v, dst, rowStep, n);
    if (n < width) {
      PairRun<true>(y0 + last, y1 + last, u + last / 2, v + last / 2, lastDst, rowStep, kStep);
    }
  }
}

YUV565_COLOR void YUV420toRGB16RotateStrip(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                                           const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                                           ptrdiff_t colStep, ptrdiff_t rowStep, int32_t width) {
  if (width < kStep || (rowStep != 1 && rowStep != -1)) {
    scalar::YUV420toRGB16RotateStrip(y, lumaStride, u, v, chromaStride, dst, colStep, rowStep,
                                     width);
    return;
  }
  const int32_t n = width & ~(kStep - 1);
  const int32_t last = width - kStep;
  uint16_t* lastDst = dst + static_cast<ptrdiff_t>(last) * colStep;
  if (rowStep == 1) {
    StripRun<false>(y, lumaStride, u, v, chromaStride, dst, colStep, n);
    if (n < width) {
      StripRun<false>(y + last, lumaStride, u + last / 2, v + last / 2, chromaStride, lastDst,
                      colStep, kStep);
    }
  } else {
    StripRun<true>(y, lumaStride, u, v, chromaStride, dst, colStep, n);
    if (n < width) {
      StripRun<true>(y + last, lumaStride, u + last / 2, v + last / 2, chromaStride, lastDst,
                     colStep, kStep);
    }
  }
}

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
