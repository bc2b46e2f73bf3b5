// AVX2 rows of the RGB565-to-YUV converter: thirty-two columns a step. The sums are the table
// sums, formed with multiplications that are exact (see encode_simd.h); every pixel value gives
// the scalar result.
#include <immintrin.h>

#include "common/x86/avx2.h"
#include "encode/encode_rows.h"
#include "encode/encode_simd.h"

namespace yuv565 {
namespace avx2 {
namespace {

// The red field R and the green field in place, 32 G, of each pixel.
__m256i RedOf(__m256i p) { return _mm256_srli_epi16(p, 11); }
__m256i Green32Of(__m256i p) { return _mm256_and_si256(p, Set16(0x07E0)); }

// Y - 16 of sixteen pixels in 16-bit lanes, 0..214, given their red fields r and their green
// fields in place (g32 = 32 G).
__m256i LumaLess16(__m256i p, __m256i r, __m256i g32) {
  const __m256i twoG = _mm256_srli_epi16(g32, 4);
  const __m256i inner = _mm256_add_epi16(
      _mm256_add_epi16(MulLo16(r, Set16(encode_simd::kYInnerR)),
                       MulHiU16(_mm256_slli_epi16(p, 11), Set16(encode_simd::kYInnerBHigh))),
      MulHiU16(_mm256_slli_epi16(g32, 3), Set16(encode_simd::kYInnerGHigh)));
  return _mm256_add_epi16(_mm256_srli_epi16(inner, encode_simd::kYInnerShift), twoG);
}
__m256i LumaLess16(__m256i p) { return LumaLess16(p, RedOf(p), Green32Of(p)); }

// Y of thirty-two pixels, in order, from Y - 16 in two vectors of sixteen (the pack works
// per 128-bit half; the permute restores the order).
__m256i PackLuma(__m256i lo, __m256i hi) {
  return _mm256_add_epi8(PackU8SaturateInOrder(lo, hi), Set8(16));
}

// U - 128 and V - 128 of the even pixels (the low half of each 32-bit lane), one per 32-bit
// lane (U - 128 in -110..108, V - 128 in -111..108), given the fields of LumaLess16.
void ChromaLess128OfEven(__m256i p, __m256i r, __m256i g32, __m256i* u, __m256i* v) {
  using namespace encode_simd;
  // (B, R) of the even pixel in each lane, and (G, G of the odd pixel) with the factor 0 on
  // the odd one.
  const __m256i br =
      _mm256_or_si256(_mm256_and_si256(p, _mm256_set1_epi32(0x1F)), _mm256_slli_epi32(r, 16));
  const __m256i gg = _mm256_srli_epi16(g32, 5);
  const __m256i uSum = _mm256_add_epi32(MulAddPairsS16(br, SetPairs16(kUQuarterB, kUQuarterR)),
                                        MulAddPairsS16(gg, SetPairs16(kUQuarterG, 0)));
  const __m256i vSum = _mm256_add_epi32(MulAddPairsS16(br, SetPairs16(kVQuarterB, kVQuarterR)),
                                        MulAddPairsS16(gg, SetPairs16(kVQuarterG, 0)));
  *u = _mm256_srai_epi32(uSum, kQuarterShift);
  *v = _mm256_srai_epi32(vSum, kQuarterShift);
}

// Thirty-two columns from x of the pair.
YUV565_INLINE void Pair32(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                          uint8_t* u, uint8_t* v, int32_t x) {
  const __m256i a0 = Load256(s0 + x);
  const __m256i b0 = Load256(s0 + x + 16);
  const __m256i ra = RedOf(a0), ga = Green32Of(a0), rb = RedOf(b0), gb = Green32Of(b0);
  Store256(y0 + x, PackLuma(LumaLess16(a0, ra, ga), LumaLess16(b0, rb, gb)));
  Store256(y1 + x, PackLuma(LumaLess16(Load256(s1 + x)), LumaLess16(Load256(s1 + x + 16))));
  __m256i ua, va, ub, vb;
  ChromaLess128OfEven(a0, ra, ga, &ua, &va);
  ChromaLess128OfEven(b0, rb, gb, &ub, &vb);
  // As 32-bit groups of four samples: U 0-3, 8-11, V 0-3, 8-11, U 4-7, 12-15, V 4-7, 12-15.
  // The signed packs cannot saturate; the exclusive or with 0x80 adds 128.
  const __m256i mixed = _mm256_xor_si256(
      _mm256_packs_epi16(_mm256_packs_epi32(ua, ub), _mm256_packs_epi32(va, vb)), Set8(-128));
  const __m256i uv = _mm256_permutevar8x32_epi32(mixed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  Store128(u + x / 2, _mm256_castsi256_si128(uv));
  Store128(v + x / 2, _mm256_extracti128_si256(uv, 1));
}

// Luma of 32 columns from x of one row.
YUV565_INLINE void LumaStep(const uint16_t* s, uint8_t* y, int32_t x) {
  Store256(y + x, PackLuma(LumaLess16(Load256(s + x)), LumaLess16(Load256(s + x + 16))));
}

}  // namespace

YUV565_ENCODE_SIMD_ROWS(32, Pair32, LumaStep)

}  // namespace avx2
}  // namespace yuv565
