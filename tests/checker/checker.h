// SPDX-License-Identifier: BSD-3-Clause
// The kernel checker, after dav1d's checkasm: one harness for every module's row list. For each
// CPU level this machine runs, each row of the list against the scalar row of the same list, on
// random data: every width from 0 to three vectors plus three and some random larger ones,
// every start offset within a vector, sources that end at (or start after) a PROT_NONE page,
// destinations with canary borders; memcmp of every destination, and on a difference a hex
// dump of the first differing destination and the seed that replays it (YUV565_SEED).
//
// A module's check file gives the harness a Module type:
//   using Rows = ...;                       the row table (<module>_rows.h)
//   static Rows RowsFor(Isa, const Args&);  the table of a level; Isa::kScalar is the reference
//   template <typename Fn> struct Shape;    one specialisation per row type Fn of the list:
//     using Args = ...;                     per-call arguments drawn at random (factors, steps)
//     static constexpr int32_t kWidthStep;  widths are multiples of it
//     static constexpr int32_t kMaxWidth;   random widths stay at or under it
//     static int32_t StepPixels(Isa);       outputs per vector step of the level's rows
//     static Args Draw(std::mt19937&, int32_t width, int k, Isa);  the k-th call at a level
//     static Runs Layout(int32_t width, const Args&);         the memory the call reads, writes
//     static void Call(Fn* row, const uint8_t* const* src, uint8_t* const* dst, int32_t width,
//                      const Args&);
//     static std::string Describe(const Args&);
// (ShapeDefaults holds the usual constants and says what kVariants, kOffsetStep and OffsetSpan
// mean), and then registers its list in one line:
//   YUV565_CHECK_ROWS(ConvertRowCheck, YUV565_CONVERT_ROWS, Convert);
#ifndef YUV565_TESTS_CHECKER_CHECKER_H_
#define YUV565_TESTS_CHECKER_CHECKER_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/cpu.h"
#include "support/guarded.h"
#include "support/levels.h"

namespace yuv565_test {

using yuv565::Isa;
using yuv565::IsaName;

// Bytes in one vector of the level: the span every start offset is taken within.
constexpr int32_t VectorBytes(Isa level) { return level == Isa::kAvx2 ? 32 : 16; }

// 0 .. 3 * vector + 3 in steps of `step`, then `extra` random multiples of `step` from there up
// to maxWidth.
inline std::vector<int32_t> CheckWidths(int32_t vector, int32_t step, std::mt19937& rng,
                                        int extra = 6, int32_t maxWidth = 4096) {
  std::vector<int32_t> widths;
  for (int32_t w = 0; w <= 3 * vector + 3 && w <= maxWidth; w += step) widths.push_back(w);
  if (3 * vector + 4 <= maxWidth) {
    std::uniform_int_distribution<int32_t> big(3 * vector + 4, maxWidth);
    for (int i = 0; i < extra; ++i) widths.push_back(big(rng) / step * step);
  }
  return widths;
}

// A run of `bytes` source bytes that starts `offset` bytes into a page-aligned mapping or ends
// exactly at a PROT_NONE page, filled at random: any bytes, or (largest > 0) 16-bit words in
// 0..largest.
class SourceRun {
 public:
  SourceRun(size_t bytes, size_t offset, bool endAtGuard, std::mt19937& rng, uint32_t largest = 0)
      : buf_(bytes + offset, endAtGuard ? GuardedBuffer::kAfter : GuardedBuffer::kBefore),
        offset_(offset) {
    buf_.FillRandom(rng);
    for (size_t i = 0; largest != 0 && i + 1 < bytes; i += 2) {
      const auto word = static_cast<uint16_t>(rng() % (largest + 1));
      std::memcpy(buf_.data() + offset + i, &word, 2);
    }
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
      : store_(bytes + offset + 2 * kBorder + 64, canary),
        bytes_(bytes),
        start_(kBorder + offset) {}
  uint8_t* data() { return store_.data() + start_; }
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data()); }
  const std::vector<uint8_t>& all() const { return store_; }
  size_t bytes() const { return bytes_; }
  size_t start() const { return start_; }

 private:
  std::vector<uint8_t> store_;
  size_t bytes_;
  size_t start_;
};

// The first bytes that differ between two destinations, as hex, with the context to replay;
// positions count from byte `origin` (the run's first byte; negative: the canary before it).
inline std::string HexDiff(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got,
                           const std::string& context, size_t origin = 0) {
  size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  const auto at = static_cast<long long>(first) - static_cast<long long>(origin);
  std::string out = context + " (YUV565_SEED=" + std::to_string(TestSeed()) +
                    "): first difference at byte " + std::to_string(at) + "\n  scalar:";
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
      ADD_FAILURE() << ::yuv565_test::HexDiff((scalarDest).all(), (simdDest).all(), context, \
                                              (scalarDest).start());                         \
      return;                                                                                \
    }                                                                                        \
  } while (0)

// One run of memory a row call reads or writes: its bytes, the size of its elements (start
// offsets keep to whole elements) and, for a source of 16-bit words with a bounded range (sums),
// the largest value (0: any bytes).
struct Run {
  size_t bytes;
  size_t element = 1;
  uint32_t largest = 0;
};

// The runs of one call: sources in the order the row takes them, then destinations.
struct Runs {
  std::vector<Run> src, dst;
};

// What most row shapes share: any width up to 4096, one call per width, start offset and
// guard (kVariants > 1: that many, k running through them), every byte offset within one of the
// level's vectors, vectors of one output per byte.
struct ShapeDefaults {
  static constexpr int32_t kWidthStep = 1;
  static constexpr int32_t kMaxWidth = 4096;
  static constexpr int kVariants = 1;
  static constexpr size_t kOffsetStep = 1;
  static int32_t StepPixels(Isa level) { return VectorBytes(level); }
  static int32_t OffsetSpan(Isa level) { return VectorBytes(level); }
};

// Checks row `kRow` of Module's table at every SIMD level against the scalar level.
template <typename Module, typename Fn, Fn* Module::Rows::*kRow>
void CheckRow(const char* name) {
  using S = typename Module::template Shape<Fn>;
  const std::vector<Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  for (Isa level : levels) {
    const auto span = static_cast<size_t>(S::OffsetSpan(level));
    int k = 0;
    for (int32_t width : CheckWidths(S::StepPixels(level), S::kWidthStep, rng, 6, S::kMaxWidth)) {
      for (size_t offset = 0; offset < span; offset += S::kOffsetStep) {
        for (int call = 0; call < 2 * S::kVariants; ++call) {
          const bool endAtGuard = call < S::kVariants;
          const typename S::Args args = S::Draw(rng, width, k++, level);
          const Runs runs = S::Layout(width, args);
          // Each run starts at its own offset within the vector, in whole elements.
          auto start = [span](size_t at, const Run& r) {
            return at % span / r.element * r.element;
          };
          std::vector<std::unique_ptr<SourceRun>> sources;
          std::vector<const uint8_t*> src;
          for (size_t i = 0; i < runs.src.size(); ++i) {
            const Run& r = runs.src[i];
            sources.push_back(std::make_unique<SourceRun>(r.bytes, start(offset + 5 * i, r),
                                                          endAtGuard, rng, r.largest));
            src.push_back(sources.back()->data());
          }
          std::vector<CanaryDest> want, got;
          for (size_t j = 0; j < runs.dst.size(); ++j) {
            const Run& r = runs.dst[j];
            want.emplace_back(r.bytes, start(3 * offset + 7 * j, r), uint8_t{0xA5});
            got.emplace_back(r.bytes, start(3 * offset + 7 * j, r), uint8_t{0xA5});
          }
          std::vector<uint8_t*> wantDst, gotDst;
          for (size_t j = 0; j < runs.dst.size(); ++j) {
            wantDst.push_back(want[j].data());
            gotDst.push_back(got[j].data());
          }
          S::Call(Module::RowsFor(Isa::kScalar, args).*kRow, src.data(), wantDst.data(), width,
                  args);
          S::Call(Module::RowsFor(level, args).*kRow, src.data(), gotDst.data(), width, args);
          for (size_t j = 0; j < runs.dst.size(); ++j) {
            YUV565_EXPECT_SAME(want[j], got[j],
                               std::string(name) + "@" + IsaName(level) + " width " +
                                   std::to_string(width) + " offset " + std::to_string(offset) +
                                   (endAtGuard ? " source at guard" : "") + " " +
                                   S::Describe(args) + ": destination " + std::to_string(j));
          }
        }
      }
    }
  }
}

// One row of a list, as a test parameter.
struct RowCheck {
  const char* name;
  void (*check)(const char* name);
};
inline void PrintTo(const RowCheck& r, std::ostream* os) { *os << r.name; }

// X for a module's row list: X(Module, Type, name) makes the row's RowCheck.
#define YUV565_CHECK_ROW(Module, Type, name) \
  ::yuv565_test::RowCheck{#name,             \
                          &::yuv565_test::CheckRow<Module, ::yuv565::Type, &Module::Rows::name>},

// A parameterised test over every row of LIST (a YUV565_<MODULE>_ROWS macro) of Module, one
// test per row, named after it.
#define YUV565_CHECK_ROWS(Suite, LIST, Module)                                                   \
  class Suite : public ::testing::TestWithParam<::yuv565_test::RowCheck> {};                     \
  TEST_P(Suite, MatchesTheScalarRow) { GetParam().check(GetParam().name); }                      \
  INSTANTIATE_TEST_SUITE_P(                                                                      \
      Rows, Suite,                                                                               \
      ::testing::ValuesIn(std::vector<::yuv565_test::RowCheck>{LIST(YUV565_CHECK_ROW, Module)}), \
      [](const ::testing::TestParamInfo<::yuv565_test::RowCheck>& p) {                           \
        return std::string(p.param.name);                                                        \
      })

}  // namespace yuv565_test

#endif  // YUV565_TESTS_CHECKER_CHECKER_H_
