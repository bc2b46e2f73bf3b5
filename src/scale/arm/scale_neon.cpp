// NEON scaling rows (ARMv7 and AArch64). Where the taps plan windows (steps of at most two
// columns), each step of 8 outputs interpolates across first and down after:
//   across(row) = (8 - fx) * row[sx] + fx * row[sx + 1]          (at most 255 * 8 = 2040)
//   out = ((8 - fy) * across(top) + fy * across(bottom)) >> 6     (at most 16320, 16 bits)
// which is the four-weight sum regrouped, so the results are the scalar rows' exactly. A step
// reads its 16-byte window, two table lookups by the taps' pick pairs take row[sx] and
// row[sx + 1], and a widening multiply and multiply-accumulate by the weight pairs give the
// across sums. RGB565 rows split the run's columns into byte rows of each field first. Steps
// without windows take the scalar rows.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/arm/neon.h"
#include "common/tail.h"
#include "scale/scale_rows.h"

namespace yuv565::neon {
namespace {

constexpr int32_t kStep = 8;  // outputs per step

// Step s of the taps in vector form: its first output, its window's offset from the row
// pointer (window - shift), the pick pairs (sx, sx + 1) and the weights (8 - fx, fx), each
// pair de-interleaved.
struct Step {
  int32_t first;
  int32_t window;
  uint8x8x2_t pick;
  uint8x8x2_t weight;
};

Step StepOf(const ScaleTaps& t, int32_t s, int32_t shift) {
  return {t.first[s], t.window[s] - shift, vld2_u8(t.pick + 2 * kStep * s),
          vld2_u8(t.weight + 2 * t.first[s])};
}

// The across sums of the step's 8 outputs from one row.
uint16x8_t Across(const uint8_t* row, const Step& step) {
  const uint8x16_t table = vld1q_u8(row + step.window);
  const uint16x8_t left = vmull_u8(LookUp16(table, step.pick.val[0]), step.weight.val[0]);
  return vmlal_u8(left, LookUp16(table, step.pick.val[1]), step.weight.val[1]);
}

// The step's sums (8 - fy) * across(top) + fy * across(bottom), in 64ths.
uint16x8_t Blend(const uint8_t* top, const uint8_t* bottom, const Step& step, int32_t fy) {
  const uint16x8_t up = Across(top, step);
  if (fy == 0) return vshlq_n_u16(up, 3);
  return vmlaq_n_u16(vmulq_n_u16(up, static_cast<uint16_t>(8 - fy)), Across(bottom, step),
                     static_cast<uint16_t>(fy));
}

// The fields of `count` RGB565 pixels as byte rows (ScaleFieldBytes).
void SplitFields(const uint16_t* src, int32_t count, ScaleFieldBytes* out) {
  if (count >= 8) {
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

// ((8 - fy) * up + fy * down) >> 6 per 16-bit lane, computed as (8 * up + fy * (down - up))
// modulo 2^16, exact since the true sum lies in 0..16320; with fy == 0, up >> 3 and down
// unread.
uint16x8_t Mean16(const uint16_t* up, const uint16_t* down, int32_t fy) {
  const uint16x8_t u = vld1q_u16(up);
  if (fy == 0) return vshrq_n_u16(u, 3);
  const uint16x8_t sum =
      vmlaq_n_u16(vshlq_n_u16(u, 3), vsubq_u16(vld1q_u16(down), u), static_cast<uint16_t>(fy));
  return vshrq_n_u16(sum, 6);
}

// Fields of 0..31, 0..63 and 0..31 packed into RGB565 words.
uint16x8_t PackFields(uint16x8_t red, uint16x8_t green, uint16x8_t blue) {
  return vorrq_u16(vorrq_u16(vshlq_n_u16(red, 11), vshlq_n_u16(green, 5)), blue);
}

}  // namespace

// Runs without planned steps (shorter than one step, or steps over two columns) take the
// scalar rows.
void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  if (taps.steps == 0) {
    scalar::ScalePlane8Row(top, bottom, dst, taps, fy);
    return;
  }
  ForEachWindowStep(top, fy != 0 ? bottom : nullptr, taps,
                    [&](int32_t s, const uint8_t* up, const uint8_t* down, int32_t shift) {
                      const Step step = StepOf(taps, s, shift);
                      vst1_u8(dst + step.first, vshrn_n_u16(Blend(up, down, step, fy), 6));
                    });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  if (taps.steps == 0) {
    scalar::ScaleRGB565Row(top, bottom, dst, taps, fy);
    return;
  }
  ForEachFieldStep(top, fy != 0 ? bottom : nullptr, taps, SplitFields,
                   [&](int32_t s, const ScaleFieldBytes& up, const ScaleFieldBytes& down) {
                     const Step step = StepOf(taps, s, 0);
                     auto mean = [&](int f) {
                       return vshrq_n_u16(Blend(up.field[f], down.field[f], step, fy), 6);
                     };
                     vst1q_u16(dst + step.first, PackFields(mean(0), mean(1), mean(2)));
                   });
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  if (taps.steps == 0) {
    scalar::ScalePlane8Across(src, sums, taps);
    return;
  }
  ForEachWindowStep(src, static_cast<const uint8_t*>(nullptr), taps,
                    [&](int32_t s, const uint8_t* row, const uint8_t*, int32_t shift) {
                      const Step step = StepOf(taps, s, shift);
                      vst1q_u16(sums + step.first, Across(row, step));
                    });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  if (taps.steps == 0) {
    scalar::ScaleRGB565Across(src, sums, taps);
    return;
  }
  uint16_t* out[3] = {sums.red, sums.green, sums.blue};
  ForEachFieldStep(src, nullptr, taps, SplitFields,
                   [&](int32_t s, const ScaleFieldBytes& fields, const ScaleFieldBytes&) {
                     const Step step = StepOf(taps, s, 0);
                     for (int f = 0; f < 3; ++f) {
                       vst1q_u16(out[f] + step.first, Across(fields.field[f], step));
                     }
                   });
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  const bool done = StepThrough<16>(width, [&](int32_t i) {
    vst1q_u8(dst + i, vcombine_u8(vmovn_u16(Mean16(up + i, down + i, fy)),
                                  vmovn_u16(Mean16(up + i + 8, down + i + 8, fy))));
  });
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
