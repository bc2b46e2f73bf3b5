// SPDX-License-Identifier: BSD-3-Clause
// ScaleRGB565 through its two exports: the worked colours, the same-size property, the crop
// choices and random images against the per-sample model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scale/random_crop.h"
#include "support/cases.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565_test::GuardedBuffer;
using Image = std::vector<uint16_t>;

// Runs both RGB565 scaling exports on images held between guard pages and compares the resulting
// pixels with fixed values, with each other or with a per-sample model. The helpers copy the
// source vector into one guarded buffer, preload a second with a canary, make the call and copy
// the destination back out. A result still full of canaries therefore means that the call wrote
// nothing. Random images come from a generator seeded by TestSeed(), so a failing run can be
// replayed.
constexpr uint16_t kCanary = 0xA5C3;

// Gives 0 when either side is zero or negative, so calls meant to be refused still get a valid,
// empty buffer. Widening before the multiplication keeps large products out of 32-bit arithmetic.
size_t Area(int32_t w, int32_t h) {
  return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

// gScaleRGB565CroppedFrame on guarded buffers of exactly the image sizes; the destination
// starts out as kCanary.
Image ScaleCropped(const Image& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh,
                   int32_t cx, int32_t cy, int32_t cw, int32_t ch,
                   GuardedBuffer::Side side = GuardedBuffer::kAfter) {
  GuardedBuffer s(src.size() * 2, side), d(Area(dw, dh) * 2, side);
  // An empty vector may return a null data(), which memcpy must not be given even for zero bytes.
  if (!src.empty()) std::memcpy(s.data(), src.data(), src.size() * 2);
  Image out(Area(dw, dh), kCanary);
  if (!out.empty()) std::memcpy(d.data(), out.data(), out.size() * 2);
  gScaleRGB565CroppedFrame(s.words(), d.words(), sw, sh, dw, dh, cx, cy, cw, ch);
  if (!out.empty()) std::memcpy(out.data(), d.data(), out.size() * 2);
  return out;
}

Image ScaleWhole(const Image& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  GuardedBuffer s(src.size() * 2), d(Area(dw, dh) * 2);
  if (!src.empty()) std::memcpy(s.data(), src.data(), src.size() * 2);
  Image out(Area(dw, dh), kCanary);
  if (!out.empty()) std::memcpy(d.data(), out.data(), out.size() * 2);
  gScaleRGB565Frame(s.words(), d.words(), sw, sh, dw, dh);
  if (!out.empty()) std::memcpy(out.data(), d.data(), out.size() * 2);
  return out;
}

// Starts from the same canary as the real call, so a pixel that neither side writes compares
// equal.
Image Model(const Image& src, int32_t sw, int32_t sh, int32_t dw, int32_t dh, int32_t cx,
            int32_t cy, int32_t cw, int32_t ch) {
  Image want(Area(dw, dh), kCanary);
  yuv565_model::ModelScale565Cropped(src.data(), want.data(), sw, sh, dw, dh, cx, cy, cw, ch);
  return want;
}

Image RandomImage(int32_t w, int32_t h, std::mt19937& rng) {
  return yuv565_test::RandomWords(Area(w, h), rng);
}

// Pixels are listed row by row. CaseName turns `name` into the test's name, so it must be unique
// and use only characters gtest accepts.
struct Worked {
  const char* name;
  int32_t sw, sh;
  Image src;
  int32_t dw, dh;
  Image want;
};

class ScaleRGB565Worked : public testing::TestWithParam<Worked> {};

TEST_P(ScaleRGB565Worked, GivesTheKnownPixels) {
  const Worked& w = GetParam();
  EXPECT_EQ(ScaleWhole(w.src, w.sw, w.sh, w.dw, w.dh), w.want);
}

// The expected pixels fit a source position of i * sw / dw with its fraction cut to eighths. Going
// from 3 to 5 columns, i = 1 gives 0.6, hence 4/8, and i = 3 gives 1.8, hence 6/8 of the way from
// blue to green: 0x05E7. At i = 4 the position 2.4 has no right-hand neighbour, so the previous
// pixel is repeated.
INSTANTIATE_TEST_SUITE_P(
    Examples, ScaleRGB565Worked,
    testing::Values(
        // fx = 5 (3/8 white): red 5952 >> 9 = 11, green 6048 >> 8 = 23, blue 11.
        Worked{"WhiteBlack2x2To3x2",
               2,
               2,
               {0xFFFF, 0x0000, 0xFFFF, 0x0000},
               3,
               2,
               {0xFFFF, 0x5AEB, 0x5AEB, 0xFFFF, 0x5AEB, 0x5AEB}},
        // Exact halves truncate: red + blue gives 0x780F.
        Worked{"RedBlueGreen3x2To5x2",
               3,
               2,
               {0xF800, 0x001F, 0x07E0, 0xF800, 0x001F, 0x07E0},
               5,
               2,
               {0xF800, 0x780F, 0x00FB, 0x05E7, 0x05E7, 0xF800, 0x780F, 0x00FB, 0x05E7, 0x05E7}},
        // fy = 0, 4, 1, 6 and a copy; half of white and black is 0x7BEF.
        Worked{"WhiteBlackWhite2x3To2x5",
               2,
               3,
               {0xFFFF, 0xFFFF, 0, 0, 0xFFFF, 0xFFFF},
               2,
               5,
               {0xFFFF, 0xFFFF, 0x7BEF, 0x7BEF, 0x18E3, 0x18E3, 0xBDF7, 0xBDF7, 0xBDF7, 0xBDF7}}),
    ::yuv565_test::CaseName());

TEST(ScaleRGB565, SameSizeReproducesAllButTheLastRowAndColumn) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (int32_t h = 2; h < 9; ++h) {
    for (int32_t w = 2; w < 9; ++w) {
      const Image src = RandomImage(w, h, rng);
      const Image out = ScaleWhole(src, w, h, w, h);
      for (int32_t r = 0; r < h; ++r) {
        for (int32_t c = 0; c < w; ++c) {
          // The last row and column have no following neighbour to blend with and repeat the
          // output before them: for w = 4 the source columns are 0, 1, 2, 2.
          const int32_t sr = r < h - 1 ? r : h - 2, sc = c < w - 1 ? c : w - 2;
          ASSERT_EQ(out[static_cast<size_t>(r * w + c)], src[static_cast<size_t>(sr * w + sc)])
              << w << "x" << h << " at " << c << "," << r;
        }
      }
    }
  }
}

// The crop keeps 32 bits: a width of 65536 + 2 clips to the source's 4, not to 2.
TEST(ScaleRGB565, CropWidthIsClippedNotCutTo16Bits) {
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(4, 4, rng);
  const Image out = ScaleCropped(src, 4, 4, 7, 5, 0, 0, 65536 + 2, 4);
  EXPECT_EQ(out, ScaleWhole(src, 4, 4, 7, 5));
  // 65538 cut to 16 bits would be 2, so the two-column crop must look different for the check
  // above to prove anything.
  EXPECT_NE(out, ScaleCropped(src, 4, 4, 7, 5, 0, 0, 2, 4));
}

// A negative origin moves to 0 and the size shrinks by as much; sums in 64 bits.
TEST(ScaleRGB565, CropClipsOnEverySide) {
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(9, 7, rng);
  // Columns -3 to 6 leave 0 to 6, which is 7 wide; rows -2 to 5 leave 0 to 5, which is 6 high.
  EXPECT_EQ(ScaleCropped(src, 9, 7, 6, 5, -3, -2, 10, 8),
            ScaleCropped(src, 9, 7, 6, 5, 0, 0, 7, 6));
  EXPECT_EQ(ScaleCropped(src, 9, 7, 6, 5, 2, 1, INT32_MAX, INT32_MAX),
            ScaleCropped(src, 9, 7, 6, 5, 2, 1, 7, 6));
  // The far edge is INT32_MIN + INT32_MAX = -1, left of and above the image, so all 6 x 5 = 30
  // pixels stay canaries.
  EXPECT_EQ(ScaleCropped(src, 9, 7, 6, 5, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX),
            Image(30, kCanary));
  EXPECT_EQ(ScaleCropped(src, 9, 7, 6, 5, INT32_MAX, 0, INT32_MAX, 7), Image(30, kCanary));
  EXPECT_EQ(ScaleCropped(src, 9, 7, 6, 5, -8, 0, 9, 7), Image(30, kCanary));  // 1 column left
}

TEST(ScaleRGB565, RefusedCallsWriteNothing) {
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(6, 6, rng);
  EXPECT_EQ(ScaleWhole(src, 6, 6, 1, 4), Image(4, kCanary));
  // With no destination pixels to compare, the guard page is what would catch a write here.
  EXPECT_EQ(ScaleWhole(src, 6, 6, 4, 0), Image());
  EXPECT_EQ(ScaleWhole(src, 6, 1, 4, 4), Image(16, kCanary));
  EXPECT_EQ(ScaleWhole(src, 1, 6, 4, 4), Image(16, kCanary));
  EXPECT_EQ(ScaleWhole(src, -6, 6, 4, 4), Image(16, kCanary));
  GuardedBuffer d(32);
  d.Fill(0x5A);
  gScaleRGB565Frame(nullptr, d.words(), 6, 6, 4, 4);
  gScaleRGB565CroppedFrame(nullptr, d.words(), 6, 6, 4, 4, 0, 0, 6, 6);
  EXPECT_EQ(d.Copy(), std::vector<uint8_t>(32, 0x5A));
  // With a null destination there is nothing to compare; the calls pass by returning without a
  // crash.
  gScaleRGB565Frame(src.data(), nullptr, 6, 6, 4, 4);
  gScaleRGB565CroppedFrame(src.data(), nullptr, 6, 6, 4, 4, 0, 0, 6, 6);
}

TEST(ScaleRGB565, WideCropsPastThe32BitLimit) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (int32_t w : {8191, 8192, 8200}) {
    const Image src = RandomImage(w, 2, rng);
    EXPECT_EQ(ScaleCropped(src, w, 2, 2 * w + 3, 3, 0, 0, w, 2),
              Model(src, w, 2, 2 * w + 3, 3, 0, 0, w, 2)) << w;
    // Starting at column 1, a crop of w columns runs one past the edge and is clipped to w - 1,
    // while the output shrinks to 977 columns.
    EXPECT_EQ(ScaleCropped(src, w, 2, 977, 2, 1, 0, w, 2), Model(src, w, 2, 977, 2, 1, 0, w, 2))
        << w;
  }
}

TEST(ScaleRGB565, RandomCropsMatchTheModel) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (int iter = 0; iter < 400; ++iter) {
    const yuv565_test::RandomCrop c(rng, iter, 32, 60, true);
    const Image src = RandomImage(c.sw, c.sh, rng);
    // Alternating the side puts the guard page right after the images on odd iterations and right
    // before them on even ones, so both overruns and underruns fault.
    const auto side = iter % 2 ? GuardedBuffer::kAfter : GuardedBuffer::kBefore;
    ASSERT_EQ(ScaleCropped(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch, side),
              Model(src, c.sw, c.sh, c.dw, c.dh, c.cx, c.cy, c.cw, c.ch))
        << c.Describe() << " (seed " << yuv565_test::TestSeed() << ")";
    if (iter % 8 == 0) {
      ASSERT_EQ(ScaleWhole(src, c.sw, c.sh, c.dw, c.dh),
                Model(src, c.sw, c.sh, c.dw, c.dh, 0, 0, c.sw, c.sh));
    }
  }
}

}  // namespace
