// SPDX-License-Identifier: BSD-3-Clause
// AVX2 arithmetic of the YUV-to-RGB rows, shared by the colour converter and the rotating
// converter: 32 pixels of a row at a time, 16 chroma pairs. Include only in files built with
// -mavx2.
//
// The arithmetic is the 128-bit x86 rows' in 256-bit registers: with every
// factor f in -32768..32767 and d = U - 128 or V - 128 in -128..127, (f * d) >> 14 is exactly
// the high half of the 16x16-bit product (d * 4) * f. The green sum uToG * du + vToG * dv is one
// multiply-add of the times-4 differences into 32 bits, 4 * sum with |4 * sum| <= 2^25, whose
// high 16-bit half is sum >> 14. Terms lie in -512..512, so luma plus a term plus a dither
// (0..6) fits 16 bits, and the unsigned saturating pack to bytes is the clamp.
//
// Limited range (Range::kLimited) takes the 128-bit rows' arithmetic: luma
// expanded by a high-half product plus its rounding bit, red and blue factors kept as
// f - 16384 with d added back.
//
// Packs and unpacks work within each 128-bit half. Planar rows keep 16 pixels in order in each
// half: widened, the luma of one row lies as pixels [0-7 | 16-23] (WidenLoU8) and [8-15 | 24-31]
// (WidenHiU8), and PixelTerms hold the terms in the same lanes.
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_X86_YUV_AVX2_H_
#define YUV565_SRC_COMMON_X86_YUV_AVX2_H_

#include <immintrin.h>

#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "common/x86/avx2.h"

namespace yuv565 {
namespace avx2 {
namespace {

// The factors broadcast: vToR and uToB in every 16-bit lane, (uToG, vToG) in every 32-bit
// lane. Made once per row; from constant factors the compiler makes constants.
struct Factors {
  __m256i vToR, uToB, toG;
};
template <bool kLimited = false>
YUV565_INLINE Factors LoadFactors(const ConvCoeffs& c) {
  const int32_t rb = kLimited ? 16384 : 0;
  return Factors{Set16(c.vToR - rb), Set16(c.uToB - rb),
                 _mm256_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG))};
}

// Luma in 16-bit lanes (0..255) as the arithmetic adds terms to it.
template <bool kLimited>
YUV565_INLINE __m256i RangeLuma(__m256i y) {
  if (!kLimited) return y;
  const __m256i d4 = _mm256_slli_epi16(_mm256_sub_epi16(y, Set16(16)), 2);
  const __m256i k = Set16(kLimitedLuma);
  return _mm256_add_epi16(MulHiS16(d4, k), _mm256_srli_epi16(_mm256_mullo_epi16(d4, k), 15));
}

// One row's dither for 16 pixels (8 pairs): the left pixel of each pair in the even lanes.
struct Dither {
  __m256i r, g, b;
};
YUV565_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{_mm256_unpacklo_epi16(Set16(left.r), Set16(right.r)),
                _mm256_unpacklo_epi16(Set16(left.g), Set16(right.g)),
                _mm256_unpacklo_epi16(Set16(left.b), Set16(right.b))};
}
// RGB24 output has no dither.
YUV565_INLINE Dither NoDither() {
  return Dither{_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256()};
}

// What each of 32 pixels adds to its luma, dither included, in the lanes of WidenLoU8 ([0])
// and WidenHiU8 ([1]) of the pixels' luma: pixels 0-7 and 16-23, and 8-15 and 24-31. Green
// holds dither - gTerm.
struct PixelTerms {
  __m256i r[2], g[2], b[2];
};

// The terms of 16 chroma pairs: red and blue one pair a lane, in order; green already spread
// over the pairs' pixels as PixelTerms holds them.
struct PairTerms {
  __m256i r, b, g[2];
};

// The terms of 16 pairs from 16 U and 16 V samples in 16-bit lanes, pair i in lane i.
template <bool kLimited = false>
YUV565_INLINE PairTerms PlanarTermsOf(__m256i u16, __m256i v16, const Factors& f) {
  const __m256i k128 = Set16(128);
  const __m256i du = _mm256_sub_epi16(u16, k128);
  const __m256i dv = _mm256_sub_epi16(v16, k128);
  const __m256i du4 = _mm256_slli_epi16(du, 2);
  const __m256i dv4 = _mm256_slli_epi16(dv, 2);
  PairTerms t;
  t.r = MulHiS16(dv4, f.vToR);
  t.b = MulHiS16(du4, f.uToB);
  if (kLimited) {
    t.r = _mm256_add_epi16(t.r, dv);
    t.b = _mm256_add_epi16(t.b, du);
  }
  t.g[0] = RepeatOdd16(MulAddPairsS16(_mm256_unpacklo_epi16(du4, dv4), f.toG));
  t.g[1] = RepeatOdd16(MulAddPairsS16(_mm256_unpackhi_epi16(du4, dv4), f.toG));
  return t;
}
// The terms of 16 pairs from 16 U and 16 V bytes.
YUV565_INLINE PairTerms PlanarTerms(__m128i u8, __m128i v8, const Factors& f) {
  return PlanarTermsOf(WidenU8(u8), WidenU8(v8), f);
}

// Spreads the terms of 16 pairs over their 32 pixels and adds the dither.
YUV565_INLINE PixelTerms SpreadTerms(const PairTerms& t, const Dither& d) {
  PixelTerms p;
  p.r[0] = _mm256_add_epi16(RepeatLo16(t.r), d.r);
  p.r[1] = _mm256_add_epi16(RepeatHi16(t.r), d.r);
  p.g[0] = _mm256_sub_epi16(d.g, t.g[0]);
  p.g[1] = _mm256_sub_epi16(d.g, t.g[1]);
  p.b[0] = _mm256_add_epi16(RepeatLo16(t.b), d.b);
  p.b[1] = _mm256_add_epi16(RepeatHi16(t.b), d.b);
  return p;
}

// 32 pixels as three vectors of clamped channel bytes. Byte i of half h is the pixel whose
// luma was byte i of half h of the lumas packed: for planar rows pixel 16 * h + i.
struct Rgb8 {
  __m256i r, g, b;
};
YUV565_INLINE Rgb8 Pixels(__m256i yLo, __m256i yHi, const PixelTerms& t) {
  return Rgb8{PackU8Saturate(_mm256_add_epi16(yLo, t.r[0]), _mm256_add_epi16(yHi, t.r[1])),
              PackU8Saturate(_mm256_add_epi16(yLo, t.g[0]), _mm256_add_epi16(yHi, t.g[1])),
              PackU8Saturate(_mm256_add_epi16(yLo, t.b[0]), _mm256_add_epi16(yHi, t.b[1]))};
}
// The 32 pixels of 32 planar luma bytes, in order, with the terms of their 16 pairs and the
// row's dither.
template <bool kLimited = false>
YUV565_INLINE Rgb8 PlanarPixels(__m256i luma, const PairTerms& t, const Dither& d) {
  return Pixels(RangeLuma<kLimited>(WidenLoU8(luma)), RangeLuma<kLimited>(WidenHiU8(luma)),
                SpreadTerms(t, d));
}

// 32 RGB565 words: those of bytes 0-7 of each half of an Rgb8 in lo, of bytes 8-15 in hi (for
// planar rows pixels [0-7 | 16-23] and [8-15 | 24-31]).
struct Words32 {
  __m256i lo, hi;
};
// Packs 32 pixels into RGB565 words, each channel truncated. The high byte of a word is
// R & 0xF8 | G >> 5, the low byte (G << 3) & 0xE0 | B >> 3; the 16-bit shifts spill bits into
// the neighbouring byte, which the masks drop. kSwap stores the high byte first.
template <bool kSwap = false>
YUV565_INLINE Words32 PackRGB565x32(const Rgb8& p) {
  const __m256i hi = _mm256_or_si256(_mm256_and_si256(p.r, Set8(0xF8)),
                                     _mm256_and_si256(_mm256_srli_epi16(p.g, 5), Set8(7)));
  const __m256i lo = _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p.g, 3), Set8(0xE0)),
                                     _mm256_and_si256(_mm256_srli_epi16(p.b, 3), Set8(0x1F)));
  if (kSwap) return Words32{_mm256_unpacklo_epi8(hi, lo), _mm256_unpackhi_epi8(hi, lo)};
  return Words32{_mm256_unpacklo_epi8(lo, hi), _mm256_unpackhi_epi8(lo, hi)};
}

// The same words with the shifts done as multiplies: a 16-bit lane times 8 is the lane shifted
// left by 3 (compilers emit that one as the shift), the high half of its unsigned product with
// 2^(16 - n) the lane shifted right by n; the bits spilled across bytes are dropped by the same
// masks. In the planar 4:2:2 rows into RGB565, measured on an AVX2 EPYC (Zen 5) with calls
// alternating, about 2 % faster than PackRGB565x32, whose shifts compete with those rows' many
// shuffles.
template <bool kSwap = false>
YUV565_INLINE Words32 PackRGB565x32ByMultiplies(const Rgb8& p) {
  const __m256i hi = Or(And(p.r, Set8(0xF8)), And(MulHiU16(p.g, Set16(1 << 11)), Set8(7)));
  const __m256i lo = Or(And(MulLo16(p.g, Set16(8)), Set8(0xE0)),
                        And(MulHiU16(p.b, Set16(1 << 13)), Set8(0x1F)));
  if (kSwap) return Words32{_mm256_unpacklo_epi8(hi, lo), _mm256_unpackhi_epi8(hi, lo)};
  return Words32{_mm256_unpacklo_epi8(lo, hi), _mm256_unpackhi_epi8(lo, hi)};
}

}  // namespace
}  // namespace avx2
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_X86_YUV_AVX2_H_
