// SPDX-License-Identifier: BSD-3-Clause
// The companion against the eight exports: with the exports' own layouts, strides equal to
// theirs and full-range factors, every companion function gives the export's bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "x/x_images.h"
#include "yuv565.h"
#include "yuv565x.h"

namespace yuv565_test {
namespace {

struct Size {
  int32_t w, h;
};
std::string SizeName(Size s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// Borrows the image's planes instead of copying them, so the image must outlive the frame. Only
// pointers and dimensions are handed over, no strides, so the source must be built with pad 0 to
// match the layout the export derives itself. One-plane formats pass null for the second and third
// pointers. Width and height are narrowed to 16 bits, which the sizes used here fit.
FrameDesc FrameOf(const TestImage& image) {
  const yuv565x_image* d = image.desc();
  return FrameDesc{static_cast<uint8_t*>(d->plane[0]), static_cast<uint8_t*>(d->plane[1]),
                   static_cast<uint8_t*>(d->plane[2]), static_cast<uint16_t>(d->width),
                   static_cast<uint16_t>(d->height)};
}

// yuv565x_convert and gColorConv_YUVtoRGB.
struct ConvertCase {
  uint32_t format, layout;  // companion format, export layout
  const char* name;
};
const ConvertCase kConvertCases[] = {
    {YUV565X_I420, YUV420_PLANAR, "I420"}, {YUV565X_I422, YUV422_PLANAR, "I422"},
    {YUV565X_YV16, YVU422_PLANAR, "YV16"}, {YUV565X_YUYV, YUYV_PACKED, "YUYV"},
    {YUV565X_UYVY, UYVY_PACKED, "UYVY"},   {YUV565X_VY1UY0, VY1UY0_PACKED, "VY1UY0"}};
// Odd and tiny sizes exercise the rounding: 1x5 has even-rounded luma rows of zero bytes, and 6x1
// in I420 has no chroma rows. TestImage adds two bytes to each used plane, so even these have
// storage to point at.
const Size kConvertSizes[] = {{2, 2}, {37, 23}, {64, 17}, {1, 5}, {6, 1}, {70, 2}};

class ConvertLikeExport : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertLikeExport, SameBytes) {
  const ConvertCase& cc = GetParam();
  std::mt19937 rng(TestSeed());
  // The third set pushes the factors far beyond the two standard matrices, and the fourth sets
  // them all to zero.
  const ConvCoeffs factorSets[] = {YUV565_COEFFS_BT601_FULL, YUV565_COEFFS_BT709_FULL,
                                   {-32768, 32767, 1 << 24, -(1 << 20)}, {0, 0, 0, 0}};
  for (Size s : kConvertSizes) {
    // The final true rounds luma rows down to an even width, which the export expects. At 37x23 in
    // I420 the luma stride is 36 and each chroma stride 18.
    TestImage src(cc.format, s.w, s.h, 0, true);
    src.FillRandom(rng);
    const FrameDesc frame = FrameOf(src);
    for (const ConvCoeffs& f : factorSets) {
      // The factors are copied by name into the order vToR, uToG, vToG, uToB, so both calls work
      // from the same numbers.
      const yuv565x_color color = {YUV565X_MATRIX_FACTORS, YUV565X_RANGE_FULL,
                                   {f.vToR, f.uToG, f.vToG, f.uToB}};
      for (uint32_t out : {YUV565X_RGB565, YUV565X_RGB24}) {
        // Both outputs start filled with the same canary. A pixel that one function writes and the
        // other leaves alone therefore shows up as a difference, unless the written value happens
        // to equal the canary.
        TestImage got(out, s.w, s.h, 0);
        TestImage want(out, s.w, s.h, 0);
        const std::string where = std::string(cc.name) + " " + SizeName(s) + " out " +
                                  std::to_string(out) + " factors " + std::to_string(f.vToR);
        ASSERT_EQ(yuv565x_convert(src.desc(), got.desc(), &color), YUV565X_OK) << where;
        ASSERT_EQ(gColorConv_YUVtoRGB(&frame, want.desc()->plane[0], cc.layout,
                                      out == YUV565X_RGB565 ? RGB565_OUT : RGB24_OUT, &f),
                  0)
            << where;
        // The comparison covers the whole buffer, including the last column of odd widths and the
        // two bytes after the final row.
        EXPECT_EQ(got.All(), want.All()) << where;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(X, ConvertLikeExport, ::testing::ValuesIn(kConvertCases),
                         [](const ::testing::TestParamInfo<ConvertCase>& p) {
                           return std::string(p.param.name);
                         });

// A null colour is gColorConv_YUVtoRGB's default, BT.601 full range.
TEST(ConvertLikeExport, NullColourIsTheDefault) {
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_I420, 34, 18, 0, true);
  src.FillRandom(rng);
  const FrameDesc frame = FrameOf(src);
  TestImage got(YUV565X_RGB565, 34, 18, 0), want(YUV565X_RGB565, 34, 18, 0);
  ASSERT_EQ(yuv565x_convert(src.desc(), got.desc(), nullptr), YUV565X_OK);
  ASSERT_EQ(gColorConv_YUVtoRGB(&frame, want.desc()->plane[0], YUV420_PLANAR, RGB565_OUT, nullptr), 0);
  EXPECT_EQ(got.All(), want.All());
}

// yuv565x_rotate_convert (I420, BT.709 full range) and gYUV420toRGB16Rotate, whole frames.
class RotateConvertLikeExport : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RotateConvertLikeExport, SameBytes) {
  const uint32_t rotation = GetParam();
  std::mt19937 rng(TestSeed() + rotation);
  const yuv565x_color bt709 = {YUV565X_MATRIX_BT709, YUV565X_RANGE_FULL, {0, 0, 0, 0}};
  // Every size is even, so the luma rows need no rounding and the default TestImage layout already
  // suits the export.
  for (Size s : {Size{2, 2}, Size{38, 22}, Size{64, 16}, Size{130, 34}}) {
    TestImage src(YUV565X_I420, s.w, s.h, 0);
    src.FillRandom(rng);
    const FrameDesc frame = FrameOf(src);
    // Rotation counts quarter turns, so an odd value swaps the sides: 38x22 turned by 90 or 270
    // degrees needs a 22x38 destination.
    const bool quarter = (rotation & 1) != 0;
    const int32_t dw = quarter ? s.h : s.w, dh = quarter ? s.w : s.h;
    TestImage got(YUV565X_RGB565, dw, dh, 0), want(YUV565X_RGB565, dw, dh, 0);
    ASSERT_EQ(yuv565x_rotate_convert(src.desc(), got.desc(), &bt709, rotation), YUV565X_OK);
    // This export reports success as 1, whereas the converter and gRotateRGB16 are checked against
    // 0.
    ASSERT_EQ(gYUV420toRGB16Rotate(&frame, static_cast<uint16_t*>(want.desc()->plane[0]), dw, dh,
                                   0, 0, 0, 0, s.w, s.h, rotation),
              1);
    EXPECT_EQ(got.All(), want.All()) << SizeName(s);
  }
}

// yuv565x_rotate and gRotateRGB16.
TEST_P(RotateConvertLikeExport, RotateCopySameBytes) {
  const uint32_t rotation = GetParam();
  std::mt19937 rng(TestSeed() + rotation);
  // Odd sizes are usable here because RGB565 has a single plane and no subsampled chroma.
  for (Size s : {Size{1, 1}, Size{7, 3}, Size{33, 17}, Size{64, 9}}) {
    TestImage src(YUV565X_RGB565, s.w, s.h, 0);
    src.FillRandom(rng);
    const bool quarter = (rotation & 1) != 0;
    const int32_t dw = quarter ? s.h : s.w, dh = quarter ? s.w : s.h;
    TestImage got(YUV565X_RGB565, dw, dh, 0), want(YUV565X_RGB565, dw, dh, 0);
    ASSERT_EQ(yuv565x_rotate(src.desc(), got.desc(), rotation), YUV565X_OK);
    ASSERT_EQ(gRotateRGB16(static_cast<const uint16_t*>(src.desc()->plane[0]),
                           static_cast<uint16_t*>(want.desc()->plane[0]), s.w, s.h, 0, 0, s.w,
                           s.h, 0, 0, dw, dh, rotation),
              0);
    EXPECT_EQ(got.All(), want.All()) << SizeName(s);
  }
}

INSTANTIATE_TEST_SUITE_P(X, RotateConvertLikeExport,
                         ::testing::Values(YUV565X_ROTATE_0, YUV565X_ROTATE_90, YUV565X_ROTATE_180,
                                           YUV565X_ROTATE_270),
                         [](const ::testing::TestParamInfo<uint32_t>& p) {
                           // The parameter is the number of quarter turns, so 3 gives the name
                           // Rotate270.
                           return "Rotate" + std::to_string(90 * p.param);
                         });

// A crop of (cx, cy, cw, ch) described as an image of its own on the frame's planes.
yuv565x_image CropOf(const TestImage& image, int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
  // Only the descriptor is copied. The crop keeps the frame's strides and points into its planes,
  // so it is valid only while the image lives, and the rectangle must lie inside the frame.
  yuv565x_image crop = *image.desc();
  crop.width = cw;
  crop.height = ch;
  const bool words = crop.format == YUV565X_RGB565;
  // Columns are two bytes wide for RGB565 and one for luma. A crop at (5, 3) of an 80-wide frame
  // starts at byte 3 * 160 + 10 = 490 in RGB565 and 3 * 80 + 5 = 245 in I420.
  crop.plane[0] = static_cast<uint8_t*>(crop.plane[0]) + cy * crop.stride[0] + cx * (words ? 2 : 1);
  for (int p = 1; p < PlaneCount(crop.format); ++p) {
    // Chroma offsets are halved and rounded down: (5, 3) becomes column 2, row 1, which is byte 42
    // with a stride of 40.
    crop.plane[p] = static_cast<uint8_t*>(crop.plane[p]) + (cy >> 1) * crop.stride[p] + (cx >> 1);
  }
  return crop;
}

struct ScaleCase {
  Size from, to;
  int32_t cx, cy, cw, ch;  // cw == 0: no crop
};
// The cases shrink, enlarge and crop at an odd origin. The last one, 1x7, gives an I420 target
// whose chroma rows are empty.
const ScaleCase kScaleCases[] = {{{64, 48}, {33, 21}, 0, 0, 0, 0},
                                 {{17, 9}, {40, 30}, 0, 0, 0, 0},
                                 {{80, 60}, {24, 18}, 5, 3, 40, 31},
                                 {{3, 3}, {9, 5}, 0, 0, 0, 0},
                                 {{2, 2}, {1, 7}, 0, 0, 0, 0}};

class ScaleLikeExport : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleLikeExport, I420SameBytes) {
  const ScaleCase& sc = GetParam();
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_I420, sc.from.w, sc.from.h, 0);
  src.FillRandom(rng);
  TestImage got(YUV565X_I420, sc.to.w, sc.to.h, 0), want(YUV565X_I420, sc.to.w, sc.to.h, 0);
  // The second frame aliases the planes of want, so the export's output lands there directly.
  const FrameDesc s = FrameOf(src), d = FrameOf(want);
  if (sc.cw == 0) {
    ASSERT_EQ(yuv565x_scale(src.desc(), got.desc()), YUV565X_OK);
    gScaleFrame(&s, &d);
  } else {
    // The companion sees the crop as a separate image, while the export takes the full frame plus
    // the rectangle.
    const yuv565x_image crop = CropOf(src, sc.cx, sc.cy, sc.cw, sc.ch);
    ASSERT_EQ(yuv565x_scale(&crop, got.desc()), YUV565X_OK);
    gScaleCroppedFrame(&s, &d, static_cast<uint32_t>(sc.cx), static_cast<uint32_t>(sc.cy),
                       static_cast<uint32_t>(sc.cw), static_cast<uint32_t>(sc.ch));
  }
  EXPECT_EQ(got.All(), want.All());
}

TEST_P(ScaleLikeExport, RGB565SameBytes) {
  const ScaleCase& sc = GetParam();
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_RGB565, sc.from.w, sc.from.h, 0);
  src.FillRandom(rng);
  TestImage got(YUV565X_RGB565, sc.to.w, sc.to.h, 0), want(YUV565X_RGB565, sc.to.w, sc.to.h, 0);
  const auto* s = static_cast<const uint16_t*>(src.desc()->plane[0]);
  auto* d = static_cast<uint16_t*>(want.desc()->plane[0]);
  if (sc.cw == 0) {
    ASSERT_EQ(yuv565x_scale(src.desc(), got.desc()), YUV565X_OK);
    gScaleRGB565Frame(s, d, sc.from.w, sc.from.h, sc.to.w, sc.to.h);
  } else {
    const yuv565x_image crop = CropOf(src, sc.cx, sc.cy, sc.cw, sc.ch);
    ASSERT_EQ(yuv565x_scale(&crop, got.desc()), YUV565X_OK);
    gScaleRGB565CroppedFrame(s, d, sc.from.w, sc.from.h, sc.to.w, sc.to.h, sc.cx, sc.cy, sc.cw,
                             sc.ch);
  }
  EXPECT_EQ(got.All(), want.All());
}

INSTANTIATE_TEST_SUITE_P(X, ScaleLikeExport, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& p) {
                           // The suffix marks the cropped case, as in 80x60to24x18Cropped.
                           return SizeName(p.param.from) + "to" + SizeName(p.param.to) +
                                  (p.param.cw != 0 ? "Cropped" : "");
                         });

// yuv565x_from_rgb565 into I420 planes laid out back to back, as gRGB565toYUV420 writes them.
TEST(FromRGB565LikeExport, SameBytes) {
  std::mt19937 rng(TestSeed());
  for (Size s : {Size{1, 1}, Size{2, 2}, Size{37, 23}, Size{64, 17}, Size{300, 5}}) {
    TestImage src(YUV565X_RGB565, s.w, s.h, 0);
    src.FillRandom(rng);
    // At 37x23 luma takes 851 bytes and each chroma plane 18 * 11 = 198, giving 1247 in total. At
    // 1x1 chroma is empty and both chroma pointers equal the end of the buffer.
    const size_t luma = static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
    const size_t chroma = static_cast<size_t>(s.w / 2) * static_cast<size_t>(s.h / 2);
    std::vector<uint8_t> got(luma + 2 * chroma, kCanary), want(luma + 2 * chroma, kCanary);
    // TestImage keeps each plane in its own buffer, but the export writes through one pointer, so
    // the descriptor is built by hand over a single vector.
    yuv565x_image dst = {YUV565X_I420, s.w, s.h,
                         {got.data(), got.data() + luma, got.data() + luma + chroma},
                         {s.w, s.w / 2, s.w / 2}};
    ASSERT_EQ(yuv565x_from_rgb565(src.desc(), &dst), YUV565X_OK) << SizeName(s);
    gRGB565toYUV420(static_cast<const uint16_t*>(src.desc()->plane[0]), want.data(), s.w, s.h);
    EXPECT_EQ(got, want) << SizeName(s);
  }
}

}  // namespace
}  // namespace yuv565_test
