// NEON rows of the rotation module, for ARMv7 and AArch64 alike. The converter takes 16 pixels
// of each row a step, the copy 8 words; runs shorter than a step go to the scalar rows, so every
// byte equals the scalar row's. The converter's arithmetic and its ranges are in
// common/arm/yuv_neon.h: a row's 16 pixels come as the words of its 8 left (even) and 8 right
// (odd) pixels, which the two-way store interleaves and the 8x8 transposes of words turn.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/arm/yuv_neon.h"
#include "common/pixel.h"
#include "common/section.h"
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace neon {
namespace {

// Pixels converted per step of the converter's rows; words per step of the copy's rows.
constexpr int32_t kStep = 16;
constexpr int32_t kWords = 8;
constexpr int32_t kBand = kRotateBandRows;
static_assert(kBand == 8, "a band is one 8x8 transpose of words");

// The eight 16-bit lanes in reverse order.
YUV565_INLINE uint16x8_t ReverseWords(uint16x8_t v) {
  const uint16x8_t r = vrev64q_u16(v);
  return vextq_u16(r, r, 4);
}

// Transposes eight vectors of eight words in place: afterwards lane j of v[i] is what lane i
// of v[j] was.
YUV565_INLINE void TransposeWords8x8(uint16x8_t v[8]) {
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

// 16 pixels of a row pair: 16 luma of each row, 8 of each chroma, with the fixed factors. Each
// row's words come as val[0], the left pixels 0, 2, .. 14, and val[1], the right ones 1, 3, .. 15.
YUV565_INLINE void ConvertPair16(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, uint16x8x2_t* upper, uint16x8x2_t* lower) {
  const Terms t = TermsOf(vld1_u8(u), vld1_u8(v), LoadFactors(RotateConvCoeffs));
  const uint8x8x2_t a = vld2_u8(y0);
  const uint8x8x2_t b = vld2_u8(y1);
  *upper =
      PackRGB565Pairs(PairsOf(a.val[0], a.val[1], t, DitherOf(Dither2x2[0][0], Dither2x2[0][1])));
  *lower =
      PackRGB565Pairs(PairsOf(b.val[0], b.val[1], t, DitherOf(Dither2x2[1][0], Dither2x2[1][1])));
}

// Stores 16 words of one row at d, forwards or reversed (pixel i at d - i). Reversed, the
// right pixels fall on the even places from d - 15 on and the left ones on the odd places.
template <bool kReversed>
YUV565_INLINE void StoreRow(uint16_t* d, const uint16x8x2_t& w) {
  if (kReversed) {
    uint16x8x2_t r;
    r.val[0] = ReverseWords(w.val[1]);
    r.val[1] = ReverseWords(w.val[0]);
    vst2q_u16(d - 15, r);
  } else {
    vst2q_u16(d, w);
  }
}

// Row pairs over n pixels (a multiple of kStep), stored forwards (colStep 1) or reversed
// (colStep -1).
template <bool kReversed>
YUV565_INLINE void PairRun(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint16_t* dst, ptrdiff_t rowStep, int32_t n) {
  for (int32_t x = 0; x < n; x += kStep) {
    uint16x8x2_t a, b;
    ConvertPair16(y0 + x, y1 + x, u + x / 2, v + x / 2, &a, &b);
    uint16_t* d0 = kReversed ? dst - x : dst + x;  // pixel x of the upper row
    StoreRow<kReversed>(d0, a);
    StoreRow<kReversed>(d0 + rowStep, b);
  }
}

// Strips over n pixels (a multiple of kStep) under a quarter turn. Tile vector i holds luma
// row i (rowStep 1) or row 7 - i (rowStep -1), so that after the transpose lane i of each
// vector belongs at word i of the destination run that starts at `first`; vector c of the left
// pixels then holds column 2c, of the right ones column 2c + 1.
template <bool kUpward>
YUV565_INLINE void StripRun(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                            const uint8_t* v, ptrdiff_t chromaStride, uint16_t* dst,
                            ptrdiff_t colStep, int32_t n) {
  const ptrdiff_t first = kUpward ? -(kBand - 1) : 0;
  for (int32_t x = 0; x < n; x += kStep) {
    uint16x8_t left[kBand], right[kBand];
    for (int k = 0; k < kBand / 2; ++k) {
      const uint8_t* upper = y + 2 * k * lumaStride + x;
      uint16x8x2_t a, b;
      ConvertPair16(upper, upper + lumaStride, u + k * chromaStride + x / 2,
                    v + k * chromaStride + x / 2, &a, &b);
      const int i0 = kUpward ? kBand - 1 - 2 * k : 2 * k;
      const int i1 = kUpward ? kBand - 2 - 2 * k : 2 * k + 1;
      left[i0] = a.val[0];
      right[i0] = a.val[1];
      left[i1] = b.val[0];
      right[i1] = b.val[1];
    }
    TransposeWords8x8(left);
    TransposeWords8x8(right);
    for (int c = 0; c < 8; ++c) {
      vst1q_u16(dst + (static_cast<ptrdiff_t>(x + 2 * c) * colStep + first), left[c]);
      vst1q_u16(dst + (static_cast<ptrdiff_t>(x + 2 * c + 1) * colStep + first), right[c]);
    }
  }
}

// One step of a band: 8 words of each of its 8 rows into 8 destination runs of 8 words.
YUV565_INLINE void BandStep(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst,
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

namespace rest = ::yuv565::scalar;  // the rows for runs without a vector path
#include "rotate/rotate_simd_rows.inc"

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
