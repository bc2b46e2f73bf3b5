// SPDX-License-Identifier: BSD-3-Clause
// Rows by byte strides: kernels take the distance between rows in bytes (the exports pass the
// strides their layouts fix, the companion library the caller's), whatever the sample type.
#ifndef YUV565_SRC_COMMON_STRIDE_H_
#define YUV565_SRC_COMMON_STRIDE_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/section.h"

namespace yuv565 {

// The sample `bytes` bytes after p (before it when negative): p's row `bytes / stride` rows on.
template <typename Sample>
YUV565_INLINE Sample* RowAfter(Sample* p, ptrdiff_t bytes) {
  using Byte = std::conditional_t<std::is_const_v<Sample>, const uint8_t, uint8_t>;
  return reinterpret_cast<Sample*>(reinterpret_cast<Byte*>(p) + bytes);
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_STRIDE_H_
