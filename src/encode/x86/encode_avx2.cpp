// SPDX-License-Identifier: BSD-3-Clause
// AVX2 rows of the RGB565-to-YUV converter: thirty-two columns a step (encode_steps.inc).
#include <immintrin.h>

#include "common/x86/avx2.h"
#include "encode/encode_rows.h"
#include "encode/encode_simd.h"

namespace yuv565 {
namespace avx2 {
namespace {

// Stores the sixteen U and the sixteen V of a step. The packs work per 128-bit half: as 32-bit
// groups of four samples they give U 0-3, 8-11, V 0-3, 8-11, U 4-7, 12-15, V 4-7, 12-15, which
// the permute puts in order. The signed packs cannot saturate; the exclusive or with 0x80 adds
// 128.
YUV565_INLINE void StoreChroma(uint8_t* u, uint8_t* v, Vec ua, Vec ub, Vec va, Vec vb) {
  const Vec mixed = _mm256_xor_si256(
      _mm256_packs_epi16(_mm256_packs_epi32(ua, ub), _mm256_packs_epi32(va, vb)), Set8(-128));
  StoreHalves(u, v, _mm256_permutevar8x32_epi32(mixed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

}  // namespace

#include "encode/x86/encode_steps.inc"

}  // namespace avx2
}  // namespace yuv565
