// SPDX-License-Identifier: BSD-3-Clause
// Tests of yuv565 show on files standing for panels: what it draws is what rotate-convert
// (and scale) make of the last frame, placed as the options say; the framebuffer checks; and
// the refusals.
#include "show.h"

#include <gtest/gtest.h>
#include <linux/fb.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "panel.h"
#include "scratch_folder.h"
#include "tool.h"
#include "tool_run.h"

namespace {

using yuv565::testing_tool::ReadAll;
using yuv565::testing_tool::WriteAll;

class Show : public yuv565::testing_tool::ToolFolder {
 protected:
  // A Y4M stream of `frames` random 4:2:0 frames of w x h.
  std::string Clip(uint32_t w, uint32_t h, int frames) {
    std::mt19937 rng(w * 7 + h);
    std::string y4m = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(h) + " F25:1\n";
    const size_t bytes = size_t{w} * h + 2 * size_t{(w + 1) / 2} * ((h + 1) / 2);
    for (int f = 0; f < frames; ++f) {
      y4m += "FRAME\n";
      for (size_t i = 0; i < bytes; ++i) y4m += static_cast<char>(rng());
    }
    const std::string path = Path("clip" + std::to_string(w) + "x" + std::to_string(h) + ".y4m");
    WriteAll(path, y4m);
    return path;
  }
  // The last `bytes` of a file: the last frame of a raw output.
  static std::string Tail(const std::string& path, size_t bytes) {
    const std::string all = ReadAll(path);
    return all.size() < bytes ? all : all.substr(all.size() - bytes);
  }
};

struct Placement {
  const char* name;
  uint32_t frameW, frameH;
  const char* panel;                  // --geometry
  std::vector<std::string> show;      // more options for show
  std::vector<std::string> expected;  // rotate-convert's options for the same picture
  const char* scaleTo = nullptr;      // --fit: the clip is scaled to this first
};

class ShowPlacement : public Show, public testing::WithParamInterface<Placement> {};

// The panel file holds the last frame, drawn where rotate-convert with the options worked
// out by hand draws it on a canvas of the panel's size and background.
TEST_P(ShowPlacement, DrawsWhatRotateConvertMakes) {
  const Placement& p = GetParam();
  std::string clip = Clip(p.frameW, p.frameH, 3);
  std::vector<std::string> show = {"show",  clip, Path("panel"),  "--geometry", p.panel,
                                   "--fps", "0",  "--background", "0x1234",     "--quiet"};
  show.insert(show.end(), p.show.begin(), p.show.end());
  ASSERT_EQ(Run(show), 0) << err_;
  if (p.scaleTo != nullptr) {
    ASSERT_EQ(Run({"scale", clip, Path("scaled.y4m"), "--to", p.scaleTo, "--quiet"}), 0) << err_;
    clip = Path("scaled.y4m");
  }
  std::vector<std::string> convert = {"rotate-convert", clip,     Path("expected.rgb565"),
                                      "--canvas",       p.panel,  "--background",
                                      "0x1234",         "--quiet"};
  convert.insert(convert.end(), p.expected.begin(), p.expected.end());
  ASSERT_EQ(Run(convert), 0) << err_;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(std::sscanf(p.panel, "%ux%u", &w, &h), 2);
  const std::string panel = ReadAll(Path("panel"));
  ASSERT_EQ(panel.size(), size_t{w} * h * 2);
  EXPECT_EQ(panel, Tail(Path("expected.rgb565"), panel.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowPlacement,
    testing::Values(
        // A frame whose turned size is the panel's fills it, as rotate-convert makes it.
        Placement{"Exact0", 10, 6, "10x6", {}, {}},
        Placement{"Exact90", 10, 6, "6x10", {"--rotate", "90"}, {"--rotate", "90"}},
        Placement{"Exact180", 10, 6, "10x6", {"--rotate", "180"}, {"--rotate", "180"}},
        Placement{"Exact270", 10, 6, "6x10", {"--rotate", "270"}, {"--rotate", "270"}},
        Placement{"OddFrameExact", 11, 7, "10x6", {}, {}},
        // Smaller: centred on the background.
        Placement{
            "Centred90", 10, 6, "14x12", {"--rotate", "90"}, {"--rotate", "90", "--at", "4,1"}},
        Placement{"CentredOddRoom", 10, 6, "13x9", {}, {"--at", "1,1"}},
        // Larger: its middle, cut on even columns and rows.
        Placement{"MiddleOfLarger", 10, 6, "7x5", {}, {"--window", "2,0,6,4"}},
        Placement{"MiddleOfLarger270",
                  12,
                  10,
                  "8x6",
                  {"--rotate", "270"},
                  {"--rotate", "270", "--window", "2,0,6,8"}},
        Placement{"At", 10, 6, "14x12", {"--at", "9,8"}, {"--at", "9,8"}},
        // --fit: scaled to the largest size of its shape, then centred.
        Placement{"FitUp", 10, 6, "20x20", {"--fit"}, {"--at", "0,4"}, "20x12"},
        Placement{"FitDown90",
                  20,
                  12,
                  "8x8",
                  {"--fit", "--rotate", "90"},
                  {"--rotate", "90", "--at", "2,0"},
                  "8x4"}),
    [](const testing::TestParamInfo<Placement>& param) { return param.param.name; });

// A panel file is made at pitch * height bytes, or kept at a greater length with the bytes
// past the visible area untouched.
TEST_F(Show, PanelFileIsMadeOrLengthenedAndWrittenInPlace) {
  const std::string clip = Clip(10, 6, 1);
  ASSERT_EQ(Run({"show", clip, Path("new"), "--geometry", "10x6", "--fps", "0"}), 0) << err_;
  EXPECT_EQ(ReadAll(Path("new")).size(), 120u);
  EXPECT_NE(err_.find("showed 1 frame on " + Path("new") + " (10x6)"), std::string::npos) << err_;
  WriteAll(Path("long"), std::string(200, 'x'));
  struct stat before {};
  ASSERT_EQ(stat(Path("long").c_str(), &before), 0);
  ASSERT_EQ(Run({"show", clip, Path("long"), "--geometry", "10x6", "--fps", "0", "--quiet"}), 0);
  const std::string panel = ReadAll(Path("long"));
  EXPECT_EQ(panel.substr(0, 120), ReadAll(Path("new")));
  EXPECT_EQ(panel.substr(120), std::string(80, 'x'));
  struct stat after {};
  ASSERT_EQ(stat(Path("long").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a replacement
}

// A panel whose rows are further apart than its width: each row's pixels are what a panel of
// packed rows gets, the bytes between rows are left as they were.
TEST_F(Show, PitchWiderThanTheRowKeepsThePadding) {
  const std::string clip = Clip(10, 6, 2);
  ASSERT_EQ(Run({"show", clip, Path("packed"), "--geometry", "12x8", "--rotate", "90", "--fps", "0",
                 "--quiet"}),
            0)
      << err_;
  WriteAll(Path("pitched"), std::string(30 * 8, 'x'));
  ASSERT_EQ(Run({"show", clip, Path("pitched"), "--geometry", "12x8", "--pitch", "30", "--rotate",
                 "90", "--fps", "0", "--quiet"}),
            0)
      << err_;
  const std::string packed = ReadAll(Path("packed")), pitched = ReadAll(Path("pitched"));
  ASSERT_EQ(pitched.size(), 240u);
  for (size_t r = 0; r < 8; ++r) {
    EXPECT_EQ(pitched.substr(r * 30, 24), packed.substr(r * 24, 24)) << r;
    EXPECT_EQ(pitched.substr(r * 30 + 24, 6), "xxxxxx") << r;
  }
}

// nv12 and nv21 frames show as the yuv420p frames holding the same samples, scaled or not.
TEST_F(Show, SemiPlanarShowsAsPlanar) {
  constexpr uint32_t kW = 10, kH = 6, kCw = 5, kCh = 3;
  std::mt19937 rng(3);
  std::string i420(kW * kH + 2 * kCw * kCh, '\0');
  for (char& b : i420) b = static_cast<char>(rng());
  std::string nv12 = i420.substr(0, kW * kH), nv21 = nv12;
  for (size_t k = 0; k < kCw * kCh; ++k) {
    const char u = i420[kW * kH + k], v = i420[kW * kH + kCw * kCh + k];
    nv12 += {u, v};
    nv21 += {v, u};
  }
  WriteAll(Path("i.yuv"), i420);
  WriteAll(Path("12.yuv"), nv12);
  WriteAll(Path("21.yuv"), nv21);
  for (const char* fit : {"--quiet", "--fit"}) {
    std::string expected;
    for (const auto& [file, layout] : {std::pair<const char*, const char*>{"i.yuv", "yuv420p"},
                                       {"12.yuv", "nv12"},
                                       {"21.yuv", "nv21"}}) {
      ASSERT_EQ(Run({"show", Path(file), Path("panel"), "--size", "10x6", "--layout", layout,
                     "--geometry", "9x13", "--rotate", "270", "--fps", "0", fit}),
                0)
          << err_;
      if (expected.empty()) expected = ReadAll(Path("panel"));
      EXPECT_EQ(ReadAll(Path("panel")), expected) << layout << " " << fit;
    }
  }
}

// Frames are drawn at the stream's rate, or --fps: five frames at 40 a second take at least
// the four intervals between them.
TEST_F(Show, KeepsTheFrameRate) {
  const std::string clip = Clip(4, 2, 5);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({"show", clip, Path("panel"), "--geometry", "4x2", "--fps", "40", "--quiet"}), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(ShowFrameRate, Parses) {
  using yuv565::tool::ParseFrameRate;
  const auto rate = [](const char* text) {
    const yuv565::tool::FrameRate r = ParseFrameRate("yuv565 show", text);
    return std::to_string(r.num) + "/" + std::to_string(r.den);
  };
  EXPECT_EQ(rate("25"), "25/1");
  EXPECT_EQ(rate("29.97"), "2997/100");
  EXPECT_EQ(rate("30000/1001"), "30000/1001");
  EXPECT_EQ(rate("0"), "0/1");
  for (const char* bad : {"", "x", "-5", "1/0", "2.", ".5", "1.2345", "25fps"}) {
    EXPECT_THROW(ParseFrameRate("yuv565 show", bad), yuv565::tool::UsageError) << bad;
  }
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;  // after show CLIP; "@" stands for the scratch folder
  int status;
  const char* says;
};

class ShowRefusal : public Show, public testing::WithParamInterface<Refusal> {};

TEST_P(ShowRefusal, SaysWhyAndDrawsNothing) {
  const std::string clip = Clip(4, 2, 1);
  std::vector<std::string> args = {"show", clip};
  for (const std::string& a : GetParam().args) args.push_back(a[0] == '@' ? Path(a.substr(1)) : a);
  EXPECT_EQ(Run(args), GetParam().status);
  EXPECT_NE(err_.find(GetParam().says), std::string::npos) << err_;
  EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
  EXPECT_EQ(Files().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowRefusal,
    testing::Values(
        Refusal{
            "FileWithoutGeometry", {"@panel"}, 2, "is not a framebuffer device: give --geometry"},
        Refusal{
            "PitchWithoutGeometry", {"@panel", "--pitch", "8"}, 2, "--pitch goes with --geometry"},
        Refusal{"OddPitch", {"@panel", "--geometry", "4x2", "--pitch", "9"}, 2, "--pitch 9"},
        Refusal{"ShortPitch", {"@panel", "--geometry", "4x2", "--pitch", "6"}, 2, "--pitch 6"},
        Refusal{"NotAFramebuffer", {"/dev/null"}, 1, "/dev/null: is not a framebuffer"},
        Refusal{"GeometryForADevice",
                {"/dev/null", "--geometry", "4x2"},
                2,
                "/dev/null is a device, whose driver states its geometry"},
        Refusal{"AFolder", {"@", "--geometry", "4x2"}, 1, "is neither a framebuffer"},
        Refusal{"AtOffThePanel",
                {"@panel", "--geometry", "4x2", "--at", "3,0"},
                2,
                "--at 3,0 leaves the frame no room on the 4x2 panel"},
        Refusal{"BadRate", {"@panel", "--geometry", "4x2", "--fps", "fast"}, 2, "--fps fast"}),
    [](const testing::TestParamInfo<Refusal>& param) { return param.param.name; });

// --loop reads the input again, so it takes files only.
TEST_F(Show, LoopRefusesAStream) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  EXPECT_EQ(Run({"show", "/dev/fd/" + std::to_string(fds[0]), Path("panel"), "--geometry", "4x2",
                 "--loop"}),
            2);
  close(fds[0]);
  EXPECT_NE(err_.find("--loop reads the input again"), std::string::npos) << err_;
  EXPECT_EQ(Files(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------------
// The framebuffer's screen information

fb_var_screeninfo Rgb565Var(uint32_t w, uint32_t h) {
  fb_var_screeninfo v{};
  v.xres = v.xres_virtual = w;
  v.yres = h;
  v.yres_virtual = 2 * h;
  v.bits_per_pixel = 16;
  v.red = {11, 5, 0};
  v.green = {5, 6, 0};
  v.blue = {0, 5, 0};
  return v;
}

fb_fix_screeninfo PackedFix(uint32_t pitch, uint32_t bytes) {
  fb_fix_screeninfo f{};
  f.type = FB_TYPE_PACKED_PIXELS;
  f.visual = FB_VISUAL_TRUECOLOR;
  f.line_length = pitch;
  f.smem_len = bytes;
  return f;
}

TEST(Framebuffer, Rgb565IsTakenWithItsPanningOffset) {
  fb_var_screeninfo var = Rgb565Var(320, 240);
  var.yoffset = 240;
  uint64_t offset = 0;
  const yuv565::tool::PanelGeometry g =
      yuv565::tool::CheckFramebuffer("/dev/fb1", var, PackedFix(640, 640 * 480), &offset);
  EXPECT_EQ(g.width, 320u);
  EXPECT_EQ(g.height, 240u);
  EXPECT_EQ(g.pitch, 640u);
  EXPECT_EQ(offset, 640u * 240);
}

TEST(Framebuffer, OtherFormatsAreRefusedNamingTheDevice) {
  struct Case {
    const char* says;
    fb_var_screeninfo var;
    fb_fix_screeninfo fix;
  };
  std::vector<Case> cases;
  fb_var_screeninfo deep = Rgb565Var(320, 240);
  deep.bits_per_pixel = 32;
  cases.push_back({"the framebuffer has 32 bits per pixel", deep, PackedFix(1280, 1280 * 240)});
  fb_var_screeninfo rgb555 = Rgb565Var(320, 240);
  rgb555.red = {10, 5, 0};
  rgb555.green = {5, 5, 0};
  cases.push_back({"not RGB565 (red 5 bits at 10, green 5 bits at 5, blue 5 bits at 0)", rgb555,
                   PackedFix(640, 640 * 240)});
  fb_var_screeninfo bgr = Rgb565Var(320, 240);
  bgr.red = {0, 5, 0};
  bgr.blue = {11, 5, 0};
  cases.push_back({"not RGB565", bgr, PackedFix(640, 640 * 240)});
  fb_fix_screeninfo palette = PackedFix(640, 640 * 240);
  palette.visual = FB_VISUAL_PSEUDOCOLOR;
  cases.push_back({"not packed true-colour", Rgb565Var(320, 240), palette});
  cases.push_back({"rows of 600 bytes", Rgb565Var(320, 240), PackedFix(600, 640 * 240)});
  fb_var_screeninfo panned = Rgb565Var(320, 240);
  panned.yoffset = 1;
  cases.push_back({"past its 153600 bytes", panned, PackedFix(640, 640 * 240)});
  for (const Case& c : cases) {
    uint64_t offset = 0;
    try {
      yuv565::tool::CheckFramebuffer("/dev/fb1", c.var, c.fix, &offset);
      ADD_FAILURE() << "taken: " << c.says;
    } catch (const yuv565::tool::ToolError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.find("/dev/fb1: "), 0u) << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << what;
    }
  }
}

}  // namespace
