// NEON helpers shared by every module's NEON rows, for 32-bit ARMv7 with NEON and for AArch64
// (only intrinsics both have): splats, multiplies, widening and narrowing, packs, each named by
// its exact semantics.
//
// Everything here has internal linkage, so each object built with these flags keeps its own
// copy (an inline function shared with an object built for another level could be kept by the
// linker for both), and is forced inline into the rows (YUV565_INLINE).
#ifndef YUV565_SRC_COMMON_ARM_NEON_H_
#define YUV565_SRC_COMMON_ARM_NEON_H_

#include <arm_neon.h>

#include <cstdint>

#include "common/section.h"

namespace yuv565 {
namespace neon {
namespace {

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
// (2 * a * b) >> 16 of each signed 16-bit lane, saturated (only -32768 * -32768 would be).
YUV565_INLINE int16x8_t DoublingMulHiS16(int16x8_t a, int16x8_t b) { return vqdmulhq_s16(a, b); }
// Each byte minus 128, as a signed 16-bit lane.
YUV565_INLINE int16x8_t Minus128(uint8x8_t v) {
  return vreinterpretq_s16_u16(vsubl_u8(v, vdup_n_u8(128)));
}
// Luma plus a signed 16-bit term, clamped to 0..255. The widening add wraps like the signed
// sum, which fits 16 bits.
YUV565_INLINE uint8x8_t AddClampU8(uint8x8_t y, int16x8_t term) {
  return vqmovun_s16(vreinterpretq_s16_u16(vaddw_u8(vreinterpretq_u16_s16(term), y)));
}
// RGB565 words of 8 pixels: red in bits 15-11, green 10-5, blue 4-0, each truncated. The red
// byte goes to the top, then each shift-right-and-insert keeps the bits above it.
YUV565_INLINE uint16x8_t PackRGB565x8(uint8x8_t r, uint8x8_t g, uint8x8_t b) {
  uint16x8_t w = vshll_n_u8(r, 8);
  w = vsriq_n_u16(w, vshll_n_u8(g, 8), 5);
  return vsriq_n_u16(w, vshll_n_u8(b, 8), 11);
}

}  // namespace
}  // namespace neon
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_ARM_NEON_H_
