// SPDX-License-Identifier: BSD-3-Clause
// gScaleFrame and gScaleCroppedFrame: the three planes and their halved sizes and crops, the
// 16-bit crop arguments, skipped planes and null frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "support/frames.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565_test::GuardedBuffer;
using Plane = std::vector<uint8_t>;

// A random 4:2:0 frame in three guarded planes of exactly the documented sizes.
struct Frame {
  Frame(int32_t w, int32_t h, std::mt19937& rng)
      : width(w), height(h), frame(yuv565_test::GuardedFrame::Planar420(w, h)) {
    frame.FillRandom(rng);
  }
  FrameDesc Desc() const { return frame.desc; }
  int32_t PlaneWidth(int n) const { return n == 0 ? width : width / 2; }
  int32_t PlaneHeight(int n) const { return n == 0 ? height : height / 2; }
  Plane Copy(int n) const { return frame.plane(n).Copy(); }

  int32_t width, height;
  yuv565_test::GuardedFrame frame;
};

// Plane n of crop (cx, cy, cw, ch) of `src` scaled onto plane n of a destination like `dst`
// that held `before`; chroma crops halved.
Plane Want(const Frame& src, const Plane& before, const Frame& dst, int n, uint32_t cx,
           uint32_t cy, uint32_t cw, uint32_t ch) {
  const int shift = n == 0 ? 0 : 1;
  Plane want = before;
  want.resize(dst.frame.plane(n).size());
  yuv565_model::ScalePlaneModel(src.Copy(n).data(), want.data(), src.PlaneWidth(n),
                                src.PlaneHeight(n), dst.PlaneWidth(n), dst.PlaneHeight(n),
                                cx >> shift, cy >> shift, cw >> shift, ch >> shift);
  return want;
}

TEST(ScaleCroppedFrame, ChromaOf177x99TakesTheHalvedCrop) {
  std::mt19937 rng(yuv565_test::TestSeed());
  Frame src(177, 99, rng), dst(50, 31, rng);
  const FrameDesc s = src.Desc(), d = dst.Desc();
  gScaleCroppedFrame(&s, &d, 7, 5, 139, 77);
  Plane luma(50 * 31);
  yuv565_model::ScalePlaneModel(src.Copy(0).data(), luma.data(), 177, 99, 50, 31, 7, 5, 139, 77);
  EXPECT_EQ(dst.Copy(0), luma);
  // 88 x 49 chroma planes, crop (3, 2, 69, 38), into 25 x 15.
  for (int n = 1; n < 3; ++n) {
    Plane want(25 * 15);
    yuv565_model::ScalePlaneModel(src.Copy(n).data(), want.data(), 88, 49, 25, 15, 3, 2, 69, 38);
    EXPECT_EQ(dst.Copy(n), want) << "plane " << n;
  }
}

TEST(ScaleCroppedFrame, CropArgumentsCountByTheirLow16Bits) {
  std::mt19937 rng(yuv565_test::TestSeed());
  Frame src(40, 30, rng), a(23, 17, rng), b(23, 17, rng);
  const FrameDesc s = src.Desc(), da = a.Desc(), db = b.Desc();
  gScaleCroppedFrame(&s, &da, 65536 + 7, 65536 + 5, 65536 + 25, 0xFFFF0000u + 20);
  gScaleCroppedFrame(&s, &db, 7, 5, 25, 20);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(a.Copy(n), b.Copy(n)) << "plane " << n;
    EXPECT_EQ(b.Copy(n), Want(src, b.Copy(n), b, n, 7, 5, 25, 20)) << "plane " << n;
  }
}

TEST(ScaleFrame, NullPlaneIsSkippedAndTheOthersScaled) {
  std::mt19937 rng(yuv565_test::TestSeed());
  Frame src(31, 20, rng), dst(45, 13, rng);
  const Plane dst2Before = dst.Copy(2);
  // The source's plane1 points at a guard page: any read of it would crash.
  GuardedBuffer untouchable(0);
  FrameDesc s = src.Desc(), d = dst.Desc();
  s.plane1 = untouchable.data();
  d.plane1 = nullptr;
  gScaleFrame(&s, &d);
  EXPECT_EQ(dst.Copy(0), Want(src, {}, dst, 0, 0, 0, 31, 20));
  EXPECT_EQ(dst.Copy(2), Want(src, {}, dst, 2, 0, 0, 31, 20));
  // And a null source plane leaves its destination plane alone.
  s = src.Desc();
  s.plane2 = nullptr;
  d = dst.Desc();
  const Plane dst2Now = dst.Copy(2);
  gScaleFrame(&s, &d);
  EXPECT_EQ(dst.Copy(2), dst2Now);
  EXPECT_NE(dst2Now, dst2Before);
}

TEST(ScaleFrame, NullFrameDoesNothing) {
  std::mt19937 rng(yuv565_test::TestSeed());
  Frame src(8, 8, rng), dst(6, 6, rng);
  const FrameDesc s = src.Desc(), d = dst.Desc();
  const Plane before = dst.Copy(0);
  gScaleFrame(nullptr, &d);
  gScaleFrame(&s, nullptr);
  gScaleCroppedFrame(nullptr, &d, 0, 0, 8, 8);
  gScaleCroppedFrame(&s, nullptr, 0, 0, 8, 8);
  EXPECT_EQ(dst.Copy(0), before);
}

// A 65535-wide frame: the luma crop is far past 8191 (64-bit positions); its chroma planes are
// 1 row high, under the 2 rows a scale needs, and are left alone.
TEST(ScaleFrame, Widest16BitFrame) {
  std::mt19937 rng(yuv565_test::TestSeed());
  Frame src(65535, 2, rng), dst(1001, 3, rng);
  const Plane chromaBefore = dst.Copy(1);
  const FrameDesc s = src.Desc(), d = dst.Desc();
  gScaleFrame(&s, &d);
  EXPECT_EQ(dst.Copy(0), Want(src, {}, dst, 0, 0, 0, 65535, 2));
  EXPECT_EQ(dst.Copy(1), chromaBefore);
}

TEST(ScaleCroppedFrame, RandomFramesAndCropsMatchTheModel) {
  std::mt19937 rng(yuv565_test::TestSeed());
  auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  for (int iter = 0; iter < 150; ++iter) {
    Frame src(pick(0, 48), pick(0, 48), rng), dst(pick(0, 60), pick(0, 60), rng);
    const auto cx = static_cast<uint32_t>(pick(0, src.width + 2));
    const auto cy = static_cast<uint32_t>(pick(0, src.height + 2));
    const auto cw = static_cast<uint32_t>(pick(0, src.width + 4));
    const auto ch = static_cast<uint32_t>(pick(0, src.height + 4));
    Plane before[3];
    for (int n = 0; n < 3; ++n) before[n] = dst.Copy(n);
    const FrameDesc s = src.Desc(), d = dst.Desc();
    const bool whole = iter % 4 == 0;
    if (whole) {
      gScaleFrame(&s, &d);
    } else {
      gScaleCroppedFrame(&s, &d, cx, cy, cw, ch);
    }
    for (int n = 0; n < 3; ++n) {
      const Plane want = whole ? Want(src, before[n], dst, n, 0, 0, uint32_t(src.width),
                                      uint32_t(src.height))
                               : Want(src, before[n], dst, n, cx, cy, cw, ch);
      ASSERT_EQ(dst.Copy(n), want)
          << "plane " << n << " of " << src.width << "x" << src.height << " crop " << cx << ","
          << cy << "," << cw << "," << ch << " to " << dst.width << "x" << dst.height
          << " (seed " << yuv565_test::TestSeed() << ")";
    }
  }
}

}  // namespace
