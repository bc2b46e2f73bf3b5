// SPDX-License-Identifier: BSD-3-Clause
// Tables of cases for parameterised tests: each case has a `name`, and each instance of the test
// is named after its case.
#ifndef YUV565_TESTS_SUPPORT_CASES_H_
#define YUV565_TESTS_SUPPORT_CASES_H_

#include <gtest/gtest.h>

#include <string>

namespace yuv565_test {

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a `name` member.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_CASES_H_
