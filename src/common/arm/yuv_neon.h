// SPDX-License-Identifier: BSD-3-Clause
// NEON arithmetic of the YUV-to-RGB rows, shared by the colour converter and the rotating
// converter, for 32-bit ARMv7 with NEON and for AArch64 (only intrinsics both have): 8 chroma
// pairs at a time, their 16 pixels split into the 8 left (even) and the 8 right (odd) ones, as
// the two- and four-way structure loads split a row, so one lane holds one pair and its terms
// need no spreading.
//
// With every factor f in -32768..32767 and d = U - 128 or V - 128 in -128..127 (the byte with
// its top bit flipped, read as signed), taken doubled, (f * d) >> 14 is exactly the doubling high
// half (2 * (2 * d) * f) >> 16 (2 * d is far from -32768, so nothing saturates). The green sum
// uToG * 2du + vToG * 2dv is a doubling widening multiply-accumulate into 32 bits
// (|2 * sum| <= 2^25), whose high halves are the sum >> 15. Terms lie in -512..512, so luma
// plus a term plus a dither (0..6) fits 16 bits; the channels stay in 16 bits until the store
// clamps them: the saturating narrow to bytes for RGB24, the saturating shift into the high byte
// for RGB565.
//
// Limited range (kLimited) expands luma to Y' = ((Y - 16) * kLimitedLuma + 8192) >> 14 in
// -19..278: the rounding doubling high half of (Y - 16) * 2 times kLimitedLuma, which is that
// expression exactly. Its red and blue factors lie in -16384..49151 and are kept as f - 16384,
// each term d + (((f - 16384) * d) >> 14), exact since 16384 * d is a multiple of 2^14.
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_ARM_YUV_NEON_H_
#define YUV565_SRC_COMMON_ARM_YUV_NEON_H_

#include <arm_neon.h>

#include <cstdint>

#include "common/pixel.h"
#include "common/arm/neon.h"
#include "common/section.h"

namespace yuv565 {
namespace neon {
namespace {

// The four factors in the lanes of one vector, in ConvCoeffs' order (vToR, uToG, vToG, uToB),
// which the multiplies take by element: one load and one narrow per row, no broadcasts, and
// the registers they would hold stay free. From constant factors the compiler makes a constant.
struct Factors {
  int16x4_t k;
};
enum FactorLane { kVToR = 0, kUToG = 1, kVToG = 2, kUToB = 3 };
template <bool kLimited = false>
YUV565_INLINE Factors LoadFactors(const ConvCoeffs& c) {
  const int32_t rb = kLimited ? 16384 : 0;
  const int32_t w[4] = {c.vToR - rb, c.uToG, c.vToG, c.uToB - rb};
  return Factors{vmovn_s32(vld1q_s32(w))};
}

// The terms of 8 chroma pairs, one pair a lane: red and blue added to luma, green subtracted.
struct Terms {
  int16x8_t r, g, b;
};
// From the chroma differences taken doubled, 2 * (U - 128) and 2 * (V - 128).
template <bool kLimited = false>
YUV565_INLINE Terms TermsOfDoubled(int16x8_t du2, int16x8_t dv2, const Factors& f) {
  int16x8_t r = DoublingMulHiLaneS16<kVToR>(dv2, f.k);
  int16x8_t b = DoublingMulHiLaneS16<kUToB>(du2, f.k);
  if (kLimited) {
    r = vsraq_n_s16(r, dv2, 1);
    b = vsraq_n_s16(b, du2, 1);
  }
  return Terms{r, DoublingMulAddLaneHighS16<kUToG, kVToG>(du2, dv2, f.k), b};
}
template <bool kLimited = false>
YUV565_INLINE Terms TermsOf(uint8x8_t u, uint8x8_t v, const Factors& f) {
  const uint8x8_t flip = vdup_n_u8(0x80);
  return TermsOfDoubled<kLimited>(vshll_n_s8(vreinterpret_s8_u8(veor_u8(u, flip)), 1),
                                  vshll_n_s8(vreinterpret_s8_u8(veor_u8(v, flip)), 1), f);
}
// The terms of 16 chroma pairs, the first 8 in low, the next 8 in high: one flip of each
// 16-byte vector serves both.
struct TermPair {
  Terms low, high;
};
template <bool kLimited = false>
YUV565_INLINE TermPair TermsOf16(uint8x16_t u, uint8x16_t v, const Factors& f) {
  const uint8x16_t flip = vdupq_n_u8(0x80);
  const int8x16_t du = vreinterpretq_s8_u8(veorq_u8(u, flip));
  const int8x16_t dv = vreinterpretq_s8_u8(veorq_u8(v, flip));
  return TermPair{TermsOfDoubled<kLimited>(vshll_n_s8(vget_low_s8(du), 1),
                                           vshll_n_s8(vget_low_s8(dv), 1), f),
                  TermsOfDoubled<kLimited>(WidenHighDoubleS8(du), WidenHighDoubleS8(dv), f)};
}

// The dither of the left and the right pixel of each pair in a row.
struct Dither {
  DitherOffset left, right;
};
constexpr Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{left, right};
}
// RGB24 output has no dither.
constexpr Dither NoDither() { return Dither{{0, 0, 0}, {0, 0, 0}}; }

// 8 pixels as signed 16-bit channels, luma + term + dither, not yet clamped (-531..792); k of
// the dither is added to the luma first.
struct Channels {
  int16x8_t r, g, b;
};
template <bool kLimited = false>
YUV565_INLINE Channels PixelsOf(uint8x8_t y, const Terms& t, const DitherOffset& d,
                                int32_t k = 0) {
  const int16x8_t r = vaddq_s16(t.r, Set16(d.r - k));
  const int16x8_t g = vsubq_s16(Set16(d.g - k), t.g);
  const int16x8_t b = vaddq_s16(t.b, Set16(d.b - k));
  if (!kLimited && k == 0) return Channels{AddLumaS16(r, y), AddLumaS16(g, y), AddLumaS16(b, y)};
  int16x8_t luma;
  if (!kLimited) {
#if defined(__aarch64__)
    // Widening the luma onto a vector of k: the high half of a 16-byte luma vector is then
    // read in place (uaddw2).
    luma = vreinterpretq_s16_u16(vaddw_u8(vdupq_n_u16(static_cast<uint16_t>(k)), y));
#else
    luma = vreinterpretq_s16_u16(vaddl_u8(y, vdup_n_u8(static_cast<uint8_t>(k))));
#endif
  } else {
    const int16x8_t y16 = vreinterpretq_s16_u16(vsubl_u8(y, vdup_n_u8(16)));
    luma = vaddq_s16(vqrdmulhq_s16(vshlq_n_s16(y16, 1), Set16(kLimitedLuma)), Set16(k));
  }
  return Channels{vaddq_s16(luma, r), vaddq_s16(luma, g), vaddq_s16(luma, b)};
}

// The 16 pixels of 8 pairs: left pixels (lumas `left`) and right pixels (lumas `right`).
struct Pairs {
  Channels left, right;
};
// The side with the larger red dither takes the difference into its luma first (a side's
// channels are (luma + k) + (term + dither - k)), so both sides add the same red term; from
// constant dithers the compiler computes each distinct term + constant once and skips + 0.
template <bool kLimited = false>
YUV565_INLINE Pairs PairsOf(uint8x8_t left, uint8x8_t right, const Terms& t, const Dither& d) {
  const int32_t lead = d.left.r - d.right.r;
  return Pairs{PixelsOf<kLimited>(left, t, d.left, lead > 0 ? lead : 0),
               PixelsOf<kLimited>(right, t, d.right, lead < 0 ? -lead : 0)};
}

// The RGB565 words of 8 pairs: left pixels in val[0], right pixels in val[1], as vst2q_u16
// stores them in pixel order. kSwap puts each word's high byte first.
template <bool kSwap = false>
YUV565_INLINE uint16x8x2_t PackRGB565Pairs(const Pairs& p) {
  uint16x8x2_t w;
  w.val[0] = PackRGB565ClampS16(p.left.r, p.left.g, p.left.b);
  w.val[1] = PackRGB565ClampS16(p.right.r, p.right.g, p.right.b);
  if (kSwap) {
    w.val[0] = vreinterpretq_u16_u8(vrev16q_u8(vreinterpretq_u8_u16(w.val[0])));
    w.val[1] = vreinterpretq_u16_u8(vrev16q_u8(vreinterpretq_u8_u16(w.val[1])));
  }
  return w;
}

// The RGB24 bytes of 8 pairs, one channel a vector in pixel order, as vst3q_u8 stores them.
YUV565_INLINE uint8x16x3_t PackRGB24Pairs(const Pairs& p) {
  uint8x16x3_t rgb;
  rgb.val[0] = InterleaveClampU8(p.left.r, p.right.r);
  rgb.val[1] = InterleaveClampU8(p.left.g, p.right.g);
  rgb.val[2] = InterleaveClampU8(p.left.b, p.right.b);
  return rgb;
}

}  // namespace
}  // namespace neon
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_ARM_YUV_NEON_H_
