// SPDX-License-Identifier: BSD-3-Clause
// NEON helpers shared by every module's NEON rows, for 32-bit ARMv7 with NEON and for AArch64
// (only intrinsics both have): splats, multiplies, widening and narrowing, packs, interleaves,
// lane reversal and transposes, each named by its exact semantics.
// Internal linkage, forced inline (common/section.h).
#ifndef YUV565_SRC_COMMON_ARM_NEON_H_
#define YUV565_SRC_COMMON_ARM_NEON_H_

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "common/section.h"

namespace yuv565 {
namespace neon {
namespace {

// The vector of 16-bit words and its whole loads and stores, named as at the x86 levels for
// code written once over them.
using Vec = uint16x8_t;
YUV565_INLINE Vec LoadVec(const uint16_t* p) { return vld1q_u16(p); }
YUV565_INLINE void StoreVec(uint16_t* p, Vec v) { vst1q_u16(p, v); }
YUV565_INLINE int16x8_t Set16(int32_t v) { return vdupq_n_s16(static_cast<int16_t>(v)); }
// The bytes of a 16-byte table at the indices 0..15 (0 for an index beyond).
YUV565_INLINE uint8x8_t LookUp16(uint8x16_t table, uint8x8_t index) {
#if defined(__aarch64__)
  return vqtbl1_u8(table, index);
#else
  uint8x8x2_t halves;
  halves.val[0] = vget_low_u8(table);
  halves.val[1] = vget_high_u8(table);
  return vtbl2_u8(halves, index);
#endif
}
// The bytes of the 32-byte table lo, hi (lo first) at the indices 0..31 (0 for an index beyond).
YUV565_INLINE uint8x8_t LookUp32(uint8x16_t lo, uint8x16_t hi, uint8x8_t index) {
#if defined(__aarch64__)
  uint8x16x2_t table;
  table.val[0] = lo;
  table.val[1] = hi;
  return vqtbl2_u8(table, index);
#else
  uint8x8x4_t quarters;
  quarters.val[0] = vget_low_u8(lo);
  quarters.val[1] = vget_high_u8(lo);
  quarters.val[2] = vget_low_u8(hi);
  quarters.val[3] = vget_high_u8(hi);
  return vtbl4_u8(quarters, index);
#endif
}
// (2 * a * k[kLane]) >> 16 of each signed 16-bit lane, saturated (only -32768 * -32768 would
// be), the factor a lane of k (the by-element form: no broadcast copy of the factor).
template <int kLane>
YUV565_INLINE int16x8_t DoublingMulHiLaneS16(int16x8_t a, int16x4_t k) {
  return vqdmulhq_lane_s16(a, k, kLane);
}
// (2 * (a * k[kA] + b * k[kB])) >> 16 of each signed 16-bit lane: the doubled sums in 32 bits
// (saturating, which lanes under 2^14 in magnitude never reach), their high halves taken by one
// unzip instead of two narrowing shifts. The factors are lanes of k.
template <int kA, int kB>
YUV565_INLINE int16x8_t DoublingMulAddLaneHighS16(int16x8_t a, int16x8_t b, int16x4_t k) {
  int32x4_t lo = vqdmull_lane_s16(vget_low_s16(a), k, kA);
  lo = vqdmlal_lane_s16(lo, vget_low_s16(b), k, kB);
#if defined(__aarch64__)
  int32x4_t hi = vqdmull_high_lane_s16(a, k, kA);
  hi = vqdmlal_high_lane_s16(hi, b, k, kB);
  return vuzp2q_s16(vreinterpretq_s16_s32(lo), vreinterpretq_s16_s32(hi));
#else
  int32x4_t hi = vqdmull_lane_s16(vget_high_s16(a), k, kA);
  hi = vqdmlal_lane_s16(hi, vget_high_s16(b), k, kB);
  return vuzpq_s16(vreinterpretq_s16_s32(lo), vreinterpretq_s16_s32(hi)).val[1];
#endif
}
// The high 8 signed bytes widened to 16 bits and doubled.
YUV565_INLINE int16x8_t WidenHighDoubleS8(int8x16_t v) {
#if defined(__aarch64__)
  return vshll_high_n_s8(v, 1);
#else
  return vshll_n_s8(vget_high_s8(v), 1);
#endif
}
// A signed 16-bit term plus luma, wrapping (the sum must fit 16 bits).
YUV565_INLINE int16x8_t AddLumaS16(int16x8_t term, uint8x8_t y) {
  return vreinterpretq_s16_u16(vaddw_u8(vreinterpretq_u16_s16(term), y));
}
// RGB565 words of 8 pixels from signed 16-bit channel values: each clamped to 0..255 and
// truncated, red in bits 15-11, green 10-5, blue 4-0. The saturating shift left by 8 puts the
// clamped byte in the high byte (a value above 255 becomes 0xffff, whose high bits are those of
// 255); each shift-right-and-insert keeps the bits above it, and blue overwrites the bits below
// green's six.
YUV565_INLINE uint16x8_t PackRGB565ClampS16(int16x8_t r, int16x8_t g, int16x8_t b) {
  const uint16x8_t w = vsriq_n_u16(vqshluq_n_s16(r, 8), vqshluq_n_s16(g, 8), 5);
  return vsriq_n_u16(w, vqshluq_n_s16(b, 8), 11);
}
// 16 bytes in pixel order from the 8 even and the 8 odd signed 16-bit values, each clamped to
// 0..255: even[0], odd[0], even[1], ...
YUV565_INLINE uint8x16_t InterleaveClampU8(int16x8_t even, int16x8_t odd) {
#if defined(__aarch64__)
  const uint8x16_t e = vcombine_u8(vqmovun_s16(even), vdup_n_u8(0));
  const uint8x16_t o = vcombine_u8(vqmovun_s16(odd), vdup_n_u8(0));
  return vzip1q_u8(e, o);
#else
  const uint8x8x2_t z = vzip_u8(vqmovun_s16(even), vqmovun_s16(odd));
  return vcombine_u8(z.val[0], z.val[1]);
#endif
}
// The eight 16-bit lanes in reverse order.
YUV565_INLINE uint16x8_t ReverseWords(uint16x8_t v) {
  const uint16x8_t r = vrev64q_u16(v);
  return vextq_u16(r, r, 4);
}

// Transposes eight vectors of eight 16-bit lanes in place: afterwards lane j of v[i] is what
// lane i of v[j] was.
YUV565_INLINE void TransposeWords8x8(uint16x8_t v[8]) {
#if defined(__aarch64__)
  // The separate first and second halves of each transpose: no pairs of registers, which the
  // compiler would copy into place. Written out, no loops: the row steps that call this stay
  // small enough for the compiler to inline them.
  const uint16x8_t t0 = vtrn1q_u16(v[0], v[1]), t1 = vtrn2q_u16(v[0], v[1]);
  const uint16x8_t t2 = vtrn1q_u16(v[2], v[3]), t3 = vtrn2q_u16(v[2], v[3]);
  const uint16x8_t t4 = vtrn1q_u16(v[4], v[5]), t5 = vtrn2q_u16(v[4], v[5]);
  const uint16x8_t t6 = vtrn1q_u16(v[6], v[7]), t7 = vtrn2q_u16(v[6], v[7]);
  auto trn1 = [](uint16x8_t a, uint16x8_t b) {
    return vreinterpretq_u16_u32(vtrn1q_u32(vreinterpretq_u32_u16(a), vreinterpretq_u32_u16(b)));
  };
  auto trn2 = [](uint16x8_t a, uint16x8_t b) {
    return vreinterpretq_u16_u32(vtrn2q_u32(vreinterpretq_u32_u16(a), vreinterpretq_u32_u16(b)));
  };
  // u_i holds the first four words of result rows i and i + 4, u_{i+4} their last four.
  const uint16x8_t u0 = trn1(t0, t2), u2 = trn2(t0, t2), u1 = trn1(t1, t3), u3 = trn2(t1, t3);
  const uint16x8_t u4 = trn1(t4, t6), u6 = trn2(t4, t6), u5 = trn1(t5, t7), u7 = trn2(t5, t7);
  auto low = [](uint16x8_t a, uint16x8_t b) {
    return vreinterpretq_u16_u64(vtrn1q_u64(vreinterpretq_u64_u16(a), vreinterpretq_u64_u16(b)));
  };
  auto high = [](uint16x8_t a, uint16x8_t b) {
    return vreinterpretq_u16_u64(vtrn2q_u64(vreinterpretq_u64_u16(a), vreinterpretq_u64_u16(b)));
  };
  v[0] = low(u0, u4);
  v[1] = low(u1, u5);
  v[2] = low(u2, u6);
  v[3] = low(u3, u7);
  v[4] = high(u0, u4);
  v[5] = high(u1, u5);
  v[6] = high(u2, u6);
  v[7] = high(u3, u7);
#else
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
#endif
}

// Stores eight vectors of words turned: lane x of v[i] goes to d[x * step + i]. Leaves v
// transposed.
YUV565_INLINE void StoreTurned(uint16x8_t v[8], uint16_t* d, ptrdiff_t step) {
  TransposeWords8x8(v);
  // The pointer stepped, not d + x * step: a store and an add a vector.
  for (int x = 0; x < 8; ++x, d += step) vst1q_u16(d, v[x]);
}

}  // namespace
}  // namespace neon
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_ARM_NEON_H_
