// SPDX-License-Identifier: BSD-3-Clause
// SSE2 rows of the colour converter: 16 pixels a step, the last step of a run ending with it
// (ForEachStep); runs shorter than 16 pixels go to the scalar row, so every byte equals the
// scalar row's. The arithmetic and its ranges are in common/x86/yuv_sse2.h.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
#include "common/x86/yuv_sse2.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace sse2 {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 16;

// Writes 16 RGB565 words, the high byte first with kSwap. Takes To24's `more` and needs it
// not.
template <bool kSwap>
struct To565T {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  YUV565_INLINE static void Store(uint16_t* d, const Rgb8& p, bool /*more*/) {
    const Words16 w = PackRGB565x16<kSwap>(p);
    Store128(d, w.lo);
    Store128(d + 8, w.hi);
  }
};

// Four pixels R G B 0, one per 32-bit lane, as two runs of six bytes: pixels 0-1 in bytes
// 0-5, pixels 2-3 in bytes 8-13, zeros in the rest.
YUV565_INLINE __m128i SqueezePairs(__m128i p) {
  const __m128i low3 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  return _mm_or_si128(_mm_and_si128(p, low3), _mm_andnot_si128(low3, _mm_srli_epi64(p, 8)));
}
// The same four pixels as twelve bytes at the bottom, zeros above.
YUV565_INLINE __m128i Squeeze4(__m128i p) {
  const __m128i q = SqueezePairs(p);
  return _mm_or_si128(_mm_move_epi64(q), _mm_slli_si128(_mm_srli_si128(q, 8), 6));
}
// Writes 16 RGB24 pixels, 48 bytes. When `more` says the run goes on after them, eight 8-byte
// stores of two pixels each follow one another 6 bytes apart, each overwriting the 2 zero bytes
// the one before left; the last leaves 2 zero bytes on the next pixel, which the next step
// (ForEachStep's next, whether it starts there or overlaps) writes again: so a step that is not
// the run's last writes 2 bytes past its own 48. Otherwise the 48 bytes are assembled and
// written in three stores.
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  YUV565_INLINE static void Store(uint8_t* d, const Rgb8& p, bool more) {
    const __m128i rgLo = _mm_unpacklo_epi8(p.r, p.g);
    const __m128i rgHi = _mm_unpackhi_epi8(p.r, p.g);
    const __m128i b0Lo = WidenLoU8(p.b);
    const __m128i b0Hi = WidenHiU8(p.b);
    const __m128i quads[4] = {_mm_unpacklo_epi16(rgLo, b0Lo), _mm_unpackhi_epi16(rgLo, b0Lo),
                              _mm_unpacklo_epi16(rgHi, b0Hi), _mm_unpackhi_epi16(rgHi, b0Hi)};
    if (more) {
      for (int k = 0; k < 4; ++k) {
        const __m128i q = SqueezePairs(quads[k]);
        StoreLo64(d + 12 * k, q);
        StoreHi64(d + 12 * k + 6, q);
      }
      return;
    }
    const __m128i c0 = Squeeze4(quads[0]);
    const __m128i c1 = Squeeze4(quads[1]);
    const __m128i c2 = Squeeze4(quads[2]);
    const __m128i c3 = Squeeze4(quads[3]);
    Store128(d, _mm_or_si128(c0, _mm_slli_si128(c1, 12)));
    Store128(d + 16, _mm_or_si128(_mm_srli_si128(c1, 4), _mm_slli_si128(c2, 8)));
    Store128(d + 32, _mm_or_si128(_mm_srli_si128(c2, 8), _mm_slli_si128(c3, 4)));
  }
};

// The 8 chroma pairs of the step at pixel x as 16-bit U and V lanes: from two planes, or from
// 16 bytes of interleaved pairs (U V, or V U when kVFirst) at u, which v then repeats.
struct PlanarChroma {
  YUV565_INLINE static void Load(const uint8_t* u, const uint8_t* v, int32_t x, __m128i* u16,
                                 __m128i* v16) {
    *u16 = WidenLoU8(Load64(u + x / 2));
    *v16 = WidenLoU8(Load64(v + x / 2));
  }
};
template <bool kVFirst>
struct PairedChroma {
  YUV565_INLINE static void Load(const uint8_t* uv, const uint8_t* /*same*/, int32_t x,
                                 __m128i* u16, __m128i* v16) {
    const __m128i w = Load128(uv + x);
    const __m128i first = _mm_and_si128(w, Set16(0xFF));
    const __m128i second = _mm_srli_epi16(w, 8);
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
  ForEachStep<kStep>(width, [&](int32_t x, bool last) {
    __m128i u16, v16;
    Chroma::Load(u, v, x, &u16, &v16);
    const PairTerms t = PlanarTermsOf<kLimited>(u16, v16, f);
    Out::Store(d0 + x * Out::kUnits, PlanarPixels<kLimited>(Load128(y0 + x), t, upper), !last);
    Out::Store(d1 + x * Out::kUnits, PlanarPixels<kLimited>(Load128(y1 + x), t, lower), !last);
  });
}

// Planar 4:2:2 rows over width pixels, width even and at least kStep.
template <typename Out, typename Range>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t width, const ConvCoeffs& c,
                             const Dither& dither) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool last) {
    __m128i u16, v16;
    PlanarChroma::Load(u, v, x, &u16, &v16);
    const PairTerms t = PlanarTermsOf<kLimited>(u16, v16, f);
    Out::Store(d + x * Out::kUnits, PlanarPixels<kLimited>(Load128(y + x), t, dither), !last);
  });
}

// The 8 lumas of 16 packed bytes, in pixel order, as 16-bit lanes.
template <const PackedOrder& kOrder>
YUV565_INLINE __m128i PackedLuma(__m128i s) {
  const __m128i y = kOrder.LumaHigh() ? _mm_srli_epi16(s, 8) : _mm_and_si128(s, Set16(0xFF));
  return kOrder.LumaSwapped() ? SwapHalves16(y) : y;
}

// The factors of PackedTerms, laid out once per row: (uToB, vToR) and (uToG, vToG) pairs, or
// (vToR, uToB) and (vToG, uToG) where V comes first.
struct PackedFactors {
  __m128i rb, g;
};
// Limited range keeps vToR and uToB as f - 16384 (common/x86/yuv_sse2.h).
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE PackedFactors PackedFactorsOf(const ConvCoeffs& c) {
  const bool vFirst = kOrder.VFirst();
  const int32_t rb = Range::kLimited ? 16384 : 0;
  PackedFactors f;
  f.rb = vFirst ? _mm_unpacklo_epi16(Set16(c.vToR - rb), Set16(c.uToB - rb))
                : _mm_unpacklo_epi16(Set16(c.uToB - rb), Set16(c.vToR - rb));
  f.g = vFirst ? _mm_unpacklo_epi16(Set16(c.vToG), Set16(c.uToG))
               : _mm_unpacklo_epi16(Set16(c.uToG), Set16(c.vToG));
  return f;
}

// The terms of the 4 pairs in 16 packed bytes, spread over their 8 pixels, dither added.
// The chroma words alternate (du, dv) or (dv, du), times 4: one high-half product gives both
// red and blue terms, each in the half of its difference; the multiply-add of the times-4
// differences is 4 * (uToG * du + vToG * dv), whose high half is the green term.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void PackedTerms(__m128i s, const PackedFactors& f, const Dither& d, __m128i* r,
                               __m128i* g, __m128i* b) {
  const __m128i chroma = kOrder.LumaHigh() ? _mm_and_si128(s, Set16(0xFF)) : _mm_srli_epi16(s, 8);
  const __m128i dc = _mm_sub_epi16(chroma, Set16(128));
  const __m128i dc4 = _mm_slli_epi16(dc, 2);
  const bool vFirst = kOrder.VFirst();
  __m128i rb = MulHiS16(dc4, f.rb);
  if (Range::kLimited) rb = _mm_add_epi16(rb, dc);
  const __m128i gTerm = RepeatOdd16(MulAddPairsS16(dc4, f.g));
  *r = _mm_add_epi16(vFirst ? RepeatEven16(rb) : RepeatOdd16(rb), d.r);
  *g = _mm_sub_epi16(d.g, gTerm);
  *b = _mm_add_epi16(vFirst ? RepeatOdd16(rb) : RepeatEven16(rb), d.b);
}

// 16 pixels of one packed row, 32 bytes at s.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE Rgb8 PackedPixels(const uint8_t* s, const PackedFactors& f, const Dither& d) {
  const __m128i a = Load128(s);
  const __m128i b = Load128(s + 16);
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
    Out::Store(d0 + x, PackedPixels<kOrder, Range>(s0 + 2 * x, f, upper), true);
    Out::Store(d1 + x, PackedPixels<kOrder, Range>(s1 + 2 * x, f, lower), true);
  });
}

// Packed rows into RGB24 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const PackedFactors f = PackedFactorsOf<kOrder, Range>(c);
  const Dither none = NoDither();
  ForEachStep<kStep>(width, [&](int32_t x, bool last) {
    To24::Store(d + 3 * x, PackedPixels<kOrder, Range>(s + 2 * x, f, none), !last);
  });
}

}  // namespace

#include "convert/convert_forms.inc"

// The streaming stores serve both parts; the exports' part defines them.
#if !defined(YUV565_COMPANION_PART)
YUV565_COLOR void StreamRow(void* dst, const void* src, size_t bytes) {
  StreamCopy(dst, src, bytes);
}
YUV565_COLOR void StoreFence() { _mm_sfence(); }
#endif

}  // namespace sse2
}  // namespace yuv565
