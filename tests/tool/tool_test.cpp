// SPDX-License-Identifier: BSD-3-Clause
// Tests of the yuv565 tool: Y4M header parsing, and whole command lines run in-process on small
// files in a temporary folder.
#include "tool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "png_io.h"
#include "scratch_folder.h"
#include "tool_run.h"
#include "y4m.h"
#include "yuv565.h"

namespace {

using yuv565::testing_tool::ReadAll;
using yuv565::testing_tool::WriteAll;
using yuv565::tool::CheckY4mFrameLine;
using yuv565::tool::ParseY4mHeader;
using yuv565::tool::Y4mChroma;

// One accepted header line and what parsing it must yield. Where the line has no C, F or
// XCOLORRANGE tag, the expected value is the parser's default: tag 420jpeg, rate 25:1 and an empty
// range.
struct GoodHeader {
  // Becomes the suffix of the GoogleTest case name, so it must be unique in the suite and made of
  // characters allowed in an identifier.
  const char* name;
  const char* line;
  uint32_t width, height;
  Y4mChroma chroma;
  const char* tag;
  uint32_t rateNum, rateDen;
  const char* range;
};

class Y4mGoodHeader : public testing::TestWithParam<GoodHeader> {};

// Checks the parsed fields first, then feeds them through Y4mHeaderLine and back, so the writer
// and the parser must agree on size, chroma tag and range.
TEST_P(Y4mGoodHeader, Parses) {
  const GoodHeader& g = GetParam();
  const yuv565::tool::Y4mParse p = ParseY4mHeader(g.line);
  // A fatal check, because the header fields mean nothing when parsing was refused; the parser's
  // message is printed in that case.
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.header.width, g.width);
  EXPECT_EQ(p.header.height, g.height);
  EXPECT_EQ(p.header.chroma, g.chroma);
  EXPECT_EQ(p.header.chromaTag, g.tag);
  EXPECT_EQ(p.header.rateNum, g.rateNum);
  EXPECT_EQ(p.header.rateDen, g.rateDen);
  EXPECT_EQ(p.header.range, g.range);
  // Writing the header back and parsing it again gives the same stream description.
  std::string again = yuv565::tool::Y4mHeaderLine(p.header);
  // Y4mHeaderLine ends its line with a newline, while ParseY4mHeader is given lines without one,
  // so the newline is taken off before parsing again.
  ASSERT_EQ(again.back(), '\n');
  again.pop_back();
  const yuv565::tool::Y4mParse q = ParseY4mHeader(again);
  ASSERT_TRUE(q.ok) << q.error;
  EXPECT_EQ(q.header.width, g.width);
  EXPECT_EQ(q.header.chromaTag, g.tag);
  EXPECT_EQ(q.header.range, g.range);
}

// The cases also pin down that tags may come in any order (Paldv has C before H and W), that 65535
// is an accepted width, one below the refused W65536 further down, and that F0:0 is kept as 0 and
// 0 and not replaced by the default rate.
INSTANTIATE_TEST_SUITE_P(
    Variants, Y4mGoodHeader,
    testing::Values(GoodHeader{"Jpeg",
                               "YUV4MPEG2 W320 H240 F30000:1001 Ip A1:1 C420jpeg XYSCSS=420JPEG",
                               320, 240, Y4mChroma::k420, "420jpeg", 30000, 1001, ""},
                    GoodHeader{"Mpeg2", "YUV4MPEG2 W7 H5 C420mpeg2 F25:1", 7, 5, Y4mChroma::k420,
                               "420mpeg2", 25, 1, ""},
                    GoodHeader{"Paldv", "YUV4MPEG2 C420paldv H2 W2", 2, 2, Y4mChroma::k420,
                               "420paldv", 25, 1, ""},
                    GoodHeader{"Plain420Limited", "YUV4MPEG2 W16 H16 C420 XCOLORRANGE=LIMITED", 16,
                               16, Y4mChroma::k420, "420", 25, 1, "LIMITED"},
                    GoodHeader{"NoChromaTag", "YUV4MPEG2 W16 H8 Ip", 16, 8, Y4mChroma::k420,
                               "420jpeg", 25, 1, ""},
                    GoodHeader{"C422Largest", "YUV4MPEG2 W65535 H1 C422 F0:0 XCOLORRANGE=FULL",
                               65535, 1, Y4mChroma::k422, "422", 0, 0, "FULL"}),
    [](const testing::TestParamInfo<GoodHeader>& param) { return param.param.name; });

// A header line that must be refused, with a fragment of the reason. Matching a fragment leaves
// the rest of the wording free to change.
struct BadHeader {
  const char* name;
  const char* line;
  const char* says;  // part of the message
};

class Y4mBadHeader : public testing::TestWithParam<BadHeader> {};

// The message must stay free of newlines, because the command-line tests below expect a failed run
// to print exactly one line.
TEST_P(Y4mBadHeader, IsRefusedSayingWhy) {
  const yuv565::tool::Y4mParse p = ParseY4mHeader(GetParam().line);
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find(GetParam().says), std::string::npos) << p.error;
  EXPECT_EQ(p.error.find('\n'), std::string::npos);
}

// MagicRunsOn shows that the magic word must end before the first tag. HugeHeight has 23 digits,
// more than 64 bits can hold, so number parsing has to refuse overflow instead of wrapping to a
// plausible height. The three interlaced forms and the unknown one are told apart in the message.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Y4mBadHeader,
    testing::Values(BadHeader{"NotY4m", "YUV4MPEG W16 H16", "not a Y4M"},
                    BadHeader{"MagicRunsOn", "YUV4MPEG2W16 H16", "not a Y4M"},
                    BadHeader{"TopFieldFirst", "YUV4MPEG2 W16 H16 It", "interlaced stream (It)"},
                    BadHeader{"BottomFieldFirst", "YUV4MPEG2 W16 H16 Ib C420",
                              "interlaced stream (Ib)"},
                    BadHeader{"MixedFields", "YUV4MPEG2 W16 H16 Im", "interlaced stream (Im)"},
                    BadHeader{"UnknownFields", "YUV4MPEG2 W16 H16 I?", "interlacing unknown (I?)"},
                    BadHeader{"WidthTwice", "YUV4MPEG2 W16 H16 W32", "tag W appears twice"},
                    BadHeader{"HeightTwice", "YUV4MPEG2 H16 W16 H8", "tag H appears twice"},
                    BadHeader{"ChromaTwice", "YUV4MPEG2 W16 H16 C420 C422", "tag C appears twice"},
                    BadHeader{"RangeTwice", "YUV4MPEG2 W16 H16 XCOLORRANGE=FULL XCOLORRANGE=LIMITED",
                              "tag XCOLORRANGE appears twice"},
                    BadHeader{"CrlfLineEnd", "YUV4MPEG2 W16 H16 XCOLORRANGE=FULL\r",
                              "0x0d (a carriage return"},
                    BadHeader{"TabBetweenTags", "YUV4MPEG2 W16\tH16", "0x09"},
                    BadHeader{"UnknownRange", "YUV4MPEG2 W16 H16 XCOLORRANGE=STUDIO",
                              "colour range XCOLORRANGE=STUDIO"},
                    BadHeader{"Chroma444", "YUV4MPEG2 W16 H16 C444", "chroma layout C444"},
                    BadHeader{"Mono", "YUV4MPEG2 W16 H16 Cmono", "chroma layout Cmono"},
                    BadHeader{"TenBit", "YUV4MPEG2 W16 H16 C420p10", "C420p10: samples of 10 bits"},
                    BadHeader{"SixteenBit422", "YUV4MPEG2 W16 H16 C422p16", "16 bits"},
                    BadHeader{"ZeroWidth", "YUV4MPEG2 W0 H16", "width W0"},
                    BadHeader{"WidthOverLimit", "YUV4MPEG2 W65536 H16", "width W65536"},
                    BadHeader{"HugeHeight", "YUV4MPEG2 W16 H99999999999999999999999", "height"},
                    BadHeader{"NegativeWidth", "YUV4MPEG2 W-5 H16", "width W-5"},
                    BadHeader{"NoHeight", "YUV4MPEG2 W16", "no height (H)"},
                    BadHeader{"NoWidth", "YUV4MPEG2 H16", "no width (W)"},
                    BadHeader{"BadRate", "YUV4MPEG2 W16 H16 F30", "frame rate F30"},
                    BadHeader{"UnknownTag", "YUV4MPEG2 W16 H16 Q7", "unknown header tag Q7"}),
    [](const testing::TestParamInfo<BadHeader>& param) { return param.param.name; });

// CheckY4mFrameLine returns an empty string for a good line and a message otherwise.
TEST(Y4mFrameLine, AcceptsFrameWithOrWithoutTags) {
  EXPECT_EQ(CheckY4mFrameLine("FRAME"), "");
  EXPECT_EQ(CheckY4mFrameLine("FRAME Ip XFOO=1"), "");
  EXPECT_NE(CheckY4mFrameLine("FRAMES"), "");
  EXPECT_NE(CheckY4mFrameLine("FRAM"), "");
  // The explicit length 5 matters: built from the bare literal, the string would end at its first
  // zero byte and be empty, not five zero bytes as long as the word FRAME.
  EXPECT_NE(CheckY4mFrameLine(std::string("\0\0\0\0\0", 5)), "");
}

// ---------------------------------------------------------------------------------------------
// Whole command lines

class ToolRun : public yuv565::testing_tool::ToolFolder {
 protected:
  // A Y4M stream of `frames` random 4:2:0 frames; returns the planes of each frame, as in the
  // file (chroma rounded up).
  std::vector<std::string> MakeY4m(const std::string& name, uint32_t w, uint32_t h, int frames,
                                   const std::string& tags = "") {
    // The seed depends only on the size, so the same size gives the same samples in each run; 6x4
    // is seeded with 6 * 131 + 4 = 790.
    std::mt19937 rng(w * 131 + h);
    std::string file = "YUV4MPEG2 W" + std::to_string(w) + " H" + std::to_string(h) +
                       " F30000:1001 Ip A1:1 C420jpeg" + tags + "\n";
    std::vector<std::string> planes;
    // Luma plus two chroma planes whose sides are halved and rounded up: 7x5 takes 35 + 2 * 4 * 3
    // = 59 bytes. Widening to size_t comes before the multiplication.
    const size_t bytes = size_t{w} * h + 2 * size_t{(w + 1) / 2} * ((h + 1) / 2);
    for (int f = 0; f < frames; ++f) {
      std::string frame(bytes, '\0');
      for (char& c : frame) c = static_cast<char>(rng());
      planes.push_back(frame);
      // The marker line goes into the file only; the returned planes start directly at the first
      // luma byte.
      file += "FRAME\n" + frame;
    }
    WriteAll(Path(name), file);
    return planes;
  }
};

// Needed because luma plus a chroma term can leave the byte range in both directions, and the cast
// to char would then wrap.
int Clamp(int v) { return std::min(255, std::max(0, v)); }

// RGB24 of one 4:2:0 frame as files hold it, by the library's rules for odd sizes: the last odd
// column and row repeat their neighbours; default factors.
std::string Model420ToRgb24(const std::string& planes, uint32_t w, uint32_t h) {
  // Chroma sides are rounded up as in the file, which fixes where the U and V planes start: for
  // 7x5, U begins at byte 35 and V at byte 35 + 4 * 3 = 47.
  const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  const uint8_t* y = reinterpret_cast<const uint8_t*>(planes.data());
  const uint8_t* u = y + size_t{w} * h;
  const uint8_t* v = u + size_t{cw} * ch;
  std::string rgb;
  for (uint32_t r = 0; r < h; ++r) {
    for (uint32_t c = 0; c < w; ++c) {
      // Clamps to the last column and row of the even part. With w = 7 the limit is 6 - 1 = 5, so
      // column 6 reads luma 5 and chroma 5 / 2 = 2, and the fourth chroma column is not used. With
      // w = 6 the limit is also 5 and nothing changes.
      const uint32_t sc = std::min(c, (w & ~1u) - 1), sr = std::min(r, (h & ~1u) - 1);
      const int luma = y[size_t{sr} * w + sc];
      const int du = u[size_t{sr / 2} * cw + sc / 2] - 128;
      const int dv = v[size_t{sr / 2} * cw + sc / 2] - 128;
      // The factors are scaled by 2^14, so 22973 stands for about 1.402: dv = 100 adds 2297300 >>
      // 14 = 140. The shift rounds downwards for negative values too, so dv = -1 adds -2, not -1.
      rgb += static_cast<char>(Clamp(luma + ((22973 * dv) >> 14)));
      // Both terms are summed before the single shift. For du = dv = 1 the sum 17336 >> 14 gives
      // 1, whereas shifting the terms separately would give 0, so splitting this changes the
      // expected bytes.
      rgb += static_cast<char>(Clamp(luma - ((5637 * du + 11699 * dv) >> 14)));
      rgb += static_cast<char>(Clamp(luma + ((29032 * du) >> 14)));
    }
  }
  return rgb;
}

TEST_F(ToolRun, ConvertsEveryFrameOfAnOddSizedStream) {
  // One even size, where the edge clamping has no effect, and one size that is odd in both
  // directions, where it decides the last column and row.
  for (const auto& size : {std::pair<uint32_t, uint32_t>{6, 4}, {7, 5}}) {
    const std::string in = "in" + std::to_string(size.first) + ".y4m";
    const std::vector<std::string> frames = MakeY4m(in, size.first, size.second, 2);
    ASSERT_EQ(Run({"convert", Path(in), Path("out.rgb"), "--quiet"}), 0) << err_;
    // Raw RGB24 output is the frames back to back with no header or gap, so the whole file can be
    // compared with the two modelled frames joined.
    EXPECT_EQ(ReadAll(Path("out.rgb")), Model420ToRgb24(frames[0], size.first, size.second) +
                                            Model420ToRgb24(frames[1], size.first, size.second));
    EXPECT_EQ(out_, "");
  }
}

// The same samples of an odd-width 4:2:2 picture, written in each 4:2:2 layout as FFmpeg lays
// it out (packed rows of whole 4-byte groups, chroma rounded up), give the same RGB24; the
// packed names are the bytes' order in memory, as V4L2's (vyuy422 is V Y0 U Y1).
TEST_F(ToolRun, EveryRawLayout422ReadsTheSamePicture) {
  // kCw is the chroma width rounded up, (5 + 1) / 2 = 3. Packed rows therefore carry 3 * 2 = 6
  // luma samples, one more than the picture is wide.
  constexpr int kW = 5, kH = 2, kCw = 3;
  std::mt19937 rng(7);
  // The sixth luma sample of a row is random as well and goes into the packed layouts only, so the
  // results can agree only if it has no effect on the picture.
  uint8_t y[kH][kCw * 2], u[kH][kCw], v[kH][kCw];
  for (int r = 0; r < kH; ++r) {
    for (int c = 0; c < kCw * 2; ++c) y[r][c] = static_cast<uint8_t>(rng());
    for (int c = 0; c < kCw; ++c) {
      u[r][c] = static_cast<uint8_t>(rng());
      v[r][c] = static_cast<uint8_t>(rng());
    }
  }
  std::string planar, swapped, yuyv, uyvy, yvyu, vyuy, vy1uy0;
  for (int r = 0; r < kH; ++r) planar.append(reinterpret_cast<char*>(y[r]), kW);
  // Copied while it holds nothing but luma; the two planar layouts then differ just in whether the
  // U or the V plane follows.
  swapped = planar;
  for (int r = 0; r < kH; ++r) planar.append(reinterpret_cast<char*>(u[r]), kCw);
  for (int r = 0; r < kH; ++r) planar.append(reinterpret_cast<char*>(v[r]), kCw);
  for (int r = 0; r < kH; ++r) swapped.append(reinterpret_cast<char*>(v[r]), kCw);
  for (int r = 0; r < kH; ++r) swapped.append(reinterpret_cast<char*>(u[r]), kCw);
  for (int r = 0; r < kH; ++r) {
    // One 4-byte group per pair of columns, with both luma samples sharing one U and one V. The
    // last group, k = 2, holds picture column 4 and the padding column 5.
    for (int k = 0; k < kCw; ++k) {
      const char y0 = static_cast<char>(y[r][2 * k]), y1 = static_cast<char>(y[r][2 * k + 1]);
      const char cu = static_cast<char>(u[r][k]), cv = static_cast<char>(v[r][k]);
      yuyv += {y0, cu, y1, cv};
      uyvy += {cu, y0, cv, y1};
      yvyu += {y0, cv, y1, cu};
      vyuy += {cv, y0, cu, y1};  // V4L2's VYUY
      vy1uy0 += {cv, y1, cu, y0};
    }
  }
  const std::pair<const char*, std::string> files[] = {
      {"yuv422p", planar}, {"yvu422p", swapped}, {"yuyv422", yuyv}, {"uyvy422", uyvy},
      {"yvyu422", yvyu},   {"vyuy422", vyuy},    {"vy1uy0", vy1uy0}};
  // The RGB of the first layout serves as the reference for the others, so this test proves that
  // they agree; it does not check the colours against a model.
  std::string first;
  for (const auto& [layout, bytes] : files) {
    WriteAll(Path("in.yuv"), bytes);
    // File sizes differ by layout: a planar picture is 10 + 2 * 6 = 22 bytes and a packed one 2 *
    // 3 * 4 = 24, and either must count as exactly one 5x2 frame.
    ASSERT_EQ(Run({"convert", Path("in.yuv"), Path("out.rgb"), "--size", "5x2", "--layout", layout,
                   "--quiet"}),
              0)
        << layout << ": " << err_;
    const std::string rgb = ReadAll(Path("out.rgb"));
    ASSERT_EQ(rgb.size(), 3u * kW * kH);
    if (first.empty()) first = rgb;
    EXPECT_EQ(rgb, first) << layout;
  }
  // The odd last column repeats the one before it.
  EXPECT_EQ(first.substr(12, 3), first.substr(9, 3));
}

TEST_F(ToolRun, PngOutputHoldsTheRgb24Picture) {
  MakeY4m("in.y4m", 9, 6, 3);
  ASSERT_EQ(Run({"convert", Path("in.y4m"), Path("all.rgb"), "--quiet"}), 0) << err_;
  // Frame numbers count from zero, so this is the third and last frame of the stream. Without
  // --quiet the tool names the output file on stderr, which the next check relies on.
  ASSERT_EQ(Run({"convert", Path("in.y4m"), Path("one.png"), "--frame", "2"}), 0) << err_;
  EXPECT_NE(err_.find("one.png"), std::string::npos);
  uint32_t width = 0, height = 0;
  std::string rgb;
  yuv565::tool::InputFile png(Path("one.png"));
  // The first callback must run before the second one, because it sizes the buffer and sets the
  // width that the second uses to place its pixels.
  yuv565::tool::ReadPng(
      png,
      [&](uint32_t w, uint32_t h) {
        width = w;
        height = h;
        rgb.resize(size_t{w} * h * 3);
      },
      [&](uint32_t y, uint32_t x, uint32_t step, uint32_t count, const uint8_t* pixels) {
        // The memcpy below is right only for pixels that lie next to each other, hence step 1. A
        // failed ASSERT returns from the lambda alone and not from the test.
        ASSERT_EQ(step, 1u);
        std::memcpy(&rgb[(size_t{y} * width + x) * 3], pixels, size_t{count} * 3);
      });
  ASSERT_EQ(width, 9u);
  ASSERT_EQ(height, 6u);
  // Skips frames 0 and 1, 2 * 9 * 6 * 3 = 324 bytes; the 162 bytes left are frame 2.
  EXPECT_EQ(rgb, ReadAll(Path("all.rgb")).substr(2 * 9 * 6 * 3));
}

TEST_F(ToolRun, Rgb565SwapBytesExchangesEveryWord) {
  MakeY4m("in.y4m", 4, 2, 1);
  ASSERT_EQ(Run({"convert", Path("in.y4m"), Path("le.rgb565"), "--quiet"}), 0) << err_;
  ASSERT_EQ(Run({"convert", Path("in.y4m"), Path("be.rgb565"), "--swap-bytes", "--quiet"}), 0);
  std::string le = ReadAll(Path("le.rgb565")), be = ReadAll(Path("be.rgb565"));
  // 4 * 2 pixels of two bytes. The even size also keeps the access to i + 1 in the loop below
  // within the string.
  ASSERT_EQ(le.size(), 16u);
  for (size_t i = 0; i < le.size(); i += 2) std::swap(le[i], le[i + 1]);
  EXPECT_EQ(le, be);
}

TEST_F(ToolRun, EncodesKnownColoursAndConvertsBack) {
  // Top row red, green, blue, white; bottom row black, grey, white, blue.
  const uint16_t words[8] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410, 0xFFFF, 0x001F};
  WriteAll(Path("in.rgb565"), std::string(reinterpret_cast<const char*>(words), sizeof words));
  ASSERT_EQ(Run({"encode", Path("in.rgb565"), Path("out.y4m"), "--size", "4x2", "--quiet"}), 0)
      << err_;
  const std::string y4m = ReadAll(Path("out.y4m"));
  const size_t eol = y4m.find('\n');
  // The line is passed without its newline, the form ParseY4mHeader gets throughout these tests.
  const yuv565::tool::Y4mParse header = ParseY4mHeader(y4m.substr(0, eol));
  ASSERT_TRUE(header.ok) << header.error;
  EXPECT_EQ(header.header.width, 4u);
  EXPECT_EQ(header.header.height, 2u);
  EXPECT_EQ(header.header.range, "LIMITED");
  // Eight luma samples by rows, then two U and two V. The chroma matches the top-left pixel of
  // each 2x2 block and not an average: the first block holds red, green, black and grey, yet its V
  // of 236 is that of strong red.
  const uint8_t planes[12] = {61, 170, 31, 230, 16, 125, 230, 31, 103, 236, 236, 118};
  // Compares everything after the header line, so an extra frame or trailing byte would fail as
  // well.
  EXPECT_EQ(y4m.substr(eol + 1),
            "FRAME\n" + std::string(reinterpret_cast<const char*>(planes), 12));

  // And back: the stream converts, 8 words of RGB565.
  ASSERT_EQ(Run({"convert", Path("out.y4m"), Path("back.rgb565"), "--coeffs", "bt709"}), 0) << err_;
  EXPECT_EQ(ReadAll(Path("back.rgb565")).size(), 16u);
}

// The rotating converter turns the dither with the picture, so for a window at the origin it
// matches converting with the same factors and then turning the RGB565 picture.
TEST_F(ToolRun, RotateConvertMatchesConvertThenRotate) {
  MakeY4m("in.y4m", 10, 6, 1);
  // The rotate-convert runs below get no --coeffs, so the flat picture is made with the factors
  // that command uses when none are given. With others the two paths would differ in colour and
  // not in rotation.
  ASSERT_EQ(Run({"convert", Path("in.y4m"), Path("flat.rgb565"), "--coeffs", "bt709"}), 0) << err_;
  for (const char* turn : {"0", "90", "180", "270"}) {
    ASSERT_EQ(Run({"rotate-convert", Path("in.y4m"), Path("a.rgb565"), "--rotate", turn}), 0)
        << err_;
    ASSERT_EQ(
        Run({"rotate", Path("flat.rgb565"), Path("b.rgb565"), "--size", "10x6", "--rotate", turn}),
        0)
        << err_;
    // Raw RGB565 files carry no dimensions, and a quarter turn leaves the number of pixels as it
    // was, so it is the order of the words that tells the turns apart.
    EXPECT_EQ(ReadAll(Path("a.rgb565")), ReadAll(Path("b.rgb565"))) << turn;
  }
}

// rotate-convert reads only the rows of its window; the picture is what the library makes of
// the whole frame, for windows that start on odd and even rows, clipped at the bottom or not.
TEST_F(ToolRun, RotateConvertWindowMatchesTheLibraryOnTheWholeFrame) {
  std::string frame = MakeY4m("in.y4m", 12, 10, 1)[0];  // even: file rows are library rows
  struct Window {
    int32_t x, y, w, h;
    uint32_t rotation;
  };
  // The window starting at row 5 with 9 rows asks for rows up to 13 of a 10-row frame and is
  // clipped to 5 rows; the last one starts at row 7 and ends exactly at the bottom edge.
  for (const Window& win : {Window{0, 0, 12, 10, ROTATE_0}, Window{2, 3, 6, 4, ROTATE_90},
                            Window{1, 5, 8, 9, ROTATE_180}, Window{4, 1, 5, 5, ROTATE_270},
                            Window{3, 2, 6, 6, ROTATE_90}, Window{0, 7, 12, 3, ROTATE_0}}) {
    const std::string text = std::to_string(win.x) + "," + std::to_string(win.y) + "," +
                             std::to_string(win.w) + "," + std::to_string(win.h);
    // The ROTATE_ values are used as counts of quarter turns, so 90 times the value gives the
    // option text; ROTATE_270 must be 3 for this to hold.
    ASSERT_EQ(Run({"rotate-convert", Path("in.y4m"), Path("out.rgb565"), "--window", text,
                   "--rotate", std::to_string(90 * win.rotation), "--canvas", "14x14", "--at",
                   "1,1", "--background", "0x1234", "--quiet"}),
              0)
        << text << ": " << err_;
    // Filled with the same colour as --background, because the library call writes into an
    // existing canvas and the words outside the picture are compared too.
    std::vector<uint16_t> canvas(14 * 14, 0x1234);
    FrameDesc desc{};
    desc.plane0 = reinterpret_cast<uint8_t*>(&frame[0]);
    // Plane offsets of a 12x10 frame: 12 * 10 = 120 luma bytes, then 6 * 5 = 30 bytes of U before
    // V.
    desc.plane1 = desc.plane0 + 120;
    desc.plane2 = desc.plane1 + 30;
    desc.width = 12;
    desc.height = 10;
    ASSERT_EQ(gYUV420toRGB16Rotate(&desc, canvas.data(), 14, 14, 1, 1, win.x, win.y, win.w,
                                   win.h, win.rotation),
              1);
    EXPECT_EQ(ReadAll(Path("out.rgb565")),
              std::string(reinterpret_cast<const char*>(canvas.data()), canvas.size() * 2))
        << text;
  }
}

// A 3x2 picture turned a quarter clockwise onto a 4x5 canvas at (1, 2): known places.
TEST_F(ToolRun, RotatePlacesTheTurnedWindowOnTheCanvas) {
  const uint16_t words[6] = {1, 2, 3, 4, 5, 6};  // rows (1 2 3) and (4 5 6)
  WriteAll(Path("in.rgb565"), std::string(reinterpret_cast<const char*>(words), sizeof words));
  ASSERT_EQ(Run({"rotate", Path("in.rgb565"), Path("out.rgb565"), "--size", "3x2", "--rotate", "90",
                 "--canvas", "4x5", "--at", "1,2", "--background", "0xffff"}),
            0)
      << err_;
  const std::string out = ReadAll(Path("out.rgb565"));
  ASSERT_EQ(out.size(), 40u);
  std::vector<uint16_t> got(20);
  // Copied into a vector of words instead of casting the string's bytes, which need not be aligned
  // for uint16_t.
  std::memcpy(got.data(), out.data(), 40);
  const uint16_t x = 0xFFFF;
  // Turned clockwise, the left column read from bottom to top (4 1) becomes the top row. The 2x3
  // result starts at column 1, row 2, and the other 14 words keep the background.
  EXPECT_EQ(got, (std::vector<uint16_t>{x, x, x, x,  //
                                        x, x, x, x,  //
                                        x, 4, 1, x,  //
                                        x, 5, 2, x,  //
                                        x, 6, 3, x}));
}

TEST_F(ToolRun, ScaleKeepsTheStreamTagsAndRoundsChromaUp) {
  MakeY4m("in.y4m", 8, 8, 2);
  ASSERT_EQ(Run({"scale", Path("in.y4m"), Path("out.y4m"), "--to", "5x3", "--quiet"}), 0) << err_;
  const std::string y4m = ReadAll(Path("out.y4m"));
  // Only W and H may differ from the input's header; rate, interlacing, aspect and chroma tags are
  // carried over.
  EXPECT_EQ(y4m.substr(0, y4m.find('\n')), "YUV4MPEG2 W5 H3 F30000:1001 Ip A1:1 C420jpeg");
  // Two frames of 5x3 luma and two 3x2 chroma planes.
  EXPECT_EQ(y4m.size(), y4m.find('\n') + 1 + 2 * (6 + 15 + 2 * 6));
}

TEST_F(ToolRun, RawInputMustHoldWholeFrames) {
  // An 8x8 yuv420p frame is 64 + 32 = 96 bytes, so 100 leaves a remainder of 4.
  WriteAll(Path("in.yuv"), std::string(100, '\x80'));
  EXPECT_EQ(Run({"convert", Path("in.yuv"), Path("out.png"), "--size", "8x8"}), 1);
  EXPECT_NE(err_.find(Path("in.yuv") + ": holds 100 bytes, not a whole number of 8x8 yuv420p"),
            std::string::npos)
      << err_;
  // 96 bytes is one yuv420p frame of 8x8 but not of yuyv422 (128 bytes).
  WriteAll(Path("in.yuv"), std::string(96, '\x80'));
  EXPECT_EQ(Run({"convert", Path("in.yuv"), Path("out.rgb"), "--size", "8x8", "--quiet"}), 0);
  EXPECT_EQ(
      Run({"convert", Path("in.yuv"), Path("out2.rgb"), "--size", "8x8", "--layout", "yuyv422"}),
      1);
  // Exit code 2 marks a mistake in the command line, such as a layout name that does not exist,
  // while 1 marks input or output that fails.
  EXPECT_EQ(Run({"convert", Path("in.yuv"), Path("out3.rgb"), "--size", "8x8", "--layout", "nv16"}),
            2);
  EXPECT_NE(err_.find("unknown layout nv16"), std::string::npos) << err_;
  // The one successful run leaves its output; the three refused runs leave neither their output
  // nor a temporary file.
  EXPECT_EQ(Files(), (std::vector<std::string>{"in.yuv", "out.rgb"}));
}

struct BadInput {
  const char* name;
  // A std::string and not a C string, since frame data may contain zero bytes.
  std::string content;  // of in.y4m
  const char* says;
  bool firstFrameGood = false;  // a PNG of frame 0 is then made before the fault is read
};

// ToolRun is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class ToolBadInput : public ToolRun, public testing::WithParamInterface<BadInput> {};

// A refused run prints one line naming the file, exits non-zero and leaves no output behind,
// not even a temporary file; also when the failure comes after good frames were written.
TEST_P(ToolBadInput, FailsWithOneLineAndNoOutput) {
  WriteAll(Path("in.y4m"), GetParam().content);
  for (const char* out : {"out.rgb565", "out.png"}) {
    // A PNG run stops after frame 0, so a fault in frame 1 would not be reached and the run would
    // succeed.
    if (GetParam().firstFrameGood && std::string(out) == "out.png") continue;
    EXPECT_EQ(Run({"convert", Path("in.y4m"), Path(out)}), 1) << out;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_EQ(err_.back(), '\n');
    // Position 0 means that the line begins with the program name and the input's path.
    EXPECT_EQ(err_.find("yuv565: " + Path("in.y4m") + ": "), 0u) << err_;
    EXPECT_NE(err_.find(GetParam().says), std::string::npos) << err_;
    EXPECT_EQ(Files(), std::vector<std::string>{"in.y4m"});
  }
}

// Four luma samples and one each of U and V. Without a C tag in the header, 4:2:0 is assumed, so
// six bytes make a complete 2x2 frame.
const std::string kGoodFrame = "FRAME\n" + std::string(6, '\x10');  // 2x2 4:2:0

// HugeFrameTinyFile would need 65535 * 65535 + 2 * 32768 * 32768 = 6442319873 bytes a frame, which
// overflows 32 bits; wrapped arithmetic could take a tiny file for a complete one.
// SecondFrameTruncated has two of six bytes, so its failure comes after one good frame.
INSTANTIATE_TEST_SUITE_P(
    Streams, ToolBadInput,
    testing::Values(BadInput{"Empty", "", "empty file"},
                    BadInput{"HeaderOnly", "YUV4MPEG2 W2 H2\n", "holds no complete 2x2 frame"},
                    BadInput{"NoEndOfHeader", "YUV4MPEG2 W2 H2", "no end of line"},
                    BadInput{"Interlaced", "YUV4MPEG2 W2 H2 It\n" + kGoodFrame, "interlaced"},
                    BadInput{"HighBitDepth", "YUV4MPEG2 W2 H2 C420p10\n" + kGoodFrame, "10 bits"},
                    BadInput{"BadFrameMarker", "YUV4MPEG2 W2 H2\nFRAMX\n" + std::string(6, '\0'),
                             "frame 0: frame does not start with \"FRAME\""},
                    BadInput{"SecondFrameTruncated",
                             "YUV4MPEG2 W2 H2\n" + kGoodFrame + "FRAME\n\x10\x10",
                             "frame 1 is truncated", true},
                    BadInput{"HugeFrameTinyFile", "YUV4MPEG2 W65535 H65535\n" + kGoodFrame,
                             "holds no complete 65535x65535 frame"}),
    [](const testing::TestParamInfo<BadInput>& param) { return param.param.name; });

TEST_F(ToolRun, MissingInputAndUnwritableOutputFailWithOneLine) {
  EXPECT_EQ(Run({"convert", Path("missing.y4m"), Path("out.png")}), 1);
  EXPECT_NE(err_.find(Path("missing.y4m") + ": cannot open"), std::string::npos) << err_;
  MakeY4m("in.y4m", 2, 2, 1);
  EXPECT_EQ(Run({"convert", Path("in.y4m"), Path("no-such-folder/out.png")}), 1);
  EXPECT_NE(err_.find("no-such-folder/out.png: cannot write"), std::string::npos) << err_;
  EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1);
  EXPECT_EQ(Files(), std::vector<std::string>{"in.y4m"});
  WriteAll(Path("text.png"), "not a picture\n");
  EXPECT_EQ(Run({"encode", Path("text.png"), Path("out.y4m")}), 1);
  // The whole of stderr is compared here, so nothing may be printed before or after this line.
  EXPECT_EQ(err_, "yuv565: " + Path("text.png") + ": not a PNG file (no PNG signature)\n");
}

// ---------------------------------------------------------------------------------------------
// Frames on several threads

struct ThreadedCommand {
  const char* name;
  // The first element is the command itself; RunWith puts the paths behind it and appends the
  // remaining elements as options, so the list must not be empty.
  std::vector<std::string> args;  // after the input and the output
  bool rgb565In;                  // raw RGB565 pictures in, else a Y4M stream
  // Suffix added to the output's name in the comparison of thread counts.
  const char* output;
};

class ToolThreads : public ToolRun, public testing::WithParamInterface<ThreadedCommand> {
 protected:
  static constexpr int kFrames = 23;  // more than the slots of 4 threads, not a multiple
  // Writes the clip the command needs and returns its path. Size and seed are fixed, so repeated
  // calls give identical bytes.
  std::string Input() {
    if (!GetParam().rgb565In) {
      MakeY4m("in.y4m", 11, 7, kFrames);
      return Path("in.y4m");
    }
    std::mt19937 rng(5);
    std::string words(size_t{11} * 7 * 2 * kFrames, '\0');
    for (char& c : words) c = static_cast<char>(rng());
    WriteAll(Path("in.rgb565"), words);
    return Path("in.rgb565");
  }
  int RunWith(const std::string& in, const std::string& out, const char* threads) {
    std::vector<std::string> args = {GetParam().args[0], in, out, "--threads", threads, "--quiet"};
    args.insert(args.end(), GetParam().args.begin() + 1, GetParam().args.end());
    // Raw RGB565 has no header to take the size from, unlike a Y4M stream.
    if (GetParam().rgb565In) args.insert(args.end(), {"--size", "11x7"});
    return Run(args);
  }
};

// The bytes do not depend on the number of threads.
TEST_P(ToolThreads, WriteTheBytesOfOneThread) {
  const std::string in = Input();
  const std::string out = GetParam().output;
  ASSERT_EQ(RunWith(in, Path("one" + out), "1"), 0) << err_;
  ASSERT_EQ(RunWith(in, Path("four" + out), "4"), 0) << err_;
  const std::string one = ReadAll(Path("one" + out));
  // Guards against two empty or cut-off files that would compare as equal.
  EXPECT_GT(one.size(), size_t{kFrames} * 11 * 7);
  EXPECT_EQ(ReadAll(Path("four" + out)), one);
}

// A clip that ends in the middle of a frame (frame 12), after more frames than 4 threads
// hold, from a pipe (and from a file, for Y4M: a raw file is refused before its first frame):
// the message is one thread's, and no output file is left behind.
TEST_P(ToolThreads, TruncatedClipFailsAsOnOneThread) {
  std::string clip = ReadAll(Input());
  // Removes ten average frames and 20 bytes more. For raw pictures of 154 bytes, 3542 - 1540 - 20
  // = 1982 leaves 12 whole ones and 134 bytes of picture 12, counted from zero.
  clip.resize(clip.size() - 10 * (clip.size() / kFrames) - 20);
  WriteAll(Path("cut"), clip);
  const std::vector<std::string> before = Files();
  for (bool piped : {true, false}) {
    if (!piped && GetParam().rgb565In) continue;
    // Kept per kind of input, because the message contains the input's name, which differs between
    // the pipe and the file.
    std::string message;
    for (const char* threads : {"1", "4"}) {
      // A fresh pipe for each run, since reading empties it.
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      // Nothing reads yet, so the clip must fit the pipe's buffer or this write would block for
      // good. The clips are about 2000 bytes at most; keep that in mind when raising kFrames or
      // the size.
      ASSERT_EQ(write(fds[1], clip.data(), clip.size()), static_cast<ssize_t>(clip.size()));
      // The reader sees the end of the data only once the write end is closed.
      close(fds[1]);
      const std::string in = piped ? "/dev/fd/" + std::to_string(fds[0]) : Path("cut");
      EXPECT_EQ(RunWith(in, Path("out"), threads), 1);
      // Must come after the run, which opens the pipe through this descriptor. Closing it also
      // lets the next pipe() take the same lowest free number, so /dev/fd/N, and with it the
      // message, stays the same for both thread counts.
      close(fds[0]);
      EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
      EXPECT_NE(
          err_.find(in + ": " + (GetParam().rgb565In ? "picture" : "frame") + " 12 is truncated"),
          std::string::npos)
          << err_;
      if (message.empty()) message = err_;
      EXPECT_EQ(err_, message) << threads;
      EXPECT_EQ(Files(), before) << threads;
    }
  }
}

// Covers both kinds of input. In RotateConvertWindow the 8x5 window becomes 5x8 after the turn and
// lies at column 1 of a 9x9 canvas, so background words are part of the compared output too.
INSTANTIATE_TEST_SUITE_P(
    Commands, ToolThreads,
    testing::Values(
        ThreadedCommand{"ConvertRgb565", {"convert"}, false, ".rgb565"},
        ThreadedCommand{"ConvertRgb24Bt709", {"convert", "--coeffs", "bt709"}, false, ".rgb"},
        ThreadedCommand{"ConvertSwapped", {"convert", "--swap-bytes"}, false, ".rgb565"},
        ThreadedCommand{"RotateConvertWindow",
                        {"rotate-convert", "--rotate", "90", "--window", "1,1,8,5", "--canvas",
                         "9x9", "--at", "1,0", "--background", "0x8410"},
                        false,
                        ".rgb565"},
        ThreadedCommand{"Scale", {"scale", "--to", "5x9", "--container", "y4m"}, false, ".y4m"},
        ThreadedCommand{
            "ScaleCropped", {"scale", "--to", "16x6", "--crop", "1,1,8,5"}, false, ".yuv"},
        ThreadedCommand{"Rotate", {"rotate", "--rotate", "270"}, true, ".rgb565"},
        ThreadedCommand{"ScaleRgb565", {"scale-rgb565", "--to", "6x13"}, true, ".rgb565"},
        ThreadedCommand{"Encode", {"encode"}, true, ".y4m"}),
    [](const testing::TestParamInfo<ThreadedCommand>& param) { return param.param.name; });

TEST_F(ToolRun, ThreadsMustBeACount) {
  MakeY4m("in.y4m", 4, 2, 1);
  for (const char* bad : {"0", "-1", "two", "1025", ""}) {
    EXPECT_EQ(Run({"convert", Path("in.y4m"), Path("o.rgb565"), "--threads", bad}), 2) << bad;
    EXPECT_NE(err_.find("--threads"), std::string::npos) << err_;
  }
  // The info command does not take the option, so even a valid count is a usage error.
  EXPECT_EQ(Run({"info", Path("in.y4m"), "--threads", "2"}), 2);
  EXPECT_EQ(Files(), std::vector<std::string>{"in.y4m"});
}

TEST_F(ToolRun, HelpAndVersion) {
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out_, std::string("yuv565 ") + YUV565_VERSION_STRING + "\n");
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* command : {"convert", "rotate-convert", "rotate", "scale", "scale-rgb565",
                              "encode", "show", "info", "demo"}) {
    // The two spaces before and the one after keep a longer name from matching: "scale" is not
    // found in "scale-rgb565", nor "convert" in "rotate-convert".
    EXPECT_NE(out_.find(std::string("  ") + command + " "), std::string::npos) << command;
  }
  for (const char* command : {"convert", "rotate-convert", "rotate", "scale", "scale-rgb565",
                              "encode", "show", "info", "demo"}) {
    std::ostringstream out, err;
    EXPECT_EQ(Run({command, "--help"}), 0) << command;
    EXPECT_EQ(out_.find(std::string("Usage: yuv565 ") + command + " "), 0u) << out_;
  }
  // Run replaces out_, so the help of convert is fetched again for the layout checks that follow.
  Run({"convert", "--help"});
  for (const char* layout : {"yuv420p", "yuv422p", "yvu422p", "yuyv422", "uyvy422", "vy1uy0",
                             "nv12", "nv21", "yvyu422", "vyuy422"}) {
    EXPECT_NE(out_.find(layout), std::string::npos) << layout;
  }
  EXPECT_NE(out_.find("repacks"), std::string::npos);
  EXPECT_EQ(Run({"transmogrify"}), 2);
  // Neither file exists, yet the code is 2 and not the 1 of a missing input, so options are
  // checked before files are opened.
  EXPECT_EQ(Run({"convert", "a.y4m", "b.png", "--sharpen"}), 2);
  EXPECT_NE(err_.find("unknown option --sharpen"), std::string::npos) << err_;
  EXPECT_EQ(Run({"convert", "a.y4m"}), 2);
}

}  // namespace
