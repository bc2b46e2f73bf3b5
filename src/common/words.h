// SPDX-License-Identifier: BSD-3-Clause
// Words of two 16-bit samples for scalar rows that load, store or sum two samples at once: one
// 32-bit access where the address is a multiple of 4. Through memcpy, so no object is read as
// another type; the compiler is told the alignment, so a machine without unaligned word access
// (ARMv4) gets one load or store.
#ifndef YUV565_SRC_COMMON_WORDS_H_
#define YUV565_SRC_COMMON_WORDS_H_

#include <cstdint>
#include <cstring>

#include "common/section.h"

namespace yuv565 {

// Whether p lies on a word.
YUV565_INLINE bool Aligned32(const uint16_t* p) {
  return (reinterpret_cast<uintptr_t>(p) & 3) == 0;
}

// The word at p, or w stored there: p[0] and p[1] in memory order; Aligned32(p).
YUV565_INLINE uint32_t Load32(const uint16_t* p) {
  uint32_t w;
#if defined(__GNUC__)
  std::memcpy(&w, __builtin_assume_aligned(p, 4), sizeof(w));
#else
  std::memcpy(&w, p, sizeof(w));
#endif
  return w;
}
YUV565_INLINE void Store32(uint16_t* p, uint32_t w) {
#if defined(__GNUC__)
  std::memcpy(__builtin_assume_aligned(p, 4), &w, sizeof(w));
#else
  std::memcpy(p, &w, sizeof(w));
#endif
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_WORDS_H_
