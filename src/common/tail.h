// SPDX-License-Identifier: BSD-3-Clause
// The one way a SIMD row ends its run: it steps through the run k outputs at a time and ends
// with one step that ends exactly at the run's end, overlapping the step before.
#ifndef YUV565_SRC_COMMON_TAIL_H_
#define YUV565_SRC_COMMON_TAIL_H_

#include <cstddef>
#include <cstdint>

#include "common/section.h"

namespace yuv565 {

// Calls step(x, last) for x = 0, k, 2k, ... while x + k < width, then once with last = true at
// x = width - k, so every step covers k outputs and the last one ends at `width`. A row whose
// step writes exactly its own k outputs rewrites, in the overlap, bytes the step before wrote,
// with the same values. width >= k (a shorter run goes to the scalar row); when width and k are
// even every step starts on an even output, the dither phase of output 0.
template <int32_t k, typename Step>
YUV565_INLINE void ForEachStep(int32_t width, Step&& step) {
  int32_t x = 0;
  for (; x + k < width; x += k) step(x, false);
  step(width - k, true);
}

// The same walk for steps that take their pointers: step(p...) with the pointers `rows` at the
// run's start, then each moved by its entry of kPerPair (elements a pixel pair) times the k / 2
// pairs of a step; the last step's pointers are those of output width - k. Stepped so, each
// pointer moves by a constant, which the compiler folds into post-incremented loads and stores
// where offsets from one index cost an add per pointer a step. width >= k, both even.
//   ForEachStepOf<16, 4, 2>(width, step, src, dst);  // 4 bytes and 2 words a pair
template <int32_t k, int... kPerPair, typename Step, typename... T>
YUV565_INLINE void ForEachStepOf(int32_t width, Step&& step, T*... rows) {
  static_assert(sizeof...(kPerPair) == sizeof...(T), "one element count per pointer");
  const int32_t n = (width - 1) / k;
  for (int32_t i = n; i != 0; --i) {
    step(rows...);
    ((rows += kPerPair * (k / 2)), ...);
  }
  // The pointers are at output n * k; the last step starts (width - k) - n * k outputs on, an
  // even number above -k and at most 0.
  const ptrdiff_t pairs = (static_cast<ptrdiff_t>(width) - k - static_cast<ptrdiff_t>(n) * k) / 2;
  step((rows + kPerPair * pairs)...);
}

// The walk of a row with a double step of 2k outputs and its single step of k: double steps while a
// whole one fits, then the rest of the run in one step that ends at `width`, a double one if the
// rest is longer than k (two single ones in a run shorter than 2k), else a single one, so a run of
// 2k * n takes n steps and one of 2k * n + k takes n + 1. big(x) covers outputs x..x+2k-1, small(x)
// x..x+k-1; width >= k. Steps start on even outputs when width and k are even.
template <int32_t k, typename Big, typename Small>
YUV565_INLINE void ForEachDoubleStep(int32_t width, Big&& big, Small&& small) {
  ptrdiff_t half = 0;
  for (int32_t n = width / (2 * k); n != 0; --n, half += k) big(2 * half);
  const ptrdiff_t x = 2 * half;
  const ptrdiff_t rest = width - x;
  if (rest == 0) return;
  if (rest > k && width >= 2 * k) return big(width - 2 * k);
  if (rest > k) small(x);
  small(width - k);
}

// The same walk for a row whose steps do not care which is last: step(x) over a run of at
// least k outputs; false, with nothing done, for a shorter run (the caller's scalar row takes
// it): if (!StepThrough<16>(width, step)) scalar::Row(...);
template <int32_t k, typename Step>
YUV565_INLINE bool StepThrough(int32_t width, Step&& step) {
  if (width < k) return false;
  ForEachStep<k>(width, [&](int32_t x, bool) { step(x); });
  return true;
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_TAIL_H_
