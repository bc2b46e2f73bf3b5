// SPDX-License-Identifier: BSD-3-Clause
// SSE2 arithmetic of the YUV-to-RGB rows, shared by the colour converter and the rotating
// converter: 16 pixels of a row at a time, 8 chroma pairs.
//
// Every factor f lies in -32768..32767 and every chroma difference d = U - 128 or V - 128 in
// -128..127, so (f * d) >> 14 is exactly the high half of the 16x16-bit product (d * 4) * f
// (|d * 4| <= 512). The green sum uToG * du + vToG * dv is one multiply-add of (du, dv) pairs
// into 32 bits (|sum| <= 2^23), shifted by 14. Terms lie in -512..512, so luma plus a term plus
// a dither (0..6) fits 16 bits, and the unsigned saturating pack to bytes is the clamp.
//
// Limited range (Range::kLimited) expands luma to Y' = ((Y - 16) * kLimitedLuma + 8192) >> 14
// in -19..278: the high half of (Y - 16) * 4 times kLimitedLuma, plus the rounding bit, bit 15
// of the low half. Its red and blue factors lie in -16384..49151 and are kept as f - 16384,
// each term d + (((f - 16384) * d) >> 14) (16384 * d is a multiple of 2^14, so this is exact):
// terms lie in -512..512 and Y' plus a term plus a dither still fits 16 bits.
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_X86_YUV_SSE2_H_
#define YUV565_SRC_COMMON_X86_YUV_SSE2_H_

#include <emmintrin.h>

#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "common/x86/sse2.h"

namespace yuv565 {
namespace sse2 {
namespace {

// The factors broadcast: vToR and uToB in every 16-bit lane, (uToG, vToG) in every 32-bit
// lane. Made once per row; from constant factors the compiler makes constants.
struct Factors {
  __m128i vToR, uToB, toG;
};
template <bool kLimited = false>
YUV565_INLINE Factors LoadFactors(const ConvCoeffs& c) {
  const int32_t rb = kLimited ? 16384 : 0;
  return Factors{Set16(c.vToR - rb), Set16(c.uToB - rb),
                 _mm_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG))};
}

// Luma in 16-bit lanes (0..255) as the arithmetic adds terms to it.
template <bool kLimited>
YUV565_INLINE __m128i RangeLuma(__m128i y) {
  if (!kLimited) return y;
  const __m128i d4 = _mm_slli_epi16(_mm_sub_epi16(y, Set16(16)), 2);
  const __m128i k = Set16(kLimitedLuma);
  return _mm_add_epi16(MulHiS16(d4, k), _mm_srli_epi16(_mm_mullo_epi16(d4, k), 15));
}

// One row's dither for 8 pixels (4 pairs): the left pixel of each pair in the even lanes.
struct Dither {
  __m128i r, g, b;
};
YUV565_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{_mm_unpacklo_epi16(Set16(left.r), Set16(right.r)),
                _mm_unpacklo_epi16(Set16(left.g), Set16(right.g)),
                _mm_unpacklo_epi16(Set16(left.b), Set16(right.b))};
}
// RGB24 output has no dither.
YUV565_INLINE Dither NoDither() {
  return Dither{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
}

// The terms of 8 chroma pairs, one pair a lane: red and blue added to luma, green subtracted.
struct PairTerms {
  __m128i r, g, b;
};

// What each of 16 pixels adds to its luma, dither included: pixels 0-7 in [0], 8-15 in [1].
// Green holds dither - gTerm.
struct PixelTerms {
  __m128i r[2], g[2], b[2];
};

// The terms of 8 pairs from 8 U and 8 V samples in 16-bit lanes.
template <bool kLimited = false>
YUV565_INLINE PairTerms PlanarTermsOf(__m128i u16, __m128i v16, const Factors& f) {
  const __m128i k128 = Set16(128);
  const __m128i du = _mm_sub_epi16(u16, k128);
  const __m128i dv = _mm_sub_epi16(v16, k128);
  const __m128i gLo = _mm_srai_epi32(MulAddPairsS16(_mm_unpacklo_epi16(du, dv), f.toG), 14);
  const __m128i gHi = _mm_srai_epi32(MulAddPairsS16(_mm_unpackhi_epi16(du, dv), f.toG), 14);
  __m128i r = MulHiS16(_mm_slli_epi16(dv, 2), f.vToR);
  __m128i b = MulHiS16(_mm_slli_epi16(du, 2), f.uToB);
  if (kLimited) {
    r = _mm_add_epi16(r, dv);
    b = _mm_add_epi16(b, du);
  }
  return PairTerms{r, PackS32ToS16(gLo, gHi), b};
}
// The terms of 8 pairs from 8 U and 8 V bytes in the low halves of u8 and v8.
YUV565_INLINE PairTerms PlanarTerms(__m128i u8, __m128i v8, const Factors& f) {
  return PlanarTermsOf(WidenLoU8(u8), WidenLoU8(v8), f);
}

// Spreads the terms of 8 pairs over their 16 pixels and adds the dither.
YUV565_INLINE PixelTerms SpreadTerms(const PairTerms& t, const Dither& d) {
  PixelTerms p;
  p.r[0] = _mm_add_epi16(RepeatLo16(t.r), d.r);
  p.r[1] = _mm_add_epi16(RepeatHi16(t.r), d.r);
  p.g[0] = _mm_sub_epi16(d.g, RepeatLo16(t.g));
  p.g[1] = _mm_sub_epi16(d.g, RepeatHi16(t.g));
  p.b[0] = _mm_add_epi16(RepeatLo16(t.b), d.b);
  p.b[1] = _mm_add_epi16(RepeatHi16(t.b), d.b);
  return p;
}

// 16 pixels as three vectors of clamped channel bytes, pixel i in byte i.
struct Rgb8 {
  __m128i r, g, b;
};
// Luma of pixels 0-7 in yLo and 8-15 in yHi (16-bit lanes, 0..255) plus their terms, clamped.
YUV565_INLINE Rgb8 Pixels(__m128i yLo, __m128i yHi, const PixelTerms& t) {
  return Rgb8{PackU8Saturate(_mm_add_epi16(yLo, t.r[0]), _mm_add_epi16(yHi, t.r[1])),
              PackU8Saturate(_mm_add_epi16(yLo, t.g[0]), _mm_add_epi16(yHi, t.g[1])),
              PackU8Saturate(_mm_add_epi16(yLo, t.b[0]), _mm_add_epi16(yHi, t.b[1]))};
}
// The 16 pixels of 16 planar luma bytes with the terms of their 8 pairs and the row's dither.
template <bool kLimited = false>
YUV565_INLINE Rgb8 PlanarPixels(__m128i luma, const PairTerms& t, const Dither& d) {
  return Pixels(RangeLuma<kLimited>(WidenLoU8(luma)), RangeLuma<kLimited>(WidenHiU8(luma)),
                SpreadTerms(t, d));
}

// 16 RGB565 words: pixels 0-7 in lo, 8-15 in hi.
struct Words16 {
  __m128i lo, hi;
};
// Packs 16 pixels into RGB565 words, each channel truncated. The high byte of a word is
// R & 0xF8 | G >> 5, the low byte (G << 3) & 0xE0 | B >> 3; the 16-bit shifts spill bits into
// the neighbouring byte, which the masks drop. kSwap stores the high byte first.
template <bool kSwap = false>
YUV565_INLINE Words16 PackRGB565x16(const Rgb8& p) {
  const __m128i hi =
      _mm_or_si128(_mm_and_si128(p.r, Set8(0xF8)), _mm_and_si128(_mm_srli_epi16(p.g, 5), Set8(7)));
  const __m128i lo = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p.g, 3), Set8(0xE0)),
                                  _mm_and_si128(_mm_srli_epi16(p.b, 3), Set8(0x1F)));
  if (kSwap) return Words16{_mm_unpacklo_epi8(hi, lo), _mm_unpackhi_epi8(hi, lo)};
  return Words16{_mm_unpacklo_epi8(lo, hi), _mm_unpackhi_epi8(lo, hi)};
}

}  // namespace
}  // namespace sse2
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_X86_YUV_SSE2_H_
