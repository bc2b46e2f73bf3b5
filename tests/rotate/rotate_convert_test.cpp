// SPDX-License-Identifier: BSD-3-Clause
// gYUV420toRGB16Rotate: worked values, clipping at every edge for every rotation, the chroma of
// a window starting on an odd row, refusals, and random windows against the per-pixel model.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/frames.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

constexpr uint16_t kCanary = 0xA5A5;

uint16_t Rgb(int r5, int g6, int b5) { return static_cast<uint16_t>(b5 | g6 << 5 | r5 << 11); }

// One converted pixel with the fixed factors and the 2x2 dither of window place (x, y).
uint16_t ModelPixel(int y, int u, int v, int x, int row) {
  using namespace yuv565_model;
  return Pack565(PixelOf(y, TermsOf(u, v, kBt709), kDither2x2[row & 1][x & 1]));
}

// A uniform frame: every luma sample y, every chroma pair (u, v).
void FillFrame(GuardedFrame* f, uint8_t y, uint8_t u, uint8_t v) {
  f->y().Fill(y);
  f->u().Fill(u);
  f->v().Fill(v);
}

// Runs the export into a guarded destination of exactly dstWidth x dstHeight pixels filled
// with a canary, and checks every pixel against the model.
void ExpectLikeModel(const GuardedFrame& f, int32_t dstWidth, int32_t dstHeight, int32_t dstX,
                     int32_t dstY, int32_t srcX, int32_t srcY, int32_t winWidth,
                     int32_t winHeight, uint32_t rotation) {
  GuardedBuffer dst(static_cast<size_t>(dstWidth) * dstHeight * 2);
  for (size_t i = 0; i < dst.size() / 2; ++i) dst.words()[i] = kCanary;
  std::vector<uint16_t> want(dst.size() / 2, kCanary);
  yuv565_model::ModelConvertRotate(&f.desc, want.data(), dstWidth, dstHeight, dstX, dstY, srcX,
                                   srcY, winWidth, winHeight, rotation);
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, dst.words(), dstWidth, dstHeight, dstX, dstY, srcX,
                                 srcY, winWidth, winHeight, rotation),
            1);
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(dst.words()[i], want[i])
        << "pixel (" << i % dstWidth << ", " << i / dstWidth << ") rotation " << rotation
        << " window " << srcX << "," << srcY << " " << winWidth << "x" << winHeight << " at "
        << dstX << "," << dstY << " in " << dstWidth << "x" << dstHeight;
  }
}

TEST(RotateConvert, GreyBlockAtZeroAndQuarter) {
  GuardedFrame f = GuardedFrame::Planar420(2, 2);
  FillFrame(&f, 100, 128, 128);
  uint16_t out[4];
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_0), 1);
  // Top-left and bottom-right get (2, 3, 0) and (0, 2, 2): 102>>3, 103>>2 / 100>>3, 102>>2.
  EXPECT_EQ(out[0], Rgb(12, 25, 12));
  EXPECT_EQ(out[3], Rgb(12, 25, 12));
  EXPECT_EQ(out[1], Rgb(13, 25, 13));
  EXPECT_EQ(out[2], Rgb(13, 25, 13));
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_90), 1);
  // The dither turns with the picture: source (0, 1) lands top-left.
  EXPECT_EQ(out[0], Rgb(13, 25, 13));
  EXPECT_EQ(out[3], Rgb(13, 25, 13));
  EXPECT_EQ(out[1], Rgb(12, 25, 12));
  EXPECT_EQ(out[2], Rgb(12, 25, 12));
}

TEST(RotateConvert, StrongChromaRoundsTermsDown) {
  // rTerm 200, gTerm 35, bTerm -238 (floor of -237.5).
  GuardedFrame f = GuardedFrame::Planar420(2, 2);
  FillFrame(&f, 128, 0, 255);
  uint16_t out[4];
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_0), 1);
  EXPECT_EQ(out[0], Rgb(31, 24, 0));  // R 330 clamps, G 96, B -110 clamps
  // Lower right (0, 2, 2): G = 128 - 35 + 2 = 95 -> 23; B = 128 - 238 + 2 < 0.
  EXPECT_EQ(out[3], Rgb(31, 23, 0));
  f.y().Fill(250);
  f.u().Fill(255);
  f.v().Fill(0);
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 2, 2, 0, 0, 0, 0, 2, 2, ROTATE_0), 1);
  // u = 127, v = -128: rTerm -202, gTerm floor((-981888 + 390144) / 16384) = -37, bTerm 235.
  EXPECT_EQ(out[0], Rgb((250 - 202 + 2) >> 3, 63, 31));
}

TEST(RotateConvert, OddWindowConvertsEvenPartAtEveryRotation) {
  std::mt19937 rng(TestSeed());
  GuardedFrame f = GuardedFrame::Planar420(16, 12);
  f.FillRandom(rng);
  for (uint32_t rot = 0; rot < 4; ++rot) {
    SCOPED_TRACE(rot);
    // 7 x 5 at (3, 2) into 20 x 20 at (5, 4): 6 x 4 source pixels, nothing else written.
    ExpectLikeModel(f, 20, 20, 5, 4, 3, 2, 7, 5, rot);
    GuardedBuffer dst(20 * 20 * 2);
    for (int i = 0; i < 400; ++i) dst.words()[i] = kCanary;
    ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, dst.words(), 20, 20, 5, 4, 3, 2, 7, 5, rot), 1);
    const int cols = rot & 1 ? 4 : 6, rows = rot & 1 ? 6 : 4;
    for (int r = 0; r < 20; ++r) {
      for (int c = 0; c < 20; ++c) {
        const bool inside = c >= 5 && c < 5 + cols && r >= 4 && r < 4 + rows;
        EXPECT_EQ(dst.words()[r * 20 + c] != kCanary, inside) << c << "," << r;
      }
    }
  }
}

TEST(RotateConvert, QuarterTurnClipsRowsAgainstDestinationWidth) {
  // Room for 5 columns from column 15: the window's top 4 rows, the top row in column 18.
  std::mt19937 rng(TestSeed());
  GuardedFrame f = GuardedFrame::Planar420(8, 12);
  f.FillRandom(rng);
  ExpectLikeModel(f, 20, 10, 15, 0, 0, 0, 6, 10, ROTATE_90);
  GuardedBuffer dst(20 * 10 * 2);
  for (int i = 0; i < 200; ++i) dst.words()[i] = kCanary;
  GuardedFrame top = GuardedFrame::Planar420(8, 4);  // the same frame cut to its top 4 rows
  std::memcpy(top.y().data(), f.y().data(), top.y().size());
  std::memcpy(top.u().data(), f.u().data(), top.u().size());
  std::memcpy(top.v().data(), f.v().data(), top.v().size());
  uint16_t small[4 * 6];
  ASSERT_EQ(gYUV420toRGB16Rotate(&top.desc, small, 4, 6, 0, 0, 0, 0, 6, 4, ROTATE_90), 1);
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, dst.words(), 20, 10, 15, 0, 0, 0, 6, 10, ROTATE_90),
            1);
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(dst.words()[r * 20 + 15 + c], small[r * 4 + c]);
    EXPECT_EQ(dst.words()[r * 20 + 19], kCanary);
  }
}

// Clipping at each edge, for every rotation: frame 12 x 10, destination 14 x 9.
struct ClipCase {
  const char* name;
  int32_t dstX, dstY, srcX, srcY, winWidth, winHeight;
};

class RotateConvertClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RotateConvertClip, MatchesModelAtEveryRotation) {
  const ClipCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  GuardedFrame f = GuardedFrame::Planar420(12, 10);
  f.FillRandom(rng);
  for (uint32_t rot = 0; rot < 4; ++rot) {
    ExpectLikeModel(f, 14, 9, c.dstX, c.dstY, c.srcX, c.srcY, c.winWidth, c.winHeight, rot);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, RotateConvertClip,
    ::testing::Values(
        ClipCase{"Inside", 1, 1, 2, 2, 6, 4}, ClipCase{"FrameRight", 0, 0, 7, 0, 9, 4},
        ClipCase{"FrameBottom", 0, 0, 0, 5, 4, 9},
        ClipCase{"FrameRightOddRemainder", 0, 0, 5, 3, 99, 99},
        ClipCase{"DestRight", 11, 0, 0, 0, 8, 6}, ClipCase{"DestBottom", 0, 6, 0, 0, 6, 8},
        ClipCase{"DestCorner", 9, 5, 1, 1, 20, 20}, ClipCase{"OneColumnLeft", 13, 0, 0, 0, 4, 4},
        ClipCase{"OneRowLeft", 0, 8, 0, 0, 4, 4}, ClipCase{"AtDestEdge", 14, 9, 0, 0, 4, 4},
        ClipCase{"PastFrameEdge", 0, 0, 12, 10, 4, 4},
        ClipCase{"FarPastEdges", INT32_MAX, INT32_MAX, 0, 0, 4, 4},
        ClipCase{"HugeWindow", 0, 0, 1, 1, INT32_MAX, INT32_MAX},
        ClipCase{"NegativeWindow", 0, 0, 0, 0, -4, INT32_MIN}),
    ::yuv565_test::CaseName());

TEST(RotateConvert, OddStartRowTakesChromaOfItsOwnRow) {
  // Each chroma row holds one colour; a window starting on luma row 2k + 1 must take chroma
  // row k, down to the last row pair of the frame (no read past the chroma planes).
  GuardedFrame f = GuardedFrame::Planar420(8, 10);
  f.y().Fill(120);
  for (int r = 0; r < 5; ++r) {
    std::memset(f.u().data() + r * 4, 40 + 40 * r, 4);
    std::memset(f.v().data() + r * 4, 220 - 40 * r, 4);
  }
  for (int32_t srcY : {1, 3, 5, 7}) {
    uint16_t out[8 * 2];
    ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 8, 2, 0, 0, 0, srcY, 8, 2, ROTATE_0), 1);
    const int u = 40 + 40 * (srcY / 2), v = 220 - 40 * (srcY / 2);
    EXPECT_EQ(out[0], ModelPixel(120, u, v, 0, 0)) << srcY;
    EXPECT_EQ(out[9], ModelPixel(120, u, v, 1, 1)) << srcY;
    for (uint32_t rot = 0; rot < 4; ++rot) ExpectLikeModel(f, 9, 9, 0, 0, 3, srcY, 5, 9, rot);
  }
}

TEST(RotateConvert, OddStartColumnPairsChromaByLeftPixel) {
  // Width 9, window from column 3: blocks start at columns 3, 5 and 7 and take chroma columns
  // 1, 2 and 3, the last of the 4 a chroma row holds.
  GuardedFrame f = GuardedFrame::Planar420(9, 4);
  f.y().Fill(90);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 4; ++c) {
      f.u().data()[r * 4 + c] = static_cast<uint8_t>(30 + 50 * c);
      f.v().data()[r * 4 + c] = static_cast<uint8_t>(200 - 50 * c);
    }
  }
  uint16_t out[6 * 2];
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 6, 2, 0, 0, 3, 0, 99, 2, ROTATE_0), 1);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(out[2 * b], ModelPixel(90, 30 + 50 * (b + 1), 200 - 50 * (b + 1), 0, 0)) << b;
  }
}

TEST(RotateConvert, RefusalsWriteNothing) {
  GuardedFrame f = GuardedFrame::Planar420(4, 4);
  FillFrame(&f, 50, 60, 70);
  uint16_t out[16];
  for (auto& p : out) p = kCanary;
  auto call = [&](const FrameDesc* fd, uint16_t* d, int32_t dx, int32_t dy, int32_t sx,
                  int32_t sy, uint32_t rot) {
    return gYUV420toRGB16Rotate(fd, d, 4, 4, dx, dy, sx, sy, 4, 4, rot);
  };
  EXPECT_EQ(call(nullptr, out, 0, 0, 0, 0, ROTATE_0), -1);
  EXPECT_EQ(call(&f.desc, nullptr, 0, 0, 0, 0, ROTATE_0), -1);
  for (int plane = 0; plane < 3; ++plane) {
    FrameDesc d = f.desc;
    (plane == 0 ? d.plane0 : plane == 1 ? d.plane1 : d.plane2) = nullptr;
    EXPECT_EQ(call(&d, out, 0, 0, 0, 0, ROTATE_0), -1) << plane;
  }
  EXPECT_EQ(call(&f.desc, out, 0, 0, 0, 0, 4), -1);
  EXPECT_EQ(call(&f.desc, out, 0, 0, 0, 0, static_cast<uint32_t>(-1)), -1);
  EXPECT_EQ(call(&f.desc, out, -1, 0, 0, 0, ROTATE_0), -1);
  EXPECT_EQ(call(&f.desc, out, 0, -1, 0, 0, ROTATE_90), -1);
  EXPECT_EQ(call(&f.desc, out, 0, 0, -2, 0, ROTATE_180), -1);
  EXPECT_EQ(call(&f.desc, out, 0, 0, 0, INT32_MIN, ROTATE_270), -1);
  // Accepted but empty: a 1-wide or 1-high result, negative destination sizes.
  EXPECT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 4, 4, 0, 0, 3, 0, 4, 4, ROTATE_0), 1);
  EXPECT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 4, 4, 0, 0, 0, 0, 4, 1, ROTATE_90), 1);
  EXPECT_EQ(gYUV420toRGB16Rotate(&f.desc, out, -4, 4, 0, 0, 0, 0, 4, 4, ROTATE_0), 1);
  EXPECT_EQ(gYUV420toRGB16Rotate(&f.desc, out, 4, INT32_MIN, 2, 0, 0, 0, 4, 4, ROTATE_270), 1);
  for (auto p : out) EXPECT_EQ(p, kCanary);
}

TEST(RotateConvert, TurnedEqualsUnturnedThenRotated) {
  std::mt19937 rng(TestSeed());
  GuardedFrame f = GuardedFrame::Planar420(11, 9);
  f.FillRandom(rng);
  uint16_t flat[10 * 8];
  ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, flat, 10, 8, 0, 0, 1, 1, 10, 8, ROTATE_0), 1);
  for (uint32_t rot = 1; rot < 4; ++rot) {
    uint16_t turned[80], want[80];
    const int32_t w = rot & 1 ? 8 : 10, h = rot & 1 ? 10 : 8;
    ASSERT_EQ(gYUV420toRGB16Rotate(&f.desc, turned, w, h, 0, 0, 1, 1, 10, 8, rot), 1);
    ASSERT_EQ(gRotateRGB16(flat, want, 10, 8, 0, 0, 10, 8, 0, 0, w, h, rot), 0);
    for (int i = 0; i < 80; ++i) ASSERT_EQ(turned[i], want[i]) << rot << " " << i;
  }
}

TEST(RotateConvert, RandomWindowsMatchModel) {
  std::mt19937 rng(TestSeed());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 300; ++iter) {
    const GuardedBuffer::Side side = iter & 1 ? GuardedBuffer::kBefore : GuardedBuffer::kAfter;
    GuardedFrame f = GuardedFrame::Planar420(pick(0, 23), pick(0, 17), side);
    f.FillRandom(rng);
    const int32_t dw = pick(1, 25), dh = pick(1, 25);
    ExpectLikeModel(f, dw, dh, pick(0, dw), pick(0, dh), pick(0, f.desc.width + 1),
                    pick(0, f.desc.height + 1), pick(-1, 26), pick(-1, 20),
                    static_cast<uint32_t>(pick(0, 3)));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace yuv565_test
