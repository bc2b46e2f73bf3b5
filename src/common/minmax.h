// SPDX-License-Identifier: BSD-3-Clause
// Scalar minimum and maximum for row code. Internal linkage and forced inline: an unoptimised
// build emits std::min and std::max as weak functions, and the linker could hand a copy built
// for one level's flags to every caller.
#ifndef YUV565_SRC_COMMON_MINMAX_H_
#define YUV565_SRC_COMMON_MINMAX_H_

#include "common/section.h"

namespace yuv565 {
namespace {

template <typename T>
YUV565_INLINE T Smaller(T a, T b) {
  return a < b ? a : b;
}
template <typename T>
YUV565_INLINE T Larger(T a, T b) {
  return a > b ? a : b;
}

}  // namespace
}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_MINMAX_H_
