// SPDX-License-Identifier: BSD-3-Clause
// The rotating converter and the 16-bit rotating copy on windows deep inside, and running off,
// 65535 x 65535 images on sparse mappings; each result must equal the same call on a small
// copy of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/guarded.h"
#include "support/models.h"
#include "support/sparse.h"
#include "yuv565.h"

namespace {

using yuv565_test::kSide;
using yuv565_test::SparseBuffer;

struct FarCase {
  const char* name;
  int32_t srcX, srcY, winWidth, winHeight, dstX, dstY;
  uint32_t rotation;
};

void PrintTo(const FarCase& c, std::ostream* os) { *os << c.name; }

// The output rectangle (ow x oh at dstX, dstY) of a kSide x kSide destination, rows back to back.
std::vector<uint16_t> ReadRectangle(const uint16_t* dst, const FarCase& c, int64_t ow, int64_t oh) {
  std::vector<uint16_t> out(static_cast<size_t>(ow * oh));
  for (int64_t r = 0; r < oh; ++r) {
    std::memcpy(&out[static_cast<size_t>(r * ow)], dst + (c.dstY + r) * kSide + c.dstX,
                static_cast<size_t>(ow) * 2);
  }
  return out;
}

// The far destination holds `want` in its output rectangle, and the pixel after each far end
// of the rectangle (when inside the image) is untouched; the model, run on the far images
// themselves, makes the same rectangle.
void ExpectFarRectangle(const uint16_t* dst, const uint16_t* modelDst, const FarCase& c, int64_t ow,
                        int64_t oh, const std::vector<uint16_t>& want) {
  EXPECT_EQ(ReadRectangle(dst, c, ow, oh), want);
  EXPECT_EQ(ReadRectangle(modelDst, c, ow, oh), want) << "the model";
  if (c.dstX + ow < kSide) {
    EXPECT_EQ(dst[c.dstY * kSide + c.dstX + ow], 0);
  }
  if (c.dstY + oh < kSide) {
    EXPECT_EQ(dst[(c.dstY + oh) * kSide + c.dstX], 0);
  }
}

class HugeRotateRGB16 : public ::testing::TestWithParam<FarCase> {};

TEST_P(HugeRotateRGB16, FarWindowLandsFar) {
  const FarCase& c = GetParam();
  SparseBuffer src(static_cast<uint64_t>(kSide * kSide * 2));
  SparseBuffer dst(static_cast<uint64_t>(kSide * kSide * 2));
  SparseBuffer modelDst(static_cast<uint64_t>(kSide * kSide * 2));
  YUV565_SPARSE_OR_SKIP(src);
  YUV565_SPARSE_OR_SKIP(dst);
  YUV565_SPARSE_OR_SKIP(modelDst);
  const auto side = static_cast<int32_t>(kSide);
  const yuv565_model::Placement p = yuv565_model::Rotate16Placement(
      side, side, c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX, c.dstY, side, side, c.rotation);
  const int64_t w = p.w, h = p.h;
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  std::mt19937 rng(yuv565_test::TestSeed());
  std::vector<uint16_t> small(static_cast<size_t>(w * h));
  for (int64_t r = 0; r < h; ++r) {
    for (int64_t x = 0; x < w; ++x) {
      const auto v = static_cast<uint16_t>(rng() | 1);  // never the mapping's zero
      src.words()[(c.srcY + r) * kSide + c.srcX + x] = v;
      small[static_cast<size_t>(r * w + x)] = v;
    }
  }
  const bool quarter = (c.rotation & 1) != 0;
  const int64_t ow = quarter ? h : w, oh = quarter ? w : h;
  std::vector<uint16_t> want(static_cast<size_t>(ow * oh));
  ASSERT_EQ(
      gRotateRGB16(small.data(), want.data(), static_cast<int32_t>(w), static_cast<int32_t>(h), 0,
                   0, static_cast<int32_t>(w), static_cast<int32_t>(h), 0, 0,
                   static_cast<int32_t>(ow), static_cast<int32_t>(oh), c.rotation),
      0);
  ASSERT_EQ(
      gRotateRGB16(src.words(), dst.words(), static_cast<int32_t>(kSide),
                   static_cast<int32_t>(kSide), c.srcX, c.srcY, c.winWidth, c.winHeight, c.dstX,
                   c.dstY, static_cast<int32_t>(kSide), static_cast<int32_t>(kSide), c.rotation),
      0);
  yuv565_model::ModelRotate16(src.words(), modelDst.words(), side, side, c.srcX, c.srcY, c.winWidth,
                              c.winHeight, c.dstX, c.dstY, side, side, c.rotation);
  ExpectFarRectangle(dst.words(), modelDst.words(), c, ow, oh, want);
}

INSTANTIATE_TEST_SUITE_P(
    Far, HugeRotateRGB16,
    ::testing::Values(FarCase{"Deep0", 60001, 60000, 70, 50, 64000, 63000, ROTATE_0},
                      FarCase{"Deep90", 60001, 60000, 70, 50, 64000, 63000, ROTATE_90},
                      FarCase{"Deep180", 60001, 60000, 70, 50, 64000, 63000, ROTATE_180},
                      FarCase{"Deep270", 60001, 60000, 70, 50, 64000, 63000, ROTATE_270},
                      // Runs off the source's corner and then the destination's.
                      FarCase{"OffBothCorners0", 65530, 65520, 40, 40, 65532, 65500, ROTATE_0},
                      FarCase{"OffBothCorners90", 65530, 65520, 40, 40, 65500, 65532, ROTATE_90}),
    ::yuv565_test::CaseName());

class HugeYUV420toRGB16Rotate : public ::testing::TestWithParam<FarCase> {};

TEST_P(HugeYUV420toRGB16Rotate, FarWindowLandsFar) {
  const FarCase& c = GetParam();
  const int64_t chromaSide = kSide / 2;
  SparseBuffer y(static_cast<uint64_t>(kSide * kSide));
  SparseBuffer u(static_cast<uint64_t>(chromaSide * chromaSide));
  SparseBuffer v(static_cast<uint64_t>(chromaSide * chromaSide));
  SparseBuffer dst(static_cast<uint64_t>(kSide * kSide * 2));
  SparseBuffer modelDst(static_cast<uint64_t>(kSide * kSide * 2));
  YUV565_SPARSE_OR_SKIP(y);
  YUV565_SPARSE_OR_SKIP(u);
  YUV565_SPARSE_OR_SKIP(v);
  YUV565_SPARSE_OR_SKIP(dst);
  YUV565_SPARSE_OR_SKIP(modelDst);
  const auto side = static_cast<int32_t>(kSide);
  const yuv565_model::Placement p =
      yuv565_model::ConvertRotatePlacement(kSide, kSide, side, side, c.dstX, c.dstY, c.srcX, c.srcY,
                                           c.winWidth, c.winHeight, c.rotation);
  const int64_t w = p.w, h = p.h;
  ASSERT_GE(w, 2);
  ASSERT_GE(h, 2);
  // A small frame holding the window and everything around it that may be read, placed so
  // that the window keeps the parity of its column and row: from the even column and row at
  // or before its corner, to one past its far edge.
  const int64_t x0 = c.srcX & ~1, y0 = c.srcY & ~1;
  const int64_t sw = std::min<int64_t>((c.srcX - x0 + w + 2) & ~1, kSide - x0);
  const int64_t sh = std::min<int64_t>((c.srcY - y0 + h + 2) & ~1, kSide - y0);
  std::vector<uint8_t> sy(static_cast<size_t>(sw * sh)), su(static_cast<size_t>(sw / 2 * (sh / 2))),
      sv(su.size());
  std::mt19937 rng(yuv565_test::TestSeed() + 5);
  for (int64_t r = 0; r < sh; ++r) {
    for (int64_t x = 0; x < sw; ++x) {
      const auto b = static_cast<uint8_t>(rng());
      y.data()[(y0 + r) * kSide + x0 + x] = b;
      sy[static_cast<size_t>(r * sw + x)] = b;
    }
  }
  for (int64_t r = 0; r < sh / 2; ++r) {
    for (int64_t x = 0; x < sw / 2; ++x) {
      const auto bu = static_cast<uint8_t>(rng()), bv = static_cast<uint8_t>(rng());
      u.data()[(y0 / 2 + r) * chromaSide + x0 / 2 + x] = bu;
      v.data()[(y0 / 2 + r) * chromaSide + x0 / 2 + x] = bv;
      su[static_cast<size_t>(r * (sw / 2) + x)] = bu;
      sv[static_cast<size_t>(r * (sw / 2) + x)] = bv;
    }
  }
  const bool quarter = (c.rotation & 1) != 0;
  const int64_t ow = quarter ? h : w, oh = quarter ? w : h;
  std::vector<uint16_t> want(static_cast<size_t>(ow * oh), 0);
  const FrameDesc near{sy.data(), su.data(), sv.data(), static_cast<uint16_t>(sw),
                       static_cast<uint16_t>(sh)};
  ASSERT_EQ(gYUV420toRGB16Rotate(&near, want.data(), static_cast<int32_t>(ow),
                                 static_cast<int32_t>(oh), 0, 0, static_cast<int32_t>(c.srcX - x0),
                                 static_cast<int32_t>(c.srcY - y0), static_cast<int32_t>(w),
                                 static_cast<int32_t>(h), c.rotation),
            1);
  const FrameDesc far{y.data(), u.data(), v.data(), static_cast<uint16_t>(kSide),
                      static_cast<uint16_t>(kSide)};
  ASSERT_EQ(gYUV420toRGB16Rotate(&far, dst.words(), static_cast<int32_t>(kSide),
                                 static_cast<int32_t>(kSide), c.dstX, c.dstY, c.srcX, c.srcY,
                                 c.winWidth, c.winHeight, c.rotation),
            1);
  yuv565_model::ModelConvertRotate(&far, modelDst.words(), side, side, c.dstX, c.dstY, c.srcX,
                                   c.srcY, c.winWidth, c.winHeight, c.rotation);
  ExpectFarRectangle(dst.words(), modelDst.words(), c, ow, oh, want);
}

INSTANTIATE_TEST_SUITE_P(
    Far, HugeYUV420toRGB16Rotate,
    ::testing::Values(FarCase{"Deep0", 60000, 60002, 64, 32, 64000, 62000, ROTATE_0},
                      FarCase{"OddCorner90", 60001, 60001, 64, 32, 64000, 62000, ROTATE_90},
                      FarCase{"OddCorner180", 60001, 60001, 64, 32, 64000, 62000, ROTATE_180},
                      FarCase{"OddCorner270", 60001, 60001, 64, 32, 64000, 62000, ROTATE_270},
                      // Clipped by the frame's corner and the destination's far edge.
                      FarCase{"OffBothCorners0", 65500, 65511, 64, 64, 65520, 65000, ROTATE_0},
                      FarCase{"OffBothCorners270", 65500, 65511, 64, 64, 65000, 65525, ROTATE_270}),
    ::yuv565_test::CaseName());

}  // namespace
