// SPDX-License-Identifier: BSD-3-Clause
// NEON scaling rows (ARMv7 and AArch64). Where the taps plan windows (steps of at most two
// columns; wide windows up to four), each step of 16 outputs interpolates across first and down
// after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. A step
// reads its windows (AArch64: one of 32 or 64 bytes for its 16 outputs; ARMv7: one of 16 or 32
// for each 8), table lookups by the taps' pick pairs take row[sx] and row[sx + 1], and a
// widening multiply and multiply-accumulate by the weight pairs give the across sums. RGB565
// rows split the run's columns into byte rows of each field first. Point runs (every fx 0,
// whole steps of 1, 2, 3, 4 or 8 columns) take structure loads; other steps without windows
// gather the column pairs of 8 outputs at a time.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/arm/neon.h"
#include "common/tail.h"
#include "scale/scale_rows.h"

namespace yuv565::neon {
namespace {

// The paths of a fused row (half-column runs, point runs, windows): their own functions on
// AArch64, where a row then sets up only what its path takes; inline on ARMv7, where the call
// and a second function's saved registers cost more than the shared set-up. The gathers are
// their own functions on both (on ARMv7 inline they spill).
#if defined(__aarch64__)
#define YUV565_SCALE_PATH YUV565_NOINLINE
#else
#define YUV565_SCALE_PATH YUV565_INLINE
#endif

constexpr int32_t kStep = 8;         // outputs per gathered step, and the fewest a row takes
constexpr int32_t kWindowStep = 16;  // outputs per window step

// The windows these rows read (scale_arm.cpp plans them): AArch64 looks up each step's 16
// outputs in one window of 32 or 64 bytes (two or four registers), ARMv7 each group of 8 in one
// of 16 or 32 (two or four doublewords).
#if defined(__aarch64__)
constexpr int32_t kGroup = 16;
#else
constexpr int32_t kGroup = kScaleGroup;
#endif
constexpr int32_t kNarrowColumns = 2 * kGroup;  // steps up to kScaleWindowStep
constexpr int32_t kWideColumns = 4 * kGroup;    // steps up to kScaleWideStep

// Step s of the taps in vector form: its first output, its windows' offsets from the row
// pointer (window - shift; ARMv7: outputs 0..7 and 8..15), the picks sx and sx + 1 and the
// weights 8 - fx and fx of its 16 outputs.
struct Step {
  int32_t first;
  int32_t low;
  int32_t high;
  uint8x16_t left;
  uint8x16_t right;
  uint8x16_t wLeft;
  uint8x16_t wRight;
};

YUV565_INLINE Step StepOf(const ScaleTaps& t, int32_t s, int32_t shift) {
  const uint8x16x2_t pick = vld2q_u8(t.pick + 2 * kWindowStep * s);
  const uint8x16x2_t weight = vld2q_u8(t.weight + 2 * t.first[s]);
  constexpr int32_t groups = kWindowStep / kGroup;
  return {t.first[s],
          t.window[groups * s] - shift,
          t.window[groups * s + groups - 1] - shift,
          pick.val[0],
          pick.val[1],
          weight.val[0],
          weight.val[1]};
}

// Sums of 16 outputs: 0..7 and 8..15.
struct Sums {
  uint16x8_t lo;
  uint16x8_t hi;
};

// The across sums of the step's 16 outputs from one row, from windows of kColumns bytes.
template <int32_t kColumns>
YUV565_INLINE Sums Across(const uint8_t* row, const Step& step) {
#if defined(__aarch64__)
  const uint8_t* w = row + step.low;
  uint8x16_t l, r;
  if constexpr (kColumns == kNarrowColumns) {
    const uint8x16x2_t table = vld1q_u8_x2(w);
    l = vqtbl2q_u8(table, step.left);
    r = vqtbl2q_u8(table, step.right);
  } else {
    const uint8x16x4_t table = vld1q_u8_x4(w);
    l = vqtbl4q_u8(table, step.left);
    r = vqtbl4q_u8(table, step.right);
  }
  return {vmlal_u8(vmull_u8(vget_low_u8(l), vget_low_u8(step.wLeft)), vget_low_u8(r),
                   vget_low_u8(step.wRight)),
          vmlal_high_u8(vmull_high_u8(l, step.wLeft), r, step.wRight)};
#else
  auto half = [&](const uint8_t* window, uint8x8_t left, uint8x8_t right, uint8x8_t wl,
                  uint8x8_t wr) {
    const uint8x16_t lo = vld1q_u8(window);
    if constexpr (kColumns == kNarrowColumns) {
      return vmlal_u8(vmull_u8(LookUp16(lo, left), wl), LookUp16(lo, right), wr);
    } else {
      const uint8x16_t hi = vld1q_u8(window + 16);
      return vmlal_u8(vmull_u8(LookUp32(lo, hi, left), wl), LookUp32(lo, hi, right), wr);
    }
  };
  return {half(row + step.low, vget_low_u8(step.left), vget_low_u8(step.right),
               vget_low_u8(step.wLeft), vget_low_u8(step.wRight)),
          half(row + step.high, vget_high_u8(step.left), vget_high_u8(step.right),
               vget_high_u8(step.wLeft), vget_high_u8(step.wRight))};
#endif
}

// The step's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
template <int32_t kColumns>
YUV565_INLINE Sums Blend(const uint8_t* top, const uint8_t* bottom, const Step& step, int32_t fy) {
  const Sums up = Across<kColumns>(top, step);
  if (fy == 0) return {vshlq_n_u16(up.lo, 3), vshlq_n_u16(up.hi, 3)};
  const Sums down = Across<kColumns>(bottom, step);
  const auto wUp = static_cast<uint16_t>(8 - fy), wDown = static_cast<uint16_t>(fy);
  return {vmlaq_n_u16(vmulq_n_u16(up.lo, wUp), down.lo, wDown),
          vmlaq_n_u16(vmulq_n_u16(up.hi, wUp), down.hi, wDown)};
}

// Calls f(std::integral_constant<int32_t, columns>) for the taps' window columns.
template <typename F>
YUV565_INLINE void WithWindowColumns(const ScaleTaps& taps, F f) {
  if (taps.windowColumns == kWideColumns) {
    f(std::integral_constant<int32_t, kWideColumns>{});
  } else {
    f(std::integral_constant<int32_t, kNarrowColumns>{});
  }
}

// The fields of `count` RGB565 pixels as byte rows (ScaleFieldBytes).
void SplitFields(const uint16_t* src, int32_t count, ScaleFieldBytes* out) {
  if (count >= 16) {
    // 16 pixels a step: red narrowed by its top byte and shifted, green narrowed by 5 and
    // masked, blue narrowed and masked.
    ForEachStep<16>(count, [&](int32_t k, bool) {
      const uint16x8_t p = vld1q_u16(src + k), q = vld1q_u16(src + k + 8);
      const uint8x16_t red = vshrq_n_u8(vcombine_u8(vshrn_n_u16(p, 8), vshrn_n_u16(q, 8)), 3);
      const uint8x16_t green =
          vandq_u8(vcombine_u8(vshrn_n_u16(p, 5), vshrn_n_u16(q, 5)), vdupq_n_u8(0x3F));
      const uint8x16_t blue = vandq_u8(vcombine_u8(vmovn_u16(p), vmovn_u16(q)), vdupq_n_u8(0x1F));
      vst1q_u8(out->field[0] + k, red);
      vst1q_u8(out->field[1] + k, green);
      vst1q_u8(out->field[2] + k, blue);
    });
  } else if (count >= 8) {
    ForEachStep<8>(count, [&](int32_t k, bool) {
      const uint16x8_t p = vld1q_u16(src + k);
      vst1_u8(out->field[0] + k, vmovn_u16(vshrq_n_u16(p, 11)));
      vst1_u8(out->field[1] + k, vand_u8(vshrn_n_u16(p, 5), vdup_n_u8(0x3F)));
      vst1_u8(out->field[2] + k, vand_u8(vmovn_u16(p), vdup_n_u8(0x1F)));
    });
  } else {
    for (int32_t k = 0; k < count; ++k) {
      out->field[0][k] = static_cast<uint8_t>(src[k] >> 11);
      out->field[1][k] = static_cast<uint8_t>((src[k] >> 5) & 0x3F);
      out->field[2][k] = static_cast<uint8_t>(src[k] & 0x1F);
    }
  }
  for (auto& f : out->field) {
    vst1q_u8(f + count, vdupq_n_u8(0));
    vst1q_u8(f + count + 16, vdupq_n_u8(0));
  }
}

// (8 - fy) * a + fy * b per 16-bit lane.
YUV565_INLINE uint16x8_t Down16(uint16x8_t a, uint16x8_t b, int32_t fy) {
  return vmlaq_n_u16(vmulq_n_u16(a, static_cast<uint16_t>(8 - fy)), b, static_cast<uint16_t>(fy));
}

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane (the sum lies in 0..16320); with fy == 0,
// up >> 3 and down unread; with fy == 4, (up + down) >> 4.
YUV565_INLINE uint16x8_t Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const uint16x8_t u = vld1q_u16(up);
  if (fy == 0) return vshrq_n_u16(u, 3);
  if (fy == 4) return vshrq_n_u16(vaddq_u16(u, vld1q_u16(down)), 4);
  return vshrq_n_u16(Down16(u, vld1q_u16(down), fy), 6);
}

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
// Each field within its range, so inserting green over blue's top bits, then red over both,
// is the or of the shifted fields.
YUV565_INLINE uint16x8_t PackFields(uint16x8_t red, uint16x8_t green, uint16x8_t blue) {
  return vsliq_n_u16(vsliq_n_u16(blue, green, 5), red, 11);
}

// Point steps (taps.point): 16 bytes (RGB565: 8 pixels) of every k-th sample, read with the
// structure loads, for the steps they take.
template <int32_t k>
YUV565_INLINE uint8x16_t Decimate(const uint8_t* p) {
  if constexpr (k == 1) return vld1q_u8(p);
  if constexpr (k == 2) return vld2q_u8(p).val[0];
  if constexpr (k == 3) return vld3q_u8(p).val[0];
  if constexpr (k == 4) return vld4q_u8(p).val[0];
  // 8: every fourth byte of each 64, then the even ones of those.
  return vuzpq_u8(vld4q_u8(p).val[0], vld4q_u8(p + 64).val[0]).val[0];
}

template <int32_t k>
YUV565_INLINE uint16x8_t Decimate(const uint16_t* p) {
  if constexpr (k == 1) return vld1q_u16(p);
  if constexpr (k == 2) return vld2q_u16(p).val[0];
  if constexpr (k == 3) return vld3q_u16(p).val[0];
  if constexpr (k == 4) return vld4q_u16(p).val[0];
  return vuzpq_u16(vld4q_u16(p).val[0], vld4q_u16(p + 32).val[0]).val[0];
}

// The fields of 8 RGB565 pixels: red 0..31, green 0..63, blue 0..31.
YUV565_INLINE uint16x8_t RedOf(uint16x8_t p) { return vshrq_n_u16(p, 11); }
YUV565_INLINE uint16x8_t GreenOf(uint16x8_t p) {
  return vandq_u16(vshrq_n_u16(p, 5), vdupq_n_u16(0x3F));
}
YUV565_INLINE uint16x8_t BlueOf(uint16x8_t p) { return vandq_u16(p, vdupq_n_u16(0x1F)); }

// Gathered steps (runs without windows): the column pairs of 8 outputs from i, de-interleaved
// into the left and right samples.
YUV565_INLINE uint8x8x2_t BytePairs(const uint8_t* s, const ScaleTaps& t, int32_t i) {
  uint16_t pairs[8];
  for (int32_t j = 0; j < 8; ++j) std::memcpy(pairs + j, s + t.column[i + j], 2);
  return vld2_u8(reinterpret_cast<const uint8_t*>(pairs));
}
YUV565_INLINE uint16x8x2_t PixelPairs(const uint16_t* s, const ScaleTaps& t, int32_t i) {
  uint16_t pairs[16];
  for (int32_t j = 0; j < 8; ++j) std::memcpy(pairs + 2 * j, s + t.column[i + j], 4);
  return vld2q_u16(pairs);
}

// The across sums of 8 gathered outputs from i.
YUV565_INLINE uint16x8_t GatherAcross(const uint8_t* s, const ScaleTaps& t, int32_t i) {
  const uint8x8x2_t p = BytePairs(s, t, i);
  const uint8x8x2_t w = vld2_u8(t.weight + 2 * i);
  return vmlal_u8(vmull_u8(p.val[0], w.val[0]), p.val[1], w.val[1]);
}

// The across sums of each field of 8 gathered RGB565 outputs from i.
struct Fields {
  uint16x8_t red;
  uint16x8_t green;
  uint16x8_t blue;
};
YUV565_INLINE Fields GatherAcross(const uint16_t* s, const ScaleTaps& t, int32_t i) {
  const uint16x8x2_t p = PixelPairs(s, t, i);
  const uint8x8x2_t w8 = vld2_u8(t.weight + 2 * i);
  const uint16x8_t wl = vmovl_u8(w8.val[0]), wr = vmovl_u8(w8.val[1]);
  auto across = [&](uint16x8_t l, uint16x8_t r) { return vmlaq_u16(vmulq_u16(l, wl), r, wr); };
  return {across(RedOf(p.val[0]), RedOf(p.val[1])), across(GreenOf(p.val[0]), GreenOf(p.val[1])),
          across(BlueOf(p.val[0]), BlueOf(p.val[1]))};
}

// Half-column runs (taps.halves) of the fused row: output 2k reads column k alone (fx 0),
// 2k + 1 columns k and k + 1 with fx 4, so over t and b
//   out[2k] = ((8 - fy) * t[k] + fy * b[k]) >> 3
//   out[2k + 1] = ((8 - fy) * (t[k] + t[k + 1]) + fy * (b[k] + b[k + 1])) >> 4
// (the four-weight sum over 64 with the common factors taken out). With fy == 0 they are t[k]
// and the halving add of t[k] and t[k + 1]; with fy == 4 the halving add of t[k] and b[k] and
// the sum of four shifted by 2. 32 outputs from the 17 columns from x / 2, two such a step where
// the run has 64 (steps start on even outputs: halves is even); the outputs after halves one
// by one.
YUV565_SCALE_PATH void HalvesRow(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                                 const ScaleTaps& taps, int32_t fy) {
  // 64 outputs a step where the run has them, by pointers that step with the outputs (the
  // last step ending with the run); the count is read once (the stores may alias the taps).
  const int32_t halves = taps.halves;
  auto run = [&](auto pairs) {
    if (halves < 64) {
      ForEachStep<32>(halves,
                      [&](int32_t x, bool) { vst2q_u8(dst + x, pairs(up + x / 2, low + x / 2)); });
      return;
    }
    auto step = [&](const uint8_t* t, const uint8_t* b, uint8_t* d) {
      const uint8x16x2_t p = pairs(t, b), q = pairs(t + 16, b + 16);
      vst2q_u8(d, p);
      vst2q_u8(d + 32, q);
    };
    const uint8_t* t = up;
    const uint8_t* b = low;
    uint8_t* const last = dst + (halves - 64);
    for (uint8_t* d = dst; d < last; t += 32, b += 32, d += 64) step(t, b, d);
    step(up + (halves - 64) / 2, low + (halves - 64) / 2, last);
  };
  auto pair = [](uint8x16_t even, uint8x16_t odd) {
    uint8x16x2_t v;
    v.val[0] = even;
    v.val[1] = odd;
    return v;
  };
  if (fy == 0) {
    run([&](const uint8_t* t, const uint8_t*) {
      const uint8x16_t a = vld1q_u8(t);
      return pair(a, vhaddq_u8(a, vld1q_u8(t + 1)));
    });
  } else if (fy == 4) {
    run([&](const uint8_t* t, const uint8_t* d) {
      const uint8x16_t a = vld1q_u8(t), a1 = vld1q_u8(t + 1);
      const uint8x16_t b = vld1q_u8(d), b1 = vld1q_u8(d + 1);
      const uint16x8_t lo = vaddq_u16(vaddl_u8(vget_low_u8(a), vget_low_u8(a1)),
                                      vaddl_u8(vget_low_u8(b), vget_low_u8(b1)));
      const uint16x8_t hi = vaddq_u16(vaddl_u8(vget_high_u8(a), vget_high_u8(a1)),
                                      vaddl_u8(vget_high_u8(b), vget_high_u8(b1)));
      return pair(vhaddq_u8(a, b), vcombine_u8(vshrn_n_u16(lo, 2), vshrn_n_u16(hi, 2)));
    });
  } else {
    const uint8x8_t wUp = vdup_n_u8(static_cast<uint8_t>(8 - fy));
    const uint8x8_t wDown = vdup_n_u8(static_cast<uint8_t>(fy));
    const auto wUp16 = static_cast<uint16_t>(8 - fy), wDown16 = static_cast<uint16_t>(fy);
    run([&](const uint8_t* p, const uint8_t* q) {
      const uint8x16_t a = vld1q_u8(p), a1 = vld1q_u8(p + 1);
      const uint8x16_t b = vld1q_u8(q), b1 = vld1q_u8(q + 1);
      auto even = [&](uint8x8_t t, uint8x8_t d) {
        return vshrn_n_u16(vmlal_u8(vmull_u8(t, wUp), d, wDown), 3);
      };
      auto odd = [&](uint8x8_t t, uint8x8_t t1, uint8x8_t d, uint8x8_t d1) {
        return vshrn_n_u16(
            vmlaq_n_u16(vmulq_n_u16(vaddl_u8(t, t1), wUp16), vaddl_u8(d, d1), wDown16), 4);
      };
      return pair(
          vcombine_u8(even(vget_low_u8(a), vget_low_u8(b)), even(vget_high_u8(a), vget_high_u8(b))),
          vcombine_u8(odd(vget_low_u8(a), vget_low_u8(a1), vget_low_u8(b), vget_low_u8(b1)),
                      odd(vget_high_u8(a), vget_high_u8(a1), vget_high_u8(b), vget_high_u8(b1))));
    });
  }
  ScalePlane8RowFrom(up, low, dst, taps, fy, taps.halves);
}

// A point run's copy (fy == 0): kOutputs (32 or 64) outputs of every k-th sample from p.
// The 64-output step loads all before it stores (the stores may alias the loads, which would
// otherwise stay in order); the 32-output one, for ARMv7's fewer registers, stores each as it
// comes.
template <int32_t k, int32_t kOutputs>
YUV565_INLINE void PointCopyStep(const uint8_t* p, uint8_t* d) {
  if constexpr (kOutputs == 64) {
    const uint8x16_t a = Decimate<k>(p), b = Decimate<k>(p + 16 * k);
    const uint8x16_t c = Decimate<k>(p + 32 * k), e = Decimate<k>(p + 48 * k);
    vst1q_u8(d, a);
    vst1q_u8(d + 16, b);
    vst1q_u8(d + 32, c);
    vst1q_u8(d + 48, e);
  } else {
    vst1q_u8(d, Decimate<k>(p));
    vst1q_u8(d + 16, Decimate<k>(p + 16 * k));
  }
}

// The same from a padded copy of the samples, for a last step from x that would pass the crop.
template <int32_t k, int32_t kOutputs>
YUV565_NOINLINE void PointCopyPadded(const uint8_t* up, uint8_t* dst, const ScaleTaps& taps,
                                     int32_t x) {
  uint8_t pad[kOutputs * k];
  PointCopyStep<k, kOutputs>(PointSource(up, taps, x, kOutputs, k, pad, true), dst + x);
}

// A point run's copy, kOutputs a step by pointers that step with the outputs, the last step
// ending with the run; width >= kOutputs. The width is read once: the stores may alias the
// taps.
template <int32_t k, int32_t kOutputs>
YUV565_INLINE void PointCopy(const uint8_t* up, uint8_t* dst, const ScaleTaps& taps) {
  const int32_t width = taps.width;
  const int32_t x = width - kOutputs;
  const uint8_t* p = up;
  for (uint8_t* d = dst; d < dst + x; d += kOutputs, p += kOutputs * k) {
    PointCopyStep<k, kOutputs>(p, d);
  }
  if (width * k <= taps.lastColumn - taps.base + 1) {
    PointCopyStep<k, kOutputs>(up + x * k, dst + x);
  } else {
    PointCopyPadded<k, kOutputs>(up, dst, taps, x);
  }
}

template <int32_t k>
YUV565_SCALE_PATH void PointRow(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                                const ScaleTaps& taps, int32_t fy) {
  if (fy == 0 && taps.width >= 32) {
    PointCopy<k, 32>(up, dst, taps);
    return;
  }
  uint8_t padUp[16 * 8], padLow[16 * 8];
  if (fy == 0) {
    ForEachStep<16>(taps.width, [&](int32_t x, bool last) {
      vst1q_u8(dst + x, Decimate<k>(PointSource(up, taps, x, 16, k, padUp, last)));
    });
    return;
  }
  const uint8x8_t wUp = vdup_n_u8(static_cast<uint8_t>(8 - fy));
  const uint8x8_t wDown = vdup_n_u8(static_cast<uint8_t>(fy));
  ForEachStep<16>(taps.width, [&](int32_t x, bool last) {
    const uint8x16_t a = Decimate<k>(PointSource(up, taps, x, 16, k, padUp, last));
    const uint8x16_t b = Decimate<k>(PointSource(low, taps, x, 16, k, padLow, last));
    const uint16x8_t lo = vmlal_u8(vmull_u8(vget_low_u8(a), wUp), vget_low_u8(b), wDown);
    const uint16x8_t hi = vmlal_u8(vmull_u8(vget_high_u8(a), wUp), vget_high_u8(b), wDown);
    vst1q_u8(dst + x, vcombine_u8(vshrn_n_u16(lo, 3), vshrn_n_u16(hi, 3)));
  });
}

YUV565_NOINLINE void GatherRow(const uint8_t* up, const uint8_t* low, uint8_t* dst,
                               const ScaleTaps& taps, int32_t fy) {
  StepThrough<kStep>(taps.width, [&](int32_t i) {
    const uint16x8_t a = GatherAcross(up, taps, i);
    const uint16x8_t sum = fy == 0 ? vshlq_n_u16(a, 3) : Down16(a, GatherAcross(low, taps, i), fy);
    vst1_u8(dst + i, vshrn_n_u16(sum, 6));
  });
}

YUV565_SCALE_PATH void WindowRow(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                                 const ScaleTaps& taps, int32_t fy) {
  WithWindowColumns(taps, [&](auto columns) YUV565_INLINE_LAMBDA {
    ForEachWindowStep(top, fy != 0 ? bottom : nullptr, taps,
                      [&](int32_t s, const uint8_t* u, const uint8_t* d, int32_t shift) {
                        const Step step = StepOf(taps, s, shift);
                        const Sums sums = Blend<decltype(columns)::value>(u, d, step, fy);
                        vst1q_u8(dst + step.first,
                                 vcombine_u8(vshrn_n_u16(sums.lo, 6), vshrn_n_u16(sums.hi, 6)));
                      });
  });
}

}  // namespace

// Each row: runs under one step take the scalar row; point runs the structure loads take go
// through them; runs with windows read them; the rest gather.
void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  const uint8_t* up = top + static_cast<ptrdiff_t>(taps.base);
  // AArch64 copies point runs first (ARMv7 in PointRow, 32 outputs a step: the registers of
  // these copies would be saved on every entry).
#if defined(__aarch64__)
  if (fy == 0 && taps.width >= 64 && WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        PointCopy<decltype(k)::value, 64>(up, dst, taps);
      })) {
    return;
  }
#endif
  if (taps.width < kStep) {
    scalar::ScalePlane8Row(top, bottom, dst, taps, fy);
    return;
  }
  const uint8_t* low = bottom + static_cast<ptrdiff_t>(taps.base);
  if (taps.halves >= 32) {
    HalvesRow(up, low, dst, taps, fy);
    return;
  }
  if (taps.width >= 16 && WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        PointRow<decltype(k)::value>(up, low, dst, taps, fy);
      })) {
    return;
  }
  if (taps.steps == 0) {
    GatherRow(up, low, dst, taps, fy);
  } else {
    WindowRow(top, bottom, dst, taps, fy);
  }
}

namespace {

// The RGB565 fused row's paths, as the 8-bit row's.
template <int32_t k>
YUV565_SCALE_PATH void PointRow(const uint16_t* up, const uint16_t* low, uint16_t* dst,
                                const ScaleTaps& taps, int32_t fy) {
  uint16_t padUp[16 * 8], padLow[8 * 8];
  const int32_t width = taps.width;
  if (fy == 0 && width >= 16) {  // a copy: 16 outputs a step
    ForEachStep<16>(width, [&](int32_t x, bool last) {
      const uint16_t* p = PointSource(up, taps, x, 16, k, padUp, last);
      vst1q_u16(dst + x, Decimate<k>(p));
      vst1q_u16(dst + x + 8, Decimate<k>(p + 8 * k));
    });
    return;
  }
  if (fy == 0) {
    ForEachStep<8>(width, [&](int32_t x, bool last) {
      vst1q_u16(dst + x, Decimate<k>(PointSource(up, taps, x, 8, k, padUp, last)));
    });
    return;
  }
  ForEachStep<8>(width, [&](int32_t x, bool last) {
    const uint16x8_t a = Decimate<k>(PointSource(up, taps, x, 8, k, padUp, last));
    const uint16x8_t b = Decimate<k>(PointSource(low, taps, x, 8, k, padLow, last));
    vst1q_u16(dst + x, PackFields(vshrq_n_u16(Down16(RedOf(a), RedOf(b), fy), 3),
                                  vshrq_n_u16(Down16(GreenOf(a), GreenOf(b), fy), 3),
                                  vshrq_n_u16(Down16(BlueOf(a), BlueOf(b), fy), 3)));
  });
}

YUV565_NOINLINE void GatherRow(const uint16_t* up, const uint16_t* low, uint16_t* dst,
                               const ScaleTaps& taps, int32_t fy) {
  StepThrough<kStep>(taps.width, [&](int32_t i) {
    const Fields a = GatherAcross(up, taps, i);
    const Fields b = fy == 0 ? a : GatherAcross(low, taps, i);
    vst1q_u16(dst + i, PackFields(vshrq_n_u16(Down16(a.red, b.red, fy), 6),
                                  vshrq_n_u16(Down16(a.green, b.green, fy), 6),
                                  vshrq_n_u16(Down16(a.blue, b.blue, fy), 6)));
  });
}

// Narrow windows only: the walk plans no wide ones for RGB565 rows.
YUV565_SCALE_PATH void WindowRow(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                                 const ScaleTaps& taps, int32_t fy) {
  ForEachFieldStep(
      top, fy != 0 ? bottom : nullptr, taps, SplitFields,
      [&](int32_t s, const ScaleFieldBytes& u, const ScaleFieldBytes& d) {
        const Step step = StepOf(taps, s, 0);
        const Sums r = Blend<kNarrowColumns>(u.field[0], d.field[0], step, fy);
        const Sums g = Blend<kNarrowColumns>(u.field[1], d.field[1], step, fy);
        const Sums b = Blend<kNarrowColumns>(u.field[2], d.field[2], step, fy);
        vst1q_u16(dst + step.first,
                  PackFields(vshrq_n_u16(r.lo, 6), vshrq_n_u16(g.lo, 6), vshrq_n_u16(b.lo, 6)));
        vst1q_u16(dst + step.first + 8,
                  PackFields(vshrq_n_u16(r.hi, 6), vshrq_n_u16(g.hi, 6), vshrq_n_u16(b.hi, 6)));
      });
}

}  // namespace

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  if (taps.width < kStep) {
    scalar::ScaleRGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  const uint16_t* up = top + static_cast<ptrdiff_t>(taps.base);
  const uint16_t* low = bottom + static_cast<ptrdiff_t>(taps.base);
  if (WithPointStep<1, 2, 3, 4, 8>(
          taps.point, [&](auto k) { PointRow<decltype(k)::value>(up, low, dst, taps, fy); })) {
    return;
  }
  // Wide windows (steps past two columns) are not planned for RGB565 rows; the checker's taps
  // may have them, which gather.
  if (taps.steps == 0 || taps.stepX > kScaleWindowStep) {
    GatherRow(up, low, dst, taps, fy);
  } else {
    WindowRow(top, bottom, dst, taps, fy);
  }
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.width < kStep) {
    scalar::ScalePlane8Across(src, sums, taps);
    return;
  }
  const uint8_t* row = src + static_cast<ptrdiff_t>(taps.base);
  if (taps.halves >= 32) {
    // Half-column runs: output 2k is 8 * s[k], output 2k + 1 is 4 * (s[k] + s[k + 1]), stored
    // interleaved; steps start on even outputs (halves is even), reading 17 samples from x / 2.
    ForEachStep<32>(taps.halves, [&](int32_t x, bool) {
      const uint8_t* s = row + x / 2;
      const uint8x16_t a = vld1q_u8(s), b = vld1q_u8(s + 1);
      uint16x8x2_t lo, hi;
      lo.val[0] = vshll_n_u8(vget_low_u8(a), 3);
      lo.val[1] = vshlq_n_u16(vaddl_u8(vget_low_u8(a), vget_low_u8(b)), 2);
      hi.val[0] = vshll_n_u8(vget_high_u8(a), 3);
      hi.val[1] = vshlq_n_u16(vaddl_u8(vget_high_u8(a), vget_high_u8(b)), 2);
      vst2q_u16(sums + x, lo);
      vst2q_u16(sums + x + 16, hi);
    });
    ScalePlane8AcrossFrom(row, sums, taps, taps.halves);
    return;
  }
  if (taps.width >= 16 && WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        uint8_t pad[16 * 8];
        ForEachStep<16>(taps.width, [&](int32_t x, bool last) {
          const uint8x16_t a =
              Decimate<decltype(k)::value>(PointSource(row, taps, x, 16, k, pad, last));
          vst1q_u16(sums + x, vshll_n_u8(vget_low_u8(a), 3));
          vst1q_u16(sums + x + 8, vshll_n_u8(vget_high_u8(a), 3));
        });
      })) {
    return;
  }
  if (taps.steps == 0) {
    StepThrough<kStep>(taps.width,
                       [&](int32_t i) { vst1q_u16(sums + i, GatherAcross(row, taps, i)); });
    return;
  }
  WithWindowColumns(taps, [&](auto columns) YUV565_INLINE_LAMBDA {
    ForEachWindowStep(src, static_cast<const uint8_t*>(nullptr), taps,
                      [&](int32_t s, const uint8_t* r, const uint8_t*, int32_t shift) {
                        const Step step = StepOf(taps, s, shift);
                        const Sums a = Across<decltype(columns)::value>(r, step);
                        vst1q_u16(sums + step.first, a.lo);
                        vst1q_u16(sums + step.first + 8, a.hi);
                      });
  });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.width < kStep) {
    scalar::ScaleRGB565Across(src, sums, taps);
    return;
  }
  const uint16_t* row = src + static_cast<ptrdiff_t>(taps.base);
  if (WithPointStep<1, 2, 3, 4, 8>(taps.point, [&](auto k) {
        uint16_t pad[8 * 8];
        ForEachStep<8>(taps.width, [&](int32_t x, bool last) {
          const uint16x8_t a =
              Decimate<decltype(k)::value>(PointSource(row, taps, x, 8, k, pad, last));
          vst1q_u16(sums.red + x, vshlq_n_u16(RedOf(a), 3));
          vst1q_u16(sums.green + x, vshlq_n_u16(GreenOf(a), 3));
          vst1q_u16(sums.blue + x, vshlq_n_u16(BlueOf(a), 3));
        });
      })) {
    return;
  }
  if (taps.steps == 0 || taps.stepX > kScaleWindowStep) {  // RGB565: no wide windows
    StepThrough<kStep>(taps.width, [&](int32_t i) {
      const Fields f = GatherAcross(row, taps, i);
      vst1q_u16(sums.red + i, f.red);
      vst1q_u16(sums.green + i, f.green);
      vst1q_u16(sums.blue + i, f.blue);
    });
    return;
  }
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  ForEachFieldStep(src, nullptr, taps, SplitFields,
                   [&](int32_t s, const ScaleFieldBytes& fields, const ScaleFieldBytes&) {
                     const Step step = StepOf(taps, s, 0);
                     for (int f = 0; f < 3; ++f) {
                       const Sums a = Across<kNarrowColumns>(fields.field[f], step);
                       vst1q_u16(out[f] + step.first, a.lo);
                       vst1q_u16(out[f] + step.first + 8, a.hi);
                     }
                   });
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  // Each mean narrows as it shifts (every mean fits a byte). fy == 0 reads up alone, fy == 4
  // (every other row of a twofold enlargement) is (up + down) >> 4, the rest multiply: the
  // sums stay below 2^14. mean(u, d) gives the 8 means of the sums u and d.
  const bool readsDown = fy != 0;
  auto run = [&](auto mean) {
    auto bytes = [&](const uint16_t* u, const uint16_t* d) {
      const uint16x8_t u0 = vld1q_u16(u), u1 = vld1q_u16(u + 8);
      const uint16x8_t d0 = readsDown ? vld1q_u16(d) : u0, d1 = readsDown ? vld1q_u16(d + 8) : u1;
      return vcombine_u8(mean(u0, d0), mean(u1, d1));
    };
#if defined(__aarch64__)
    // 64 outputs a step where the run has them, their sums loaded four registers at a time,
    // by pointers that step with the outputs, the last step ending with the run.
    if (width >= 64) {
      auto step = [&](const uint16_t* u, const uint16_t* d, uint8_t* out) {
        const uint16x8x4_t u0 = vld1q_u16_x4(u), u1 = vld1q_u16_x4(u + 32);
        const uint16x8x4_t d0 = readsDown ? vld1q_u16_x4(d) : u0;
        const uint16x8x4_t d1 = readsDown ? vld1q_u16_x4(d + 32) : u1;
        auto half = [&](const uint16x8x4_t& a, const uint16x8x4_t& c, int i) {
          return vcombine_u8(mean(a.val[i], c.val[i]), mean(a.val[i + 1], c.val[i + 1]));
        };
        const uint8x16_t a = half(u0, d0, 0), b = half(u0, d0, 2);
        const uint8x16_t c = half(u1, d1, 0), e = half(u1, d1, 2);
        vst1q_u8(out, a);
        vst1q_u8(out + 16, b);
        vst1q_u8(out + 32, c);
        vst1q_u8(out + 48, e);
      };
      const uint16_t* u = up;
      const uint16_t* d = down;
      uint8_t* const last = dst + (width - 64);
      for (uint8_t* out = dst; out < last; u += 64, d += 64, out += 64) step(u, d, out);
      step(up + (width - 64), down + (width - 64), last);
      return true;
    }
#endif
    // 32 outputs a step where the run has them, else 16.
    if (width >= 32) {
      ForEachStep<32>(width, [&](int32_t i, bool) {
        vst1q_u8(dst + i, bytes(up + i, down + i));
        vst1q_u8(dst + i + 16, bytes(up + i + 16, down + i + 16));
      });
      return true;
    }
    return StepThrough<16>(width, [&](int32_t i) { vst1q_u8(dst + i, bytes(up + i, down + i)); });
  };
  bool done;
  if (fy == 0) {
    done = run([](uint16x8_t u, uint16x8_t) { return vshrn_n_u16(u, 3); });
  } else if (fy == 4) {
    done = run([](uint16x8_t u, uint16x8_t d) { return vshrn_n_u16(vaddq_u16(u, d), 4); });
  } else {
    const uint16x8_t wUp = vdupq_n_u16(static_cast<uint16_t>(8 - fy));
    const uint16x8_t wDown = vdupq_n_u16(static_cast<uint16_t>(fy));
    done = run([&](uint16x8_t u, uint16x8_t d) {
      return vshrn_n_u16(vmlaq_u16(vmulq_u16(u, wUp), d, wDown), 6);
    });
  }
  if (!done) scalar::ScalePlane8Down(up, down, dst, width, fy);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  const bool done = StepThrough<8>(width, [&](int32_t i) {
    vst1q_u16(dst + i, PackFields(Mean16(up.red + i, down.red + i, fy),
                                  Mean16(up.green + i, down.green + i, fy),
                                  Mean16(up.blue + i, down.blue + i, fy)));
  });
  if (!done) scalar::ScaleRGB565Down(up, down, dst, width, fy);
}

}  // namespace yuv565::neon
