// NEON arithmetic of the YUV-to-RGB rows, shared by the colour converter and the rotating
// converter, for 32-bit ARMv7 with NEON and for AArch64 (only intrinsics both have): 8 chroma
// pairs at a time, their 16 pixels split into the 8 left (even) and the 8 right (odd) ones, as
// the two- and four-way structure loads split a row, so one lane holds one pair and its terms
// need no spreading.
//
// With every factor f in -32768..32767 and d = U - 128 or V - 128 in -128..127, (f * d) >> 14
// is exactly the doubling high half (2 * (d * 2) * f) >> 16 (d * 2 is far from -32768, so
// nothing saturates). The green sum uToG * du + vToG * dv is a widening multiply-accumulate
// into 32 bits (|sum| <= 2^23), narrowed by a shift of 14. Terms lie in -512..512, so luma plus
// a term plus a dither (0..6) fits 16 bits, and the unsigned saturating narrow to bytes is the
// clamp.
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

// The factors broadcast. Made once per row; from constant factors the compiler makes
// constants.
struct Factors {
  int16x8_t vToR, uToB;
  int16x4_t uToG, vToG;
};
template <bool kLimited = false>
YUV565_INLINE Factors LoadFactors(const ConvCoeffs& c) {
  const int32_t rb = kLimited ? 16384 : 0;
  return Factors{Set16(c.vToR - rb), Set16(c.uToB - rb), vdup_n_s16(static_cast<int16_t>(c.uToG)),
                 vdup_n_s16(static_cast<int16_t>(c.vToG))};
}

// The terms of 8 chroma pairs, one pair a lane: red and blue added to luma, green subtracted.
struct Terms {
  int16x8_t r, g, b;
};
template <bool kLimited = false>
YUV565_INLINE Terms TermsOf(uint8x8_t u, uint8x8_t v, const Factors& f) {
  const int16x8_t du = Minus128(u);
  const int16x8_t dv = Minus128(v);
  const int32x4_t gLo = vmlal_s16(vmull_s16(vget_low_s16(du), f.uToG), vget_low_s16(dv), f.vToG);
  const int32x4_t gHi = vmlal_s16(vmull_s16(vget_high_s16(du), f.uToG), vget_high_s16(dv), f.vToG);
  int16x8_t r = DoublingMulHiS16(vshlq_n_s16(dv, 1), f.vToR);
  int16x8_t b = DoublingMulHiS16(vshlq_n_s16(du, 1), f.uToB);
  if (kLimited) {
    r = vaddq_s16(r, dv);
    b = vaddq_s16(b, du);
  }
  return Terms{r, vcombine_s16(vshrn_n_s32(gLo, 14), vshrn_n_s32(gHi, 14)), b};
}

// The dither of the left and the right pixel of each pair in a row.
struct Dither {
  DitherOffset left, right;
};
YUV565_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{left, right};
}
// RGB24 output has no dither.
YUV565_INLINE Dither NoDither() { return Dither{{0, 0, 0}, {0, 0, 0}}; }

// 8 pixels as clamped channel bytes.
struct Channels {
  uint8x8_t r, g, b;
};
template <bool kLimited = false>
YUV565_INLINE Channels PixelsOf(uint8x8_t y, const Terms& t, const DitherOffset& d) {
  const int16x8_t r = vaddq_s16(t.r, Set16(d.r));
  const int16x8_t g = vsubq_s16(Set16(d.g), t.g);
  const int16x8_t b = vaddq_s16(t.b, Set16(d.b));
  if (!kLimited) return Channels{AddClampU8(y, r), AddClampU8(y, g), AddClampU8(y, b)};
  const int16x8_t y16 = vreinterpretq_s16_u16(vsubl_u8(y, vdup_n_u8(16)));
  const int16x8_t luma = vqrdmulhq_s16(vshlq_n_s16(y16, 1), Set16(kLimitedLuma));
  return Channels{vqmovun_s16(vaddq_s16(luma, r)), vqmovun_s16(vaddq_s16(luma, g)),
                  vqmovun_s16(vaddq_s16(luma, b))};
}

// The 16 pixels of 8 pairs: left pixels (lumas `left`) and right pixels (lumas `right`).
struct Pairs {
  Channels left, right;
};
template <bool kLimited = false>
YUV565_INLINE Pairs PairsOf(uint8x8_t left, uint8x8_t right, const Terms& t, const Dither& d) {
  return Pairs{PixelsOf<kLimited>(left, t, d.left), PixelsOf<kLimited>(right, t, d.right)};
}

// The RGB565 words of 8 pairs: left pixels in val[0], right pixels in val[1], as vst2q_u16
// stores them in pixel order. kSwap puts each word's high byte first.
template <bool kSwap = false>
YUV565_INLINE uint16x8x2_t PackRGB565Pairs(const Pairs& p) {
  uint16x8x2_t w;
  w.val[0] = PackRGB565x8(p.left.r, p.left.g, p.left.b);
  w.val[1] = PackRGB565x8(p.right.r, p.right.g, p.right.b);
  if (kSwap) {
    w.val[0] = vreinterpretq_u16_u8(vrev16q_u8(vreinterpretq_u8_u16(w.val[0])));
    w.val[1] = vreinterpretq_u16_u8(vrev16q_u8(vreinterpretq_u8_u16(w.val[1])));
  }
  return w;
}

}  // namespace
}  // namespace neon
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_ARM_YUV_NEON_H_
