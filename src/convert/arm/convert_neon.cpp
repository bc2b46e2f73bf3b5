// NEON rows of the colour converter, for 32-bit ARMv7 with NEON and for AArch64: 16 pixels a
// step; the scalar rows finish the rest of a run with the dither of its place, so every byte
// equals the scalar row's.
//
// The structure loads split each row into its 8 left (even) and 8 right (odd) pixels, so one
// lane holds one chroma pair and its terms need no spreading. With every factor f in
// -32768..32767 and d = U - 128 or V - 128 in -128..127, (f * d) >> 14 is exactly the doubling
// high half (2 * (d * 2) * f) >> 16 (d * 2 is far from -32768, so nothing saturates); the
// green sum is a widening multiply-accumulate into 32 bits (|sum| <= 2^23) shifted by 14.
// Terms lie in -512..512, so luma plus a term plus a dither fits 16 bits, and the unsigned
// saturating narrow to bytes is the clamp. Only intrinsics both ARMv7 and AArch64 have.
#include <arm_neon.h>

#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace neon {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 16;

YUV565_COLOR_INLINE int16x8_t Set16(int32_t v) { return vdupq_n_s16(static_cast<int16_t>(v)); }
// (2 * a * b) >> 16 of each signed 16-bit lane, saturated (only -32768 * -32768 would be).
YUV565_COLOR_INLINE int16x8_t DoublingMulHiS16(int16x8_t a, int16x8_t b) {
  return vqdmulhq_s16(a, b);
}
// Each byte minus 128, as a signed 16-bit lane.
YUV565_COLOR_INLINE int16x8_t Minus128(uint8x8_t v) {
  return vreinterpretq_s16_u16(vsubl_u8(v, vdup_n_u8(128)));
}
// Luma plus a signed 16-bit term, clamped to 0..255. The widening add wraps like the signed
// sum, which fits 16 bits.
YUV565_COLOR_INLINE uint8x8_t AddClampU8(uint8x8_t y, int16x8_t term) {
  return vqmovun_s16(vreinterpretq_s16_u16(vaddw_u8(vreinterpretq_u16_s16(term), y)));
}
// RGB565 words of 8 pixels: red in bits 15-11, green 10-5, blue 4-0, each truncated.
YUV565_COLOR_INLINE uint16x8_t PackRGB565x8(uint8x8_t r, uint8x8_t g, uint8x8_t b) {
  uint16x8_t w = vshll_n_u8(r, 8);
  w = vsriq_n_u16(w, vshll_n_u8(g, 8), 5);
  return vsriq_n_u16(w, vshll_n_u8(b, 8), 11);
}

// The terms of 8 chroma pairs, one pair a lane.
struct Terms {
  int16x8_t r, g, b;
};
YUV565_COLOR_INLINE Terms TermsOf(uint8x8_t u, uint8x8_t v, const ConvCoeffs& c) {
  const int16x8_t du = Minus128(u);
  const int16x8_t dv = Minus128(v);
  const int16x4_t uToG = vdup_n_s16(static_cast<int16_t>(c.uToG));
  const int16x4_t vToG = vdup_n_s16(static_cast<int16_t>(c.vToG));
  const int32x4_t gLo =
      vmlal_s16(vmull_s16(vget_low_s16(du), uToG), vget_low_s16(dv), vToG);
  const int32x4_t gHi =
      vmlal_s16(vmull_s16(vget_high_s16(du), uToG), vget_high_s16(dv), vToG);
  return Terms{DoublingMulHiS16(vshlq_n_s16(dv, 1), Set16(c.vToR)),
               vcombine_s16(vshrn_n_s32(gLo, 14), vshrn_n_s32(gHi, 14)),
               DoublingMulHiS16(vshlq_n_s16(du, 1), Set16(c.uToB))};
}

// The dither of the left and the right pixel of each pair in a row, or none.
struct Dither {
  DitherOffset left, right;
};
YUV565_COLOR_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{left, right};
}
// RGB24 output has no dither.
YUV565_COLOR_INLINE Dither NoDither() { return Dither{{0, 0, 0}, {0, 0, 0}}; }

// 8 pixels as clamped channel bytes.
struct Channels {
  uint8x8_t r, g, b;
};
YUV565_COLOR_INLINE Channels PixelsOf(uint8x8_t y, const Terms& t, const DitherOffset& d) {
  return Channels{AddClampU8(y, vaddq_s16(t.r, Set16(d.r))),
                  AddClampU8(y, vsubq_s16(Set16(d.g), t.g)),
                  AddClampU8(y, vaddq_s16(t.b, Set16(d.b)))};
}

// The 16 pixels of 8 pairs: left lumas in `left`, right lumas in `right`.
struct Pairs {
  Channels left, right;
};
YUV565_COLOR_INLINE Pairs PairsOf(uint8x8_t left, uint8x8_t right, const Terms& t,
                                  const Dither& d) {
  return Pairs{PixelsOf(left, t, d.left), PixelsOf(right, t, d.right)};
}

// Writes 16 RGB565 words, left and right pixels interleaved.
struct To565 {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  YUV565_COLOR_INLINE static void Store(uint16_t* d, const Pairs& p) {
    uint16x8x2_t w;
    w.val[0] = PackRGB565x8(p.left.r, p.left.g, p.left.b);
    w.val[1] = PackRGB565x8(p.right.r, p.right.g, p.right.b);
    vst2q_u16(d, w);
  }
};

// Writes 16 RGB24 pixels, 48 bytes: each channel's left and right bytes zipped into pixel
// order, then the three channels interleaved.
YUV565_COLOR_INLINE uint8x16_t InOrder(uint8x8_t left, uint8x8_t right) {
  const uint8x8x2_t z = vzip_u8(left, right);
  return vcombine_u8(z.val[0], z.val[1]);
}
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  YUV565_COLOR_INLINE static void Store(uint8_t* d, const Pairs& p) {
    uint8x16x3_t rgb;
    rgb.val[0] = InOrder(p.left.r, p.right.r);
    rgb.val[1] = InOrder(p.left.g, p.right.g);
    rgb.val[2] = InOrder(p.left.b, p.right.b);
    vst3q_u8(d, rgb);
  }
};

// Planar 4:2:0 row pairs over n pixels, n a multiple of kStep.
template <typename Out>
YUV565_COLOR_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                   const uint8_t* v, typename Out::Pixel* d0,
                                   typename Out::Pixel* d1, int32_t n, const ConvCoeffs& c,
                                   const Dither& upper, const Dither& lower) {
  for (int32_t x = 0; x < n; x += kStep) {
    const Terms t = TermsOf(vld1_u8(u + x / 2), vld1_u8(v + x / 2), c);
    const uint8x8x2_t a = vld2_u8(y0 + x);
    const uint8x8x2_t b = vld2_u8(y1 + x);
    Out::Store(d0 + x * Out::kUnits, PairsOf(a.val[0], a.val[1], t, upper));
    Out::Store(d1 + x * Out::kUnits, PairsOf(b.val[0], b.val[1], t, lower));
  }
}

// Planar 4:2:2 rows over n pixels, n a multiple of kStep.
template <typename Out>
YUV565_COLOR_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                   typename Out::Pixel* d, int32_t n, const ConvCoeffs& c,
                                   const Dither& dither) {
  for (int32_t x = 0; x < n; x += kStep) {
    const Terms t = TermsOf(vld1_u8(u + x / 2), vld1_u8(v + x / 2), c);
    const uint8x8x2_t a = vld2_u8(y + x);
    Out::Store(d + x * Out::kUnits, PairsOf(a.val[0], a.val[1], t, dither));
  }
}

// Byte places of Y0, U, Y1 and V in a 4-byte packed pair.
struct PackedYUYV {
  static constexpr int kY0 = 0, kU = 1, kY1 = 2, kV = 3;
};
struct PackedUYVY {
  static constexpr int kY0 = 1, kU = 0, kY1 = 3, kV = 2;
};
struct PackedVY1UY0 {
  static constexpr int kY0 = 3, kU = 2, kY1 = 1, kV = 0;
};

// 16 pixels of one packed row, 32 bytes at s; the four-way load splits them by byte place.
template <typename Order>
YUV565_COLOR_INLINE Pairs PackedPairs(const uint8_t* s, const ConvCoeffs& c, const Dither& d) {
  const uint8x8x4_t q = vld4_u8(s);
  const Terms t = TermsOf(q.val[Order::kU], q.val[Order::kV], c);
  return PairsOf(q.val[Order::kY0], q.val[Order::kY1], t, d);
}

// Packed row pairs into RGB565 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_COLOR_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                   uint16_t* d1, int32_t n, const ConvCoeffs& c) {
  const Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  for (int32_t x = 0; x < n; x += kStep) {
    To565::Store(d0 + x, PackedPairs<Order>(s0 + 2 * x, c, upper));
    To565::Store(d1 + x, PackedPairs<Order>(s1 + 2 * x, c, lower));
  }
}

// Packed rows into RGB24 over n pixels, n a multiple of kStep.
template <typename Order>
YUV565_COLOR_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t n, const ConvCoeffs& c) {
  for (int32_t x = 0; x < n; x += kStep) {
    To24::Store(d + 3 * x, PackedPairs<Order>(s + 2 * x, c, NoDither()));
  }
}

}  // namespace

// Each row converts the largest multiple of 16 pixels of its run and hands the rest, from the
// next whole pair on, to the scalar row; reads and writes stay inside the run.

YUV565_COLOR void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                        const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                        const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar420<To565>(y0, y1, u, v, d0, d1, n, c, DitherOf(Dither2x2[0][0], Dither2x2[0][1]),
                   DitherOf(Dither2x2[1][0], Dither2x2[1][1]));
  scalar::YUV420toRGB565RowPair(y0 + n, y1 + n, u + n / 2, v + n / 2, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                       const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                       const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar420<To24>(y0, y1, u, v, d0, d1, n, c, NoDither(), NoDither());
  scalar::YUV420toRGB24RowPair(y0 + n, y1 + n, u + n / 2, v + n / 2, d0 + 3 * n, d1 + 3 * n,
                               width - n, c);
}

YUV565_COLOR void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                    uint16_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar422<To565>(y, u, v, d, n, c, DitherOf(Dither1x2[0], Dither1x2[1]));
  scalar::YUV422toRGB565Row(y + n, u + n / 2, v + n / 2, d + n, width - n, c);
}

YUV565_COLOR void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                   int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Planar422<To24>(y, u, v, d, n, c, NoDither());
  scalar::YUV422toRGB24Row(y + n, u + n / 2, v + n / 2, d + 3 * n, width - n, c);
}

YUV565_COLOR void YUYVtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedYUYV>(s0, s1, d0, d1, n, c);
  scalar::YUYVtoRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void UYVYtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                      uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedUYVY>(s0, s1, d0, d1, n, c);
  scalar::UYVYtoRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void VY1UY0toRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                        uint16_t* d1, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed565<PackedVY1UY0>(s0, s1, d0, d1, n, c);
  scalar::VY1UY0toRGB565RowPair(s0 + 2 * n, s1 + 2 * n, d0 + n, d1 + n, width - n, c);
}

YUV565_COLOR void YUYVtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedYUYV>(s, d, n, c);
  scalar::YUYVtoRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

YUV565_COLOR void UYVYtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedUYVY>(s, d, n, c);
  scalar::UYVYtoRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

YUV565_COLOR void VY1UY0toRGB24Row(const uint8_t* s, uint8_t* d, int32_t width,
                                   const ConvCoeffs& c) {
  const int32_t n = width & ~(kStep - 1);
  Packed24<PackedVY1UY0>(s, d, n, c);
  scalar::VY1UY0toRGB24Row(s + 2 * n, d + 3 * n, width - n, c);
}

}  // namespace neon
}  // namespace yuv565
