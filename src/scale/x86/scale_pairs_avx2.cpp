// SPDX-License-Identifier: BSD-3-Clause
// AVX2 rows of the pairs scaler: 32 pairs a step (scale_pairs_steps.inc); the in-lane packs and
// unpacks put back in order by quadword and half permutes.
#include <immintrin.h>

#include <cstdint>

#include "common/tail.h"
#include "common/x86/avx2.h"
#include "scale/scale_rows.h"

namespace yuv565::avx2 {
namespace {

// The bytes of a and b alternating, a's first: pairs 0-15 in lo, 16-31 in hi.
YUV565_INLINE void InterleaveInOrder(Vec a, Vec b, Vec* lo, Vec* hi) {
  const Vec l = _mm256_unpacklo_epi8(a, b), h = _mm256_unpackhi_epi8(a, b);
  *lo = _mm256_permute2x128_si256(l, h, 0x20);
  *hi = _mm256_permute2x128_si256(l, h, 0x31);
}

}  // namespace

#include "scale/x86/scale_pairs_steps.inc"

}  // namespace yuv565::avx2
