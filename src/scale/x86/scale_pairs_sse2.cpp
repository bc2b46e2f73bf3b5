// SPDX-License-Identifier: BSD-3-Clause
// SSE2 rows of the pairs scaler: 16 pairs a step (scale_pairs_steps.inc).
#include <emmintrin.h>

#include <cstdint>

#include "common/tail.h"
#include "common/x86/sse2.h"
#include "scale/scale_rows.h"

namespace yuv565::sse2 {
namespace {

// The bytes of a and b alternating, a's first: pairs 0-7 in lo, 8-15 in hi.
YUV565_INLINE void InterleaveInOrder(Vec a, Vec b, Vec* lo, Vec* hi) {
  *lo = _mm_unpacklo_epi8(a, b);
  *hi = _mm_unpackhi_epi8(a, b);
}

}  // namespace

#include "scale/x86/scale_pairs_steps.inc"

}  // namespace yuv565::sse2
