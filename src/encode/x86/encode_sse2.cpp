// SSE2 rows of the RGB565-to-YUV converter: sixteen columns a step. The sums are the table
// sums, formed with multiplications that are exact (see encode_simd.h); every pixel value gives
// the scalar result.
#include <emmintrin.h>

#include "common/x86/sse2.h"
#include "encode/encode_rows.h"
#include "encode/encode_simd.h"

namespace yuv565 {
namespace sse2 {
namespace {

// The red field R and the green field in place, 32 G, of each pixel.
__m128i RedOf(__m128i p) { return _mm_srli_epi16(p, 11); }
__m128i Green32Of(__m128i p) { return _mm_and_si128(p, Set16(0x07E0)); }

// Y - 16 of eight pixels in 16-bit lanes, 0..214, given their red fields r and their green
// fields in place (g32 = 32 G).
__m128i LumaLess16(__m128i p, __m128i r, __m128i g32) {
  const __m128i twoG = _mm_srli_epi16(g32, 4);
  const __m128i inner = _mm_add_epi16(
      _mm_add_epi16(MulLo16(r, Set16(encode_simd::kYInnerR)),
                    MulHiU16(_mm_slli_epi16(p, 11), Set16(encode_simd::kYInnerBHigh))),
      MulHiU16(_mm_slli_epi16(g32, 3), Set16(encode_simd::kYInnerGHigh)));
  return _mm_add_epi16(_mm_srli_epi16(inner, encode_simd::kYInnerShift), twoG);
}
__m128i LumaLess16(__m128i p) { return LumaLess16(p, RedOf(p), Green32Of(p)); }

// Y of sixteen pixels, in order, from Y - 16 in two vectors of eight.
__m128i PackLuma(__m128i lo, __m128i hi) {
  return _mm_add_epi8(_mm_packus_epi16(lo, hi), _mm_set1_epi8(16));
}

// U - 128 and V - 128 of the even pixels (the low half of each 32-bit lane), one per 32-bit
// lane (U - 128 in -110..108, V - 128 in -111..108), given the fields of LumaLess16.
void ChromaLess128OfEven(__m128i p, __m128i r, __m128i g32, __m128i* u, __m128i* v) {
  using namespace encode_simd;
  // (B, R) of the even pixel in each lane, and (G, G of the odd pixel) with the factor 0 on
  // the odd one.
  const __m128i br = _mm_or_si128(_mm_and_si128(p, _mm_set1_epi32(0x1F)), _mm_slli_epi32(r, 16));
  const __m128i gg = _mm_srli_epi16(g32, 5);
  const __m128i uSum = _mm_add_epi32(MulAddPairsS16(br, SetPairs16(kUQuarterB, kUQuarterR)),
                                     MulAddPairsS16(gg, SetPairs16(kUQuarterG, 0)));
  const __m128i vSum = _mm_add_epi32(MulAddPairsS16(br, SetPairs16(kVQuarterB, kVQuarterR)),
                                     MulAddPairsS16(gg, SetPairs16(kVQuarterG, 0)));
  *u = _mm_srai_epi32(uSum, kQuarterShift);
  *v = _mm_srai_epi32(vSum, kQuarterShift);
}

// Sixteen columns from x of the pair.
YUV565_INLINE void Pair16(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                          uint8_t* u, uint8_t* v, int32_t x) {
  const __m128i a0 = Load128(s0 + x);
  const __m128i b0 = Load128(s0 + x + 8);
  const __m128i ra = RedOf(a0), ga = Green32Of(a0), rb = RedOf(b0), gb = Green32Of(b0);
  Store128(y0 + x, PackLuma(LumaLess16(a0, ra, ga), LumaLess16(b0, rb, gb)));
  Store128(y1 + x, PackLuma(LumaLess16(Load128(s1 + x)), LumaLess16(Load128(s1 + x + 8))));
  __m128i ua, va, ub, vb;
  ChromaLess128OfEven(a0, ra, ga, &ua, &va);
  ChromaLess128OfEven(b0, rb, gb, &ub, &vb);
  // Bytes 0..7 the eight U, 8..15 the eight V; the signed packs cannot saturate, and the
  // exclusive or with 0x80 adds 128.
  const __m128i uv =
      _mm_xor_si128(_mm_packs_epi16(PackS32ToS16(ua, ub), PackS32ToS16(va, vb)), Set8(-128));
  StoreLo64(u + x / 2, uv);
  StoreLo64(v + x / 2, _mm_unpackhi_epi64(uv, uv));
}

// Luma of 16 columns from x of one row.
YUV565_INLINE void LumaStep(const uint16_t* s, uint8_t* y, int32_t x) {
  Store128(y + x, PackLuma(LumaLess16(Load128(s + x)), LumaLess16(Load128(s + x + 8))));
}

}  // namespace

YUV565_ENCODE_SIMD_ROWS(16, Pair16, LumaStep)

}  // namespace sse2
}  // namespace yuv565
