// SPDX-License-Identifier: BSD-3-Clause
// AVX2 rows of the colour converter: 32 pixels a step, the last step of a run ending with it
// (ForEachStep); runs shorter than 32 pixels go to the scalar row, so every byte equals the
// scalar row's. The arithmetic and its ranges are in common/x86/yuv_avx2.h.
//
// Packs and unpacks work within each 128-bit half. The planar rows keep 16 pixels in order in
// each half. The packed rows into RGB565 load 32 bytes a vector and end with pixels 0-7 and
// 16-23 in the low half and 8-15 and 24-31 in the high half ("quarters"), which the RGB565
// store puts back in order; the packed rows into RGB24 load the 16-byte quarters of their
// source into the halves so that the pixels end in order.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "common/x86/yuv_avx2.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 32;

// How far ahead of its loads a row pair prefetches each source row, in bytes (a hint only: it
// may point past the run). Rows that read two source rows at once lose the hardware
// prefetcher's pace on frames that leave the caches: measured at 3840x2160 on an AVX2 EPYC,
// calls interleaved, YUYV pairs into RGB565 2.3 times and 4:2:0 pairs 1.1 times faster with it,
// 1920x1080 and smaller the same; the one-row rows gain nothing and have none.
constexpr int32_t kPrefetchAhead = 1024;

// Where the 32 pixels of an Rgb8 lie.
enum class Lay { kInOrder, kQuarters };

// Writes 32 RGB565 words, the high byte first with kSwap.
template <bool kSwap>
struct To565T {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  template <Lay kLay>
  YUV565_INLINE static void Store(uint16_t* d, const Rgb8& p) {
    const Words32 w = PackRGB565x32<kSwap>(p);
    if (kLay == Lay::kQuarters) {
      Store256(d, w.lo);
      Store256(d + 16, w.hi);
    } else {
      Store256(d, _mm256_permute2x128_si256(w.lo, w.hi, 0x20));
      Store256(d + 16, _mm256_permute2x128_si256(w.lo, w.hi, 0x31));
    }
  }
};

// The RGB24 bytes of 16 pixels, 48 bytes, make three blocks of 16; channel c (0 red, 1 green,
// 2 blue) of pixel i is byte 3 * i + c, so in its block at (3 * i + c) % 16, which takes every
// value once as i runs over 0..15 (3 * 11 = 1 mod 16). PlaceMask<c> moves byte i of a channel
// there, once for all three blocks; block k then takes at byte j the channel (16 * k + j) % 3 =
// (j + k) % 3, picked by the masks of bytes with j % 3 == m (top bit set).
constexpr char PlaceIndex(int c, int j) { return static_cast<char>(((j - c + 16) * 11) % 16); }
constexpr char ModThree(int m, int j) { return j % 3 == m ? static_cast<char>(-128) : 0; }
template <int kC, size_t... kI>
YUV565_INLINE __m256i PlaceMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(PlaceIndex(kC, kI % 16)...);
}
template <int kM, size_t... kI>
YUV565_INLINE __m256i ModThreeMask(std::index_sequence<kI...>) {
  return _mm256_setr_epi8(ModThree(kM, kI % 16)...);
}

// Writes 32 RGB24 pixels in order, 96 bytes, each half of p holding 16 pixels: the channels
// placed, three blends each of the three blocks of both halves, and the six blocks stored as
// three vectors, two of them joined across halves (the pipes of shuffles are the limit here).
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  template <Lay kLay>
  YUV565_INLINE static void Store(uint8_t* d, const Rgb8& p) {
    static_assert(kLay == Lay::kInOrder, "RGB24 rows deliver their pixels in order");
    const auto lanes = std::make_index_sequence<32>();
    const __m256i r = _mm256_shuffle_epi8(p.r, PlaceMask<0>(lanes));
    const __m256i g = _mm256_shuffle_epi8(p.g, PlaceMask<1>(lanes));
    const __m256i b = _mm256_shuffle_epi8(p.b, PlaceMask<2>(lanes));
    const __m256i m0 = ModThreeMask<0>(lanes), m1 = ModThreeMask<1>(lanes);
    const __m256i m2 = ModThreeMask<2>(lanes);
    const __m256i b0 = _mm256_blendv_epi8(_mm256_blendv_epi8(r, g, m1), b, m2);
    const __m256i b1 = _mm256_blendv_epi8(_mm256_blendv_epi8(r, g, m0), b, m1);
    const __m256i b2 = _mm256_blendv_epi8(_mm256_blendv_epi8(r, g, m2), b, m0);
    Store256(d, _mm256_permute2x128_si256(b0, b1, 0x20));
    Store256(d + 32, _mm256_blend_epi32(b2, b0, 0xF0));
    Store256(d + 64, _mm256_permute2x128_si256(b1, b2, 0x31));
  }
};

// The 16 chroma pairs of the step at pixel x as 16-bit U and V lanes, pair i in lane i: from
// two planes, or from 32 bytes of interleaved pairs (U V, or V U when kVFirst) at u, which v
// then repeats.
struct PlanarChroma {
  YUV565_INLINE static void Load(const uint8_t* u, const uint8_t* v, int32_t x, __m256i* u16,
                                 __m256i* v16) {
    *u16 = WidenU8(Load128(u + x / 2));
    *v16 = WidenU8(Load128(v + x / 2));
  }
};
template <bool kVFirst>
struct PairedChroma {
  YUV565_INLINE static void Load(const uint8_t* uv, const uint8_t* /*same*/, int32_t x,
                                 __m256i* u16, __m256i* v16) {
    const __m256i w = Load256(uv + x);
    const __m256i first = _mm256_and_si256(w, Set16(0xFF));
    const __m256i second = _mm256_srli_epi16(w, 8);
    *u16 = kVFirst ? second : first;
    *v16 = kVFirst ? first : second;
  }
};

// 4:2:0 row pairs over width pixels, width even and at least kStep.
template <typename Out, typename Range, typename Chroma>
YUV565_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, typename Out::Pixel* d0, typename Out::Pixel* d1,
                             int32_t width, const ConvCoeffs& c, const Dither& upper,
                             const Dither& lower) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    __m256i u16, v16;
    Prefetch(y0 + x + kPrefetchAhead);
    Prefetch(y1 + x + kPrefetchAhead);
    Chroma::Load(u, v, x, &u16, &v16);
    const PairTerms t = PlanarTermsOf<kLimited>(u16, v16, f);
    const __m256i a = Load256(y0 + x);
    const __m256i b = Load256(y1 + x);
    Out::template Store<Lay::kInOrder>(d0 + x * Out::kUnits, PlanarPixels<kLimited>(a, t, upper));
    Out::template Store<Lay::kInOrder>(d1 + x * Out::kUnits, PlanarPixels<kLimited>(b, t, lower));
  });
}

// Planar 4:2:2 rows over width pixels, width even and at least kStep.
template <typename Out, typename Range>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t width, const ConvCoeffs& c,
                             const Dither& dither) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    __m256i u16, v16;
    PlanarChroma::Load(u, v, x, &u16, &v16);
    const PairTerms t = PlanarTermsOf<kLimited>(u16, v16, f);
    const __m256i a = Load256(y + x);
    Out::template Store<Lay::kInOrder>(d + x * Out::kUnits, PlanarPixels<kLimited>(a, t, dither));
  });
}

// The 16 lumas of 32 packed bytes, in pixel order, as 16-bit lanes.
template <const PackedOrder& kOrder>
YUV565_INLINE __m256i PackedLuma(__m256i s) {
  const __m256i y = kOrder.LumaHigh() ? _mm256_srli_epi16(s, 8) : _mm256_and_si256(s, Set16(0xFF));
  return kOrder.LumaSwapped() ? SwapHalves16(y) : y;
}

// The factors of PackedTerms, laid out once per row: (uToB, vToR) and (uToG, vToG) pairs, or
// (vToR, uToB) and (vToG, uToG) where V comes first.
struct PackedFactors {
  __m256i rb, g;
};
// Limited range keeps vToR and uToB as f - 16384, as the 128-bit rows do.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE PackedFactors PackedFactorsOf(const ConvCoeffs& c) {
  const bool vFirst = kOrder.VFirst();
  const int32_t rb = Range::kLimited ? 16384 : 0;
  PackedFactors f;
  f.rb = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToR - rb), Set16(c.uToB - rb))
                : _mm256_unpacklo_epi16(Set16(c.uToB - rb), Set16(c.vToR - rb));
  f.g = vFirst ? _mm256_unpacklo_epi16(Set16(c.vToG), Set16(c.uToG))
               : _mm256_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG));
  return f;
}

// The terms of the 8 pairs in 32 packed bytes, spread over their 16 pixels, dither added.
// The chroma words alternate (du, dv) or (dv, du), times 4 (4 * chroma, 0..1020, is one
// multiply-add of the bytes by 4 and 0, less 512): one high-half product gives both
// red and blue terms, each in the half of its difference; the multiply-add of the times-4
// differences is 4 * (uToG * du + vToG * dv), whose high half is the green term.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void PackedTerms(__m256i s, const PackedFactors& f, const Dither& d, __m256i* r,
                               __m256i* g, __m256i* b) {
  const __m256i times4 = kOrder.LumaHigh() ? Set16(4) : Set16(4 << 8);
  const __m256i dc4 = _mm256_sub_epi16(MulAddPairsU8S8(s, times4), Set16(4 * 128));
  const bool vFirst = kOrder.VFirst();
  __m256i rb = MulHiS16(dc4, f.rb);
  if (Range::kLimited) rb = _mm256_add_epi16(rb, _mm256_srai_epi16(dc4, 2));
  const __m256i gTerm = RepeatOdd16(MulAddPairsS16(dc4, f.g));
  *r = _mm256_add_epi16(vFirst ? RepeatEven16(rb) : RepeatOdd16(rb), d.r);
  *g = _mm256_sub_epi16(d.g, gTerm);
  *b = _mm256_add_epi16(vFirst ? RepeatOdd16(rb) : RepeatEven16(rb), d.b);
}

// 32 pixels of one packed row from its four 16-byte quarters (8 pixels each): in order when a
// holds quarters 0 and 2 (low and high half) and b quarters 1 and 3; in quarters when a holds
// quarters 0 and 1 and b quarters 2 and 3.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE Rgb8 PackedPixels(__m256i a, __m256i b, const PackedFactors& f, const Dither& d) {
  PixelTerms t;
  PackedTerms<kOrder, Range>(a, f, d, &t.r[0], &t.g[0], &t.b[0]);
  PackedTerms<kOrder, Range>(b, f, d, &t.r[1], &t.g[1], &t.b[1]);
  return Pixels(RangeLuma<Range::kLimited>(PackedLuma<kOrder>(a)),
                RangeLuma<Range::kLimited>(PackedLuma<kOrder>(b)), t);
}

// Packed row pairs into RGB565 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range, typename Out>
YUV565_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                             int32_t width, const ConvCoeffs& c) {
  const Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  const PackedFactors f = PackedFactorsOf<kOrder, Range>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    const uint8_t* a = s0 + 2 * x;
    const uint8_t* b = s1 + 2 * x;
    Prefetch(a + kPrefetchAhead);
    Prefetch(b + kPrefetchAhead);
    Out::template Store<Lay::kQuarters>(
        d0 + x, PackedPixels<kOrder, Range>(Load256(a), Load256(a + 32), f, upper));
    Out::template Store<Lay::kQuarters>(
        d1 + x, PackedPixels<kOrder, Range>(Load256(b), Load256(b + 32), f, lower));
  });
}

// Packed rows into RGB24 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const PackedFactors f = PackedFactorsOf<kOrder, Range>(c);
  const Dither none = NoDither();
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    const uint8_t* p = s + 2 * x;
    To24::Store<Lay::kInOrder>(
        d + 3 * x, PackedPixels<kOrder, Range>(LoadHalvesByBlend(p, p + 32), LoadHalvesByBlend(p + 16, p + 48),
                                               f, none));
  });
}

}  // namespace

#include "convert/convert_forms.inc"

}  // namespace avx2
}  // namespace yuv565
