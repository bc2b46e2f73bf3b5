// SPDX-License-Identifier: BSD-3-Clause
// gRotateRGB16: the ABC/DEF window at every rotation and at the destination's edge, clipping,
// unrolled-row remainders, refusals, round trips, overlap as memmove, random windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

// Checks gRotateRGB16 on small literal pictures, on clipped and random windows, and on memory
// shared by source and destination. Most window tests go through ExpectLikeModel, which runs the
// export and a reference model on the same random source and compares every destination word, so a
// stray write fails just as a wrong pixel does. The other tests call the export directly and
// expect literal words, the starting picture, or what a copy from an untouched source would give.
// Success is 0 and a refusal is -1.
constexpr uint16_t kCanary = 0xA5A5;
// Six distinct values, 0xA to 0xF, none equal to the canary, so a pixel in the wrong place can't
// pass for another or for an unwritten one.
enum : uint16_t { A = 0xA, B, C, D, E, F };

// Runs the export on a guarded source and destination of exactly the sizes the header gives and
// compares the whole destination with the model.
void ExpectLikeModel(int32_t srcWidth, int32_t srcHeight, int32_t srcX, int32_t srcY,
                     int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY,
                     int32_t dstWidth, int32_t dstHeight, uint32_t rotation, std::mt19937& rng,
                     GuardedBuffer::Side side = GuardedBuffer::kAfter) {
  const size_t srcCount = static_cast<size_t>(srcWidth) * srcHeight;
  const size_t dstCount = static_cast<size_t>(dstWidth) * dstHeight;
  GuardedBuffer src(srcCount * 2, side), dst(dstCount * 2, side);
  src.FillRandom(rng);
  for (size_t i = 0; i < dstCount; ++i) dst.words()[i] = kCanary;
  // The model works on plain copies, and its destination starts with the same canary, so pixels
  // outside the clipped window must still hold 0xA5A5 after the export.
  std::vector<uint16_t> in(src.words(), src.words() + srcCount), want(dstCount, kCanary);
  yuv565_model::ModelRotate16(in.data(), want.data(), srcWidth, srcHeight, srcX, srcY, winWidth,
                              winHeight, dstX, dstY, dstWidth, dstHeight, rotation);
  ASSERT_EQ(gRotateRGB16(src.words(), dst.words(), srcWidth, srcHeight, srcX, srcY, winWidth,
                         winHeight, dstX, dstY, dstWidth, dstHeight, rotation),
            0);
  // The message divides by dstWidth only when a pixel differs; with a width of 0 there are no
  // pixels and the loop body never runs.
  for (size_t i = 0; i < dstCount; ++i) {
    ASSERT_EQ(dst.words()[i], want[i])
        << "pixel (" << i % dstWidth << ", " << i / dstWidth << ") rotation " << rotation
        << " window " << srcX << "," << srcY << " " << winWidth << "x" << winHeight << " of "
        << srcWidth << "x" << srcHeight << " at " << dstX << "," << dstY << " in " << dstWidth
        << "x" << dstHeight;
  }
}

TEST(RotateRGB16, AbcDefAtEveryRotation) {
  const uint16_t src[6] = {A, B, C, D, E, F};
  // Quarter turns swap the extents, 3 x 2 to 2 x 3. At ROTATE_90 pixel (x, y) lands in column 1 -
  // y, row x, so D from (0, 1) comes first and A from (0, 0) follows it. At ROTATE_270 it lands in
  // column y, row 2 - x, so C from (2, 0) comes first.
  struct Case {
    uint32_t rotation;
    int32_t w, h;
    std::vector<uint16_t> want;
  } cases[] = {{ROTATE_0, 3, 2, {A, B, C, D, E, F}},
               {ROTATE_90, 2, 3, {D, A, E, B, F, C}},
               {ROTATE_180, 3, 2, {F, E, D, C, B, A}},
               {ROTATE_270, 2, 3, {C, F, B, E, A, D}}};
  for (const Case& c : cases) {
    uint16_t out[6];
    ASSERT_EQ(gRotateRGB16(src, out, 3, 2, 0, 0, 3, 2, 0, 0, c.w, c.h, c.rotation), 0);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 6), c.want) << c.rotation;
  }
}

// Only one destination column is left, 4 - 3 = 1, and turned columns are source rows, so the
// window is cut to one row before it is turned. A, B, C then run down column 3. Turning first and
// cutting afterwards would leave D, E, F there instead.
TEST(RotateRGB16, QuarterTurnAtLastColumnKeepsTopRow) {
  const uint16_t src[6] = {A, B, C, D, E, F};
  uint16_t out[4 * 3];
  for (auto& p : out) p = kCanary;
  ASSERT_EQ(gRotateRGB16(src, out, 3, 2, 0, 0, 3, 2, 3, 0, 4, 3, ROTATE_90), 0);
  const std::vector<uint16_t> want = {kCanary, kCanary, kCanary, A, kCanary, kCanary,
                                      kCanary, B,       kCanary, kCanary, kCanary, C};
  EXPECT_EQ(std::vector<uint16_t>(out, out + 12), want);
}

TEST(RotateRGB16, RowsOfEveryLengthAroundTheUnrollCopyWhole) {
  // 13 = one pass of eight and five single pixels; the others sit around the pass boundary,
  // or cross the stretches (128 columns, the last one taking up to 255) and bands the turned
  // copies walk in.
  std::mt19937 rng(TestSeed());
  for (int32_t w : {1, 7, 8, 9, 13, 16, 17, 63, 65, 130, 255, 256, 389}) {
    for (uint32_t rot = 0; rot < 4; ++rot) {
      // The row length w is never clipped, but the 17 rows are for small w: at w = 1 the 4 x 4
      // destination has room for 4 - 2 = 2 rows unturned, or 4 - 1 = 3 columns turned. From w = 16
      // on all 17 fit.
      ExpectLikeModel(w + 2, 20, 1, 1, w, 17, 1, 2, w + 3, w + 3, rot, rng);
      // A failed ASSERT inside the helper only returns from the helper, so the loop has to stop
      // itself.
      if (HasFatalFailure()) return;
    }
  }
}

// Clipping at each edge, for every rotation: source 15 x 11, destination 13 x 12.
struct ClipCase {
  const char* name;
  // Positions may lie at or past an edge but must not be negative, because the export refuses
  // those with -1 while ExpectLikeModel expects 0. Window sizes may be negative and then copy
  // nothing.
  int32_t srcX, srcY, winWidth, winHeight, dstX, dstY;
};

class RotateRGB16Clip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(RotateRGB16Clip, MatchesModelAtEveryRotation) {
  const ClipCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  for (uint32_t rot = 0; rot < 4; ++rot) {
    // The same case clips differently once turned. DestRight has 13 - 9 = 4 columns left:
    // unturned, its 7 x 5 window shrinks to 4 x 5, while a quarter turn spends those columns on
    // rows and keeps 7 x 4.
    ExpectLikeModel(15, 11, c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX, c.dstY, 13, 12,
                    rot, rng, rot & 1 ? GuardedBuffer::kBefore : GuardedBuffer::kAfter);
  }
}

// HugeWindow and FarPastEdges would overflow 32 bits if position and size were added before
// clipping. Single copies the last source pixel (14, 10) to the last destination pixel (12, 11).
INSTANTIATE_TEST_SUITE_P(
    Edges, RotateRGB16Clip,
    ::testing::Values(
        ClipCase{"Inside", 2, 1, 5, 3, 1, 2}, ClipCase{"SourceRight", 11, 0, 9, 3, 0, 0},
        ClipCase{"SourceBottom", 0, 8, 3, 9, 0, 0}, ClipCase{"DestRight", 0, 0, 7, 5, 9, 0},
        ClipCase{"DestBottom", 0, 0, 5, 7, 0, 8}, ClipCase{"DestCorner", 3, 2, 99, 99, 10, 9},
        ClipCase{"SourcePastEdge", 40, 3, 4, 4, 0, 0}, ClipCase{"DestPastEdge", 0, 0, 4, 4, 40, 50},
        ClipCase{"FarPastEdges", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        ClipCase{"HugeWindow", 1, 1, INT32_MAX, INT32_MAX, 2, 2},
        ClipCase{"NegativeWindow", 0, 0, -3, INT32_MIN, 0, 0},
        ClipCase{"Single", 14, 10, 1, 1, 12, 11}),
    ::yuv565_test::CaseName());

TEST(RotateRGB16, RefusalsAndNegativeSizesWriteNothing) {
  uint16_t src[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  uint16_t out[16];
  for (auto& p : out) p = kCanary;
  // Sizes and window stay valid here, so each refusal below comes from the one argument that is
  // changed.
  auto call = [&](const uint16_t* s, uint16_t* d, int32_t sx, int32_t sy, int32_t dx,
                  int32_t dy, uint32_t rot) {
    return gRotateRGB16(s, d, 4, 4, sx, sy, 4, 4, dx, dy, 4, 4, rot);
  };
  EXPECT_EQ(call(nullptr, out, 0, 0, 0, 0, ROTATE_0), -1);
  EXPECT_EQ(call(src, nullptr, 0, 0, 0, 0, ROTATE_0), -1);
  EXPECT_EQ(call(src, out, 0, 0, 0, 0, 4), -1);
  EXPECT_EQ(call(src, out, 0, 0, 0, 0, static_cast<uint32_t>(-1)), -1);
  EXPECT_EQ(call(src, out, -1, 0, 0, 0, ROTATE_0), -1);
  EXPECT_EQ(call(src, out, 0, -1, 0, 0, ROTATE_90), -1);
  EXPECT_EQ(call(src, out, 0, 0, INT32_MIN, 0, ROTATE_180), -1);
  EXPECT_EQ(call(src, out, 0, 0, 0, -3, ROTATE_270), -1);
  // A negative size counts as an empty image and still returns 0, unlike a negative position,
  // which is refused with -1. Either way the canaries must survive.
  for (uint32_t rot = 0; rot < 4; ++rot) {
    EXPECT_EQ(gRotateRGB16(src, out, -4, 4, 1, 1, 2, 2, 0, 0, 4, 4, rot), 0);
    EXPECT_EQ(gRotateRGB16(src, out, 4, INT32_MIN, 1, 1, 2, 2, 0, 0, 4, 4, rot), 0);
    EXPECT_EQ(gRotateRGB16(src, out, 4, 4, 1, 1, 2, 2, 1, 1, INT32_MIN, 4, rot), 0);
    EXPECT_EQ(gRotateRGB16(src, out, 4, 4, 1, 1, 2, 2, 1, 1, 4, -1, rot), 0);
    EXPECT_EQ(gRotateRGB16(src, out, 4, 4, 0, 0, -1, 4, 0, 0, 4, 4, rot), 0);
  }
  for (auto p : out) EXPECT_EQ(p, kCanary);
}

TEST(RotateRGB16, QuarterTurnsAndHalfTurnsComeBackWhole) {
  std::mt19937 rng(TestSeed());
  const int32_t w = 13, h = 7;
  std::vector<uint16_t> orig(w * h), a(w * h), b(w * h);
  for (auto& p : orig) p = static_cast<uint16_t>(rng());
  a = orig;
  for (int turn = 0; turn < 4; ++turn) {
    // Even turns start from 13 x 7 and odd ones from 7 x 13, and the destination always gets the
    // swapped extents. The swap after each call leaves the newest picture in a.
    const int32_t cw = turn & 1 ? h : w, ch = turn & 1 ? w : h;  // current extents
    ASSERT_EQ(gRotateRGB16(a.data(), b.data(), cw, ch, 0, 0, cw, ch, 0, 0, ch, cw, ROTATE_90), 0);
    std::swap(a, b);
  }
  EXPECT_EQ(a, orig);
  ASSERT_EQ(gRotateRGB16(orig.data(), a.data(), w, h, 0, 0, w, h, 0, 0, w, h, ROTATE_180), 0);
  ASSERT_EQ(gRotateRGB16(a.data(), b.data(), w, h, 0, 0, w, h, 0, 0, w, h, ROTATE_180), 0);
  EXPECT_EQ(b, orig);
  // Three quarter turns clockwise are one counter-clockwise.
  std::vector<uint16_t> ccw(w * h);
  ASSERT_EQ(gRotateRGB16(orig.data(), ccw.data(), w, h, 0, 0, w, h, 0, 0, h, w, ROTATE_270), 0);
  a = orig;
  // After three turns a is 7 x 13, the same shape as ccw, so the two can be compared word by word.
  for (int turn = 0; turn < 3; ++turn) {
    const int32_t cw = turn & 1 ? h : w, ch = turn & 1 ? w : h;
    ASSERT_EQ(gRotateRGB16(a.data(), b.data(), cw, ch, 0, 0, cw, ch, 0, 0, ch, cw, ROTATE_90), 0);
    std::swap(a, b);
  }
  EXPECT_EQ(a, ccw);
}

TEST(RotateRGB16, OverlappingMoveWithinOneImageActsAsMemmove) {
  // Every shift of a window within one 24 x 16 image, and into a wider view of the same memory.
  std::mt19937 rng(TestSeed());
  const int32_t w = 24, h = 16;
  for (int32_t dx = 0; dx <= 6; dx += 3) {
    for (int32_t dy = 0; dy <= 4; dy += 2) {
      for (int32_t sx = 0; sx <= 6; sx += 3) {
        for (int32_t sy = 0; sy <= 4; sy += 2) {
          // With equal widths all rows move by the same distance. At 29 words a row the distance
          // grows by 5 per row: with sy = 2, dy = 0 and dx = sx, row 9 lands 3 words before its
          // source and row 10 lands 2 words after it, so one call holds both directions.
          for (int32_t dstWidth : {w, w + 5}) {
            std::vector<uint16_t> img(static_cast<size_t>(w) * h * 2);
            for (auto& p : img) p = static_cast<uint16_t>(rng());
            const std::vector<uint16_t> before = img;
            std::vector<uint16_t> want = img;
            // The model reads an untouched copy, as memmove does.
            yuv565_model::ModelRotate16(before.data(), want.data(), w, h, sx, sy, 17, 11, dx, dy,
                                        dstWidth, h, ROTATE_0);
            ASSERT_EQ(gRotateRGB16(img.data(), img.data(), w, h, sx, sy, 17, 11, dx, dy,
                                   dstWidth, h, ROTATE_0),
                      0);
            // The whole buffer is compared, including the words past the end of either view.
            ASSERT_EQ(img, want) << sx << "," << sy << " -> " << dx << "," << dy << " width "
                                 << dstWidth;
          }
        }
      }
    }
  }
}

TEST(RotateRGB16, OverlappingViewsOfOneBufferActAsMemmove) {
  // Source and destination anywhere in one buffer, each with its own width, so rows of both
  // kinds (landing after and before their source) occur in one call.
  std::mt19937 rng(TestSeed());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // The furthest view ends at 1200 + 60 * 12 = 1920 words, well inside the 4096.
  std::vector<uint16_t> img(4096);
  for (int iter = 0; iter < 2000; ++iter) {
    const int32_t sw = pick(1, 60), sh = pick(1, 12), dw = pick(1, 60), dh = pick(1, 12);
    const size_t srcOff = static_cast<size_t>(pick(0, 1200));
    const size_t dstOff = static_cast<size_t>(pick(0, 1200));
    // A position may equal the extent and a window side may be 0, so some calls copy nothing and
    // must leave the destination as it was.
    const int32_t sx = pick(0, sw), sy = pick(0, sh), dx = pick(0, dw), dy = pick(0, dh);
    const int32_t ww = pick(0, 60), wh = pick(0, 12);
    for (auto& p : img) p = static_cast<uint16_t>(rng());
    // Both copies are taken before the call, since the export may overwrite its own source. The
    // expected destination starts from the buffer's random words, not a canary, because the views
    // can share them.
    const std::vector<uint16_t> srcCopy(img.begin() + static_cast<ptrdiff_t>(srcOff),
                                        img.begin() + static_cast<ptrdiff_t>(srcOff) + sw * sh);
    std::vector<uint16_t> dstWant(img.begin() + static_cast<ptrdiff_t>(dstOff),
                                  img.begin() + static_cast<ptrdiff_t>(dstOff) + dw * dh);
    yuv565_model::ModelRotate16(srcCopy.data(), dstWant.data(), sw, sh, sx, sy, ww, wh, dx, dy, dw,
                                dh, ROTATE_0);
    ASSERT_EQ(gRotateRGB16(img.data() + srcOff, img.data() + dstOff, sw, sh, sx, sy, ww, wh, dx,
                           dy, dw, dh, ROTATE_0),
              0);
    const auto dstBegin = img.begin() + static_cast<ptrdiff_t>(dstOff);
    ASSERT_TRUE(std::equal(dstWant.begin(), dstWant.end(), dstBegin))
        << "source " << sw << "x" << sh << " at +" << srcOff << " window " << sx << "," << sy
        << " " << ww << "x" << wh << " to " << dx << "," << dy << " of " << dw << "x" << dh
        << " at +" << dstOff;
  }
}

TEST(RotateRGB16, RandomWindowsMatchModel) {
  std::mt19937 rng(TestSeed());
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 400; ++iter) {
    const int32_t sw = pick(0, 21), sh = pick(0, 19), dw = pick(0, 23), dh = pick(0, 17);
    // Extents of 0, positions up to two past the edge and window sides of -1 all count as empty,
    // not refused, so 0 is expected throughout.
    ExpectLikeModel(sw, sh, pick(0, sw + 2), pick(0, sh + 2), pick(-1, 25), pick(-1, 25),
                    pick(0, dw + 2), pick(0, dh + 2), dw, dh, static_cast<uint32_t>(pick(0, 3)),
                    rng, iter & 1 ? GuardedBuffer::kBefore : GuardedBuffer::kAfter);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace yuv565_test
