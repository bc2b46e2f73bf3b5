// SPDX-License-Identifier: BSD-3-Clause
// The tool's command lines: the table of commands and options, and parsers for the values.
#ifndef YUV565_TOOLS_OPTIONS_H_
#define YUV565_TOOLS_OPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "yuv565.h"
#include "yuv565x.h"

namespace yuv565::tool {

struct OptionSpec {
  const char* name;  // without the leading "--"
  const char* arg;   // placeholder of its value, or nullptr for a flag
  const char* help;
  char shortName = 0;  // the one-letter form ("-n"), or 0
};

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;
  bool Has(const std::string& name) const { return values.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
  }
};

// Where a command reports: `out` carries only a report meant for stdout (info), `err` the
// status lines ("wrote ..."); the progress line goes to stderr when `interactive`.
struct Context {
  std::ostream& out;
  std::ostream& err;
  bool interactive;
};

struct Command;
using Handler = std::function<void(const Command&, const Args&, Context&)>;

struct Command {
  const char* name;
  const char* usage;    // after "yuv565 <name> "
  const char* summary;  // one line for the command list
  const char* details;  // the rest of --help
  std::vector<OptionSpec> options;
  size_t minPositional, maxPositional;
  Handler run;
};

// Splits a command's arguments (args[0] is the command) into options and positional arguments.
// "--name value", "--name=value" and a one-letter form ("-n") work; "--" ends the options, so
// "--" then "-name" passes a file whose name starts with a dash; "-" alone is a positional
// (standard input or output); --help or -h sets "help". Throws UsageError for unknown options,
// an option given twice, missing values and a wrong number of positionals.
Args ParseArgs(const Command& command, const std::vector<std::string>& args);

// Parses a decimal (or 0x hexadecimal) integer in [lo, hi].
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* value);

// Parses `count` comma-separated integers in [lo, hi]; throws UsageError naming `option` and
// `shape` (e.g. "X,Y,W,H") otherwise.
std::vector<int64_t> ParseList(const std::string& where, const std::string& option,
                               const std::string& text, size_t count, int64_t lo, int64_t hi,
                               const char* shape);

// The value of --`option` as WxH; throws UsageError when it is not.
void ParseSizeOption(const std::string& where, const Args& args, const std::string& option,
                     uint32_t* width, uint32_t* height);

// bt601 (also the empty string), bt709, or four integers vToR,uToG,vToG,uToB.
ConvCoeffs ParseCoeffs(const std::string& where, const std::string& text);

// The value of --`option` as a 16-bit word (e.g. 0xffff), or `fallback` when absent; throws
// UsageError when it is not one.
uint16_t ParseWordOption(const std::string& where, const Args& args, const std::string& option,
                         uint16_t fallback);

// --range auto|full|limited.
enum class RangeChoice { kAuto, kFull, kLimited };
RangeChoice ParseRange(const std::string& where, const Args& args);

// The colour of a conversion by the companion library: the matrix of --matrix bt601|bt709
// (or, where the command has --coeffs, its preset or four factors; not both), else
// `defaultMatrix`; the range `range`, where kAuto is limited when `tag`, a Y4M XCOLORRANGE
// value, is LIMITED. Throws UsageError for unknown names and for limited-range factors the
// library does not take. `text` says what was chosen, e.g. "BT.709, limited range".
yuv565x_color ColourOf(const std::string& where, const Args& args, uint32_t defaultMatrix,
                       RangeChoice range, const std::string& tag, std::string* text);

// --rotate 0, 90, 180 or 270 as a RotationCode (ROTATE_0 when absent).
uint32_t ParseRotation(const std::string& where, const Args& args);

// Whether `s` ends with the lower-case `suffix`, ignoring the case of `s`.
bool EndsWith(const std::string& s, const char* suffix);

}  // namespace yuv565::tool

#endif  // YUV565_TOOLS_OPTIONS_H_
