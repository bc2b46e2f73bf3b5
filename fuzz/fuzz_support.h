// SPDX-License-Identifier: BSD-3-Clause
// What every fuzz target shares: the tests' guarded buffers (exact sizes against PROT_NONE
// pages) filled from the input, value draws biased toward the sizes and positions where clipping
// code goes wrong, and the CPU levels a result is compared across (the tests' level list).
#ifndef YUV565_FUZZ_FUZZ_SUPPORT_H_
#define YUV565_FUZZ_FUZZ_SUPPORT_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "common/cpu.h"
#include "support/guarded.h"
#include "support/levels.h"

namespace yuv565_fuzz {

// Frames are capped to this many pixels per buffer so that every run stays fast; sizes that
// would need more are cut down on the other axis, never dropped.
constexpr int64_t kMaxPixels = int64_t{1} << 17;

// Stops the run loudly; libFuzzer records the input as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "yuv565 fuzz: %s\n", what);
  std::abort();
}

// With YUV565_FUZZ_TRACE set, prints the call about to be made (to replay a crash by hand).
inline void Trace(const char* name, std::initializer_list<long long> args) {
  if (std::getenv("YUV565_FUZZ_TRACE") == nullptr) return;
  std::fprintf(stderr, "%s(", name);
  const char* sep = "";
  for (long long a : args) {
    std::fprintf(stderr, "%s%lld", sep, a);
    sep = ", ";
  }
  std::fprintf(stderr, ")\n");
}

using yuv565_test::GuardedBuffer;
using yuv565_test::RunnableLevels;
using yuv565_test::SimdLevels;

// The guard a buffer touches: its last byte is followed by a PROT_NONE page (atEnd), or its
// first byte follows one.
inline GuardedBuffer::Side SideOf(bool atEnd) {
  return atEnd ? GuardedBuffer::kAfter : GuardedBuffer::kBefore;
}

// Fills the buffer with bytes from the input (repeated when the input runs out).
inline void Fill(GuardedBuffer& buf, FuzzedDataProvider& fdp) {
  const std::vector<uint8_t> bytes = fdp.ConsumeBytes<uint8_t>(buf.size());
  uint8_t* data = buf.data();
  if (bytes.empty()) {
    for (size_t i = 0; i < buf.size(); ++i) data[i] = static_cast<uint8_t>(i * 37u + 11u);
    return;
  }
  for (size_t i = 0; i < buf.size(); ++i) data[i] = bytes[i % bytes.size()];
}

// Fills each source buffer from the input, then makes it read-only.
inline void FillSources(FuzzedDataProvider& fdp, std::initializer_list<GuardedBuffer*> sources) {
  for (GuardedBuffer* b : sources) Fill(*b, fdp);
  for (GuardedBuffer* b : sources) b->MakeReadOnly();
}

// A signed 32-bit size or position: mostly small, often an edge value, sometimes anything.
inline int32_t DrawInt32(FuzzedDataProvider& fdp) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kEdges[] = {0,     1,     2,     3,     -1,     -2,      65535,
                                       65536, 65534, 32767, 32768, -65536, 8191,    8192,
                                       1 << 30, -(1 << 30), kMax, kMax - 1, kMin, kMin + 1};
  switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return kEdges[fdp.ConsumeIntegralInRange<size_t>(0, sizeof(kEdges) / sizeof(kEdges[0]) - 1)];
    case 1:
      return fdp.ConsumeIntegral<int32_t>();
    case 2:
      return fdp.ConsumeIntegralInRange<int32_t>(-8, 8);
    case 3:
      return fdp.ConsumeIntegralInRange<int32_t>(0, 65535);
    default:
      return fdp.ConsumeIntegralInRange<int32_t>(0, 40);
  }
}

// A value near `ref` (an image's edge): ref - 3 .. ref + 3, or any draw.
inline int32_t DrawNear(FuzzedDataProvider& fdp, int32_t ref) {
  if (fdp.ConsumeBool()) return DrawInt32(fdp);
  const int64_t v = int64_t{ref} + fdp.ConsumeIntegralInRange<int>(-3, 3);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// A 16-bit frame size: mostly small, sometimes 0, 1 or up to 65535.
inline uint16_t DrawFrameSize(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 5)) {
    case 0:
      return fdp.ConsumeIntegralInRange<uint16_t>(0, 3);
    case 1:
      return fdp.ConsumeIntegral<uint16_t>();
    case 2:
      return static_cast<uint16_t>(65535 - fdp.ConsumeIntegralInRange<int>(0, 2));
    default:
      return fdp.ConsumeIntegralInRange<uint16_t>(0, 70);
  }
}

// Shrinks the second extent so that w x h stays within kMaxPixels (w and h already >= 0).
inline int64_t CapOther(int64_t w, int64_t h) {
  if (w > 0 && w * h > kMaxPixels) return kMaxPixels / w;
  return h;
}

// The pixels of an image of w x h, 0 when either is negative.
inline size_t Pixels(int64_t w, int64_t h) {
  return w <= 0 || h <= 0 ? 0 : static_cast<size_t>(w * h);
}

}  // namespace yuv565_fuzz

#endif  // YUV565_FUZZ_FUZZ_SUPPORT_H_
