// SPDX-License-Identifier: BSD-3-Clause
// The library's own CPU level (not the test build's, which YUV565_ISA may cap) against the
// compiler's independent view of this CPU, and the built level list against CpuRuns.
#include <gtest/gtest.h>

#include "common/cpu.h"

namespace {

using yuv565::Isa;

TEST(CpuLevel, IsABuiltLevelAndRunsWithEveryLevelBelowIt) {
  const Isa level = yuv565::CpuLevel();
  bool built = false;
  for (Isa l : yuv565::kBuiltLevels) built = built || l == level;
  EXPECT_TRUE(built) << static_cast<int>(level);
  EXPECT_EQ(yuv565::kBuiltLevels[0], Isa::kScalar);
  for (Isa l : yuv565::kBuiltLevels) {
    EXPECT_EQ(yuv565::CpuRuns(l), l <= level) << static_cast<int>(l);
  }
  EXPECT_EQ(yuv565::CpuLevel(), level);  // no state: the same answer each call
}

#if defined(YUV565_HAVE_AVX2) && (defined(__GNUC__) || defined(__clang__))
// The program's own copy of the compiler's CPU model, filled by its constructor; the library
// reads another source (libgcc_s's copy, or Windows' processor features).
TEST(CpuLevel, PicksAvx2ExactlyWhenTheCompilerSeesIt) {
  __builtin_cpu_init();
  EXPECT_EQ(yuv565::CpuLevel() == Isa::kAvx2, __builtin_cpu_supports("avx2") != 0);
}
#endif

}  // namespace
