// NEON rows of the rotation module, for ARMv7 and AArch64 alike. The converter takes 16 pixels
// of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows, so every
// byte equals the scalar row's.
//
// The converter's arithmetic is the scalar row's in 16-bit lanes. Every fixed factor f is below
// 2^15 and d = U - 128 or V - 128 lies in -128..127, so (f * d) >> 14 is exactly the doubling
// high-half product of (d * 2) and f, (2 * 2d * f) >> 16, which cannot saturate. The green sum
// uToG * du + vToG * dv is a widening multiply-accumulate into 32 bits, narrowed by a shift of
// 14. Terms lie in -512..512, so luma plus a term plus a dither fits 16 bits, and the unsigned
// saturating narrow to bytes is the clamp. Turned stores go through 8x8 transposes of words.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "rotate/rotate_rows.h"

// Function templates do not keep a section attribute, so the helpers are always inlined into
// the rows, which carry YUV565_COLOR where they convert.
#if defined(__GNUC__)
#define YUV565_ROW_INLINE __attribute__((always_inline)) inline
#else
#define YUV565_ROW_INLINE inline
#endif

namespace yuv565 {
namespace neon {
namespace {

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 16;
constexpr int32_t kWords = 8;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is one 8x8 transpose of words");

// floor(f * d / 2^14) for d in -128..127 and any 16-bit f, lane by lane.
YUV565_ROW_INLINE int16x8_t MulQ14S16(int16x8_t d, int16_t f) {
  return vqdmulhq_s16(vshlq_n_s16(d, 1), vdupq_n_s16(f));
}
// Bytes widened to 16-bit lanes minus 128, as signed values.
YUV565_ROW_INLINE int16x8_t Centre(uint8x8_t v) {
  return vreinterpretq_s16_u16(vsubl_u8(v, vdup_n_u8(128)));
}
// Lanes 0-3 or 4-7, each repeated into two neighbouring lanes.
YUV565_ROW_INLINE int16x8_t RepeatLo16(int16x8_t v) { return vzipq_s16(v, v).val[0]; }
YUV565_ROW_INLINE int16x8_t RepeatHi16(int16x8_t v) { return vzipq_s16(v, v).val[1]; }
// Two values alternating over the eight lanes, `even` first.
YUV565_ROW_INLINE int16x8_t Alternate(int32_t even, int32_t odd) {
  return vzipq_s16(vdupq_n_s16(static_cast<int16_t>(even)), vdupq_n_s16(static_cast<int16_t>(odd)))
      .val[0];
}
// The eight 16-bit lanes in reverse order.
YUV565_ROW_INLINE uint16x8_t ReverseWords(uint16x8_t v) {
  const uint16x8_t r = vrev64q_u16(v);
  return vextq_u16(r, r, 4);
}

// Transposes eight vectors of eight words in place: afterwards lane j of v[i] is what lane i
// of v[j] was.
YUV565_ROW_INLINE void TransposeWords8x8(uint16x8_t v[8]) {
  const uint16x8x2_t t0 = vtrnq_u16(v[0], v[1]);
  const uint16x8x2_t t1 = vtrnq_u16(v[2], v[3]);
  const uint16x8x2_t t2 = vtrnq_u16(v[4], v[5]);
  const uint16x8x2_t t3 = vtrnq_u16(v[6], v[7]);
  auto words = [](uint16x8_t x) { return vreinterpretq_u32_u16(x); };
  // Columns (0, 4) and (2, 6) from the even transposes, (1, 5) and (3, 7) from the odd ones,
  // rows 0-3 in u0 and u1, rows 4-7 in u2 and u3.
  const uint32x4x2_t u0 = vtrnq_u32(words(t0.val[0]), words(t1.val[0]));
  const uint32x4x2_t u1 = vtrnq_u32(words(t0.val[1]), words(t1.val[1]));
  const uint32x4x2_t u2 = vtrnq_u32(words(t2.val[0]), words(t3.val[0]));
  const uint32x4x2_t u3 = vtrnq_u32(words(t2.val[1]), words(t3.val[1]));
  auto low = [](uint32x4_t a, uint32x4_t b) {
    return vreinterpretq_u16_u32(vcombine_u32(vget_low_u32(a), vget_low_u32(b)));
  };
  auto high = [](uint32x4_t a, uint32x4_t b) {
    return vreinterpretq_u16_u32(vcombine_u32(vget_high_u32(a), vget_high_u32(b)));
  };
  v[0] = low(u0.val[0], u2.val[0]);
  v[1] = low(u1.val[0], u3.val[0]);
  v[2] = low(u0.val[1], u2.val[1]);
  v[3] = low(u1.val[1], u3.val[1]);
  v[4] = high(u0.val[0], u2.val[0]);
  v[5] = high(u1.val[0], u3.val[0]);
  v[6] = high(u0.val[1], u2.val[1]);
  v[7] = high(u1.val[1], u3.val[1]);
}

// 16 RGB565 words of one row: pixels 0-7 in lo, 8-15 in hi.
struct Words16 {
  uint16x8_t lo, hi;
};

// One row's dither for 8 pixels: the left pixel of each pair in the even lanes.
struct Dither {
  int16x8_t r, g, b;
};
YUV565_ROW_INLINE Dither DitherOf(const DitherOffset& left, const DitherOffset& right) {
  return Dither{Alternate(left.r, right.r), Alternate(left.g, right.g), Alternate(left.b, right.b)};
}

// The terms of 8 chroma pairs, one pair a lane.
struct PairTerms {
  int16x8_t r, g, b;
};
YUV565_ROW_INLINE PairTerms TermsOf(const uint8_t* u, const uint8_t* v) {
  constexpr ConvCoeffs c = RotateConvCoeffs;
  const int16x8_t du = Centre(vld1_u8(u));
  const int16x8_t dv = Centre(vld1_u8(v));
  const int16x4_t uToG = vdup_n_s16(static_cast<int16_t>(c.uToG));
  const int16x4_t vToG = vdup_n_s16(static_cast<int16_t>(c.vToG));
  const int32x4_t gLo = vmlal_s16(vmull_s16(vget_low_s16(du), uToG), vget_low_s16(dv), vToG);
  const int32x4_t gHi = vmlal_s16(vmull_s16(vget_high_s16(du), uToG), vget_high_s16(dv), vToG);
  return PairTerms{MulQ14S16(dv, static_cast<int16_t>(c.vToR)),
                   vcombine_s16(vshrn_n_s32(gLo, 14), vshrn_n_s32(gHi, 14)),
                   MulQ14S16(du, static_cast<int16_t>(c.uToB))};
}

// 8 pixels: luma plus terms (dither included), clamped, packed. The red byte goes to the top,
// then each shift-right-and-insert keeps the bits above it: 5 of red, then 6 of green.
YUV565_ROW_INLINE uint16x8_t Pack565(int16x8_t y, int16x8_t r, int16x8_t g, int16x8_t b) {
  const uint8x8_t r8 = vqmovun_s16(vaddq_s16(y, r));
  const uint8x8_t g8 = vqmovun_s16(vaddq_s16(y, g));
  const uint8x8_t b8 = vqmovun_s16(vaddq_s16(y, b));
  uint16x8_t w = vshll_n_u8(r8, 8);
  w = vsriq_n_u16(w, vshll_n_u8(g8, 8), 5);
  return vsriq_n_u16(w, vshll_n_u8(b8, 8), 11);
}

// 16 pixels of one luma row with the terms of their 8 pairs and the row's dither.
YUV565_ROW_INLINE Words16 Row565(const uint8_t* y, const PairTerms& t, const Dither& d) {
  const uint8x16_t luma = vld1q_u8(y);
  const int16x8_t yLo = vreinterpretq_s16_u16(vmovl_u8(vget_low_u8(luma)));
  const int16x8_t yHi = vreinterpretq_s16_u16(vmovl_u8(vget_high_u8(luma)));
  return Words16{Pack565(yLo, vaddq_s16(RepeatLo16(t.r), d.r), vsubq_s16(d.g, RepeatLo16(t.g)),
                         vaddq_s16(RepeatLo16(t.b), d.b)),
                 Pack565(yHi, vaddq_s16(RepeatHi16(t.r), d.r), vsubq_s16(d.g, RepeatHi16(t.g)),
                         vaddq_s16(RepeatHi16(t.b), d.b))};
}

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma.
YUV565_ROW_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                     const uint8_t* v, Words16* upper, Words16* lower) {
  const PairTerms t = TermsOf(u, v);
  *upper = Row565(y0, t, DitherOf(Dither2x2[0][0], Dither2x2[0][1]));
  *lower = Row565(y1, t, DitherOf(Dither2x2[1][0], Dither2x2[1][1]));
}

// Row pairs over n pixels (a multiple of kStep), stored forwards (colStep 1) or reversed
// (colStep -1).
template <bool kReversed>
YUV565_ROW_INLINE void PairRun(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, uint16_t* dst, ptrdiff_t rowStep, int32_t n) {
  for (int32_t x = 0; x < n; x += kStep) {
    Words16 a, b;
    ConvertPair16(y0 + x, y1 + x, u + x / 2, v + x / 2, &a, &b);
    uint16_t* d0 = kReversed ? dst - x : dst + x;  // pixel x of the upper row
    uint16_t* d1 = d0 + rowStep;                   // pixel x of the lower row
    if (kReversed) {
      vst1q_u16(d0 - 7, ReverseWords(a.lo));
      vst1q_u16(d0 - 15, ReverseWords(a.hi));
      vst1q_u16(d1 - 7, ReverseWords(b.lo));
      vst1q_u16(d1 - 15, ReverseWords(b.hi));
    } else {
      vst1q_u16(d0, a.lo);
      vst1q_u16(d0 + 8, a.hi);
      vst1q_u16(d1, b.lo);
      vst1q_u16(d1 + 8, b.hi);
    }
  }
}

// Strips over n pixels (a multiple of kStep) under a quarter turn. Tile vector i holds luma
// row i (rowStep 1) or row 7 - i (rowStep -1), so that after the transpose lane i of each
// vector belongs at word i of the destination run that starts at `first`.
template <bool kUpward>
YUV565_ROW_INLINE void StripRun(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                                const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                                ptrdiff_t colStep, int32_t n) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  for (int32_t x = 0; x < n; x += kStep) {
    uint16x8_t lo[kBand], hi[kBand];
    for (int k = 0; k < kBand / 2; ++k) {
      const uint8_t* upper = y + 2 * k * lumaStride + x;
      Words16 a, b;
      ConvertPair16(upper, upper + lumaStride, u + k * chromaStride + x / 2,
                    v + k * chromaStride + x / 2, &a, &b);
      const int i0 = kUpward ? kBand - 1 - 2 * k : 2 * k;
      const int i1 = kUpward ? kBand - 2 - 2 * k : 2 * k + 1;
      lo[i0] = a.lo;
      hi[i0] = a.hi;
      lo[i1] = b.lo;
      hi[i1] = b.hi;
    }
    TransposeWords8x8(lo);
    TransposeWords8x8(hi);
    for (int c = 0; c < 8; ++c) {
      vst1q_u16(dst + (static_cast<ptrdiff_t>(x + c) * colStep + first), lo[c]);
      vst1q_u16(dst + (static_cast<ptrdiff_t>(x + 8 + c) * colStep + first), hi[c]);
    }
  }
}

// One step of a band: 8 words of each of its 8 rows into 8 destination runs of 8 words.
YUV565_ROW_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
                                ptrdiff_t step) {
  uint16x8_t t[kBand];
  for (int j = 0; j < kBand; ++j) t[j] = vld1q_u16(src + j * srcStride);
  TransposeWords8x8(t);
  for (int c = 0; c < kWords; ++c) vst1q_u16(dst + c * step, t[c]);
}

}  // namespace

// A run of at least one step goes whole steps from its start and, when its length is not a
// multiple of the step, one more step ending at its end, which stores again some places the
// previous step stored, with the same values. A shorter run, or steps without a vector path, go to
// the scalar row. Reads and writes stay inside the run.

YUV565_COLOR void YUV420toRGB16RotateRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                             const uint8_t* v, uint16_t* dst, ptrdiff_t colStep,
                                             ptrdiff_t rowStep, int32_t width) {
  if (width < kStep || (colStep != 1 && colStep != -1)) {
    scalar::YUV420toRGB16RotateRowPair(y0, y1, u, v, dst, colStep, rowStep, width);
    return;
  }
  // The last step starts at an even pixel: width is even.
  const int32_t n = width & ~(kStep - 1);
  const int32_t last = width - kStep;
  uint16_t* lastDst = dst + static_cast<ptrdiff_t>(last) * colStep;
  if (colStep == 1) {
    PairRun<false>(y0, y1, u, v, dst, rowStep, n);
    if (n < width) {
      PairRun<false>(y0 + last, y1 + last, u + last / 2, v + last / 2, lastDst, rowStep, kStep);
    }
  } else {
    PairRun<true>(y0, y1, u, v, dst, rowStep, n);
    if (n < width) {
      PairRun<true>(y0 + last, y1 + last, u + last / 2, v + last / 2, lastDst, rowStep, kStep);
    }
  }
}

YUV565_COLOR void YUV420toRGB16RotateStrip(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                                           const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                                           ptrdiff_t colStep, ptrdiff_t rowStep, int32_t width) {
  if (width < kStep || (rowStep != 1 && rowStep != -1)) {
    scalar::YUV420toRGB16RotateStrip(y, lumaStride, u, v, chromaStride, dst, colStep, rowStep,
                                     width);
    return;
  }
  const int32_t n = width & ~(kStep - 1);
  const int32_t last = width - kStep;
  uint16_t* lastDst = dst + static_cast<ptrdiff_t>(last) * colStep;
  if (rowStep == 1) {
    StripRun<false>(y, lumaStride, u, v, chromaStride, dst, colStep, n);
    if (n < width) {
      StripRun<false>(y + last, lumaStride, u + last / 2, v + last / 2, chromaStride, lastDst,
                      colStep, kStep);
    }
  } else {
    StripRun<true>(y, lumaStride, u, v, chromaStride, dst, colStep, n);
    if (n < width) {
      StripRun<true>(y + last, lumaStride, u + last / 2, v + last / 2, chromaStride, lastDst,
                     colStep, kStep);
    }
  }
}

void RotateRGB16Row(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width) {
  if (width < kWords || step != -1) {
    scalar::RotateRGB16Row(src, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    vst1q_u16(dst - x - (kWords - 1), ReverseWords(vld1q_u16(src + x)));
    if (x == width - kWords) break;
  }
}

void RotateRGB16Band(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst, ptrdiff_t step,
                     int32_t width) {
  if (width < kWords) {
    scalar::RotateRGB16Band(src, srcStride, dst, step, width);
    return;
  }
  for (int32_t x = 0;; x += kWords) {
    x = x > width - kWords ? width - kWords : x;  // the last step ends at the run's end
    BandStep(src + x, srcStride, dst + static_cast<ptrdiff_t>(x) * step, step);
    if (x == width - kWords) break;
  }
}

}  // namespace neon
}  // namespace yuv565
