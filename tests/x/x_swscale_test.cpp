// SPDX-License-Identifier: BSD-3-Clause
// Limited range against FFmpeg's own conversion (libswscale): the same BT.601 limited-range
// frame converted to RGB24 by both must agree within one code value per channel. libswscale
// takes the frame as 4:4:4 with each 2x2 block's chroma repeated, so only the per-pixel
// arithmetic is compared, not a chroma upsampling filter. Built where libswscale is installed.
#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "x/x_images.h"
#include "yuv565x.h"

namespace yuv565_test {
namespace {

TEST(LimitedRangeAgainstSwscale, WithinOneStep) {
  const int w = 256, h = 64;
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_I420, w, h, 0);
  // Studio-range samples, as video holds them, and a sweep of every luma value in row 0.
  std::vector<uint8_t> y(static_cast<size_t>(w * h)), u(static_cast<size_t>(w / 2 * h / 2)),
      v(u.size());
  for (uint8_t& s : y) s = static_cast<uint8_t>(16 + rng() % 220);
  for (int i = 0; i < w; ++i) y[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (uint8_t& s : u) s = static_cast<uint8_t>(16 + rng() % 225);
  for (uint8_t& s : v) s = static_cast<uint8_t>(16 + rng() % 225);
  src.SetPacked(0, y);
  src.SetPacked(1, u);
  src.SetPacked(2, v);
  TestImage ours(YUV565X_RGB24, w, h, 0);
  const yuv565x_color bt601 = {YUV565X_MATRIX_BT601, YUV565X_RANGE_LIMITED, {0, 0, 0, 0}};
  ASSERT_EQ(yuv565x_convert(src.desc(), ours.desc(), &bt601), YUV565X_OK);

  std::vector<uint8_t> u444(y.size()), v444(y.size());
  for (int r = 0; r < h; ++r) {
    for (int c = 0; c < w; ++c) {
      u444[static_cast<size_t>(r * w + c)] = u[static_cast<size_t>(r / 2 * (w / 2) + c / 2)];
      v444[static_cast<size_t>(r * w + c)] = v[static_cast<size_t>(r / 2 * (w / 2) + c / 2)];
    }
  }
  SwsContext* ctx = sws_getContext(w, h, AV_PIX_FMT_YUV444P, w, h, AV_PIX_FMT_RGB24,
                                   SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                                   nullptr, nullptr);
  ASSERT_NE(ctx, nullptr);
  const int* table = sws_getCoefficients(SWS_CS_ITU601);
  ASSERT_GE(sws_setColorspaceDetails(ctx, table, 0, table, 0, 0, 1 << 16, 1 << 16), 0);
  std::vector<uint8_t> theirs(static_cast<size_t>(3 * w * h));
  const uint8_t* planes[3] = {y.data(), u444.data(), v444.data()};
  const int strides[3] = {w, w, w};
  uint8_t* out[1] = {theirs.data()};
  const int outStride[1] = {3 * w};
  sws_scale(ctx, planes, strides, 0, h, out, outStride);
  sws_freeContext(ctx);

  const std::vector<uint8_t> mine = ours.Packed(0);
  int worst = 0;
  size_t off = 0;
  for (size_t i = 0; i < mine.size(); ++i) {
    const int d = std::abs(int{mine[i]} - int{theirs[i]});
    if (d > worst) worst = d;
    if (d != 0) ++off;
  }
  RecordProperty("worst", worst);
  RecordProperty("channels_off", static_cast<int>(off));
  std::printf("limited BT.601 vs libswscale: worst %d, %zu of %zu channels off by one\n", worst,
              off, mine.size());
  EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace yuv565_test
