// SPDX-License-Identifier: BSD-3-Clause
// SSE2 rows of the RGB565-to-YUV converter: sixteen columns a step (encode_steps.inc).
#include <emmintrin.h>

#include "common/x86/sse2.h"
#include "encode/encode_rows.h"
#include "encode/encode_simd.h"

namespace yuv565 {
namespace sse2 {
namespace {

// Stores the eight U and the eight V of a step: bytes 0..7 of the packs the U, 8..15 the V;
// the signed packs cannot saturate, and the exclusive or with 0x80 adds 128.
YUV565_INLINE void StoreChroma(uint8_t* u, uint8_t* v, Vec ua, Vec ub, Vec va, Vec vb) {
  const Vec uv =
      _mm_xor_si128(_mm_packs_epi16(PackS32ToS16(ua, ub), PackS32ToS16(va, vb)), Set8(-128));
  StoreLo64(u, uv);
  StoreHi64(v, uv);
}

}  // namespace

#include "encode/x86/encode_steps.inc"

}  // namespace sse2
}  // namespace yuv565
