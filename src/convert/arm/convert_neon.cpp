// SPDX-License-Identifier: BSD-3-Clause
// NEON rows of the colour converter, for 32-bit ARMv7 with NEON and for AArch64: 16 pixels a
// step, the last step of a run ending with it (ForEachStep); runs shorter than 16 pixels go to
// the scalar row, so every byte equals the scalar row's. The structure loads split each row
// into its 8 left (even) and 8 right (odd) pixels; the arithmetic and its ranges are in
// common/arm/yuv_neon.h.
#include <arm_neon.h>

#include <cstdint>

#include "common/arm/yuv_neon.h"
#include "common/pixel.h"
#include "common/section.h"
#include "common/tail.h"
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
struct To24 {
  using Pixel = uint8_t;
  static constexpr int kUnits = 3;
  YUV565_INLINE static void Store(uint8_t* d, const Pairs& p) { vst3q_u8(d, PackRGB24Pairs(p)); }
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

// 4:2:0 row pairs over width pixels, width even and at least kStep.
template <typename Out, typename Range, typename Chroma>
YUV565_INLINE void Planar420(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, typename Out::Pixel* d0, typename Out::Pixel* d1,
                             int32_t width, const ConvCoeffs& c, const Dither& upper,
                             const Dither& lower) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    uint8x8_t u8, v8;
    Chroma::Load(u, v, x, &u8, &v8);
    const Terms t = TermsOf<kLimited>(u8, v8, f);
    const uint8x8x2_t a = vld2_u8(y0 + x);
    const uint8x8x2_t b = vld2_u8(y1 + x);
    Out::Store(d0 + x * Out::kUnits, PairsOf<kLimited>(a.val[0], a.val[1], t, upper));
    Out::Store(d1 + x * Out::kUnits, PairsOf<kLimited>(b.val[0], b.val[1], t, lower));
  });
}

// Planar 4:2:2 rows over width pixels, width even and at least kStep. A row carries no second
// row to share its chroma and step cost with, so it goes in double steps of 32 pixels where it
// can (ForEachDoubleStep): one 16-byte load per chroma plane and one two-way load of 32 lumas
// serve two halves of 16 pixels.
template <typename Out, typename Range>
YUV565_INLINE void Planar422(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                             typename Out::Pixel* d, int32_t width, const ConvCoeffs& c,
                             const Dither& dither) {
  constexpr bool kLimited = Range::kLimited;
  const Factors f = LoadFactors<kLimited>(c);
  ForEachDoubleStep<kStep>(
      width,
      [&](ptrdiff_t x) {
        const uint8x16x2_t a = vld2q_u8(y + x);
        const TermPair t = TermsOf16<kLimited>(vld1q_u8(u + x / 2), vld1q_u8(v + x / 2), f);
        typename Out::Pixel* to = d + x * Out::kUnits;
        Out::Store(to,
                   PairsOf<kLimited>(vget_low_u8(a.val[0]), vget_low_u8(a.val[1]), t.low, dither));
        Out::Store(
            to + kStep * Out::kUnits,
            PairsOf<kLimited>(vget_high_u8(a.val[0]), vget_high_u8(a.val[1]), t.high, dither));
      },
      [&](ptrdiff_t x) {
        const uint8x8x2_t a = vld2_u8(y + x);
        const Terms t = TermsOf<kLimited>(vld1_u8(u + x / 2), vld1_u8(v + x / 2), f);
        Out::Store(d + x * Out::kUnits, PairsOf<kLimited>(a.val[0], a.val[1], t, dither));
      });
}

// 16 pixels of one packed row, 32 bytes at s; the four-way load splits them by byte place.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE Pairs PackedPairs(const uint8_t* s, const Factors& f, const Dither& d) {
  const uint8x8x4_t q = vld4_u8(s);
  const Terms t = TermsOf<Range::kLimited>(q.val[kOrder.u], q.val[kOrder.v], f);
  return PairsOf<Range::kLimited>(q.val[kOrder.y0], q.val[kOrder.y1], t, d);
}

// Packed row pairs into RGB565 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range, typename Out>
YUV565_INLINE void Packed565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                             int32_t width, const ConvCoeffs& c) {
  constexpr Dither upper = DitherOf(Dither2x2[0][0], Dither2x2[0][1]);
  constexpr Dither lower = DitherOf(Dither2x2[1][0], Dither2x2[1][1]);
  const Factors f = LoadFactors<Range::kLimited>(c);
  ForEachStepOf<kStep, 4, 4, 2, 2>(
      width,
      [&](const uint8_t* a, const uint8_t* b, uint16_t* p, uint16_t* q) {
        Out::Store(p, PackedPairs<kOrder, Range>(a, f, upper));
        Out::Store(q, PackedPairs<kOrder, Range>(b, f, lower));
      },
      s0, s1, d0, d1);
}

// Packed rows into RGB24 over width pixels, width even and at least kStep.
template <const PackedOrder& kOrder, typename Range>
YUV565_INLINE void Packed24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  const Factors f = LoadFactors<Range::kLimited>(c);
  ForEachStep<kStep>(width, [&](int32_t x, bool) {
    To24::Store(d + 3 * x, PackedPairs<kOrder, Range>(s + 2 * x, f, NoDither()));
  });
}

}  // namespace

#include "convert/convert_forms.inc"

}  // namespace neon
}  // namespace yuv565
