// The kernel checker: every SIMD row against the scalar row of the same table, on random data,
// every width from 0 to three vectors plus three and some random larger ones, every start offset
// within a vector, destinations with canary borders and sources that end at a protected page.
#ifndef YUV565_TESTS_CHECKER_CHECKER_H_
#define YUV565_TESTS_CHECKER_CHECKER_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/cpu.h"
#include "support/guarded.h"
#include "support/levels.h"

namespace yuv565_test {

using yuv565::IsaName;

// 0 .. 3 * vector + 3 in steps of `step`, then `extra` random multiples of `step` up to 4096.
inline std::vector<int32_t> CheckWidths(int32_t vector, int32_t step, std::mt19937& rng,
                                        int extra = 6) {
  std::vector<int32_t> widths;
  for (int32_t w = 0; w <= 3 * vector + 3; w += step) widths.push_back(w);
  std::uniform_int_distribution<int32_t> big(3 * vector + 4, 4096);
  for (int i = 0; i < extra; ++i) widths.push_back(big(rng) / step * step);
  return widths;
}

// A run of `bytes` source bytes that starts `offset` bytes into a page-aligned mapping or ends
// exactly at a PROT_NONE page, filled at random.
class SourceRun {
 public:
  SourceRun(size_t bytes, size_t offset, bool endAtGuard, std::mt19937& rng)
      : buf_(bytes + offset, endAtGuard ? GuardedBuffer::kAfter : GuardedBuffer::kBefore),
        offset_(offset) {
    buf_.FillRandom(rng);
  }
  const uint8_t* data() const { return buf_.data() + offset_; }

 private:
  GuardedBuffer buf_;
  size_t offset_;
};

// A destination of `bytes` bytes at `offset` from an aligned start, with kBorder canary bytes on
// each side; two of them (SIMD and scalar) start out identical.
class CanaryDest {
 public:
  static constexpr size_t kBorder = 64;
  CanaryDest(size_t bytes, size_t offset, uint8_t canary)
      : store_(bytes + offset + 2 * kBorder + 64, canary), bytes_(bytes),
        start_(kBorder + offset) {}
  uint8_t* data() { return store_.data() + start_; }
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data()); }
  const std::vector<uint8_t>& all() const { return store_; }
  size_t bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> store_;
  size_t bytes_;
  size_t start_;
};

// The first bytes that differ between two destinations, as hex, with the context to replay.
inline std::string HexDiff(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got,
                           const std::string& context) {
  size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  std::string out = context + " (seed " + std::to_string(TestSeed()) + "): first difference at byte " +
                    std::to_string(first) + "\n  scalar:";
  char hex[8];
  const size_t from = first >= 8 ? first - 8 : 0;
  for (size_t i = from; i < from + 32 && i < want.size(); ++i) {
    std::snprintf(hex, sizeof hex, " %02x", want[i]);
    out += hex;
  }
  out += "\n  simd:  ";
  for (size_t i = from; i < from + 32 && i < got.size(); ++i) {
    std::snprintf(hex, sizeof hex, " %02x", got[i]);
    out += hex;
  }
  return out;
}

// Compares two canary-bordered destinations after the same call.
#define YUV565_EXPECT_SAME(scalarDest, simdDest, context)                                    \
  do {                                                                                       \
    if ((scalarDest).all() != (simdDest).all()) {                                            \
      ADD_FAILURE() << ::yuv565_test::HexDiff((scalarDest).all(), (simdDest).all(), context); \
      return;                                                                                \
    }                                                                                        \
  } while (0)

}  // namespace yuv565_test

#endif  // YUV565_TESTS_CHECKER_CHECKER_H_
