// SPDX-License-Identifier: BSD-3-Clause
// Calls on windows and crops deep inside 65535 x 65535 images, whose planes and destinations
// span more than 2^31 and up to 2^34 bytes, on sparse mappings: only the pages near the window
// are ever touched. Each result must equal the same call on a small copy of the window, so
// every far offset (source rows, destination rows, chroma rows) is proven on the real sizes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/cpu.h"
#include "convert/convert.h"
#include "support/guarded.h"
#include "support/models.h"
#include "support/sparse.h"
#include "yuv565.h"

namespace {

using yuv565_test::kSide;
using yuv565_test::SparseBuffer;

// Fills a w x h block of a plane (rows `stride` apart, starting at element (x, y)) with random
// values and returns a copy of it, rows back to back.
template <typename T>
std::vector<T> FillBlock(T* plane, int64_t stride, int64_t x, int64_t y, int64_t w, int64_t h,
                         std::mt19937& rng) {
  std::vector<T> block(static_cast<size_t>(w * h));
  for (int64_t r = 0; r < h; ++r) {
    for (int64_t c = 0; c < w; ++c) {
      const T v = static_cast<T>(rng());
      plane[(y + r) * stride + x + c] = v;
      block[static_cast<size_t>(r * w + c)] = v;
    }
  }
  return block;
}

// The w x h block at (x, y) of a plane, rows back to back.
template <typename T>
std::vector<T> ReadBlock(const T* plane, int64_t stride, int64_t x, int64_t y, int64_t w,
                         int64_t h) {
  std::vector<T> block(static_cast<size_t>(w * h));
  for (int64_t r = 0; r < h; ++r) {
    std::memcpy(&block[static_cast<size_t>(r * w)], plane + (y + r) * stride + x,
                static_cast<size_t>(w) * sizeof(T));
  }
  return block;
}

TEST(Huge, ScaleCroppedFrameFarCrop) {
  const int64_t chromaSide = kSide / 2;
  SparseBuffer y(static_cast<uint64_t>(kSide * kSide));
  SparseBuffer u(static_cast<uint64_t>(chromaSide * chromaSide));
  SparseBuffer v(static_cast<uint64_t>(chromaSide * chromaSide));
  YUV565_SPARSE_OR_SKIP(y);
  YUV565_SPARSE_OR_SKIP(u);
  YUV565_SPARSE_OR_SKIP(v);
  std::mt19937 rng(yuv565_test::TestSeed());
  // An odd crop origin and size: the chroma crop is each value halved, rounded down.
  const uint32_t cx = 60001, cy = 59999, cw = 67, ch = 49;
  std::vector<uint8_t> small = FillBlock(y.data(), kSide, cx, cy, cw, ch, rng);
  const std::vector<uint8_t> su =
      FillBlock(u.data(), chromaSide, cx / 2, cy / 2, cw / 2, ch / 2, rng);
  const std::vector<uint8_t> sv =
      FillBlock(v.data(), chromaSide, cx / 2, cy / 2, cw / 2, ch / 2, rng);
  std::vector<uint8_t> smallU = su, smallV = sv;
  const FrameDesc far{y.data(), u.data(), v.data(), static_cast<uint16_t>(kSide),
                      static_cast<uint16_t>(kSide)};
  const FrameDesc near{small.data(), smallU.data(), smallV.data(), static_cast<uint16_t>(cw),
                       static_cast<uint16_t>(ch)};

  const int dw = 40, dh = 30, dstBytes = dw * dh + 2 * (dw / 2) * (dh / 2);
  std::vector<uint8_t> got(dstBytes, 0x5A), want(dstBytes, 0x5A);
  auto frameOf = [&](std::vector<uint8_t>& b) {
    return FrameDesc{b.data(), b.data() + dw * dh, b.data() + dw * dh + (dw / 2) * (dh / 2),
                     static_cast<uint16_t>(dw), static_cast<uint16_t>(dh)};
  };
  const FrameDesc gotFrame = frameOf(got), wantFrame = frameOf(want);
  // Junk above the low 16 bits of each crop value does not count.
  gScaleCroppedFrame(&far, &gotFrame, cx | 0x30000u, cy, cw, ch | 0xFFFF0000u);
  gScaleFrame(&near, &wantFrame);
  EXPECT_EQ(got, want);
  std::vector<uint8_t> model(dstBytes, 0x5A);
  const FrameDesc modelFrame = frameOf(model);
  yuv565_model::ModelScaleCroppedFrame(&far, &modelFrame, cx, cy, cw, ch);
  EXPECT_EQ(model, want) << "the model";
  EXPECT_NE(want, std::vector<uint8_t>(dstBytes, 0x5A));
}

TEST(Huge, ScaleRGB565CroppedFrameFarCrop) {
  SparseBuffer src(static_cast<uint64_t>(kSide * kSide * 2));
  YUV565_SPARSE_OR_SKIP(src);
  std::mt19937 rng(yuv565_test::TestSeed() + 1);
  const int32_t cx = 61000, cy = 62001, cw = 90, ch = 37;
  const std::vector<uint16_t> small = FillBlock(src.words(), kSide, cx, cy, cw, ch, rng);
  const int32_t dw = 45, dh = 61;
  std::vector<uint16_t> got(dw * dh, 0xAAAA), want(dw * dh, 0xAAAA);
  gScaleRGB565CroppedFrame(src.words(), got.data(), static_cast<int32_t>(kSide),
                           static_cast<int32_t>(kSide), dw, dh, cx, cy, cw, ch);
  gScaleRGB565Frame(small.data(), want.data(), cw, ch, dw, dh);
  EXPECT_EQ(got, want);
  std::vector<uint16_t> model(dw * dh, 0xAAAA);
  yuv565_model::ModelScale565Cropped(src.words(), model.data(), static_cast<int32_t>(kSide),
                                     static_cast<int32_t>(kSide), dw, dh, cx, cy, cw, ch);
  EXPECT_EQ(model, want) << "the model";
  EXPECT_NE(want, std::vector<uint16_t>(dw * dh, 0xAAAA));
}

// The window kernels of the colour converter, with the window and its destination corner
// both far inside their images.
TEST(Huge, PackedWindowFarInsideBothImages) {
  // Width 65535 is read as 65534: rows of 131068 bytes, rows up to 65534.
  const int64_t rowBytes = 2 * (kSide & ~1);
  SparseBuffer packed(static_cast<uint64_t>(rowBytes * (kSide & ~1)));
  SparseBuffer dst(static_cast<uint64_t>(kSide * kSide * 2));
  YUV565_SPARSE_OR_SKIP(packed);
  YUV565_SPARSE_OR_SKIP(dst);
  std::mt19937 rng(yuv565_test::TestSeed() + 2);
  const int64_t sx = 60000, sy = 60002, w = 64, h = 32, dx = 61000, dy = 63000;
  std::vector<uint8_t> small = FillBlock(packed.data(), rowBytes, 2 * sx, sy, 2 * w, h, rng);
  const ConvCoeffs coeffs = YUV565_COEFFS_BT601_FULL;
  const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(yuv565::CpuLevel(), coeffs);

  const FrameDesc far{packed.data(), nullptr, nullptr, static_cast<uint16_t>(kSide),
                      static_cast<uint16_t>(kSide)};
  const yuv565::ConvWindow farSrc{static_cast<uint16_t>(sx), static_cast<uint16_t>(sy),
                                  static_cast<int32_t>(w), static_cast<int32_t>(h)};
  const yuv565::ConvWindow farDst{static_cast<uint16_t>(dx), static_cast<uint16_t>(dy),
                                  static_cast<int32_t>(kSide), static_cast<int32_t>(kSide)};
  yuv565::UYVYtoRGB565(yuv565::LayoutSource(far, UYVY_PACKED),
                       {dst.words(), static_cast<ptrdiff_t>(2 * kSide)}, &farSrc, &farDst, &coeffs,
                       rows);

  const FrameDesc near{small.data(), nullptr, nullptr, static_cast<uint16_t>(w),
                       static_cast<uint16_t>(h)};
  const yuv565::ConvWindow whole{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  std::vector<uint16_t> want(static_cast<size_t>(w * h));
  yuv565::UYVYtoRGB565(yuv565::LayoutSource(near, UYVY_PACKED),
                       {want.data(), static_cast<ptrdiff_t>(2 * w)}, &whole, &whole, &coeffs, rows);
  EXPECT_EQ(ReadBlock(dst.words(), kSide, dx, dy, w, h), want);
  std::vector<uint16_t> model(want.size());
  yuv565_model::ConvertRegion(yuv565_model::ExportSource(far, UYVY_PACKED), sx, sy, w, h, coeffs,
                              {reinterpret_cast<uint8_t*>(model.data()), 2 * w, RGB565_OUT});
  EXPECT_EQ(model, want) << "the model";
  // Nothing beside the rectangle: the pixels around it are still the mapping's zeros.
  EXPECT_EQ(dst.words()[dy * kSide + dx - 1], 0);
  EXPECT_EQ(dst.words()[dy * kSide + dx + w], 0);
  EXPECT_EQ(dst.words()[(dy + h) * kSide + dx], 0);
  EXPECT_EQ(dst.words()[(dy - 1) * kSide + dx], 0);
}

TEST(Huge, Planar420WindowIntoFarRGB24) {
  // Width 65535 is read as 65534: luma rows of 65534 bytes, chroma rows of 32767.
  const int64_t we = kSide & ~1, wh = kSide / 2;
  SparseBuffer y(static_cast<uint64_t>(we * we));
  SparseBuffer u(static_cast<uint64_t>(wh * wh));
  SparseBuffer v(static_cast<uint64_t>(wh * wh));
  SparseBuffer dst(static_cast<uint64_t>(kSide * kSide * 3));
  YUV565_SPARSE_OR_SKIP(y);
  YUV565_SPARSE_OR_SKIP(u);
  YUV565_SPARSE_OR_SKIP(v);
  YUV565_SPARSE_OR_SKIP(dst);
  std::mt19937 rng(yuv565_test::TestSeed() + 3);
  const int64_t sx = 60002, sy = 60002, w = 66, h = 34, dx = 64000, dy = 65000;
  std::vector<uint8_t> smallY = FillBlock(y.data(), we, sx, sy, w, h, rng);
  std::vector<uint8_t> smallU = FillBlock(u.data(), wh, sx / 2, sy / 2, w / 2, h / 2, rng);
  std::vector<uint8_t> smallV = FillBlock(v.data(), wh, sx / 2, sy / 2, w / 2, h / 2, rng);
  const ConvCoeffs coeffs = {25802, -3072, 7671, 30397};
  const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(yuv565::CpuLevel(), coeffs);

  const FrameDesc far{y.data(), u.data(), v.data(), static_cast<uint16_t>(kSide),
                      static_cast<uint16_t>(kSide)};
  const yuv565::ConvWindow farSrc{static_cast<uint16_t>(sx), static_cast<uint16_t>(sy),
                                  static_cast<int32_t>(w), static_cast<int32_t>(h)};
  const yuv565::ConvWindow farDst{static_cast<uint16_t>(dx), static_cast<uint16_t>(dy),
                                  static_cast<int32_t>(kSide), static_cast<int32_t>(kSide)};
  yuv565::YUV420toRGB24(yuv565::LayoutSource(far, YUV420_PLANAR),
                        {dst.data(), static_cast<ptrdiff_t>(3 * kSide)}, &farSrc, &farDst, &coeffs,
                        rows);

  const FrameDesc near{smallY.data(), smallU.data(), smallV.data(), static_cast<uint16_t>(w),
                       static_cast<uint16_t>(h)};
  const yuv565::ConvWindow whole{0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
  std::vector<uint8_t> want(static_cast<size_t>(w * h * 3));
  yuv565::YUV420toRGB24(yuv565::LayoutSource(near, YUV420_PLANAR),
                        {want.data(), static_cast<ptrdiff_t>(3 * w)}, &whole, &whole, &coeffs, rows);
  EXPECT_EQ(ReadBlock(dst.data(), 3 * kSide, 3 * dx, dy, 3 * w, h), want);
  std::vector<uint8_t> model(want.size());
  yuv565_model::ConvertRegion(yuv565_model::ExportSource(far, YUV420_PLANAR), sx, sy, w, h, coeffs,
                              {model.data(), 3 * w, RGB24_OUT});
  EXPECT_EQ(model, want) << "the model";
  EXPECT_EQ(dst.data()[(dy + h) * 3 * kSide + 3 * dx], 0);
  EXPECT_EQ(dst.data()[dy * 3 * kSide + 3 * (dx + w)], 0);
}

}  // namespace
