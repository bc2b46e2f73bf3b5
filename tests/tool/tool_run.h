// SPDX-License-Identifier: BSD-3-Clause
// A scratch folder in which tests run whole command lines of the tool in-process.
#ifndef YUV565_TESTS_TOOL_TOOL_RUN_H_
#define YUV565_TESTS_TOOL_TOOL_RUN_H_

#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tool.h"

namespace yuv565::testing_tool {

class ToolFolder : public ScratchFolder {
 protected:
  // Runs one command line (args[0] is the command); keeps what it wrote to stdout and stderr.
  int Run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int rc = yuv565::tool::RunTool(args, out, err, false);
    out_ = out.str();
    err_ = err.str();
    return rc;
  }

  std::string out_, err_;
};

}  // namespace yuv565::testing_tool

#endif  // YUV565_TESTS_TOOL_TOOL_RUN_H_
