// SPDX-License-Identifier: BSD-3-Clause
// NEON rows of the pairs scaler: 16 pairs a step, split and joined by structure loads and
// stores.
#include <arm_neon.h>

#include <cstdint>

#include "common/tail.h"
#include "scale/scale_rows.h"

namespace yuv565::neon {

void ScalePairs8Split(const uint8_t* pairs, uint8_t* first, uint8_t* second, int32_t width) {
  const bool stepped = StepThrough<16>(width, [&](int32_t x) {
    const uint8x16x2_t p = vld2q_u8(pairs + 2 * x);
    vst1q_u8(first + x, p.val[0]);
    vst1q_u8(second + x, p.val[1]);
  });
  if (!stepped) scalar::ScalePairs8Split(pairs, first, second, width);
}

void ScalePairs8Join(const uint8_t* first, const uint8_t* second, uint8_t* pairs, int32_t width) {
  const bool stepped = StepThrough<16>(width, [&](int32_t x) {
    vst2q_u8(pairs + 2 * x, uint8x16x2_t{{vld1q_u8(first + x), vld1q_u8(second + x)}});
  });
  if (!stepped) scalar::ScalePairs8Join(first, second, pairs, width);
}

}  // namespace yuv565::neon
