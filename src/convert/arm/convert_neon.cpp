// NEON rows of the colour converter, for 32-bit ARMv7 with NEON and for AArch64: 16 pixels a
// step; the scalar rows finish the rest of a run with the dither of its place, so every byte
// equals the scalar row's. The structure loads split each row into its 8 left (even) and 8
// right (odd) pixels; the arithmetic and its ranges are in common/arm/yuv_neon.h.
#include <arm_neon.h>

#include <cstdint>

#include "common/arm/yuv_neon.h"
#include "common/pixel.h"
#include "common/section.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace neon {
namespace {

// Pixels converted per step of every row below.
constexpr int32_t kStep = 16;

// Writes 16 RGB565 words, left and right pixels interleaved; the high byte first with kSwap.
template <bool kSwap>
struct To565T {
  using Pixel = uint16_t;
  static constexpr int kUnits = 1;
  YUV565_INLINE static void Store(uint16_t* d, const Pairs& p) {
    vst2q_u16(d, PackRGB565Pairs<kSwap>(p));
  }
};

// Writes 16 RGB24 pixels, 48 bytes: each channel's left and right bytes zipped into pixel
// order, then the three channels interleaved.
YUV565_INLINE uint8x16_t InOrder(uint8x8_t left, uint8x8_t right) {
  const uint8x8x2_t z = vzip_u8(left, right);
  return vcombine_u8(z.val[0], z.val[1]);
}
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  YUV565_INLINE static void Store(uint8_t* d, const Pairs& p) {
    uint8x16x3_t rgb;
    rgb.val[0] = InOrder(p.left.r, p.right.r);
    rgb.val[1] = InOrder(p.left.g, p.right.g);
    rgb.val[2] = InOrder(p.left.b, p.right.b);
    vst3q_u8(d, rgb);
  }
};

// The 8 chroma pairs of the step at pixel x: from two planes, or from 16 bytes of interleaved
// pairs (U V, or V U when kVFirst) at u, which v then repeats; the two-way load splits them.
struct PlanarChroma {
  YUV565_INLINE static void Load(const uint8_t* u, const uint8_t* v, int32_t x, uint8x8_t* u8,
                                 uint8x8_t* v8) {
    *u8 = vld1_u8(u + x / 2);
    *v8 = vld1_u8(v + x / 2);
  }
};
template <bool kVFirst>
struct PairedChroma {
  YUV565_INLINE static void Load(const uint8_t* uv, const uint8_t* /*same*/, int32_t x,
                                 uint8x8_t* u8, uint8x8_t* v8) {
    const uint8x8x2_t p = vld2_u8(uv + x);
    *u8 = p.val[kVFirst ? 1 : 0];
    *v8 = p.val[kVFirst ? 0 : 1];
  }
};

// 4:2:0 row pairs over n pixels, n a multiple of kStep.
template <typename Out, typename Range, typename Chroma>
YUV565_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, typename Out::Pixel* d0, typename Out::Pixel* d1,
                             int32_t n, const ConvCoeffs& c, const Dither& upper,
                             const Dither& lower) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  for (int32_t x = 0; x < n; x += kStep) {
    uint8x8_t u8, v8;
    Chroma::Load(u, v, x, &u8, &v8);
    const Terms t = TermsOf<kLimited>(u8, v8, f);
    const uint8x8x2_t a = vld2_u8(y0 + x);
    const uint8x8x2_t b = vld2_u8(y1 + x);
    Out::Store(d0 + x * Out::kUnits, PairsOf<kLimited>(a.val[0], a.val[1], t, upper));
    Out::Store(d1 + x * Out::kUnits, PairsOf<kLimited>(b.val[0], b.val[1], t, lower));
  }
}

// Planar 4:2:2 rows over n pixels, n a multiple of kStep.
template <typename Out, typename Range>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t n, const ConvCoeffs& c,
                             const Dither& dither) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  for (int32_t x = 0; x < n; x += kStep) {
    const Terms t = TermsOf<kLimited>(vld1_u8(u + x / 2), vld1_u8(v + x / 2), f);
    const uint8x8x2_t a = vld2_u8(y + x);
    Out::Store(d + x * Out::kUnits, PairsOf<kLimited>(a.val[0], a.val[1], t, dither));
  }
}

// Byte places of Y0, U, Y1 and V in a 4-byte packed pair.
struct PackedYUYV {
  static constexpr int kY0 = 0, kU = 1, kY1 = 2, kV = 3;
};
struct PackedUYVY {
  static constexpr int kY0 = 1, kU = 0, kY1 = 3, kV = 2;
};
struct PackedYVYU {
  static constexpr int kY0 = 0, kU = 3, kY1 = 2, kV = 1;
};
struct PackedVYUY {
  static constexpr int kY0 = 1, kU = 2, kY1 = 3, kV = 0;
};
struct PackedVY1UY0 {
  static constexpr int kY0 = 3, kU = 2, kY1 = 1, kV = 0;
};

// 16 pixels of one packed row, 32 bytes at s; the four-way load splits them by byte place.
template <typename Order, typename Range>
YUV565_INLINE Pairs PackedPairs(const uint8_t* s, const Factors& f, const Dither& d) {
  const uint8x8x4_t q = vld4_u8(s);
  const Terms t = TermsOf<Range::kLimited>(q.val[Order::kU], q.val[Order::kV], f);
  return PairsOf<Range::kLimited>(q.val[Order::kY0], q.val[Order::kY1], t, d);
}

// Packed row pairs into RGB565 over n pixels, n a multiple of kStep.
template <typename Order, typename Range, typename Out>
YUV565_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                             int32_t n, const ConvCoeffs& c) {
  const Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  const Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  const Factors f = LoadFactors<Range::kLimited>(c);
  for (int32_t x = 0; x < n; x += kStep) {
    Out::Store(d0 + x, PackedPairs<Order, Range>(s0 + 2 * x, f, upper));
    Out::Store(d1 + x, PackedPairs<Order, Range>(s1 + 2 * x, f, lower));
  }
}

// Packed rows into RGB24 over n pixels, n a multiple of kStep.
template <typename Order, typename Range>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t n, const ConvCoeffs& c) {
  const Factors f = LoadFactors<Range::kLimited>(c);
  for (int32_t x = 0; x < n; x += kStep) {
    To24::Store(d + 3 * x, PackedPairs<Order, Range>(s + 2 * x, f, NoDither()));
  }
}

}  // namespace

// Each row converts the largest multiple of 16 pixels of its run and hands the rest, from the
// next whole pair on, to the scalar row of the same form; reads and writes stay inside the run.
#define YUV565_FORM_ROWS "convert/arm/convert_neon_rows.inc"
#define YUV565_FORM_REST ::yuv565::scalar
#include "convert/convert_forms.inc"
#undef YUV565_FORM_REST
#undef YUV565_FORM_ROWS

}  // namespace neon
}  // namespace yuv565
