// SPDX-License-Identifier: BSD-3-Clause
// The CPU levels a test walks: those of yuv565::kBuiltLevels (the one list, beside CpuLevel())
// that this machine runs.
#ifndef YUV565_TESTS_SUPPORT_LEVELS_H_
#define YUV565_TESTS_SUPPORT_LEVELS_H_

#include <vector>

#include "common/cpu.h"

namespace yuv565_test {

// Every level this build has rows for and this CPU runs, the scalar reference first.
inline std::vector<yuv565::Isa> RunnableLevels() {
  std::vector<yuv565::Isa> levels;
  for (yuv565::Isa level : yuv565::kBuiltLevels) {
    if (yuv565::CpuRuns(level)) levels.push_back(level);
  }
  return levels;
}

// The same without the scalar level: the levels compared against it.
inline std::vector<yuv565::Isa> SimdLevels() {
  std::vector<yuv565::Isa> levels = RunnableLevels();
  levels.erase(levels.begin());
  return levels;
}

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_LEVELS_H_
