// SPDX-License-Identifier: BSD-3-Clause
// Tests of the tool's options that go through the companion library yuv565x: semi-planar
// layouts, padded input rows, pitched output rows, limited range, the matrix, and RGB565
// byte-swapped by the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tool.h"
#include "tool_run.h"

namespace {

using yuv565::testing_tool::ReadAll;
using yuv565::testing_tool::WriteAll;

constexpr uint32_t kW = 11, kH = 7;  // odd: chroma rounded up in files
constexpr uint32_t kCw = 6, kCh = 4, kFrames = 2;

// Two random yuv420p frames of kW x kH as files hold them, and the same samples in the other
// 4:2:0 layouts, with rows padded to strides when asked.
struct Clip420 {
  std::vector<std::string> y, u, v;  // per frame: rows back to back

  Clip420() {
    std::mt19937 rng(11);
    for (uint32_t f = 0; f < kFrames; ++f) {
      y.push_back(Random(rng, kW * kH));
      u.push_back(Random(rng, kCw * kCh));
      v.push_back(Random(rng, kCw * kCh));
    }
  }
  static std::string Random(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
  }
  // Rows of `cols` bytes padded to `stride` with 0xee.
  static std::string Pad(const std::string& plane, size_t cols, size_t stride) {
    std::string out;
    for (size_t at = 0; at < plane.size(); at += cols) {
      out += plane.substr(at, cols) + std::string(stride - cols, '\xee');
    }
    return out;
  }
  // "yuv420p", "nv12" or "nv21", rows `lumaStride` and `chromaStride` apart (0: packed).
  std::string File(const std::string& layout, size_t lumaStride = 0,
                   size_t chromaStride = 0) const {
    std::string file;
    for (uint32_t f = 0; f < kFrames; ++f) {
      file += Pad(y[f], kW, lumaStride ? lumaStride : kW);
      if (layout == "yuv420p") {
        file += Pad(u[f], kCw, chromaStride ? chromaStride : kCw);
        file += Pad(v[f], kCw, chromaStride ? chromaStride : kCw);
        continue;
      }
      std::string pairs;
      for (size_t k = 0; k < kCw * kCh; ++k) {
        pairs += layout == "nv12" ? std::string{u[f][k], v[f][k]} : std::string{v[f][k], u[f][k]};
      }
      file += Pad(pairs, 2 * kCw, chromaStride ? chromaStride : 2 * kCw);
    }
    return file;
  }
};

class Companion : public yuv565::testing_tool::ToolFolder {
 protected:
  // Runs `command` on raw `bytes` of kW x kH with `options`; returns the output's bytes.
  std::string Output(const std::string& bytes, const std::vector<std::string>& command,
                     const std::vector<std::string>& options) {
    WriteAll(Path("in.raw"), bytes);
    std::vector<std::string> args = {command[0], Path("in.raw"), Path("out" + command[1]),
                                     "--size",   "11x7",         "--quiet"};
    args.insert(args.end(), command.begin() + 2, command.end());
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), 0) << err_;
    return ReadAll(Path("out" + command[1]));
  }
};

// Each 4:2:0 command: its name, its output's extension, its options.
const std::vector<std::vector<std::string>> kCommands420 = {
    {"convert", ".rgb565"},
    {"convert", ".rgb", "--matrix", "bt709", "--range", "limited"},
    {"rotate-convert", ".rgb565", "--rotate", "90", "--window", "1,1,9,5", "--canvas", "8x12",
     "--at", "1,1", "--background", "0x8410"},
    {"rotate-convert", ".rgb565", "--rotate", "180", "--matrix", "bt601", "--swap-bytes"},
    {"scale", ".yuv", "--to", "5x9"},
    {"scale", ".yuv", "--to", "16x6", "--crop", "1,1,8,5"},
};

// nv12 and nv21 give the bytes of the same frames read as yuv420p; so do rows padded past
// the picture (--stride, the chroma stride given or derived), whatever lies in the padding.
TEST_F(Companion, SemiPlanarAndPaddedRowsGiveThePlanarBytes) {
  const Clip420 clip;
  for (const std::vector<std::string>& command : kCommands420) {
    const std::string expected = Output(clip.File("yuv420p"), command, {});
    ASSERT_FALSE(expected.empty());
    const std::string what = command[0] + " " + command[1] + " " + command.back();
    EXPECT_EQ(Output(clip.File("nv12"), command, {"--layout", "nv12"}), expected) << what;
    EXPECT_EQ(Output(clip.File("nv21"), command, {"--layout", "nv21"}), expected) << what;
    EXPECT_EQ(Output(clip.File("yuv420p", 16, 9), command, {"--stride", "16,9"}), expected) << what;
    EXPECT_EQ(Output(clip.File("yuv420p", 16, 8), command, {"--stride", "16"}), expected) << what;
    EXPECT_EQ(Output(clip.File("nv21", 16, 16), command, {"--layout", "nv21", "--stride", "16"}),
              expected)
        << what;
  }
}

// A name ending in .nv12 or .nv21 gives the layout of an input; the tool writes no such file.
TEST_F(Companion, NvNamesSayTheInputsLayout) {
  const Clip420 clip;
  const std::vector<std::string> convert = {"convert", ".rgb565"};
  for (const char* layout : {"nv12", "nv21"}) {
    WriteAll(Path(std::string("cam.") + layout), clip.File(layout));
    ASSERT_EQ(Run({"convert", Path(std::string("cam.") + layout), Path("o.rgb565"), "--size",
                   "11x7", "--quiet"}),
              0)
        << err_;
    EXPECT_EQ(ReadAll(Path("o.rgb565")), Output(clip.File("yuv420p"), convert, {})) << layout;
  }
  EXPECT_EQ(Run({"scale", Path("cam.nv12"), Path("small.nv12"), "--size", "11x7", "--to", "4x4"}),
            2);
  EXPECT_NE(err_.find("named as a format the tool does not handle"), std::string::npos) << err_;
}

// Packed and planar 4:2:2 rows padded past the picture convert as packed ones.
TEST_F(Companion, Padded422RowsGiveThePackedBytes) {
  std::mt19937 rng(5);
  const std::string yuyv = Clip420::Random(rng, 2 * 4 * kCw * kH);  // two frames, rows of 24
  const std::string planar = Clip420::Random(rng, 2 * (kW + 2 * kCw) * kH);
  const std::vector<std::string> convert = {"convert", ".rgb565"};
  EXPECT_EQ(
      Output(Clip420::Pad(yuyv, 4 * kCw, 32), convert, {"--layout", "yuyv422", "--stride", "32"}),
      Output(yuyv, convert, {"--layout", "yuyv422"}));
  std::string padded;  // each plane's rows padded: luma to 14, chroma to 7
  for (size_t f = 0; f < 2; ++f) {
    const std::string frame = planar.substr(f * (kW + 2 * kCw) * kH, (kW + 2 * kCw) * kH);
    padded += Clip420::Pad(frame.substr(0, kW * kH), kW, 14) +
              Clip420::Pad(frame.substr(kW * kH, kCw * kH), kCw, 7) +
              Clip420::Pad(frame.substr(kW * kH + kCw * kH), kCw, 7);
  }
  EXPECT_EQ(Output(padded, convert, {"--layout", "yuv422p", "--stride", "14"}),
            Output(planar, convert, {"--layout", "yuv422p"}));
}

// Raw RGB output rows padded to --pitch hold the packed rows, zeros after each.
TEST_F(Companion, PitchedOutputRowsHoldThePackedRows) {
  const Clip420 clip;
  struct Case {
    std::vector<std::string> command;
    size_t rowBytes, rows, pitch;
  };
  for (const Case& c :
       {Case{{"convert", ".rgb565"}, 22, 7, 64}, Case{{"convert", ".rgb"}, 33, 7, 35},
        Case{{"convert", ".rgb565", "--swap-bytes"}, 22, 7, 24},
        Case{{"rotate-convert", ".rgb565", "--rotate", "270"}, 12, 10, 40}}) {
    const std::string packed = Output(clip.File("yuv420p"), c.command, {});
    const std::string pitched =
        Output(clip.File("yuv420p"), c.command, {"--pitch", std::to_string(c.pitch)});
    ASSERT_EQ(packed.size(), kFrames * c.rows * c.rowBytes);
    ASSERT_EQ(pitched.size(), kFrames * c.rows * c.pitch);
    for (size_t r = 0; r < kFrames * c.rows; ++r) {
      EXPECT_EQ(pitched.substr(r * c.pitch, c.rowBytes), packed.substr(r * c.rowBytes, c.rowBytes));
      EXPECT_EQ(pitched.substr(r * c.pitch + c.rowBytes, c.pitch - c.rowBytes),
                std::string(c.pitch - c.rowBytes, '\0'));
    }
  }
  WriteAll(Path("in.raw"), clip.File("yuv420p"));
  for (const auto& [pitch, says] :
       {std::pair<const char*, const char*>{"21", "--pitch 21"}, {"23", "an even number"}}) {
    EXPECT_EQ(
        Run({"convert", Path("in.raw"), Path("o.rgb565"), "--size", "11x7", "--pitch", pitch}), 2);
    EXPECT_NE(err_.find(says), std::string::npos) << err_;
  }
  EXPECT_EQ(Run({"convert", Path("in.raw"), Path("o.png"), "--size", "11x7", "--pitch", "64"}), 2);
  EXPECT_NE(err_.find("--pitch is for raw RGB output"), std::string::npos) << err_;
}

// Limited range expands 16..235: studio white and black become 0xffff and 0x0000 where full
// range keeps them grey; --range auto follows the Y4M XCOLORRANGE tag, else full range.
TEST_F(Companion, LimitedRangeAndTheTagThatSaysIt) {
  // A 4x2 frame: white on the left, black on the right, neutral chroma.
  const std::string planes = std::string("\xeb\xeb\x10\x10\xeb\xeb\x10\x10") + "\x80\x80\x80\x80";
  const auto words = [&](const std::string& tag, const std::vector<std::string>& more) {
    WriteAll(Path("in.y4m"), "YUV4MPEG2 W4 H2 F25:1 C420jpeg" + tag + "\nFRAME\n" + planes);
    std::vector<std::string> args = {more[0], Path("in.y4m"), Path("o.rgb565"), "--quiet"};
    args.insert(args.end(), more.begin() + 1, more.end());
    EXPECT_EQ(Run(args), 0) << err_;
    const std::string bytes = ReadAll(Path("o.rgb565"));
    std::vector<uint16_t> w(bytes.size() / 2);
    std::memcpy(w.data(), bytes.data(), bytes.size());
    return w;
  };
  const std::vector<uint16_t> studio = {0xffff, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0};
  for (const char* command : {"convert", "rotate-convert"}) {
    EXPECT_EQ(words("", {command, "--range", "limited"}), studio) << command;
    EXPECT_EQ(words(" XCOLORRANGE=LIMITED", {command}), studio) << command;
    EXPECT_EQ(words(" XCOLORRANGE=LIMITED", {command, "--range", "auto"}), studio) << command;
    const std::vector<uint16_t> full = words("", {command});
    EXPECT_NE(full[0], 0xffff) << command;  // 235 is light grey in full range
    EXPECT_NE(full[3], 0) << command;
    EXPECT_EQ(words(" XCOLORRANGE=FULL", {command}), full) << command;
    EXPECT_EQ(words(" XCOLORRANGE=LIMITED", {command, "--range", "full"}), full) << command;
  }
}

// --matrix names the presets --coeffs has; each command's default is its library's own.
TEST_F(Companion, MatrixChoosesThePresets) {
  const Clip420 clip;
  const std::vector<std::string> convert = {"convert", ".rgb"};
  const std::string bt601 = Output(clip.File("yuv420p"), convert, {});
  EXPECT_EQ(Output(clip.File("yuv420p"), convert, {"--matrix", "bt601"}), bt601);
  EXPECT_EQ(Output(clip.File("yuv420p"), convert, {"--coeffs", "22973,5637,11699,29032"}), bt601);
  const std::string bt709 = Output(clip.File("yuv420p"), convert, {"--matrix", "bt709"});
  EXPECT_NE(bt709, bt601);
  EXPECT_EQ(Output(clip.File("yuv420p"), convert, {"--coeffs", "bt709"}), bt709);
  // rotate-convert's default is BT.709.
  const std::vector<std::string> turn = {"rotate-convert", ".rgb565", "--rotate", "90"};
  EXPECT_NE(Output(clip.File("yuv420p"), turn, {"--matrix", "bt601"}),
            Output(clip.File("yuv420p"), turn, {}));
  WriteAll(Path("in.raw"), clip.File("yuv420p"));
  for (const auto& [args, says] :
       {std::pair<std::vector<std::string>, const char*>{{"--matrix", "bt2020"}, "--matrix bt2020"},
        {{"--matrix", "bt601", "--coeffs", "bt709"}, "give one"},
        {{"--range", "tv"}, "--range tv"},
        {{"--range", "limited", "--coeffs", "9999999,0,0,0"}, "-8388607..8388607"}}) {
    std::vector<std::string> all = {"convert", Path("in.raw"), Path("o.rgb"), "--size", "11x7"};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(Run(all), 2) << says;
    EXPECT_NE(err_.find(says), std::string::npos) << err_;
  }
}

// --swap-bytes from the library: every word of the picture and of the background exchanged.
TEST_F(Companion, SwappedWordsAreTheWordsSwapped) {
  const Clip420 clip;
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"convert", ".rgb565", "--range", "limited"},
        std::vector<std::string>{"rotate-convert", ".rgb565", "--rotate", "90", "--canvas", "9x13",
                                 "--at", "1,2", "--background", "0x1234"}}) {
    std::string plain = Output(clip.File("yuv420p"), command, {});
    const std::string swapped = Output(clip.File("yuv420p"), command, {"--swap-bytes"});
    for (size_t i = 0; i + 1 < plain.size(); i += 2) std::swap(plain[i], plain[i + 1]);
    EXPECT_EQ(swapped, plain) << command[0];
  }
}

}  // namespace
