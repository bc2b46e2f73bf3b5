// SPDX-License-Identifier: BSD-3-Clause
// AVX2 rows of the pairs scaler: 32 pairs a step, split by masking and shifting each pair's
// word and packing the halves (the in-lane pack put back in order by a quadword permute),
// joined by unpacking and exchanging the middle halves.
#include <immintrin.h>

#include <cstdint>

#include "common/tail.h"
#include "common/x86/avx2.h"
#include "scale/scale_rows.h"

namespace yuv565::avx2 {
namespace {

// The bytes of lo, then those of hi, each 16-bit lane (0..255) packed to a byte in order.
YUV565_INLINE __m256i PackInOrder(__m256i lo, __m256i hi) {
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xd8);
}

}  // namespace

void ScalePairs8Split(const uint8_t* pairs, uint8_t* first, uint8_t* second, int32_t width) {
  const __m256i low = Set16(0xff);
  const bool stepped = StepThrough<32>(width, [&](int32_t x) {
    const __m256i a = Load256(pairs + 2 * x), b = Load256(pairs + 2 * x + 32);
    Store256(first + x, PackInOrder(And(a, low), And(b, low)));
    Store256(second + x, PackInOrder(ShiftRightLogical16<8>(a), ShiftRightLogical16<8>(b)));
  });
  if (!stepped) scalar::ScalePairs8Split(pairs, first, second, width);
}

void ScalePairs8Join(const uint8_t* first, const uint8_t* second, uint8_t* pairs, int32_t width) {
  const bool stepped = StepThrough<32>(width, [&](int32_t x) {
    const __m256i a = Load256(first + x), b = Load256(second + x);
    const __m256i lo = _mm256_unpacklo_epi8(a, b), hi = _mm256_unpackhi_epi8(a, b);
    Store256(pairs + 2 * x, _mm256_permute2x128_si256(lo, hi, 0x20));
    Store256(pairs + 2 * x + 32, _mm256_permute2x128_si256(lo, hi, 0x31));
  });
  if (!stepped) scalar::ScalePairs8Join(first, second, pairs, width);
}

}  // namespace yuv565::avx2
