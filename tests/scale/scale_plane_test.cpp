// SPDX-License-Identifier: BSD-3-Clause
// ScalePlane8 and the weight tables: worked examples, the same-size property, the limits, the
// refusals, and random crops against the per-sample model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/cpu.h"
#include "scale/bilinear.h"
#include "scale/scale.h"
#include "scale/random_crop.h"
#include "support/cases.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "support/models.h"

namespace {

using yuv565_test::GuardedBuffer;
using Plane = std::vector<uint8_t>;

yuv565::ScaleRows Rows() { return yuv565::ScaleRowsFor(yuv565::CpuLevel()); }

size_t Area(int32_t w, int32_t h) {
  return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

// Scales `src` (exactly sw * sh bytes behind a guard page) into a guarded destination that
// starts out as 0xA5 bytes; returns the destination.
Plane Scale(const Plane& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t cx,
            int32_t cy, int32_t cw, int32_t ch,
            GuardedBuffer::Side side = GuardedBuffer::kAfter) {
  GuardedBuffer s(src.size(), side), d(Area(dw, dh), side);
  if (!src.empty()) std::memcpy(s.data(), src.data(), src.size());
  d.Fill(0xA5);
  yuv565::ScalePlane8(s.data(), sw, d.data(), dw, sw, sh, dw, dh, cx, cy, cw, ch, Rows());
  return d.Copy();
}

// What Scale() must return: the model's plane, or the 0xA5 bytes when nothing is written.
Plane Model(const Plane& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t cx,
            int32_t cy, int32_t cw, int32_t ch) {
  Plane want(Area(dw, dh), 0xA5);
  yuv565_model::ScalePlaneModel(src.data(), want.data(), sw, sh, dw, dh, cx, cy, cw, ch);
  return want;
}

// rows x columns with value(r, c).
template <typename F>
Plane Make(int32_t w, int32_t h, F value) {
  Plane p(Area(w, h));
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) p[static_cast<size_t>(r * w + c)] = value(r, c);
  }
  return p;
}

TEST(BilinearWeights, KnownEntriesAndSums) {
  using yuv565::WeightBL;
  using yuv565::WeightBR;
  using yuv565::WeightTL;
  using yuv565::WeightTR;
  const int32_t want[3][5] = {{0, 64, 0, 0, 0}, {9, 49, 7, 7, 1}, {63, 1, 7, 7, 49}};
  for (const auto& w : want) {
    const auto k = static_cast<size_t>(w[0]);
    EXPECT_EQ(WeightTL[k], w[1]) << k;
    EXPECT_EQ(WeightTR[k], w[2]) << k;
    EXPECT_EQ(WeightBL[k], w[3]) << k;
    EXPECT_EQ(WeightBR[k], w[4]) << k;
  }
  for (size_t k = 0; k < 64; ++k) {
    EXPECT_EQ(WeightTL[k] + WeightTR[k] + WeightBL[k] + WeightBR[k], 64) << k;
  }
}

TEST(ScaleAxis, StepsOfTheWorkedExamples) {
  yuv565::ScaleAxis a{};
  ASSERT_TRUE(yuv565::ClipScaleAxis(3, 6, 0, 3, &a));
  EXPECT_EQ(a.step, 131072);
  ASSERT_TRUE(yuv565::ClipScaleAxis(8, 5, 0, 8, &a));
  EXPECT_EQ(a.step, 419430);
  ASSERT_TRUE(yuv565::ClipScaleAxis(2, 3, 0, 2, &a));
  EXPECT_EQ(a.step, 174762);
  // Past 8191 the step still is the exact quotient (it no longer fits a 32-bit shift).
  ASSERT_TRUE(yuv565::ClipScaleAxis(65535, 3, 0, 65535, &a));
  EXPECT_EQ(a.step, (int64_t{65535} << 18) / 3);
}

struct Worked {
  const char* name;
  int32_t sw, sh;
  Plane src;
  int32_t dw, dh, cx, cy, cw, ch;
  Plane want;
};

class ScalePlaneWorked : public testing::TestWithParam<Worked> {};

TEST_P(ScalePlaneWorked, GivesTheKnownSamples) {
  const Worked& w = GetParam();
  EXPECT_EQ(Scale(w.src, w.sw, w.sh, w.dw, w.dh, w.cx, w.cy, w.cw, w.ch), w.want);
}

// 20 * row + 2 * column: every sample of an 8 x 8 plane tells where it came from.
const Plane kGrid = Make(8, 8, [](int32_t r, int32_t c) { return uint8_t(20 * r + 2 * c); });

INSTANTIATE_TEST_SUITE_P(
    Examples, ScalePlaneWorked,
    testing::Values(
        // Half-row steps; the fifth row falls on the last source row with fraction 0 and steps
        // back to the middle row; the sixth is a copy.
        Worked{"Grow4x3To4x6",
               4,
               3,
               {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120},
               4,
               6,
               0,
               0,
               4,
               3,
               {10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70,
                70, 80, 90, 90, 50, 60, 70, 70, 50, 60, 70, 70}},
        // The same turned: columns step back as rows do.
        Worked{"Grow3x4To6x4",
               3,
               4,
               {10, 50, 90, 20, 60, 100, 30, 70, 110, 40, 80, 120},
               6,
               4,
               0,
               0,
               3,
               4,
               {10, 30, 50, 70, 50, 50, 20, 40, 60, 80, 60, 60,
                30, 50, 70, 90, 70, 70, 30, 50, 70, 90, 70, 70}},
        // stepX 419430, stepY 174762; the second row has fy = 5.
        Worked{"Shrink8x2To5x3",
               8,
               2,
               {0, 8, 16, 24, 32, 40, 48, 56, 100, 108, 116, 124, 132, 140, 148, 156},
               5,
               3,
               0,
               0,
               8,
               2,
               {0, 12, 25, 38, 38, 62, 74, 87, 100, 100, 62, 74, 87, 100, 100}},
        Worked{"Crop2x2x4x4",
               8,
               8,
               kGrid,
               4,
               4,
               2,
               2,
               4,
               4,
               {44, 46, 48, 48, 64, 66, 68, 68, 84, 86, 88, 88, 84, 86, 88, 88}},
        // (6, 6, 5, 5) clips to the 2 x 2 corner; fx and fy of the second sample are 5.
        Worked{"Crop6x6x5x5ClipsTo2x2",
               8,
               8,
               kGrid,
               3,
               3,
               6,
               6,
               5,
               5,
               {132, 133, 133, 144, 145, 145, 144, 145, 145}},
        // A negative origin moves to 0 and the size shrinks by as much: (-6, -6, 8, 8) is
        // (0, 0, 2, 2).
        Worked{"NegativeOriginShrinks",
               8,
               8,
               kGrid,
               3,
               3,
               -6,
               -6,
               8,
               8,
               {0, 1, 1, 12, 13, 13, 12, 13, 13}}),
    ::yuv565_test::CaseName());

TEST(ScalePlane, SameSizeReproducesAllButTheLastRowAndColumn) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (int32_t h = 2; h < 12; ++h) {
    for (int32_t w = 2; w < 12; ++w) {
      Plane src(Area(w, h));
      for (auto& v : src) v = static_cast<uint8_t>(rng());
      const Plane out = Scale(src, w, h, w, h, 0, 0, w, h);
      for (int32_t r = 0; r < h; ++r) {
        for (int32_t c = 0; c < w; ++c) {
          const int32_t sr = r < h - 1 ? r : h - 2, sc = c < w - 1 ? c : w - 2;
          ASSERT_EQ(out[static_cast<size_t>(r * w + c)], src[static_cast<size_t>(sr * w + sc)])
              << w << "x" << h << " at " << c << "," << r;
        }
      }
    }
  }
}

// Calls that write nothing: a destination under 2 either way, a crop that clips to under 2.
struct Refused {
  const char* name;
  int32_t sw, sh, dw, dh, cx, cy, cw, ch;
};

class ScalePlaneRefused : public testing::TestWithParam<Refused> {};

TEST_P(ScalePlaneRefused, WritesNothing) {
  const Refused& r = GetParam();
  const Plane src(Area(r.sw, r.sh), 77);
  const Plane out = Scale(src, r.sw, r.sh, r.dw, r.dh, r.cx, r.cy, r.cw, r.ch);
  EXPECT_EQ(out, Plane(Area(r.dw, r.dh), 0xA5));
}

INSTANTIATE_TEST_SUITE_P(Choices, ScalePlaneRefused,
                         testing::Values(Refused{"DstWidth0", 8, 8, 0, 4, 0, 0, 8, 8},
                                         Refused{"DstWidth1", 8, 8, 1, 4, 0, 0, 8, 8},
                                         Refused{"DstHeight1", 8, 8, 4, 1, 0, 0, 8, 8},
                                         Refused{"DstNegative", 8, 8, -4, 4, 0, 0, 8, 8},
                                         Refused{"CropWidth1", 8, 8, 4, 4, 0, 0, 1, 8},
                                         Refused{"CropHeight0", 8, 8, 4, 4, 0, 0, 8, 0},
                                         Refused{"CropNegativeSize", 8, 8, 4, 4, 0, 0, -3, 8},
                                         Refused{"CropOnLastColumn", 8, 8, 4, 4, 7, 0, 8, 8},
                                         Refused{"CropAtRightEdge", 8, 8, 4, 4, 8, 0, 8, 8},
                                         Refused{"CropPastBottomEdge", 8, 8, 4, 4, 0, 20, 8, 8},
                                         Refused{"NegativeOriginLeavesOne", 8, 8, 4, 4, -5, 0, 6,
                                                 8},
                                         Refused{"SourceOneRowHigh", 8, 1, 4, 4, 0, 0, 8, 1},
                                         Refused{"SourceEmpty", 0, 0, 4, 4, 0, 0, 0, 0}),
                         ::yuv565_test::CaseName());

TEST(ScalePlane, NullPointersWriteNothing) {
  GuardedBuffer d(16);
  d.Fill(0xA5);
  const uint8_t src[16] = {};
  yuv565::ScalePlane8(nullptr, 4, d.data(), 4, 4, 4, 4, 4, 0, 0, 4, 4, Rows());
  EXPECT_EQ(d.Copy(), Plane(16, 0xA5));
  yuv565::ScalePlane8(src, 4, nullptr, 4, 4, 4, 4, 4, 0, 0, 4, 4, Rows());
}

// Rows further apart than their width, or bottom-up (negative strides): the same samples as
// the packed plane, the bytes between rows untouched.
TEST(ScalePlane, StridesGiveThePackedResultAndLeaveTheGapsAlone) {
  std::mt19937 rng(7);
  constexpr int32_t sw = 37, sh = 23, dw = 29, dh = 31, gap = 11;
  Plane src(static_cast<size_t>(sw * sh));
  for (uint8_t& v : src) v = static_cast<uint8_t>(rng());
  const Plane want = Scale(src, sw, sh, dw, dh, 3, 2, 30, 19);
  for (bool bottomUp : {false, true}) {
    constexpr ptrdiff_t ss = sw + gap, ds = dw + gap;
    Plane s(static_cast<size_t>(ss * sh), 0x11), d(static_cast<size_t>(ds * dh), 0xA5);
    for (int32_t r = 0; r < sh; ++r) {
      const int32_t at = bottomUp ? sh - 1 - r : r;
      std::memcpy(&s[static_cast<size_t>(at * ss)], &src[static_cast<size_t>(r * sw)], sw);
    }
    const uint8_t* s0 = bottomUp ? &s[static_cast<size_t>((sh - 1) * ss)] : s.data();
    uint8_t* d0 = bottomUp ? &d[static_cast<size_t>((dh - 1) * ds)] : d.data();
    yuv565::ScalePlane8(s0, bottomUp ? -ss : ss, d0, bottomUp ? -ds : ds, sw, sh, dw, dh, 3, 2,
                        30, 19, Rows());
    for (int32_t r = 0; r < dh; ++r) {
      const size_t at = static_cast<size_t>((bottomUp ? dh - 1 - r : r) * ds);
      const auto row = d.begin() + static_cast<ptrdiff_t>(at);
      EXPECT_EQ(Plane(row, row + dw), Plane(want.begin() + r * dw, want.begin() + (r + 1) * dw))
          << "row " << r << (bottomUp ? " bottom-up" : "");
      EXPECT_EQ(Plane(row + dw, row + ds), Plane(gap, 0xA5))
          << "gap after row " << r;
    }
  }
}

// Crops of 8191 (the last size whose positions fit 31 bits) and past it, in 2-row planes.
TEST(ScalePlane, WideCropsAtAndPastThe32BitLimit) {
  std::mt19937 rng(yuv565_test::TestSeed());
  struct Case {
    int32_t sw, cw, dw;
  };
  for (const Case& c : {Case{8191, 8191, 3001}, Case{8191, 8191, 16400}, Case{8200, 8200, 16411},
                        Case{8200, 8193, 4099}, Case{65535, 65535, 65535},
                        Case{65535, 65535, 1000}}) {
    Plane src(Area(c.sw, 2));
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    EXPECT_EQ(Scale(src, c.sw, 2, c.dw, 3, 0, 0, c.cw, 2),
              Model(src, c.sw, 2, c.dw, 3, 0, 0, c.cw, 2))
        << c.sw << " crop " << c.cw << " to " << c.dw;
  }
}

// Shrinks whose fused rows take every fraction the scalar rows plan lanes for (fy 0, 4 and the
// rest), across more outputs than a strip of the scalar walk's fused rows (kScaleLanesStrip),
// and with the crop's last column stepped back to on the last strip.
TEST(ScalePlane, FusedShrinksAcrossStripsMatchTheModel) {
  std::mt19937 rng(yuv565_test::TestSeed());
  struct Case {
    int32_t sw, sh, dw, dh;
  };
  for (const Case& c : {Case{1203, 31, 802, 21}, Case{1500, 46, 500, 20}, Case{2047, 9, 1300, 6},
                        Case{901, 15, 899, 7}}) {
    Plane src(Area(c.sw, c.sh));
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    EXPECT_EQ(Scale(src, c.sw, c.sh, c.dw, c.dh, 0, 0, c.sw, c.sh),
              Model(src, c.sw, c.sh, c.dw, c.dh, 0, 0, c.sw, c.sh))
        << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
  }
}

// Destinations larger than the walk's kScaleStreamBytes (RGB565: kScaleStreamDownBytes), which
// levels with streamed stores send out whole lines at a time: every level's samples are the
// scalar level's, for the fused rows of a twofold enlargement (row by row across all strips but
// the last) and the split passes, of bytes and of RGB565 pixels, on rows of any alignment and
// bottom-up, from crops, the samples between rows untouched.
struct StreamedCase {
  const char* name;
  int32_t sw, sh, dw, dh;
  ptrdiff_t offset, gap;  // samples: of the destination's first row, between its rows
  bool bottomUp;
  int32_t cropX = 0, cropY = 0;  // the crop runs from there to the source's end
  bool rgb565 = false;
};
class ScalePlaneStreamed : public testing::TestWithParam<StreamedCase> {};

template <typename Sample>
void ExpectEveryLevelGivesTheScalarSamples(const StreamedCase& c) {
  constexpr auto kSize = static_cast<ptrdiff_t>(sizeof(Sample));
  ASSERT_GT(int64_t{c.dw} * c.dh * kSize,
            kSize == 1 ? yuv565::kScaleStreamBytes : yuv565::kScaleStreamDownBytes);
  std::mt19937 rng(yuv565_test::TestSeed());
  std::vector<Sample> src(Area(c.sw, c.sh));
  for (auto& v : src) v = static_cast<Sample>(rng());
  const ptrdiff_t ds = c.dw + c.gap;
  auto scale = [&](yuv565::Isa level) {
    std::vector<Sample> d(static_cast<size_t>(c.offset + ds * c.dh), static_cast<Sample>(0xA5C3));
    Sample* d0 = d.data() + c.offset + (c.bottomUp ? (c.dh - 1) * ds : 0);
    yuv565::ScaleSamples(src.data(), c.sw * kSize, d0, (c.bottomUp ? -ds : ds) * kSize, c.sw,
                         c.sh, c.dw, c.dh, c.cropX, c.cropY, c.sw - c.cropX, c.sh - c.cropY,
                         yuv565::ScaleRowsFor(level));
    return d;
  };
  const std::vector<Sample> want = scale(yuv565::Isa::kScalar);
  for (yuv565::Isa level : yuv565_test::SimdLevels()) {
    EXPECT_TRUE(scale(level) == want) << "level " << static_cast<int>(level);
  }
}

TEST_P(ScalePlaneStreamed, EveryLevelGivesTheScalarSamples) {
  const StreamedCase& c = GetParam();
  if (c.rgb565) {
    ExpectEveryLevelGivesTheScalarSamples<uint16_t>(c);
  } else {
    ExpectEveryLevelGivesTheScalarSamples<uint8_t>(c);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScalePlaneStreamed,
    testing::Values(
        StreamedCase{"TwofoldFused", 1500, 1402, 3000, 2804, 0, 0, false},
        StreamedCase{"TwofoldOddRowsBottomUp", 1501, 1401, 3002, 2802, 3, 5, true},
        StreamedCase{"TwofoldCropped", 1600, 1500, 3000, 2804, 6, 2, false, 100, 98},
        StreamedCase{"ThreefoldSplit", 1000, 934, 3000, 2802, 0, 0, false},
        StreamedCase{"ThreefoldSplitOddRows", 1003, 931, 3009, 2793, 17, 1, false},
        StreamedCase{"RGB565EightfoldSplit", 300, 280, 2400, 2240, 0, 0, false, 0, 0, true},
        StreamedCase{"RGB565ThreefoldOddRowsBottomUp", 701, 699, 2103, 2097, 3, 7, true, 0, 0,
                     true}),
    ::yuv565_test::CaseName());

// Whole steps both ways (every fraction 0: the rows of a halving pick every other byte of every
// other row, several output rows a call, whole rows past one strip) against the model: odd row
// counts, runs under one vector and one past it, several strips, crops from odd origins, thirds,
// quarters, eighths, a halving down that is not one across and one that keeps the width.
struct WholeCase {
  const char* name;
  int32_t sw, sh, cx, cy, cw, ch, dw, dh;
};
class ScalePlaneWholeSteps : public testing::TestWithParam<WholeCase> {};

TEST_P(ScalePlaneWholeSteps, MatchTheModel) {
  const WholeCase& c = GetParam();
  std::mt19937 rng(yuv565_test::TestSeed());
  Plane src(Area(c.sw, c.sh));
  for (auto& v : src) v = static_cast<uint8_t>(rng());
  EXPECT_EQ(Scale(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch),
            Model(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch));
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, ScalePlaneWholeSteps,
    testing::Values(WholeCase{"Half", 640, 480, 0, 0, 640, 480, 320, 240},
                    WholeCase{"HalfEvenRowCount", 642, 482, 0, 0, 642, 482, 321, 241},
                    WholeCase{"HalfUnderOneVector", 62, 40, 0, 0, 62, 40, 31, 20},
                    WholeCase{"HalfOnePastOneVector", 68, 10, 0, 0, 68, 10, 34, 5},
                    WholeCase{"HalfTwoWholeStrips", 2050, 6, 0, 0, 2050, 6, 1025, 3},
                    WholeCase{"HalfThreeStripsOddCrop", 2110, 50, 3, 5, 2100, 40, 1050, 20},
                    WholeCase{"Third", 300, 90, 0, 0, 300, 90, 100, 30},
                    WholeCase{"Quarter", 404, 84, 1, 3, 400, 80, 100, 20},
                    WholeCase{"Eighth", 1024, 64, 0, 0, 1024, 64, 128, 8},
                    WholeCase{"HalfDownThirdAcross", 300, 40, 0, 0, 300, 40, 100, 20},
                    WholeCase{"HalfDownOnly", 300, 40, 0, 0, 300, 40, 170, 20},
                    WholeCase{"HalfDownSameAcrossTwoStrips", 700, 20, 0, 0, 700, 20, 700, 10},
                    WholeCase{"ThirdTwoStrips", 1803, 12, 3, 0, 1800, 12, 600, 4},
                    WholeCase{"QuarterTwoStrips", 2400, 16, 0, 0, 2400, 16, 600, 4}),
    ::yuv565_test::CaseName());

// Random planes, crops (partly outside the source, negative origins, whole-ratio sizes that
// land on fraction boundaries) and destinations against the model; buffers of exactly the
// plane sizes, guarded after and before.
TEST(ScalePlane, RandomCropsMatchTheModel) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (int iter = 0; iter < 600; ++iter) {
    const yuv565_test::RandomCrop c(rng, iter, 40, 70, false);
    Plane src(Area(c.sw, c.sh));
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    const auto side = iter % 2 ? GuardedBuffer::kAfter : GuardedBuffer::kBefore;
    const Plane want = Model(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch);
    ASSERT_EQ(Scale(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch, side), want)
        << c.Describe() << " (seed " << yuv565_test::TestSeed() << ")";
  }
}

}  // namespace
