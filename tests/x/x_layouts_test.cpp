// SPDX-License-Identifier: BSD-3-Clause
// Properties of the companion's layouts, strides and byte orders: NV12 and NV21 give the bytes
// of I420 holding the same samples, YVYU and VYUY those of YUYV, padded source rows those of
// packed ones, pitched destination rows the same pixels with their padding untouched, and
// byte-swapped RGB565 the machine-order words swapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "x/x_images.h"
#include "yuv565x.h"

namespace yuv565_test {
namespace {

// Feeds the converter, rotator and scalers the same random samples in two layouts and expects
// equal pixels. A test fills an unpadded image, lets the library make a reference from it, then
// copies the samples into a padded, interleaved or reordered twin and compares the twin's result
// through Packed(), which leaves row padding out. PaddingIntact() then checks that pitched
// destinations kept their padding. Most references come from the library itself, so a fault common
// to both layouts passes; the rotating converter is also held to a separate pixel-by-pixel turn.
struct Size {
  int32_t w, h;
};
// Odd sides such as 35x19 leave a last column and row without a full 2x2 chroma block. The 1x4
// entry has a side below two; the tests that use this table only ask that both layouts end with
// the same bytes for it.
const Size kSizes[] = {{2, 2}, {35, 19}, {64, 18}, {130, 7}, {1, 4}};

// The four numbers are the caller's own factors and are filled in just for YUV565X_MATRIX_FACTORS.
// That entry mixes a negative, a small and a very large factor (1 << 22 is 4194304), so channels
// run far past 0 and 255 and clamping has to agree between layouts too.
const yuv565x_color kColours[] = {
    {YUV565X_MATRIX_BT601, YUV565X_RANGE_FULL, {0, 0, 0, 0}},
    {YUV565X_MATRIX_BT709, YUV565X_RANGE_FULL, {0, 0, 0, 0}},
    {YUV565X_MATRIX_BT709, YUV565X_RANGE_LIMITED, {0, 0, 0, 0}},
    {YUV565X_MATRIX_BT601, YUV565X_RANGE_LIMITED, {0, 0, 0, 0}},
    {YUV565X_MATRIX_FACTORS, YUV565X_RANGE_FULL, {40000, -3, 9000, 1 << 22}}};

// The semi-planar twin of an I420 image: the same luma, U and V interleaved in pairs.
TestImage SemiPlanarOf(const TestImage& i420, uint32_t format, size_t pad) {
  // The descriptor belongs to i420 and is read here for the size alone; the twin gets its own
  // planes and its own padding.
  const yuv565x_image* d = i420.desc();
  TestImage semi(format, d->width, d->height, pad);
  semi.SetPacked(0, i420.Packed(0));
  const std::vector<uint8_t> u = i420.Packed(1), v = i420.Packed(2);
  std::vector<uint8_t> pairs;
  // One pass writes two bytes for each chroma position, so both planes must be equally long, as
  // they are in 4:2:0. With U = 1 2 and V = 8 9, NV12 becomes 1 8 2 9 and NV21 becomes 8 1 9 2.
  for (size_t i = 0; i < u.size(); ++i) {
    pairs.push_back(format == YUV565X_NV12 ? u[i] : v[i]);
    pairs.push_back(format == YUV565X_NV12 ? v[i] : u[i]);
  }
  semi.SetPacked(1, pairs);
  return semi;
}

// YVYU or VYUY bytes of a YUYV image (Y0 U Y1 V).
TestImage PackedOrderOf(const TestImage& yuyv, uint32_t format) {
  const yuv565x_image* d = yuyv.desc();
  TestImage other(format, d->width, d->height, 0);
  std::vector<uint8_t> s = yuyv.Packed(0);
  // s is a private copy, permuted in place. The bound i + 3 < size leaves a tail shorter than four
  // bytes as it is and skips the loop for an empty plane.
  for (size_t i = 0; i + 3 < s.size(); i += 4) {
    // All four samples are read before any is written, since the new order overwrites positions
    // still needed. The bytes 10 20 30 40 (Y0 U Y1 V) become 10 40 30 20 as YVYU and 40 10 20 30
    // as VYUY.
    const uint8_t y0 = s[i], u = s[i + 1], y1 = s[i + 2], v = s[i + 3];
    if (format == YUV565X_YVYU) {
      s[i] = y0, s[i + 1] = v, s[i + 2] = y1, s[i + 3] = u;
    } else {  // VYUY
      s[i] = v, s[i + 1] = y0, s[i + 2] = u, s[i + 3] = y1;
    }
  }
  other.SetPacked(0, s);
  return other;
}

// Takes the bytes by value, so the caller's copy stays in machine order. The bytes 34 12 become 12
// 34; a single last byte without a partner would stay put.
std::vector<uint8_t> Swapped(std::vector<uint8_t> words) {
  for (size_t i = 0; i + 1 < words.size(); i += 2) std::swap(words[i], words[i + 1]);
  return words;
}

std::string Where(Size s, const yuv565x_color& c, uint32_t out) {
  return std::to_string(s.w) + "x" + std::to_string(s.h) + " matrix " + std::to_string(c.matrix) +
         " range " + std::to_string(c.range) + " out " + std::to_string(out);
}

// Every source format and output: padded source rows and a pitched destination give the packed
// pixels; the semi-planar and reordered packed twins give the same.
TEST(ConvertLayouts, TwinsPaddingAndByteOrder) {
  std::mt19937 rng(TestSeed());
  for (Size s : kSizes) {
    // Both sources are filled once per size, outside the colour loop, so each colour and output
    // format sees the same samples.
    TestImage i420(YUV565X_I420, s.w, s.h, 0);
    i420.FillRandom(rng);
    TestImage yuyv(YUV565X_YUYV, s.w, s.h, 0);
    yuyv.FillRandom(rng);
    for (const yuv565x_color& c : kColours) {
      for (uint32_t out : {YUV565X_RGB565, YUV565X_RGB565_SWAPPED, YUV565X_RGB24}) {
        const std::string where = Where(s, c, out);
        // The reference for this output format: unpadded I420 into unpadded rows. The semi-planar
        // twins and the padded I420 below must all reproduce it.
        TestImage want(out, s.w, s.h, 0);
        ASSERT_EQ(yuv565x_convert(i420.desc(), want.desc(), &c), YUV565X_OK) << where;
        for (uint32_t format : {YUV565X_NV12, YUV565X_NV21}) {
          TestImage semi = SemiPlanarOf(i420, format, 6);
          // The padding of an RGB565 destination has to be an even number of bytes, because an odd
          // stride is refused with YUV565X_E_STRIDE. The same holds for the pitched image below.
          TestImage got(out, s.w, s.h, 10);
          ASSERT_EQ(yuv565x_convert(semi.desc(), got.desc(), &c), YUV565X_OK) << where;
          EXPECT_EQ(got.Packed(0), want.Packed(0)) << where << " format " << format;
          EXPECT_TRUE(got.PaddingIntact()) << where;
        }
        // The three planes get different padding. U and V would otherwise share one stride, and
        // code that stepped V by U's stride would go unnoticed.
        TestImage padded(YUV565X_I420, s.w, s.h, {3, 5, 64}, false);
        for (int p = 0; p < 3; ++p) padded.SetPacked(p, i420.Packed(p));
        TestImage pitched(out, s.w, s.h, 8);
        ASSERT_EQ(yuv565x_convert(padded.desc(), pitched.desc(), &c), YUV565X_OK) << where;
        EXPECT_EQ(pitched.Packed(0), want.Packed(0)) << where << " padded";
        EXPECT_TRUE(pitched.PaddingIntact()) << where;

        // The packed 4:2:2 source holds its own random samples, unrelated to the I420 frame, so it
        // needs a reference of its own.
        TestImage packedWant(out, s.w, s.h, 0);
        ASSERT_EQ(yuv565x_convert(yuyv.desc(), packedWant.desc(), &c), YUV565X_OK) << where;
        for (uint32_t format : {YUV565X_YVYU, YUV565X_VYUY}) {
          TestImage other = PackedOrderOf(yuyv, format);
          TestImage got(out, s.w, s.h, 0);
          ASSERT_EQ(yuv565x_convert(other.desc(), got.desc(), &c), YUV565X_OK) << where;
          EXPECT_EQ(got.Packed(0), packedWant.Packed(0)) << where << " format " << format;
        }
      }
      // The loop above compares each RGB565 order only with itself. This pair ties the two orders
      // together: the swapped image must be the machine-order one with the bytes of each word
      // exchanged.
      TestImage machine(YUV565X_RGB565, s.w, s.h, 0), swapped(YUV565X_RGB565_SWAPPED, s.w, s.h, 0);
      ASSERT_EQ(yuv565x_convert(i420.desc(), machine.desc(), &c), YUV565X_OK);
      ASSERT_EQ(yuv565x_convert(i420.desc(), swapped.desc(), &c), YUV565X_OK);
      EXPECT_EQ(swapped.Packed(0), Swapped(machine.Packed(0))) << Where(s, c, 17);
    }
  }
}

// The layouts whose rows the converter joins into one run when they lie back to back (planar
// 4:2:2, packed 4:2:2 into RGB24): padded source rows and a pitched destination, converted row
// by row, give the packed pixels.
TEST(ConvertLayouts, JoinedRowsAsPadded) {
  std::mt19937 rng(TestSeed());
  for (Size s : kSizes) {
    for (uint32_t format : {YUV565X_I422, YUV565X_YV16, YUV565X_YUYV, YUV565X_UYVY}) {
      TestImage tight(format, s.w, s.h, 0);
      tight.FillRandom(rng);
      TestImage padded(format, s.w, s.h, {6, 3, 5}, false);
      // Planar 4:2:2 has three planes to copy, the packed formats have one. Asking a packed image
      // for plane 1 would make no sense, hence the bound that depends on the format.
      for (int p = 0; p < (format == YUV565X_I422 || format == YUV565X_YV16 ? 3 : 1); ++p) {
        padded.SetPacked(p, tight.Packed(p));
      }
      for (uint32_t out : {YUV565X_RGB565, YUV565X_RGB24}) {
        const std::string where = Where(s, kColours[0], out) + " format " + std::to_string(format);
        TestImage want(out, s.w, s.h, 0);
        TestImage got(out, s.w, s.h, 4);
        ASSERT_EQ(yuv565x_convert(tight.desc(), want.desc(), &kColours[0]), YUV565X_OK) << where;
        ASSERT_EQ(yuv565x_convert(padded.desc(), got.desc(), &kColours[0]), YUV565X_OK) << where;
        EXPECT_EQ(got.Packed(0), want.Packed(0)) << where;
        EXPECT_TRUE(got.PaddingIntact()) << where;
      }
    }
  }
}

// The rotating converter: NV12 and NV21 as I420, odd sizes as the converter makes them turned,
// padded rows as packed, swapped words as swapped.
class RotateConvertLayouts : public ::testing::TestWithParam<uint32_t> {};

// The converter's picture of src turned by `rotation`, pixel by pixel.
std::vector<uint16_t> Turned(const std::vector<uint8_t>& bytes, Size s, uint32_t rotation) {
  // The bytes must hold exactly w * h words. in is initialised before out, which takes its length
  // from it, and memcpy moves the bytes into properly aligned words. The words are moved whole and
  // never interpreted, so this works for both byte orders.
  std::vector<uint16_t> in(bytes.size() / 2), out(in.size());
  std::memcpy(in.data(), bytes.data(), bytes.size());
  // Odd rotations are quarter turns, which exchange the sides: the output's row length is then the
  // source's height.
  const bool quarter = (rotation & 1) != 0;
  const int32_t dw = quarter ? s.h : s.w;
  for (int32_t y = 0; y < s.h; ++y) {
    for (int32_t x = 0; x < s.w; ++x) {
      int32_t dx = x, dy = y;
      // Rotation 1 is clockwise. In a 3x2 picture the pixel (0, 0) goes to (1, 0), index 0 * 2 + 1
      // = 1, and (2, 1) goes to (0, 2), index 2 * 2 + 0 = 4. Rotation 2 sends (0, 0) to (2, 1),
      // and rotation 3 sends it to (0, 2), the bottom left.
      if (rotation == 1) dx = s.h - 1 - y, dy = x;
      if (rotation == 2) dx = s.w - 1 - x, dy = s.h - 1 - y;
      if (rotation == 3) dx = y, dy = s.w - 1 - x;
      out[static_cast<size_t>(dy * dw + dx)] = in[static_cast<size_t>(y * s.w + x)];
    }
  }
  return out;
}

TEST_P(RotateConvertLayouts, AsTheConverterTurned) {
  const uint32_t rotation = GetParam();
  // Adding the rotation to the seed gives each turn its own frames while a run stays repeatable
  // from the one seed.
  std::mt19937 rng(TestSeed() + rotation);
  for (Size s : {Size{2, 2}, Size{35, 19}, Size{66, 34}, Size{131, 18}, Size{1, 4}}) {
    TestImage i420(YUV565X_I420, s.w, s.h, 0);
    i420.FillRandom(rng);
    const bool quarter = (rotation & 1) != 0;
    const int32_t dw = quarter ? s.h : s.w, dh = quarter ? s.w : s.h;
    for (const yuv565x_color& c : kColours) {
      for (uint32_t out : {YUV565X_RGB565, YUV565X_RGB565_SWAPPED}) {
        const std::string where = Where(s, c, out) + " rotation " + std::to_string(rotation);
        TestImage flat(out, s.w, s.h, 0);
        // The expected picture is made in two steps, an upright conversion and then Turned(), so
        // the one-pass rotating converter is checked against a path that shares none of its
        // rotation.
        ASSERT_EQ(yuv565x_convert(i420.desc(), flat.desc(), &c), YUV565X_OK);
        std::vector<uint16_t> want = Turned(flat.Packed(0), s, rotation);
        // With a side below two the call must still return YUV565X_OK, yet the expected words are
        // all 0xA5A5 in place of a turned picture. Both bytes of that word are equal, so the
        // expectation is the same for either byte order.
        if (s.w < 2 || s.h < 2) want.assign(want.size(), 0xA5A5);
        TestImage padded(YUV565X_I420, s.w, s.h, {7, 1, 9}, false);
        for (int p = 0; p < 3; ++p) padded.SetPacked(p, i420.Packed(p));
        for (const TestImage* src : {&i420, &padded}) {
          // A fresh destination per source keeps pixels of an earlier, correct call from hiding
          // ones that this call failed to write.
          TestImage got(out, dw, dh, 6);
          ASSERT_EQ(yuv565x_rotate_convert(src->desc(), got.desc(), &c, rotation), YUV565X_OK);
          // A turn keeps the pixel count, dw * dh being w * h, so the packed result fills exactly
          // as many words as want holds.
          std::vector<uint16_t> words(want.size());
          std::memcpy(words.data(), got.Packed(0).data(), 2 * words.size());
          EXPECT_EQ(words, want) << where;
          EXPECT_TRUE(got.PaddingIntact()) << where;
        }
        for (uint32_t format : {YUV565X_NV12, YUV565X_NV21}) {
          TestImage semi = SemiPlanarOf(i420, format, 2);
          TestImage got(out, dw, dh, 0);
          ASSERT_EQ(yuv565x_rotate_convert(semi.desc(), got.desc(), &c, rotation), YUV565X_OK);
          std::vector<uint16_t> words(want.size());
          std::memcpy(words.data(), got.Packed(0).data(), 2 * words.size());
          EXPECT_EQ(words, want) << where << " format " << format;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(X, RotateConvertLayouts,
                         ::testing::Values(YUV565X_ROTATE_0, YUV565X_ROTATE_90, YUV565X_ROTATE_180,
                                           YUV565X_ROTATE_270),
                         [](const ::testing::TestParamInfo<uint32_t>& p) {
                           // The parameter counts quarter turns, so 3 is named Rotate270. The
                           // names have to be unique and alphanumeric for the test framework to
                           // accept them.
                           return "Rotate" + std::to_string(90 * p.param);
                         });

// The 4:2:0 scaler: NV12 and NV21 pairs scale as I420's planes; padded rows as packed ones.
TEST(ScaleLayouts, SemiPlanarAndPaddedAsPacked) {
  std::mt19937 rng(TestSeed());
  for (Size from : {Size{64, 48}, Size{17, 9}, Size{5, 3}}) {
    for (Size to : {Size{33, 21}, Size{40, 30}, Size{2, 2}}) {
      TestImage i420(YUV565X_I420, from.w, from.h, 0);
      i420.FillRandom(rng);
      TestImage want(YUV565X_I420, to.w, to.h, 0);
      ASSERT_EQ(yuv565x_scale(i420.desc(), want.desc()), YUV565X_OK);
      for (uint32_t format : {YUV565X_NV12, YUV565X_NV21}) {
        TestImage semi = SemiPlanarOf(i420, format, 5);
        TestImage got(format, to.w, to.h, 3);
        ASSERT_EQ(yuv565x_scale(semi.desc(), got.desc()), YUV565X_OK);
        // The order of steps is exchanged here: the reference scales the planes and then
        // interleaves them, the call under test scales the interleaved pairs. Equal bytes show
        // that U and V never mix inside a pair.
        TestImage wantSemi = SemiPlanarOf(want, format, 0);
        EXPECT_EQ(got.Packed(0), wantSemi.Packed(0));
        EXPECT_EQ(got.Packed(1), wantSemi.Packed(1)) << from.w << "x" << from.h << " format " << format;
        EXPECT_TRUE(got.PaddingIntact());
      }
      TestImage padded(YUV565X_I420, from.w, from.h, {9, 2, 4}, false);
      for (int p = 0; p < 3; ++p) padded.SetPacked(p, i420.Packed(p));
      TestImage pitched(YUV565X_I420, to.w, to.h, 7);
      ASSERT_EQ(yuv565x_scale(padded.desc(), pitched.desc()), YUV565X_OK);
      for (int p = 0; p < 3; ++p) EXPECT_EQ(pitched.Packed(p), want.Packed(p));
      EXPECT_TRUE(pitched.PaddingIntact());
    }
  }
}

// The 4:2:0 scaler's pairs at every kind of step, on crops: odd sizes, halves and doubles,
// whole-number steps, and steps so wide that a strip holds a few outputs or one.
struct ScaleCase {
  const char* name;
  // The whole frame that gets filled. The crop is cut from it, so cropX + crop.w and cropY +
  // crop.h must stay within it, as 6 + 67 does in 101.
  Size from;
  int32_t cropX, cropY;
  Size crop, to;
};
// The step is the crop's side over the output's: 1000 / 200 = 5 for WholeFifth, 4100 / 100 = 41
// for WideStep and 9000 / 6 = 1500 for OneOutputStrips. CropOdd shrinks across (67 to 45) while it
// grows down (41 to 77).
const ScaleCase kScaleCases[] = {
    {"Odd", {37, 23}, 0, 0, {37, 23}, {19, 11}},
    {"Half", {640, 360}, 0, 0, {640, 360}, {320, 180}},
    {"Double", {200, 120}, 0, 0, {200, 120}, {400, 240}},
    {"WholeFifth", {1000, 20}, 0, 0, {1000, 20}, {200, 4}},
    {"CropOdd", {101, 61}, 6, 4, {67, 41}, {45, 77}},
    {"CropHalf", {300, 40}, 10, 2, {256, 36}, {128, 18}},
    {"WideStep", {4100, 6}, 0, 0, {4100, 6}, {100, 4}},
    {"OneOutputStrips", {9000, 4}, 0, 0, {9000, 4}, {6, 2}},
    {"WideUp", {20, 4}, 0, 0, {20, 4}, {3000, 6}},
};

// The test framework finds this overload by argument-dependent lookup and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleSteps : public ::testing::TestWithParam<ScaleCase> {};

// src's picture from (x, y) (both even), size w x h: the planes start there, strides kept.
yuv565x_image CropOf(const yuv565x_image& src, int32_t x, int32_t y, Size size) {
  // Only the descriptor is copied. The crop points into src's samples, so the image that owns them
  // must outlive it.
  yuv565x_image crop = src;
  crop.width = size.w;
  crop.height = size.h;
  const bool pairs = src.format != YUV565X_I420;
  for (int p = 0; p < (pairs ? 2 : 3); ++p) {
    // For x = 6, y = 4 luma starts at row 4, column 6, and I420 chroma at row 2, column 3.
    // Interleaved chroma starts at row 2, byte 6, since three pairs take six bytes. An odd x would
    // start in the middle of a pair and exchange U and V.
    const ptrdiff_t row = p == 0 ? y : y / 2, column = p == 0 || pairs ? x : x / 2;
    crop.plane[p] = static_cast<uint8_t*>(src.plane[p]) + row * src.stride[p] + column;
  }
  return crop;
}

TEST_P(ScaleSteps, SemiPlanarAsPlanar) {
  const ScaleCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  TestImage i420(YUV565X_I420, c.from.w, c.from.h, 0);
  i420.FillRandom(rng);
  TestImage want(YUV565X_I420, c.to.w, c.to.h, 0);
  const yuv565x_image planarCrop = CropOf(*i420.desc(), c.cropX, c.cropY, c.crop);
  ASSERT_EQ(yuv565x_scale(&planarCrop, want.desc()), YUV565X_OK);
  for (uint32_t format : {YUV565X_NV12, YUV565X_NV21}) {
    // The whole frame is interleaved first and cropped afterwards, so the scaler reads from inside
    // a larger image, with neighbouring samples on the same rows.
    TestImage semi = SemiPlanarOf(i420, format, 3);
    const yuv565x_image crop = CropOf(*semi.desc(), c.cropX, c.cropY, c.crop);
    TestImage got(format, c.to.w, c.to.h, 2);
    ASSERT_EQ(yuv565x_scale(&crop, got.desc()), YUV565X_OK);
    // Only the chroma plane is compared here; ScaleLayouts compares luma as well.
    EXPECT_EQ(got.Packed(1), SemiPlanarOf(want, format, 0).Packed(1)) << "format " << format;
    EXPECT_TRUE(got.PaddingIntact());
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, ScaleSteps, ::testing::ValuesIn(kScaleCases),
                         [](const ::testing::TestParamInfo<ScaleCase>& p) {
                           return std::string(p.param.name);
                         });

// RGB565 scaling and rotation with padded and pitched rows give the packed pixels.
TEST(RGB565Layouts, PaddedAndPitchedAsPacked) {
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_RGB565, 37, 21, 0);
  src.FillRandom(rng);
  TestImage padded(YUV565X_RGB565, 37, 21, 10);
  padded.SetPacked(0, src.Packed(0));
  // The width grows from 37 to 50 while the height shrinks from 21 to 13, so one call covers both
  // directions.
  TestImage want(YUV565X_RGB565, 50, 13, 0), got(YUV565X_RGB565, 50, 13, 4);
  ASSERT_EQ(yuv565x_scale(src.desc(), want.desc()), YUV565X_OK);
  ASSERT_EQ(yuv565x_scale(padded.desc(), got.desc()), YUV565X_OK);
  EXPECT_EQ(got.Packed(0), want.Packed(0));
  EXPECT_TRUE(got.PaddingIntact());
  for (uint32_t rotation = 0; rotation < 4; ++rotation) {
    const bool quarter = (rotation & 1) != 0;
    TestImage turned(YUV565X_RGB565, quarter ? 21 : 37, quarter ? 37 : 21, 0);
    TestImage pitched(YUV565X_RGB565, quarter ? 21 : 37, quarter ? 37 : 21, 6);
    // Both pictures come from yuv565x_rotate, so this shows that strides are honoured, not that
    // the turn goes the right way.
    ASSERT_EQ(yuv565x_rotate(src.desc(), turned.desc(), rotation), YUV565X_OK);
    ASSERT_EQ(yuv565x_rotate(padded.desc(), pitched.desc(), rotation), YUV565X_OK);
    EXPECT_EQ(pitched.Packed(0), turned.Packed(0)) << rotation;
    EXPECT_TRUE(pitched.PaddingIntact());
  }
}

// RGB565 to NV12: I420's samples, chroma interleaved; padded rows as packed.
TEST(FromRGB565Layouts, NV12AsI420) {
  std::mt19937 rng(TestSeed());
  for (Size s : {Size{2, 2}, Size{37, 23}, Size{600, 19}, Size{1, 3}}) {
    TestImage src(YUV565X_RGB565, s.w, s.h, 0);
    src.FillRandom(rng);
    TestImage padded(YUV565X_RGB565, s.w, s.h, 14);
    padded.SetPacked(0, src.Packed(0));
    // The NV12 planes hold single bytes, so an odd padding of 3 is allowed here, unlike for RGB565
    // rows.
    TestImage i420(YUV565X_I420, s.w, s.h, 0), nv12(YUV565X_NV12, s.w, s.h, 3);
    ASSERT_EQ(yuv565x_from_rgb565(src.desc(), i420.desc()), YUV565X_OK);
    // Padded source rows and a pitched destination are tried in the same call, so a mismatch may
    // come from either side.
    ASSERT_EQ(yuv565x_from_rgb565(padded.desc(), nv12.desc()), YUV565X_OK);
    TestImage want = SemiPlanarOf(i420, YUV565X_NV12, 0);
    EXPECT_EQ(nv12.Packed(0), want.Packed(0));
    EXPECT_EQ(nv12.Packed(1), want.Packed(1)) << s.w << "x" << s.h;
    EXPECT_TRUE(nv12.PaddingIntact());
  }
}

}  // namespace
}  // namespace yuv565_test
