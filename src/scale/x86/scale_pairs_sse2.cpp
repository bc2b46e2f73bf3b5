// SPDX-License-Identifier: BSD-3-Clause
// SSE2 rows of the pairs scaler: 16 pairs a step, split by masking and shifting each pair's
// word and packing the halves, joined by unpacking.
#include <emmintrin.h>

#include <cstdint>

#include "common/tail.h"
#include "common/x86/sse2.h"
#include "scale/scale_rows.h"

namespace yuv565::sse2 {

void ScalePairs8Split(const uint8_t* pairs, uint8_t* first, uint8_t* second, int32_t width) {
  const __m128i low = Set16(0xff);
  const bool stepped = StepThrough<16>(width, [&](int32_t x) {
    const __m128i a = Load128(pairs + 2 * x), b = Load128(pairs + 2 * x + 16);
    Store128(first + x, PackU8Saturate(And(a, low), And(b, low)));
    Store128(second + x, PackU8Saturate(ShiftRightLogical16<8>(a), ShiftRightLogical16<8>(b)));
  });
  if (!stepped) scalar::ScalePairs8Split(pairs, first, second, width);
}

void ScalePairs8Join(const uint8_t* first, const uint8_t* second, uint8_t* pairs, int32_t width) {
  const bool stepped = StepThrough<16>(width, [&](int32_t x) {
    const __m128i a = Load128(first + x), b = Load128(second + x);
    Store128(pairs + 2 * x, _mm_unpacklo_epi8(a, b));
    Store128(pairs + 2 * x + 16, _mm_unpackhi_epi8(a, b));
  });
  if (!stepped) scalar::ScalePairs8Join(first, second, pairs, width);
}

}  // namespace yuv565::sse2
