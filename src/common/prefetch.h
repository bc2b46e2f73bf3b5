// SPDX-License-Identifier: BSD-3-Clause
// Prefetch hints for the frame drivers of big frames.
#ifndef YUV565_SRC_COMMON_PREFETCH_H_
#define YUV565_SRC_COMMON_PREFETCH_H_

#include <cstddef>

#include "common/section.h"

namespace yuv565 {

// Asks the caches for the lines of bytes [p, p + bytes) ahead of their use, to be written when
// kWrite: a hint only, which reads and writes nothing and cannot fault. A function made only of
// these has no effect the compiler sees, and GCC deletes calls of one it did not inline: call it
// from functions and lambdas that are forced inline, or that do more.
template <bool kWrite = false>
YUV565_INLINE void PrefetchSpan(const void* p, ptrdiff_t bytes) {
#if defined(__GNUC__)
  const char* c = static_cast<const char*>(p);
  for (ptrdiff_t b = 0; b < bytes; b += 64) __builtin_prefetch(c + b, kWrite ? 1 : 0);
  if (bytes > 0) __builtin_prefetch(c + bytes - 1, kWrite ? 1 : 0);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_PREFETCH_H_
