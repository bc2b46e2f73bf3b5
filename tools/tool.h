// SPDX-License-Identifier: BSD-3-Clause
// The yuv565 command-line tool as a library, so tests and fuzzers can run it in-process.
#ifndef YUV565_TOOLS_TOOL_H_
#define YUV565_TOOLS_TOOL_H_

#include <ostream>
#include <string>
#include <vector>

namespace yuv565::tool {

// Runs one command line (args[0] is the command, without the program name). A report (info,
// help) goes to `out`; status lines and the one-line error report to `err`; a progress line to
// stderr only when `interactive`. An OUTPUT of "-" is the process's descriptor 1 itself.
// Returns the exit status: 0 done, 1 a file's fault, 2 a command line not accepted.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool interactive);

// Writes the demo pictures and their contact sheet into `folder` (made, with its parents, if
// missing); says what it wrote on `status`.
void RunDemo(const std::string& folder, std::ostream& status);

}  // namespace yuv565::tool

// The tool's command line: RunTool on argv[1..] with the standard streams, interactive when
// stderr is a terminal; a failed write of the report to stdout makes the status 1. Installs no
// signal handlers (main() does), so fuzzers can call it.
int ToolMain(int argc, char** argv);

#endif  // YUV565_TOOLS_TOOL_H_
