// The yuv565 command-line tool as a library, so tests and fuzzers can run it in-process.
#ifndef YUV565_TOOLS_TOOL_H_
#define YUV565_TOOLS_TOOL_H_

#include <ostream>
#include <string>
#include <vector>

namespace yuv565::tool {

// Runs one command line (args[0] is the command, without the program name). Normal output goes
// to `out`, the one-line error report to `err`; a progress line goes to `err` only when
// `interactive`. Returns the exit status: 0 done, 1 failed, 2 bad command line.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool interactive);

// Writes the demo pictures and their contact sheet into `folder` (made if missing).
void RunDemo(const std::string& folder, std::ostream& out);

}  // namespace yuv565::tool

// The tool's command line: RunTool on argv[1..] with the standard streams, interactive when
// stderr is a terminal. Installs no signal handlers (main() does), so fuzzers can call it.
int ToolMain(int argc, char** argv);

#endif  // YUV565_TOOLS_TOOL_H_
