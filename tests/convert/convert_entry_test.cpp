// SPDX-License-Identifier: BSD-3-Clause
// gColorConv_YUVtoRGB through its exported entry: worked values, codes, and random frames of
// every layout and output against the per-pixel model, in buffers of exactly the documented
// sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/pixel.h"
#include "convert_frames.h"
#include "support/cases.h"
#include "support/guarded.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

// Calls the colour converter through Convert, which lends it a guarded destination of exactly the
// picture's size, filled with a canary byte, and hands back a copy with the result code. The tests
// hold that copy against values worked out by hand, against the per-pixel model, or against
// another conversion of the same frame. Where a model result is needed, its buffer starts with the
// same canary, so bytes that neither side writes compare equal and a stray write stands out.
// Frames come from helpers that build uniform or random planes for a given layout.
constexpr uint8_t kCanary = 0xA5;

// An output code other than RGB565_OUT counts as three bytes per pixel, so callers must strip the
// high bits first.
size_t PictureBytes(int32_t width, int32_t height, uint32_t output) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) *
         (output == RGB565_OUT ? 2u : 3u);
}

// Runs the entry into a guarded destination of exactly the picture's size, prefilled with the
// canary; returns the destination.
std::vector<uint8_t> Convert(const FrameDesc& frame, uint32_t layout, uint32_t output,
                             const ConvCoeffs* coeffs, int32_t* code,
                             GuardedBuffer::Side side = GuardedBuffer::kAfter) {
  // The mask matters for calls with extra bits in the output code: RGB565_OUT | 0x100 would
  // otherwise be sized at three bytes per pixel, and the guard would no longer sit right at the
  // end of the picture.
  GuardedBuffer dst(PictureBytes(frame.width, frame.height, output & 0xFF), side);
  dst.Fill(kCanary);
  *code = gColorConv_YUVtoRGB(&frame, dst.data(), layout, output, coeffs);
  // The guarded buffer ends with this call, so the bytes have to be copied out before returning.
  return dst.Copy();
}

std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> w(bytes.size() / 2);
  // Copying avoids reading bytes through a uint16_t pointer and gives words in the machine's own
  // byte order. An odd last byte is dropped.
  std::memcpy(w.data(), bytes.data(), w.size() * 2);
  return w;
}

std::string LayoutName(uint32_t layout) {
  switch (layout) {
    case YUV420_PLANAR:
      return "YUV420";
    case YUV422_PLANAR:
      return "YUV422";
    case YVU422_PLANAR:
      return "YVU422";
    case YUYV_PACKED:
      return "YUYV";
    case UYVY_PACKED:
      return "UYVY";
    // An unknown code also gets this name, so it is useful in messages only for codes from
    // kAllLayouts.
    default:
      return "VY1UY0";
  }
}

// The chroma terms, with the sum-then-shift of green and shifts that round down.
TEST(ChromaTerms, WorkedValues) {
  struct Case {
    int32_t u, v, r, g, b;
  };
  const ConvCoeffs f = YUV565_COEFFS_BT601_FULL;
  // With a shift of 14, (127,128) gives blue -29032 / 16384 = -1.77, rounded down to -2. For
  // (129,129) green is 5637 + 11699 = 17336, which shifts to 1, while shifting the two parts
  // separately would give 0. For (0,255) red is 22973 * 127 >> 14 = 178.
  for (const Case& c : {Case{128, 128, 0, 0, 0}, Case{127, 128, 0, -1, -2}, Case{129, 129, 1, 1, 1},
                        Case{0, 255, 178, 46, -227}}) {
    // The plain and the wide variant must agree for ordinary factors, so the same table runs
    // through both.
    for (auto terms : {yuv565::ComputeChromaTerms, yuv565::ComputeChromaTermsWide}) {
      const yuv565::ChromaTerms t = terms(c.u, c.v, f);
      EXPECT_EQ(t.rTerm, c.r) << c.u << "," << c.v;
      EXPECT_EQ(t.gTerm, c.g) << c.u << "," << c.v;
      EXPECT_EQ(t.bTerm, c.b) << c.u << "," << c.v;
    }
  }
}

// One pixel colour in every layout, RGB24, default factors: a 2x2 frame of equal samples.
struct PixelCase {
  const char* name;
  uint8_t y, u, v, r, g, b;
};
class EntryPixel : public ::testing::TestWithParam<PixelCase> {};

// The frame is 2x2 because some layouts write nothing for a single row or column. Equal samples
// make the four pixels equal, so a wrong colour points to the arithmetic and not to the sample
// order.
TEST_P(EntryPixel, EveryLayoutGivesTheWorkedColour) {
  const PixelCase& c = GetParam();
  for (uint32_t layout : kAllLayouts) {
    UniformFrame f(layout, 2, 2, c.y, c.u, c.v);
    int32_t code = 1;
    const std::vector<uint8_t> out = Convert(f.desc, layout, RGB24_OUT, nullptr, &code);
    ASSERT_EQ(code, 0);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(out[3 * p + 0], c.r) << LayoutName(layout) << " pixel " << p;
      EXPECT_EQ(out[3 * p + 1], c.g) << LayoutName(layout) << " pixel " << p;
      EXPECT_EQ(out[3 * p + 2], c.b) << LayoutName(layout) << " pixel " << p;
    }
  }
}

// Red and blue add their terms to Y, and green subtracts its own. In Saturated, 128 + 178 = 306 is
// clamped to 255, 128 - 46 leaves 82, and 128 - 227 is clamped to 0. In UIsBlue, green is 100 - 43
// = 57, and in VIsRed it is 100 - 90 = 10.
INSTANTIATE_TEST_SUITE_P(
    Values, EntryPixel,
    ::testing::Values(PixelCase{"Neutral", 77, 128, 128, 77, 77, 77},
                      PixelCase{"UJustBelowNeutral", 100, 127, 128, 100, 101, 98},
                      PixelCase{"GreenSumShiftedOnce", 100, 129, 129, 101, 99, 101},
                      PixelCase{"Saturated", 128, 0, 255, 255, 82, 0},
                      PixelCase{"UIsBlue", 100, 255, 128, 100, 57, 255},
                      PixelCase{"VIsRed", 100, 128, 255, 255, 10, 100}),
    ::yuv565_test::CaseName());

// Byte order: pairs (left 50, right 200, neutral chroma) written as each layout stores them.
TEST(EntryPacked, ByteOrderPutsEachLumaInItsColumn) {
  struct Case {
    uint32_t layout;
    uint8_t pair[4];
  };
  // The left luma, 50, is at byte 0 in YUYV, at byte 1 in UYVY and at byte 3 in VY1UY0, where the
  // right luma comes first. Mixing up two layouts would swap the columns or put 128 in a pixel.
  for (const Case& c :
       {Case{YUYV_PACKED, {50, 128, 200, 128}}, Case{UYVY_PACKED, {128, 50, 128, 200}},
        Case{VY1UY0_PACKED, {128, 200, 128, 50}}}) {
    std::vector<uint8_t> src(c.pair, c.pair + 4);
    // The four bytes are one row of two pixels, and a second copy makes the second row, so the
    // frame has the two rows the packed layouts need.
    src.insert(src.end(), c.pair, c.pair + 4);
    const FrameDesc frame{src.data(), nullptr, nullptr, 2, 2};
    int32_t code = 1;
    const std::vector<uint8_t> out = Convert(frame, c.layout, RGB24_OUT, nullptr, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{50, 50, 50, 200, 200, 200, 50, 50, 50, 200, 200, 200}))
        << LayoutName(c.layout);
  }
}

// The dither words of a uniform frame, RGB565, rows of 2 (and 5 for the repeated column).
TEST(EntryDither, WordsOfEachPlace) {
  struct Case {
    uint32_t layout;
    uint8_t y;
    int32_t width;
    std::vector<uint16_t> want;  // both rows
  };
  // Luma 126 lies just under 128, where the 5-bit channels step from 15 to 16 and the 6-bit one
  // from 31 to 32, so a small dither offset shows in the word. 0x840F is 16, 32, 15 and 0x83F0 is
  // 16, 31, 16. The planar 4:2:2 rows repeat one pattern, the others alternate between two. At
  // width 5 the last word repeats the fourth. Luma 255 and 0 show that dithering neither wraps
  // white nor lifts black.
  const std::vector<Case> cases = {
      {YUV420_PLANAR, 126, 2, {0x840F, 0x83F0, 0x83F0, 0x7C10}},
      {YUYV_PACKED, 126, 2, {0x840F, 0x83F0, 0x83F0, 0x7C10}},
      {UYVY_PACKED, 126, 2, {0x840F, 0x83F0, 0x83F0, 0x7C10}},
      {VY1UY0_PACKED, 126, 2, {0x840F, 0x83F0, 0x83F0, 0x7C10}},
      {YUV422_PLANAR, 126, 2, {0x8410, 0x83F0, 0x8410, 0x83F0}},
      {YVU422_PLANAR,
       126,
       5,
       {0x8410, 0x83F0, 0x8410, 0x83F0, 0x83F0, 0x8410, 0x83F0, 0x8410, 0x83F0, 0x83F0}},
      {YUV420_PLANAR,
       126,
       5,
       {0x840F, 0x83F0, 0x840F, 0x83F0, 0x83F0, 0x83F0, 0x7C10, 0x83F0, 0x7C10, 0x7C10}},
      {YUV420_PLANAR, 255, 2, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {YUV422_PLANAR, 255, 2, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {YUV420_PLANAR, 0, 2, {0x0000, 0x0000, 0x0000, 0x0000}},
  };
  for (const Case& c : cases) {
    UniformFrame f(c.layout, c.width, 2, c.y, 128, 128);
    int32_t code = 1;
    const std::vector<uint8_t> out = Convert(f.desc, c.layout, RGB565_OUT, nullptr, &code);
    ASSERT_EQ(code, 0);
    // The braces turn the luma into an int; a uint8_t would be printed as a character.
    EXPECT_EQ(Words(out), c.want) << LayoutName(c.layout) << " y " << int{c.y};
  }
}

// Each 2x2 block of a 4:2:0 frame takes only its own chroma pair.
TEST(EntryPlanar420, BlocksDoNotShareChroma) {
  // Each chroma plane has one byte per 2x2 block: the left block has the pair (255,128), the right
  // one (128,255). With luma constant, a difference between the halves can come only from chroma.
  std::vector<uint8_t> y(8, 100), u = {255, 128}, v = {128, 255};
  const FrameDesc frame{y.data(), u.data(), v.data(), 4, 2};
  int32_t code = 1;
  const std::vector<uint8_t> out = Convert(frame, YUV420_PLANAR, RGB24_OUT, nullptr, &code);
  ASSERT_EQ(code, 0);
  // These are the colours of UIsBlue and VIsRed in the table above, so a chroma sample that leaked
  // or was blended across the middle would change one of them.
  const std::vector<uint8_t> left = {100, 57, 255}, right = {255, 10, 100};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 4; ++col) {
      const std::vector<uint8_t> px(out.begin() + (row * 4 + col) * 3,
                                    out.begin() + (row * 4 + col) * 3 + 3);
      EXPECT_EQ(px, col < 2 ? left : right) << row << "," << col;
    }
  }
}

// Result codes: every pointer test comes before any code test; refused calls write nothing.
struct CodeCase {
  const char* name;
  bool nullFrame, nullPlane0, nullPlane1, nullPlane2, nullDst;
  // These are passed as full 32-bit codes; the cases rely on just the low byte being looked at.
  uint32_t layout, output;
  int32_t want;
};
class EntryCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(EntryCode, ReturnsItsCodeAndWritesOnlyWhenConverting) {
  const CodeCase& c = GetParam();
  // The buffers are big enough for whichever layout a case names: 16 bytes hold a packed 4x2
  // frame, and 4 bytes hold a 4:2:2 chroma plane. The 24 destination bytes fit the wider output.
  std::vector<uint8_t> p0(2 * 4 * 2, 100), p1(4, 128), p2(4, 128);
  FrameDesc frame{c.nullPlane0 ? nullptr : p0.data(), c.nullPlane1 ? nullptr : p1.data(),
                  c.nullPlane2 ? nullptr : p2.data(), 4, 2};
  std::vector<uint8_t> dst(4 * 2 * 3, kCanary);
  const int32_t code =
      gColorConv_YUVtoRGB(c.nullFrame ? nullptr : &frame, c.nullDst ? nullptr : dst.data(),
                          c.layout, c.output, nullptr);
  EXPECT_EQ(code, c.want);
  const bool untouched = dst == std::vector<uint8_t>(dst.size(), kCanary);
  // This checks both directions: a nonzero code must leave the canary whole, and a zero code must
  // have changed something.
  EXPECT_EQ(untouched, code != 0);
}

// -2 reports a pointer, -1 a code, and 0 a conversion. A null chroma plane counts only where the
// layout's low byte is planar: 0x102 is layout 2 and gives -2, layout 4 gives -1, and the packed
// layouts convert. On the output side 263 is 0x107, so 7, and on the layout side 256 has a low
// byte of 0 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Codes, EntryCode,
    ::testing::Values(
        CodeCase{"NullFrame", true, false, false, false, false, 1, 6, -2},
        CodeCase{"NullPlane0", false, true, false, false, false, 9, 6, -2},
        CodeCase{"NullDstBeforeBadLayout", false, false, false, false, true, 4, 6, -2},
        CodeCase{"NullDstBeforeLayout12", false, false, false, false, true, 12, 6, -2},
        CodeCase{"NullPlane1Planar420", false, false, true, false, false, 1, 7, -2},
        CodeCase{"NullPlane2Planar422", false, false, false, true, false, 2, 6, -2},
        CodeCase{"NullPlane1Yvu422", false, false, true, false, false, 3, 6, -2},
        CodeCase{"NullPlane1LowBitsPlanar", false, false, true, false, false, 0x102, 6, -2},
        CodeCase{"NullPlane1BadOutputStillPointerCode", false, false, true, false, false, 1, 9, -2},
        CodeCase{"NullPlane1UnsupportedLayout", false, false, true, false, false, 4, 6, -1},
        CodeCase{"NullChromaYuyv", false, false, true, true, false, 9, 6, 0},
        CodeCase{"NullChromaUyvy", false, false, true, true, false, 10, 7, 0},
        CodeCase{"NullChromaVy1uy0", false, false, true, true, false, 11, 6, 0},
        CodeCase{"Layout0", false, false, false, false, false, 0, 6, -1},
        CodeCase{"Layout4", false, false, false, false, false, 4, 6, -1},
        CodeCase{"Layout8", false, false, false, false, false, 8, 7, -1},
        CodeCase{"Layout12", false, false, false, false, false, 12, 6, -1},
        CodeCase{"Layout255", false, false, false, false, false, 255, 6, -1},
        CodeCase{"Layout256IsZero", false, false, false, false, false, 256, 6, -1},
        CodeCase{"Output5", false, false, false, false, false, 2, 5, -1},
        CodeCase{"Output8", false, false, false, false, false, 2, 8, -1},
        CodeCase{"Output263IsRgb24", false, false, false, false, false, 2, 263, 0},
        CodeCase{"Layout257Output262", false, false, false, false, false, 257, 262, 0},
        CodeCase{"HighBitsEverywhere", false, false, false, false, false, 0xFFFFFF0Au, 0xFFFFFF07u,
                 0}),
    ::yuv565_test::CaseName());

// Random frames, every layout and output, against the model, with planes and destination of
// exactly the documented sizes (guarded on either side).
struct FrameSize {
  int32_t width, height;
};
class EntryFrame : public ::testing::TestWithParam<std::tuple<FrameSize, uint32_t, bool>> {};

TEST_P(EntryFrame, MatchesThePerPixelModel) {
  const auto [size, output, guardBefore] = GetParam();
  const GuardedBuffer::Side side = guardBefore ? GuardedBuffer::kBefore : GuardedBuffer::kAfter;
  // The size is mixed into the seed, so sizes get different data, while the output formats and
  // guard sides of one size convert the same frames.
  std::mt19937 rng(TestSeed() ^ static_cast<uint32_t>(size.width * 977 + size.height));
  for (uint32_t layout : kAllLayouts) {
    const GuardedFrame frame = RandomFrame(layout, size.width, size.height, rng, side);
    int32_t code = 1;
    const std::vector<uint8_t> got = Convert(frame.desc, layout, output, nullptr, &code, side);
    ASSERT_EQ(code, 0) << LayoutName(layout);
    std::vector<uint8_t> want(got.size(), kCanary);
    yuv565_model::ModelColorConv(&frame.desc, want.data(), layout, output, nullptr);
    // Comparing inside EXPECT_TRUE keeps the message to the layout, size and seed. The largest
    // picture here, 65535x2 in RGB24, has 393210 bytes.
    EXPECT_TRUE(got == want) << LayoutName(layout) << " " << size.width << "x" << size.height
                             << " seed " << TestSeed();
  }
}

// The sizes cover empty frames, single rows and columns, odd and even sides, and 65535, the
// largest width that the 16-bit field can hold. Each is run for both outputs and both guard sides.
INSTANTIATE_TEST_SUITE_P(
    Sizes, EntryFrame,
    ::testing::Combine(::testing::Values(FrameSize{0, 0}, FrameSize{0, 3}, FrameSize{3, 0},
                                         FrameSize{1, 1}, FrameSize{1, 4}, FrameSize{4, 1},
                                         FrameSize{3, 1}, FrameSize{2, 2}, FrameSize{3, 3},
                                         FrameSize{4, 2}, FrameSize{5, 3}, FrameSize{7, 6},
                                         FrameSize{6, 5}, FrameSize{8, 8}, FrameSize{17, 9},
                                         FrameSize{32, 31}, FrameSize{65535, 2}),
                       ::testing::Values(uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}),
                       ::testing::Bool()),
    [](const auto& i) {
      const FrameSize s = std::get<0>(i.param);
      // GoogleTest wants unique names made of letters, digits and underscores, so the three
      // parameters are joined as in 65535x2_RGB24_GuardBefore.
      return std::to_string(s.width) + "x" + std::to_string(s.height) +
             (std::get<1>(i.param) == RGB565_OUT ? "_RGB565" : "_RGB24") +
             (std::get<2>(i.param) ? "_GuardBefore" : "_GuardAfter");
    });

// The small-frame choices, stated plainly: what writes nothing and what converts.
TEST(EntrySmallFrames, OneColumnOrOneRow) {
  struct Case {
    uint32_t layout;
    int32_t width, height;
    bool writes;
  };
  std::mt19937 rng(TestSeed());
  // The 4:2:0 and packed layouts convert rows in pairs, so a single row gives nothing. Planar
  // 4:2:2 has chroma for each row and needs just a pair of columns, which is why 4x1 and 3x1 do
  // write.
  for (const Case& c : {Case{YUV420_PLANAR, 1, 4, false}, Case{YUV422_PLANAR, 1, 4, false},
                        Case{YUYV_PACKED, 1, 4, false}, Case{YUV420_PLANAR, 4, 1, false},
                        Case{UYVY_PACKED, 4, 1, false}, Case{YUV422_PLANAR, 4, 1, true},
                        Case{YVU422_PLANAR, 3, 1, true}, Case{VY1UY0_PACKED, 0, 4, false}}) {
    for (uint32_t output : {uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}}) {
      const GuardedFrame frame = RandomFrame(c.layout, c.width, c.height, rng);
      int32_t code = 1;
      const std::vector<uint8_t> got = Convert(frame.desc, c.layout, output, nullptr, &code);
      EXPECT_EQ(code, 0);
      // A frame of width 0 has an empty destination, which equals the empty canary vector and so
      // counts as not written. The code is 0 in the silent cases too.
      EXPECT_EQ(got != std::vector<uint8_t>(got.size(), kCanary), c.writes)
          << LayoutName(c.layout) << " " << c.width << "x" << c.height;
    }
  }
}

// Properties over one odd-sized random frame.
TEST(EntryProperties, PlaneOrderFactorsAndCodeBits) {
  std::mt19937 rng(TestSeed());
  for (uint32_t output : {uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}}) {
    for (uint32_t layout : kAllLayouts) {
      // Both sides are odd, so the comparisons below also cover the last column and row, which
      // have no partner.
      const GuardedFrame frame = RandomFrame(layout, 9, 7, rng);
      const FrameDesc desc = frame.desc;
      int32_t code = 1;
      const std::vector<uint8_t> base = Convert(desc, layout, output, nullptr, &code);
      ASSERT_EQ(code, 0);
      // The numbers are spelled out instead of taken from the header's macro, so a change to the
      // factors that a null pointer stands for fails here.
      const ConvCoeffs defaults = {22973, 5637, 11699, 29032};
      EXPECT_EQ(Convert(desc, layout, output, &defaults, &code), base) << LayoutName(layout);
      EXPECT_EQ(Convert(desc, layout | 0x300, output | 0x100, nullptr, &code), base)
          << LayoutName(layout);

      // Zero factors: grey, Y in every channel (RGB24), the dither alone on Y (RGB565).
      const ConvCoeffs zero = {0, 0, 0, 0};
      std::vector<uint8_t> grey(base.size(), kCanary);
      yuv565_model::ModelColorConv(&desc, grey.data(), layout, output, &zero);
      EXPECT_EQ(Convert(desc, layout, output, &zero, &code), grey) << LayoutName(layout);
      if (output == RGB24_OUT) {
        // The grey check reads the model's picture, which the export has just been found equal to.
        // A pixel left at the canary passes as well, since its three bytes are equal.
        for (size_t i = 0; i < grey.size(); i += 3) {
          ASSERT_TRUE(grey[i] == grey[i + 1] && grey[i] == grey[i + 2]);
        }
      }
    }
    // The two planar 4:2:2 plane orders give the same picture.
    const GuardedFrame frame = RandomFrame(YUV422_PLANAR, 9, 7, rng);
    FrameDesc desc = frame.desc;
    int32_t code = 1;
    const std::vector<uint8_t> yuv = Convert(desc, YUV422_PLANAR, output, nullptr, &code);
    // Just the two pointers in the copied description change places; the samples stay where they
    // are. YVU422 reads V from plane1, so the swap and the other layout code cancel out.
    std::swap(desc.plane1, desc.plane2);
    EXPECT_EQ(Convert(desc, YVU422_PLANAR, output, nullptr, &code), yuv);
  }
}

// Factors whose products leave 32 bits: the terms are exact, as the 64-bit model computes them.
TEST(EntryWideFactors, MatchTheExactModel) {
  // INT32_MAX times a chroma offset of 127 is about 2.7 * 10^11, far beyond 32 bits. The sets
  // around 1 << 23 stay close to the limit, where one product still fits but a sum of two may not.
  // The set with a single factor of -(1 << 23) leaves the others ordinary, so one large factor is
  // enough to need the exact path.
  const std::vector<ConvCoeffs> sets = {
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {1 << 23, -(1 << 23), 1 << 23, -(1 << 23)},
      {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
      {(1 << 23) - 1, -((1 << 23) - 1), (1 << 23) - 1, 1 << 23},
      {-(1 << 23), 5637, 11699, 29032},
      {70000000, -123456789, 987654321, -5},
  };
  std::mt19937 rng(TestSeed());
  for (const ConvCoeffs& f : sets) {
    for (uint32_t layout : kAllLayouts) {
      for (uint32_t output : {uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}}) {
        const GuardedFrame frame = RandomFrame(layout, 11, 5, rng);
        int32_t code = 1;
        const std::vector<uint8_t> got = Convert(frame.desc, layout, output, &f, &code);
        ASSERT_EQ(code, 0);
        std::vector<uint8_t> want(got.size(), kCanary);
        // The model gets the same factors and a canary-filled buffer, so the comparison covers
        // both the clamped colours and the bytes that stay unwritten.
        yuv565_model::ModelColorConv(&frame.desc, want.data(), layout, output, &f);
        EXPECT_TRUE(got == want) << LayoutName(layout) << " factors " << f.vToR << " " << f.uToG
                                 << " " << f.vToG << " " << f.uToB;
      }
    }
  }
}

}  // namespace
}  // namespace yuv565_test
