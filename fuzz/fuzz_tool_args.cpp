// SPDX-License-Identifier: BSD-3-Clause
// The tool's command lines under hostile arguments: every command (but demo) with any options
// and values, run in a private folder holding a few small valid inputs. The tool must finish
// with status 0, 1 or 2, and say why whenever it does not succeed. Runs whose arguments name
// paths outside the folder or standard input or output ("-"), or numbers above 1024
// (pictures too big to make in a fuzz run), are skipped.
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tool.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "yuv565 fuzz: %s\n", what);
  std::abort();
}

struct Input {
  const char* name;
  std::string bytes;
};
std::vector<Input> g_inputs;  // rewritten before every run: a run may overwrite them

void Write(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) Fail("cannot write an input");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Read(const char* name) {
  std::string bytes;
  FILE* f = std::fopen(name, "rb");
  if (f == nullptr) Fail("cannot read back an input");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) != 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

// Removes everything in the folder but the inputs, then rewrites the inputs.
void Tidy() {
  DIR* d = opendir(".");
  if (d == nullptr) Fail("opendir");
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  for (const std::string& n : names) {
    if (n == "." || n == "..") continue;
    bool keep = false;
    for (const Input& in : g_inputs) keep = keep || n == in.name;
    if (!keep && std::remove(n.c_str()) != 0) {
      // A folder made by a run: empty it and remove it.
      std::system(("rm -rf -- './" + n + "'").c_str());
    }
  }
  for (const Input& in : g_inputs) Write(in.name, in.bytes);
}

// Numbers above 1024 (or hexadecimal ones) would ask for pictures too big for a fuzz run.
bool TooBig(const std::string& arg) {
  if (arg.find("0x") != std::string::npos || arg.find("0X") != std::string::npos) return true;
  uint64_t value = 0;
  bool inNumber = false;
  for (char ch : arg) {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      value =
          inNumber ? value * 10 + static_cast<uint64_t>(ch - '0') : static_cast<uint64_t>(ch - '0');
      inNumber = true;
      if (value > 1024) return true;
    } else {
      inNumber = false;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/yuv565-fuzz-args-XXXXXX";
  if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) Fail("cannot make a working folder");
  static std::string dir = tmpl;
  std::atexit([] { std::system(("rm -rf -- '" + dir + "'").c_str()); });
  std::string y420 = "YUV4MPEG2 W8 H6 F25:1 C420jpeg\n";
  for (int f = 0; f < 2; ++f) {
    y420 += "FRAME\n";
    for (int i = 0; i < 8 * 6 + 2 * 4 * 3; ++i) y420 += static_cast<char>(i * 7 + f * 50);
  }
  std::string y422 = "YUV4MPEG2 W6 H4 F30000:1001 C422 XCOLORRANGE=FULL\nFRAME\n";
  for (int i = 0; i < 6 * 4 + 2 * 3 * 4; ++i) y422 += static_cast<char>(i * 13);
  std::string raw;
  for (int i = 0; i < 8 * 6 * 2; ++i) raw += static_cast<char>(i * 29 + 3);
  g_inputs = {{"a.y4m", y420}, {"k.y4m", y422}, {"r.rgb565", raw}, {"y.yuv", y420.substr(31, 72)}};
  Tidy();
  std::ostringstream out, err;
  if (yuv565::tool::RunTool({"convert", "a.y4m", "p.png"}, out, err, false) != 0) {
    Fail("cannot make the PNG input");
  }
  g_inputs.push_back({"p.png", Read("p.png")});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kCommands[] = {"convert",      "rotate-convert", "rotate", "scale",
                                          "scale-rgb565", "encode",         "info",   "help",
                                          "--help",       "--version",      "-h",     "bogus"};
  if (size == 0) return 0;
  std::vector<std::string> args = {kCommands[data[0] % 12]};
  std::string arg;
  for (size_t i = 1; i < size; ++i) {
    const char ch = static_cast<char>(data[i]);
    if (ch == '\n') {
      args.push_back(arg);
      arg.clear();
      if (args.size() > 16) return 0;
    } else {
      arg += ch;
    }
  }
  if (size > 1) args.push_back(arg);
  for (const std::string& a : args) {
    // "-" is standard input or output: the fuzzer's own.
    if (a.find('/') != std::string::npos || a == "demo" || a == "-" || TooBig(a)) return 0;
  }
  std::ostringstream out, err;
  const int status = yuv565::tool::RunTool(args, out, err, false);
  if (status < 0 || status > 2) Fail("an exit status other than 0, 1 or 2");
  if (status != 0 && err.str().empty()) Fail("a failure without a word of error");
  Tidy();
  return 0;
}
