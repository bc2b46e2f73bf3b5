// SPDX-License-Identifier: BSD-3-Clause
// The quarter-turn walks with prefetching asked for from the first byte on write the plain
// walks' bytes and nothing else: windows shorter and longer than the distances, odd starts,
// sizes and places.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "common/cpu.h"
#include "common/frame.h"
#include "rotate/rotate.h"
#include "rotate/rotate_rows.h"
#include "support/cases.h"
#include "support/frames.h"

namespace yuv565_test {
namespace {

using yuv565::RotatePrefetch;
using yuv565::RotateRows;

// Runs the two quarter-turn walks of the converter and of the 16-bit copy twice on the same random
// source, once with the prefetch settings cleared and once with them set, and compares the whole
// destinations. Both row tables start from the same CPU level and differ in the prefetch field
// alone, so a differing byte points to prefetching. The plain walk is the reference here, so a
// wrong picture that both runs share would pass.
struct PrefetchCase {
  const char* name;
  int32_t width, height;                    // the source frame
  int32_t srcX, srcY, winWidth, winHeight;  // the window
  int32_t dstX, dstY;                       // where it goes, in a destination with 2 spare
};

class RotatePrefetchWalk : public ::testing::TestWithParam<PrefetchCase> {};

TEST_P(RotatePrefetchWalk, WritesThePlainWalksBytes) {
  const PrefetchCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  const RotateRows plain = [] {
    RotateRows rows = yuv565::RotateRowsFor(yuv565::CpuLevel());
    rows.prefetch = RotatePrefetch{};
    return rows;
  }();
  RotateRows hinted = plain;
  hinted.prefetch = RotatePrefetch{32, 16, 64, 0};
  GuardedFrame frame = GuardedFrame::Planar420(c.width, c.height);
  frame.FillRandom(rng);
  std::vector<uint16_t> image(static_cast<size_t>(c.width) * c.height);
  for (uint16_t& p : image) p = static_cast<uint16_t>(rng());
  const yuv565::SourceFrame yuv = yuv565::RotateFrameSource(frame.desc);
  const yuv565::SourceImage16 rgb{c.width, c.height, {image.data(), 2 * ptrdiff_t{c.width}}};
  // Turned, the window's columns become rows.
  const int32_t dstWidth = c.dstX + c.winHeight + 2, dstHeight = c.dstY + c.winWidth + 2;
  // The destination leaves two columns and two rows beyond the turned window: 199 x 177 placed at
  // (1, 3) gives 1 + 177 + 2 = 180 by 3 + 199 + 2 = 204. Each run starts from fresh 0xA5A5 words,
  // so a write there by the hinted walk alone shows as a difference.
  auto run = [&](const RotateRows& rows, bool convert, bool by90) {
    std::vector<uint16_t> out(static_cast<size_t>(dstWidth) * dstHeight, 0xA5A5);
    const yuv565::Plane<uint16_t> dst{out.data(), 2 * ptrdiff_t{dstWidth}};
    if (convert) {
      (by90 ? yuv565::YUV420toRGB16Rotate90 : yuv565::YUV420toRGB16Rotate270)(
          yuv, dst, dstWidth, dstHeight, c.dstX, c.dstY, c.srcX, c.srcY, c.winWidth, c.winHeight,
          rows);
    } else {
      (by90 ? yuv565::RotateRGB16By90 : yuv565::RotateRGB16By270)(
          rgb, dst, c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX, c.dstY, dstWidth, dstHeight,
          rows);
    }
    return out;
  };
  for (const bool convert : {true, false}) {
    for (const bool by90 : {true, false}) {
      EXPECT_TRUE(run(hinted, convert, by90) == run(plain, convert, by90))
          << (convert ? "converter" : "copy") << (by90 ? " 90" : " 270");
    }
  }
}

// Each window fits its frame, so no source edge cuts it: TallOddRows ends at column 1 + 65 = 66
// and row 2 + 329 = 331, exactly the frame's size.
INSTANTIATE_TEST_SUITE_P(
    Windows, RotatePrefetchWalk,
    ::testing::Values(PrefetchCase{"ShorterThanTheDistances", 70, 40, 0, 0, 70, 40, 0, 0},
                      PrefetchCase{"Whole", 96, 160, 0, 0, 96, 160, 0, 0},
                      PrefetchCase{"OddWindowAndPlace", 203, 181, 3, 1, 199, 177, 1, 3},
                      PrefetchCase{"TallOddRows", 66, 331, 1, 2, 65, 329, 2, 1},
                      PrefetchCase{"Wide", 517, 90, 5, 3, 511, 86, 3, 0}),
    CaseName());

}  // namespace
}  // namespace yuv565_test
