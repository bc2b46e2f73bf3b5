// SPDX-License-Identifier: BSD-3-Clause
#include "options.h"

#include <algorithm>
#include <cstring>

#include "files.h"
#include "layouts.h"

namespace yuv565::tool {

// Turns a command line into an Args, then the text of its values into typed ones. ParseArgs
// matches the words against the command's option table and stores values under their long names,
// which the parsers taking an Args look up. ParseInt reads the numbers for ParseList and
// ParseWordOption, ParseList the factors for ParseCoeffs, and ParseCoeffs the custom factors for
// ColourOf. ParseInt and EndsWith answer false on failure, while the parsers given `where` throw a
// UsageError carrying it. Nothing is kept between calls.
Args ParseArgs(const Command& command, const std::vector<std::string>& args) {
  Args parsed;
  const std::string where = std::string("yuv565 ") + command.name;
  bool optionsDone = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The size test comes before a[0] and the later a[1], so both exist; an empty argument ends up
    // among the positionals too.
    if (optionsDone || a.size() < 2 || a[0] != '-') {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsDone = true;
      continue;
    }
    const bool longForm = a[1] == '-';
    std::string name = a.substr(longForm ? 2 : 1), value;
    // Splits at the first '=' only, so a value may hold more of them: "--size=4x2" gives "size"
    // and "4x2". The one-letter form isn't split, so "-n=5" is looked up whole and is unknown.
    const size_t eq = longForm ? name.find('=') : std::string::npos;
    const bool inlineValue = eq != std::string::npos;
    if (inlineValue) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    // Handled before the table lookup, so a command need not list it and repeating it is no error.
    // Parsing goes on, and a bad option later in the line still throws.
    if (name == "help" || (!longForm && name == "h")) {
      parsed.values["help"] = "";
      continue;
    }
    const OptionSpec* known = nullptr;
    for (const OptionSpec& o : command.options) {
      // A one-letter name must be exactly one character long, so letters can't be bundled: "-ab"
      // matches nothing.
      if (longForm ? name == o.name : name.size() == 1 && name[0] == o.shortName) known = &o;
    }
    if (known == nullptr) throw UsageError(where, "unknown option " + a.substr(0, a.find('=')));
    // From here the long name stands for both forms, so giving an option once by letter and once
    // by name counts as twice.
    name = known->name;
    if (known->arg == nullptr) {
      if (inlineValue) throw UsageError(where, "--" + name + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 >= args.size()) throw UsageError(where, "--" + name + " needs " + known->arg);
      // The next argument is taken whatever it looks like, even "--" or one with a leading dash,
      // which lets negative numbers be values. Advancing i keeps it from being parsed again.
      value = args[++i];
    }
    if (parsed.Has(name)) throw UsageError(where, "--" + name + " is given twice");
    parsed.values[name] = value;
  }
  // Returns before the positionals are counted, so help works without the files a command
  // otherwise requires.
  if (parsed.Has("help")) return parsed;
  if (parsed.positional.size() < command.minPositional ||
      parsed.positional.size() > command.maxPositional) {
    throw UsageError(where, std::string("expected ") + command.usage);
  }
  return parsed;
}

// Reads an optional sign, an optional 0x, then digits up to the very end of the text; "-0x10"
// gives -16. `value` is written only on success, so a caller's initial value survives a failure.
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  // Needs a digit after the prefix: a bare "0x" stays decimal and fails at the 'x'.
  if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // At most 12 digits, leading zeros included, keep v below 16^12 = 2^48, so the accumulation
  // below can't overflow int64_t before the range check.
  if (i >= text.size() || text.size() - i > 12) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    v = v * base + d;
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// Collects parts until one fails to parse or the commas run out; both end the loop, and the check
// after it tells a good list from a bad one.
std::vector<int64_t> ParseList(const std::string& where, const std::string& option,
                               const std::string& text, size_t count, int64_t lo, int64_t hi,
                               const char* shape) {
  std::vector<int64_t> values;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    int64_t v = 0;
    const std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    if (!ParseInt(part, lo, hi, &v)) break;
    values.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The comma count catches what the number of values misses: "1,2,3,4," yields four values before
  // its empty last part fails, but has four commas where three are right.
  if (values.size() != count ||
      std::count(text.begin(), text.end(), ',') + 1 != static_cast<std::ptrdiff_t>(count)) {
    throw UsageError(where, "--" + option + " " + text + " is not " + shape + " (each " +
                                std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
  return values;
}

// An absent option reads as empty text and is refused like a malformed size, so test Has() first
// where the option is optional.
void ParseSizeOption(const std::string& where, const Args& args, const std::string& option,
                     uint32_t* width, uint32_t* height) {
  if (!ParseSize(args.Get(option), width, height)) {
    throw UsageError(where,
                     "--" + option + " " + args.Get(option) + " is not WxH with each 1 to 65535");
  }
}

ConvCoeffs ParseCoeffs(const std::string& where, const std::string& text) {
  if (text.empty() || text == "bt601") return ConvCoeffs YUV565_COEFFS_BT601_FULL;
  if (text == "bt709") return ConvCoeffs YUV565_COEFFS_BT709_FULL;
  // Text without a comma is taken for a misspelt preset, so the message lists the presets instead
  // of the shape of a list.
  if (text.find(',') == std::string::npos) {
    throw UsageError(where, "--coeffs " + text + " is not bt601, bt709 or four integers");
  }
  const std::vector<int64_t> v =
      ParseList(where, "coeffs", text, 4, INT32_MIN, INT32_MAX, "vToR,uToG,vToG,uToB");
  return ConvCoeffs{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                    static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3])};
}

// The fallback applies only when the option is absent; one given with an empty value throws, since
// ParseInt refuses empty text.
uint16_t ParseWordOption(const std::string& where, const Args& args, const std::string& option,
                         uint16_t fallback) {
  if (!args.Has(option)) return fallback;
  int64_t v = 0;
  if (!ParseInt(args.Get(option), 0, 65535, &v)) {
    throw UsageError(
        where, "--" + option + " " + args.Get(option) + " is not an RGB565 word (0 to 0xffff)");
  }
  return static_cast<uint16_t>(v);
}

RangeChoice ParseRange(const std::string& where, const Args& args) {
  const std::string r = args.Get("range", "auto");
  if (r == "auto") return RangeChoice::kAuto;
  if (r == "full") return RangeChoice::kFull;
  if (r == "limited") return RangeChoice::kLimited;
  throw UsageError(where, "--range " + r + " is not auto, full or limited");
}

// Starts from the default matrix in full range, lets --matrix or --coeffs replace the matrix, then
// settles the range, which the check on custom factors depends on.
yuv565x_color ColourOf(const std::string& where, const Args& args, uint32_t defaultMatrix,
                       RangeChoice range, const std::string& tag, std::string* text) {
  yuv565x_color c{defaultMatrix, YUV565X_RANGE_FULL, {0, 0, 0, 0}};
  if (args.Has("matrix") && args.Has("coeffs")) {
    throw UsageError(where, "--matrix and --coeffs both choose the factors; give one");
  }
  if (args.Has("matrix")) {
    const std::string m = args.Get("matrix");
    if (m != "bt601" && m != "bt709") {
      throw UsageError(where, "--matrix " + m + " is not bt601 or bt709");
    }
    c.matrix = m == "bt601" ? YUV565X_MATRIX_BT601 : YUV565X_MATRIX_BT709;
  } else if (args.Has("coeffs")) {
    const std::string k = args.Get("coeffs");
    if (k == "bt601" || k == "bt709") {
      c.matrix = k == "bt601" ? YUV565X_MATRIX_BT601 : YUV565X_MATRIX_BT709;
    } else {
      const ConvCoeffs f = ParseCoeffs(where, k);
      c.matrix = YUV565X_MATRIX_FACTORS;
      c.factors[0] = f.vToR;
      c.factors[1] = f.uToG;
      c.factors[2] = f.vToG;
      c.factors[3] = f.uToB;
    }
  }
  // The tag counts only under kAuto, so an explicit full range overrides a LIMITED tag. The match
  // is exact, and any other tag, or none, means full range.
  const bool limited =
      range == RangeChoice::kLimited || (range == RangeChoice::kAuto && tag == "LIMITED");
  c.range = limited ? YUV565X_RANGE_LIMITED : YUV565X_RANGE_FULL;
  // Only custom factors are checked, and only in limited range; in full range whatever fits an
  // int32_t passes.
  if (limited && c.matrix == YUV565X_MATRIX_FACTORS) {
    for (int32_t f : c.factors) {
      if (f < -(int32_t{1} << 23) + 1 || f > (int32_t{1} << 23) - 1) {
        throw UsageError(where, "--coeffs " + args.Get("coeffs") +
                                    ": in limited range each factor must lie within "
                                    "-8388607..8388607");
      }
    }
  }
  *text = (c.matrix == YUV565X_MATRIX_BT601   ? std::string("BT.601")
           : c.matrix == YUV565X_MATRIX_BT709 ? std::string("BT.709")
                                              : "factors " + args.Get("coeffs")) +
          (limited ? ", limited range" : ", full range") +
          (range == RangeChoice::kAuto && limited ? " (XCOLORRANGE=LIMITED)" : "");
  return c;
}

// Compared as text and not as a number, so "090" or "+90" is refused.
uint32_t ParseRotation(const std::string& where, const Args& args) {
  const std::string r = args.Get("rotate", "0");
  if (r == "0") return ROTATE_0;
  if (r == "90") return ROTATE_90;
  if (r == "180") return ROTATE_180;
  if (r == "270") return ROTATE_270;
  throw UsageError(where, "--rotate " + r + " is not 0, 90, 180 or 270");
}

// Folds only the ASCII letters A to Z of `s`, whatever the locale. The suffix is compared as it
// is, so a capital in it would never match.
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  // Without this, s.size() - n would wrap around for a text shorter than the suffix.
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = s[s.size() - n + i];
    if (static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != suffix[i]) return false;
  }
  return true;
}

}  // namespace yuv565::tool
