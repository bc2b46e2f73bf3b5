// SPDX-License-Identifier: BSD-3-Clause
// The tool's Y4M reader under hostile bytes. The first byte picks what runs:
//   - the header parser on one line: a header it accepts has a size of 1 to 65535 both ways,
//     its frame size follows from it, and the line written back from it parses to the same
//     header; the frame-line check on the same bytes must not crash;
//   - a whole command of the tool on the rest as a .y4m file: it succeeds or fails with one
//     line of error, never a crash or an allocation the file cannot justify (libFuzzer's
//     malloc limit), and a failed command leaves no output file behind.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tool.h"
#include "y4m.h"

namespace {

using yuv565::tool::ParseY4mHeader;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "yuv565 fuzz: %s\n", what);
  std::abort();
}

std::string g_dir;  // a private working folder, made once per process

void CheckHeader(std::string_view line) {
  (void)yuv565::tool::CheckY4mFrameLine(line);
  const yuv565::tool::Y4mParse parse = ParseY4mHeader(line);
  if (!parse.ok) {
    if (parse.error.empty()) Fail("a refused header without a reason");
    return;
  }
  const yuv565::tool::Y4mHeader& h = parse.header;
  if (h.width < 1 || h.width > 65535 || h.height < 1 || h.height > 65535) {
    Fail("accepted a size out of range");
  }
  const uint64_t cw = (uint64_t{h.width} + 1) / 2;
  const uint64_t ch =
      h.chroma == yuv565::tool::Y4mChroma::k420 ? (uint64_t{h.height} + 1) / 2 : h.height;
  if (yuv565::tool::Y4mFrameBytes(h) != uint64_t{h.width} * h.height + 2 * cw * ch) {
    Fail("frame size does not follow from the header");
  }
  std::string again = yuv565::tool::Y4mHeaderLine(h);
  if (again.empty() || again.back() != '\n') Fail("written header has no newline");
  again.pop_back();
  const yuv565::tool::Y4mParse back = ParseY4mHeader(again);
  if (!back.ok) Fail("a written header does not parse");
  const yuv565::tool::Y4mHeader& b = back.header;
  if (b.width != h.width || b.height != h.height || b.chroma != h.chroma ||
      b.rateNum != h.rateNum || b.rateDen != h.rateDen || b.aspectNum != h.aspectNum ||
      b.aspectDen != h.aspectDen || b.range != h.range) {
    Fail("a written header parses to another header");
  }
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void RunOnFile(uint8_t pick, const std::string& bytes) {
  const std::string in = g_dir + "/in.y4m";
  FILE* f = std::fopen(in.c_str(), "wb");
  if (f == nullptr) Fail("cannot write the input file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  static const char* const kOutputs[] = {"out.rgb565", "out.rgb24", "out.png", "out.y4m",
                                         "out.yuv"};
  const std::string out = g_dir + "/" + kOutputs[pick % 5];
  std::vector<std::string> args;
  switch (pick % 6) {
    case 0:
      args = {"info", in};
      break;
    case 1:
      args = {"convert", in, out};
      break;
    case 2:
      args = {"convert", in, g_dir + "/out.png", "--coeffs", "bt709", "--frame", "1"};
      break;
    case 3:
      args = {"rotate-convert", in,         g_dir + "/out.rgb565",
              "--rotate",       "90",       "--window",
              "1,1,9,7",        "--canvas", "12x12",
              "--at",           "1,2"};
      break;
    case 4:
      args = {"scale", in, g_dir + "/out.y4m", "--to", "7x5"};
      break;
    default:
      args = {"scale", in, g_dir + "/out.yuv", "--to", "16x6", "--crop", "1,1,5,4"};
      break;
  }
  const std::string written = args.size() > 2 ? args[2] : "";
  if (!written.empty()) std::remove(written.c_str());
  std::ostringstream outText, errText;
  const int status = yuv565::tool::RunTool(args, outText, errText, false);
  // 2 is a command line that does not fit this file (a window outside a tiny frame).
  if (status < 0 || status > 2) Fail("an exit status other than 0, 1 or 2");
  if (status != 0) {
    const std::string e = errText.str();
    if (e.empty() || e.back() != '\n' || e.find('\n') != e.size() - 1) {
      Fail("a failure without exactly one line of error");
    }
    if (!written.empty() && Exists(written)) Fail("a failed command left its output behind");
  }
  if (!written.empty()) std::remove(written.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/yuv565-fuzz-y4m-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) Fail("mkdtemp");
  g_dir = tmpl;
  std::atexit([] { std::system(("rm -rf -- '" + g_dir + "'").c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (pick < 64) {
    CheckHeader(std::string_view(rest).substr(0, rest.find('\n')));
  } else {
    RunOnFile(pick, rest);
  }
  return 0;
}
