// SPDX-License-Identifier: BSD-3-Clause
// Cases the random runs reach rarely or not at all: refusal order, wide planes whose positions
// need 64 bits, factors read from a buffer the call then writes, overlapping rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "conformance/conformance_util.h"
#include "support/cases.h"
#include "support/models.h"
#include "yuv565.h"

namespace conformance {
namespace {

struct CodeCase {
  const char* name;
  bool nullDst, nullPlane1, nullPlane2;
  uint32_t layout, output;
  int32_t result;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

class ColorCodes : public ::testing::TestWithParam<CodeCase> {};

// Pointer tests come before code tests, and a refused call writes nothing.
TEST_P(ColorCodes, ResultAndWrites) {
  const CodeCase& c = GetParam();
  uint8_t y[16], u[8], v[8];
  std::mt19937 rng(yuv565_test::TestSeed());
  for (uint8_t& b : y) b = static_cast<uint8_t>(rng());
  std::memset(u, 128, sizeof u), std::memset(v, 128, sizeof v);
  FrameDesc f{y, c.nullPlane1 ? nullptr : u, c.nullPlane2 ? nullptr : v, 4, 2};
  std::vector<uint8_t> got(24, 0x5A), want(24, 0x5A);
  EXPECT_EQ(gColorConv_YUVtoRGB(&f, c.nullDst ? nullptr : got.data(), c.layout, c.output,
                                nullptr),
            c.result);
  EXPECT_EQ(ModelColorConv(&f, c.nullDst ? nullptr : want.data(), c.layout, c.output, nullptr),
            c.result);
  EXPECT_EQ(got, want);
  if (c.result != 0) {
    EXPECT_EQ(got, std::vector<uint8_t>(24, 0x5A));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ColorCodes,
    ::testing::Values(CodeCase{"NullDstBeforeBadLayout", true, false, false, 4, 6, -2},
                      CodeCase{"BadLayoutNullPlaneNotTested", false, true, false, 4, 6, -1},
                      CodeCase{"PackedNeedsNoChroma", false, true, true, 9, 7, 0},
                      CodeCase{"PlanarNeedsBothChroma", false, true, false, 3, 6, -2},
                      CodeCase{"PlanarNeedsSecondChroma", false, false, true, 1, 7, -2},
                      CodeCase{"NullDstBeforeBadOutput", true, false, false, 2, 8, -2},
                      CodeCase{"BadOutput", false, false, false, 2, 8, -1},
                      CodeCase{"HighBitsCount", false, false, false, 0x104, 6, -1},
                      CodeCase{"HighBitsDropped", false, false, false, 257, 262, 0},
                      CodeCase{"Layout12", false, false, false, 12, 7, -1}),
    ::yuv565_test::CaseName());

// The caller's factors are taken before any pixel, even when they lie in the destination.
TEST(ColorFactors, ReadBeforeTheFirstPixel) {
  uint8_t y[64], u[16], v[16];
  std::mt19937 rng(yuv565_test::TestSeed());
  for (uint8_t& b : y) b = static_cast<uint8_t>(rng());
  for (uint8_t& b : u) b = static_cast<uint8_t>(rng());
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  FrameDesc f{y, u, v, 8, 8};
  const ConvCoeffs c = {20000, -7000, 9000, 31000};
  alignas(8) uint8_t got[8 * 8 * 3];
  std::vector<uint8_t> want(sizeof got);
  std::memcpy(got, &c, sizeof c);
  ModelColorConv(&f, want.data(), YUV420_PLANAR, RGB24_OUT, &c);
  EXPECT_EQ(gColorConv_YUVtoRGB(&f, got, YUV420_PLANAR, RGB24_OUT,
                                reinterpret_cast<const ConvCoeffs*>(got)),
            0);
  EXPECT_EQ(std::vector<uint8_t>(got, got + sizeof got), want);
}

// Planes so wide that size << 18 leaves 32 bits: shrinking and enlarging along them.
TEST(ScaleWide, PositionsNeed64Bits) {
  struct {
    int sw, sh, dw, dh;
  } const cases[] = {{65535, 2, 3, 2}, {40000, 3, 7, 2}, {2, 2, 65535, 2}, {3, 9000, 2, 5}};
  std::mt19937 rng(yuv565_test::TestSeed());
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    const size_t sn = static_cast<size_t>(c.sw) * static_cast<size_t>(c.sh);
    const size_t dn = static_cast<size_t>(c.dw) * static_cast<size_t>(c.dh);
    GuardedBuffer src(sn), src16(2 * sn);
    src.FillRandom(rng), src16.FillRandom(rng);
    Checked dst(dn, GuardedBuffer::kAfter, rng), dst16(2 * dn, GuardedBuffer::kAfter, rng);
    FrameDesc s{src.data(), nullptr, nullptr, static_cast<uint16_t>(c.sw),
                static_cast<uint16_t>(c.sh)};
    FrameDesc d{dst.data(), nullptr, nullptr, static_cast<uint16_t>(c.dw),
                static_cast<uint16_t>(c.dh)};
    FrameDesc m{dst.model(), nullptr, nullptr, static_cast<uint16_t>(c.dw),
                static_cast<uint16_t>(c.dh)};
    gScaleFrame(&s, &d);
    ModelScaleFrame(&s, &m);
    EXPECT_SAME_BYTES(dst);
    gScaleCroppedFrame(&s, &d, 1, 0, 0xFFFF, 0xFFFF);
    ModelScaleCroppedFrame(&s, &m, 1, 0, 0xFFFF, 0xFFFF);
    EXPECT_SAME_BYTES(dst);
    gScaleRGB565Frame(src16.words(), dst16.words(), c.sw, c.sh, c.dw, c.dh);
    ModelScale565(src16.words(), dst16.modelWords(), c.sw, c.sh, c.dw, c.dh);
    EXPECT_SAME_BYTES(dst16);
  }
}

// The chroma crop is each luma crop value halved on its own; a crop past the edge is clipped.
TEST(ScaleCrop, HalvedAndClipped) {
  std::mt19937 rng(yuv565_test::TestSeed());
  std::vector<uint8_t> y(177 * 99), u(88 * 49), v(88 * 49);
  for (uint8_t& b : y) b = static_cast<uint8_t>(rng());
  for (uint8_t& b : u) b = static_cast<uint8_t>(rng());
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  std::vector<uint8_t> oy(21 * 13), ou(10 * 6), ov(10 * 6);
  FrameDesc s{y.data(), u.data(), v.data(), 177, 99};
  FrameDesc d{oy.data(), ou.data(), ov.data(), 21, 13};
  gScaleCroppedFrame(&s, &d, 7, 5, 139, 77);
  std::vector<uint8_t> wy(oy.size()), wu(ou.size()), wv(ov.size());
  ScalePlaneModel(y.data(), wy.data(), 177, 99, 21, 13, 7, 5, 139, 77);
  ScalePlaneModel(u.data(), wu.data(), 88, 49, 10, 6, 3, 2, 69, 38);
  ScalePlaneModel(v.data(), wv.data(), 88, 49, 10, 6, 3, 2, 69, 38);
  EXPECT_EQ(oy, wy);
  EXPECT_EQ(ou, wu);
  EXPECT_EQ(ov, wv);

  // (6, 6, 5, 5) of an 8 x 8 plane scales its last 2 x 2 samples; 65536 + 6 acts as 6.
  std::vector<uint8_t> p(64), got(9), want(9);
  for (uint8_t& b : p) b = static_cast<uint8_t>(rng());
  FrameDesc ps{p.data(), nullptr, nullptr, 8, 8};
  FrameDesc pd{got.data(), nullptr, nullptr, 3, 3};
  gScaleCroppedFrame(&ps, &pd, 65536 + 6, 6, 5, 65536 + 5);
  ScalePlaneModel(p.data(), want.data(), 8, 8, 3, 3, 6, 6, 2, 2);
  EXPECT_EQ(got, want);
  EXPECT_EQ(got[0], p[6 * 8 + 6]);  // the first output sample is the crop's top-left one
}

TEST(ScaleNull, FrameRecordsDoNothing) {
  uint8_t y[16] = {};
  FrameDesc f{y, nullptr, nullptr, 4, 4};
  gScaleFrame(nullptr, &f);
  gScaleFrame(&f, nullptr);
  gScaleCroppedFrame(nullptr, &f, 0, 0, 4, 4);
  gScaleCroppedFrame(&f, nullptr, 0, 0, 4, 4);
  EXPECT_EQ(std::vector<uint8_t>(y, y + 16), std::vector<uint8_t>(16, 0));
}

// ROTATE_0 within one buffer copies as memmove does; a turned copy writes only its rectangle.
TEST(RotateOverlap, SameBuffer) {
  std::mt19937 rng(yuv565_test::TestSeed() ^ 0x0B0Bu);
  for (int i = 0; i < 200; ++i) {
    const int w = Pick(rng, 1, 24), h = Pick(rng, 1, 24);
    const int sx = Pick(rng, 0, w - 1), sy = Pick(rng, 0, h - 1);
    const int dx = Pick(rng, 0, w - 1), dy = Pick(rng, 0, h - 1);
    const int ww = Pick(rng, 0, w), wh = Pick(rng, 0, h);
    const uint32_t rotation = static_cast<uint32_t>(Pick(rng, 0, 3));
    SCOPED_TRACE(::testing::Message() << w << "x" << h << " window " << sx << "," << sy << " "
                                      << ww << "x" << wh << " to " << dx << "," << dy
                                      << " rotation " << rotation);
    Checked img(static_cast<size_t>(w * h) * 2, GuardedBuffer::kAfter, rng);
    // The model reads an untouched copy of the source.
    const std::vector<uint8_t> before = img.want;
    EXPECT_EQ(ModelRotate16(reinterpret_cast<const uint16_t*>(before.data()), img.modelWords(), w,
                            h, sx, sy, ww, wh, dx, dy, w, h, rotation),
              0);
    EXPECT_EQ(gRotateRGB16(img.words(), img.words(), w, h, sx, sy, ww, wh, dx, dy, w, h, rotation),
              0);
    if (rotation == 0) {
      EXPECT_SAME_BYTES(img);
    } else {
      // Only the output rectangle may change; its pixels are unspecified where it meets the window.
      // Window W x H clipped to the source, then to the destination (swapped for a quarter).
      int ow = std::min(ww, w - sx), oh = std::min(wh, h - sy);
      int cols = ow, rows = oh;
      if (rotation != 2) std::swap(cols, rows);
      cols = std::min(cols, w - dx), rows = std::min(rows, h - dy);
      for (int r = 0; r < h; ++r)
        for (int col = 0; col < w; ++col) {
          const bool inside = cols > 0 && rows > 0 && col >= dx && col < dx + cols && r >= dy &&
                              r < dy + rows;
          if (!inside) {
            const size_t at = static_cast<size_t>(r * w + col) * 2;
            ASSERT_EQ(img.data()[at], before[at]) << "pixel " << col << "," << r;
            ASSERT_EQ(img.data()[at + 1], before[at + 1]) << "pixel " << col << "," << r;
          }
        }
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace conformance
