// SPDX-License-Identifier: BSD-3-Clause
// NEON rows of the RGB565-to-YUV converter (ARMv7 and AArch64): sixteen columns a step. The
// sums are the table sums, formed with multiplications that
// are exact (see encode_simd.h); every pixel value gives the scalar result.
#include <arm_neon.h>

#include "common/arm/neon.h"
#include "encode/encode_rows.h"
#include "encode/encode_simd.h"

namespace yuv565 {
namespace neon {
namespace {

using namespace encode_simd;

static_assert(kYInnerGWhole % 2 == 0, "228 G is taken as 114 * 2G");

// Y - 16 of eight pixels in 16-bit lanes, 0..214; every product and sum fits 16 bits.
uint16x8_t LumaLess16(uint16x8_t p) {
  const uint16x8_t r = vshrq_n_u16(p, 11);
  const uint16x8_t b = vandq_u16(p, vdupq_n_u16(0x1F));
  const uint16x8_t g32 = vandq_u16(p, vdupq_n_u16(0x07E0));
  const uint16x8_t twoG = vshrq_n_u16(g32, 4);
  uint16x8_t inner = vmulq_n_u16(r, static_cast<uint16_t>(kYInnerR));
  inner = vmlaq_n_u16(inner, b, static_cast<uint16_t>(kYInnerB));
  inner = vmlaq_n_u16(inner, twoG, static_cast<uint16_t>(kYInnerGWhole / 2));
  // + floor(7G / 8) as (32G * 7) >> 8.
  inner = vsraq_n_u16(inner, vmulq_n_u16(g32, static_cast<uint16_t>(kYInnerGFraction)), 8);
  return vsraq_n_u16(twoG, inner, kYInnerShift);
}

// Y of sixteen pixels given as two vectors of eight: lo's in bytes 0..7, hi's in 8..15.
uint8x16_t Luma16(uint16x8_t lo, uint16x8_t hi) {
  return vaddq_u8(vcombine_u8(vmovn_u16(LumaLess16(lo)), vmovn_u16(LumaLess16(hi))),
                  vdupq_n_u8(16));
}

// One chroma sum of four pixels less 128: fr R + fg G + fb B in 32-bit lanes, shifted to 16.
// The offset 128 << kQuarterShift that the sum carries is a whole multiple of the shift's
// divisor, so it comes out as exactly 128 after the shift and is added to the bytes instead.
int16x4_t ChromaLess128Of4(int16x4_t r, int16x4_t g, int16x4_t b, int16_t fr, int16_t fg,
                           int16_t fb) {
  int32x4_t sum = vmull_n_s16(r, fr);
  sum = vmlal_n_s16(sum, g, fg);
  sum = vmlal_n_s16(sum, b, fb);
  return vshrn_n_s32(sum, kQuarterShift);
}

// U and V (18..236) of eight pixels. Both are narrowed into one vector of bytes, saturated to
// -128..127, and flipping the top bit adds 128: clamp(x, -128, 127) + 128 is clamp(x + 128, 0,
// 255), the unsigned narrow of the sum with its offset.
void Chroma8(uint16x8_t p, uint8_t* u, uint8_t* v) {
  const int16x8_t r = vreinterpretq_s16_u16(vshrq_n_u16(p, 11));
  const int16x8_t g = vreinterpretq_s16_u16(vandq_u16(vshrq_n_u16(p, 5), vdupq_n_u16(0x3F)));
  const int16x8_t b = vreinterpretq_s16_u16(vandq_u16(p, vdupq_n_u16(0x1F)));
  const int16x8_t uu =
      vcombine_s16(ChromaLess128Of4(vget_low_s16(r), vget_low_s16(g), vget_low_s16(b),
                                    kUQuarterR, kUQuarterG, kUQuarterB),
                   ChromaLess128Of4(vget_high_s16(r), vget_high_s16(g), vget_high_s16(b),
                                    kUQuarterR, kUQuarterG, kUQuarterB));
  const int16x8_t vv =
      vcombine_s16(ChromaLess128Of4(vget_low_s16(r), vget_low_s16(g), vget_low_s16(b),
                                    kVQuarterR, kVQuarterG, kVQuarterB),
                   ChromaLess128Of4(vget_high_s16(r), vget_high_s16(g), vget_high_s16(b),
                                    kVQuarterR, kVQuarterG, kVQuarterB));
  const uint8x16_t uv = veorq_u8(
      vreinterpretq_u8_s8(vcombine_s8(vqmovn_s16(uu), vqmovn_s16(vv))), vdupq_n_u8(0x80));
  vst1_u8(u, vget_low_u8(uv));
  vst1_u8(v, vget_high_u8(uv));
}

// Sixteen columns from x of the pair. The upper row is loaded de-interleaved: its even pixels
// give the chroma.
YUV565_INLINE void Pair16(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                          uint8_t* u, uint8_t* v, int32_t x) {
  const uint16x8x2_t upper = vld2q_u16(s0 + x);
  // Each even pixel's Y - 16 (0..214) and its odd neighbour's in the low and high byte of one
  // word, in pixel order on these little-endian cores, then 16 added to both bytes at once (no
  // carry out of a byte).
  const uint16x8_t pairs = vsliq_n_u16(LumaLess16(upper.val[0]), LumaLess16(upper.val[1]), 8);
  vst1q_u8(y0 + x, vreinterpretq_u8_u16(vaddq_u16(pairs, vdupq_n_u16(0x1010))));
  vst1q_u8(y1 + x, Luma16(vld1q_u16(s1 + x), vld1q_u16(s1 + x + 8)));
  Chroma8(upper.val[0], u + x / 2, v + x / 2);
}

// Luma of 16 columns from x of one row.
YUV565_INLINE void LumaStep(const uint16_t* s, uint8_t* y, int32_t x) {
  vst1q_u8(y + x, Luma16(vld1q_u16(s + x), vld1q_u16(s + x + 8)));
}

}  // namespace

YUV565_ENCODE_SIMD_ROWS(16, Pair16, LumaStep)

}  // namespace neon
}  // namespace yuv565
