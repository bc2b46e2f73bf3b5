// SPDX-License-Identifier: BSD-3-Clause
// The companion's colour and results: limited range by known values and by a per-pixel model
// of the arithmetic yuv565x.h states; every result code in the order it states, and a refused
// call writing nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "x/x_images.h"
#include "yuv565x.h"

namespace yuv565_test {
namespace {

// Checks limited-range colour at its end points and pixel by pixel, then the codes of refused
// calls. Flat white and black frames go through the source formats, and random I420 frames are
// compared with ModelLimited(), a plain 64-bit version of the arithmetic. The refusal cases each
// start from a valid NV12 to RGB565 call, spoil copies of its descriptors and arguments, and
// expect one code and an unchanged destination. A last test passes formats that an operation does
// not accept.
const yuv565x_color kLimited601 = {YUV565X_MATRIX_BT601, YUV565X_RANGE_LIMITED, {0, 0, 0, 0}};
const yuv565x_color kLimited709 = {YUV565X_MATRIX_BT709, YUV565X_RANGE_LIMITED, {0, 0, 0, 0}};

// i counts pixels, not bytes. The word is read in machine order, so this suits YUV565X_RGB565 and
// not the swapped format.
uint16_t Word(const TestImage& image, size_t i) {
  uint16_t w;
  std::memcpy(&w, image.Packed(0).data() + 2 * i, 2);
  return w;
}

// Flat limited-range white and black through every source format and both RGB565 orders.
TEST(LimitedRange, WhiteAndBlack) {
  const uint32_t formats[] = {YUV565X_I420, YUV565X_NV12, YUV565X_NV21, YUV565X_I422,
                              YUV565X_YV16, YUV565X_YUYV, YUV565X_UYVY, YUV565X_YVYU,
                              YUV565X_VYUY, YUV565X_VY1UY0};
  for (uint32_t format : formats) {
    for (uint8_t luma : {uint8_t{235}, uint8_t{16}}) {
      TestImage src(format, 40, 4, 0);
      for (int p = 0; p < PlaneCount(format); ++p) {
        std::vector<uint8_t> samples = src.Packed(p);
        // This relies on the numeric values of the formats: those with a separate luma plane must
        // not exceed YUV565X_YV16, and the packed ones must lie above it.
        const bool lumaPlane = p == 0 && format <= YUV565X_YV16;
        for (size_t i = 0; i < samples.size(); ++i) {
          // In the packed formats luma sits on the even bytes for YUYV and YVYU and on the odd
          // ones for the other three. A UYVY row for white is thus 128 235 128 235.
          const bool packedLuma = format == YUV565X_YUYV || format == YUV565X_YVYU
                                      ? (i & 1) == 0
                                      : format == YUV565X_UYVY || format == YUV565X_VYUY ||
                                            format == YUV565X_VY1UY0
                                      ? (i & 1) == 1
                                      : false;
          // Chroma of 128 is neutral: its offset is zero, so no matrix can tint the picture and
          // both presets must give the same grey.
          samples[i] = (lumaPlane || packedLuma) ? luma : 128;
        }
        src.SetPacked(p, samples);
      }
      for (const yuv565x_color* c : {&kLimited601, &kLimited709}) {
        for (uint32_t out : {YUV565X_RGB565, YUV565X_RGB565_SWAPPED, YUV565X_RGB24}) {
          TestImage dst(out, 40, 4, 0);
          ASSERT_EQ(yuv565x_convert(src.desc(), dst.desc(), c), YUV565X_OK);
          const std::vector<uint8_t> bytes = dst.Packed(0);
          for (uint8_t b : bytes) {
            // White sets all bits and black clears them all, so one byte test serves RGB24 and
            // both RGB565 orders. It does not tell the two orders apart.
            ASSERT_EQ(b, luma == 235 ? 0xFF : 0x00)
                << "format " << format << " luma " << int{luma} << " out " << out;
          }
        }
      }
    }
  }
  // Full range leaves studio white and black where they are: 235 is not white.
  TestImage src(YUV565X_I420, 2, 2, 0);
  src.SetPacked(0, {235, 235, 235, 235});
  src.SetPacked(1, {128});
  src.SetPacked(2, {128});
  TestImage dst(YUV565X_RGB565, 2, 2, 0);
  // A null colour is accepted and selects full range, where 235 stays below the top of the scale.
  ASSERT_EQ(yuv565x_convert(src.desc(), dst.desc(), nullptr), YUV565X_OK);
  EXPECT_NE(Word(dst, 0), 0xFFFF);
}

// floor(v / 2^14) for any sign.
int64_t FloorQ14(int64_t v) { return v >= 0 ? v / 16384 : -((-v + 16383) / 16384); }
// The model applies this last, after luma and chroma are added; clamping luma earlier would change
// pixels whose chroma brings them back into range.
int64_t Clamp255(int64_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// The header's limited-range arithmetic for one RGB24 pixel, in 64 bits.
void ModelLimited(int64_t y, int64_t u, int64_t v, const int64_t f[4], uint8_t* out) {
  // 8192 is half of 2^14, so luma is rounded to nearest, while the chroma terms below are floored
  // without it. Luma of 16 gives 0, and smaller values give a negative result that is kept until
  // the clamp.
  const int64_t luma = FloorQ14((y - 16) * YUV565X_LIMITED_LUMA + 8192);
  const int64_t du = u - 128, dv = v - 128;
  out[0] = static_cast<uint8_t>(Clamp255(luma + FloorQ14(f[0] * dv)));
  // The two green products are added before the single floor. Products of 10000 and 10000 give
  // 20000 and floor to 1, while flooring each first would give 0. The floor also comes before the
  // subtraction: a sum of -1 floors to -1 and raises green by one.
  out[1] = static_cast<uint8_t>(Clamp255(luma - FloorQ14(f[1] * du + f[2] * dv)));
  out[2] = static_cast<uint8_t>(Clamp255(luma + FloorQ14(f[3] * du)));
}

// Random I420 frames into RGB24 against the model, presets and the caller's factors.
TEST(LimitedRange, MatchesTheModel) {
  std::mt19937 rng(TestSeed());
  const int32_t w = 70, h = 10;
  TestImage src(YUV565X_I420, w, h, 0);
  src.FillRandom(rng);
  const std::vector<uint8_t> y = src.Packed(0), u = src.Packed(1), v = src.Packed(2);
  // The rows of colours and factors are paired by index, so they must keep the same order. 8388607
  // is 2^23 - 1, one below the value that the LimitedFactors case expects to be refused.
  const yuv565x_color colours[] = {
      kLimited601, kLimited709,
      {YUV565X_MATRIX_FACTORS, YUV565X_RANGE_LIMITED, {-40000, 123, -32768, 8388607}}};
  const int64_t factors[][4] = {{26152, 6417, 13318, 33050},
                                {29373, 3497, 8733, 34604},
                                {-40000, 123, -32768, 8388607}};
  for (int k = 0; k < 3; ++k) {
    TestImage dst(YUV565X_RGB24, w, h, 0);
    ASSERT_EQ(yuv565x_convert(src.desc(), dst.desc(), &colours[k]), YUV565X_OK);
    const std::vector<uint8_t> got = dst.Packed(0);
    for (int32_t r = 0; r < h; ++r) {
      for (int32_t c = 0; c < w; ++c) {
        uint8_t want[3];
        // One chroma sample serves a 2x2 block, and the even width makes a chroma row exactly 35
        // samples. Pixel (5, 3) uses 1 * 35 + 2 = 37.
        const size_t chroma = static_cast<size_t>(r / 2 * (w / 2) + c / 2);
        ModelLimited(y[static_cast<size_t>(r * w + c)], u[chroma], v[chroma], factors[k], want);
        const size_t at = 3 * static_cast<size_t>(r * w + c);
        // Comparing whole pixels as vectors makes a failure print all three channels together.
        ASSERT_EQ(std::vector<uint8_t>(want, want + 3),
                  std::vector<uint8_t>(got.begin() + static_cast<ptrdiff_t>(at),
                                       got.begin() + static_cast<ptrdiff_t>(at) + 3))
            << "colour " << k << " pixel " << c << "," << r;
      }
    }
  }
}

// Each refusal, in the order yuv565x.h tests them, each with a destination that must stay
// untouched: the case breaks exactly one rule more than the case before it passes.
struct Refusal {
  const char* name;
  int32_t want;
  // A plain function pointer, so the lambdas below cannot capture anything. The source descriptor
  // is passed as a pointer to a copy, which cannot itself become null; nullSrc asks the test to
  // pass null instead.
  void (*spoil)(yuv565x_image* src, yuv565x_image* dst, yuv565x_color* color,
                uint32_t* rotation, bool* nullSrc);
};
// Many entries also break rules that are tested later, so the expected code shows which test comes
// first. NullDescriptor carries an unknown format, a bad range and rotation 7, yet must report
// YUV565X_E_NULL.
const Refusal kRefusals[] = {
    {"NullDescriptor", YUV565X_E_NULL,
     [](yuv565x_image* s, yuv565x_image*, yuv565x_color* c, uint32_t* r, bool* n) {
       *n = true, s->format = 99, c->range = 9, *r = 7;
     }},
    {"UnknownFormat", YUV565X_E_FORMAT,
     [](yuv565x_image* s, yuv565x_image*, yuv565x_color* c, uint32_t* r, bool*) {
       // RGB24 is a known format but only as a destination, so as a source it must be refused like
       // an unknown one.
       s->format = YUV565X_RGB24, s->plane[1] = nullptr, c->range = 9, *r = 7;
     }},
    {"NullPlane", YUV565X_E_NULL,
     [](yuv565x_image* s, yuv565x_image*, yuv565x_color* c, uint32_t* r, bool*) {
       s->plane[1] = nullptr, c->range = 9, *r = 7;
     }},
    {"Rotation", YUV565X_E_ROTATION,
     [](yuv565x_image*, yuv565x_image* d, yuv565x_color* c, uint32_t* r, bool*) {
       *r = 4, c->matrix = 0, d->width = 70000;
     }},
    {"Matrix", YUV565X_E_COLOR,
     [](yuv565x_image*, yuv565x_image* d, yuv565x_color* c, uint32_t*, bool*) {
       c->matrix = 0, d->width = -1;
     }},
    {"LimitedFactors", YUV565X_E_COLOR,
     [](yuv565x_image* s, yuv565x_image*, yuv565x_color* c, uint32_t*, bool*) {
       // 1 << 23 is the first positive factor out of range. The colour keeps the limited range it
       // started with, since only the matrix and one factor change.
       c->matrix = YUV565X_MATRIX_FACTORS, c->factors[2] = 1 << 23, s->stride[0] = 1;
     }},
    {"Size", YUV565X_E_SIZE,
     [](yuv565x_image* s, yuv565x_image* d, yuv565x_color*, uint32_t*, bool*) {
       d->width = 70000, s->stride[0] = 1;
     }},
    {"SizeMismatch", YUV565X_E_SIZE,
     [](yuv565x_image* s, yuv565x_image* d, yuv565x_color*, uint32_t*, bool*) {
       d->height = 15, s->stride[0] = 1;
     }},
    {"Stride", YUV565X_E_STRIDE,
     [](yuv565x_image* s, yuv565x_image*, yuv565x_color*, uint32_t*, bool*) { s->stride[1] = 15; }},
    {"OddWordStride", YUV565X_E_STRIDE,
     [](yuv565x_image*, yuv565x_image* d, yuv565x_color*, uint32_t*, bool*) { d->stride[0] = 65; }},
    {"MisalignedWords", YUV565X_E_STRIDE,
     [](yuv565x_image*, yuv565x_image* d, yuv565x_color*, uint32_t*, bool*) {
       // The stride stays even here; the odd start address alone is what breaks 16-bit access.
       d->plane[0] = static_cast<uint8_t*>(d->plane[0]) + 1;
     }},
};

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, CodeAndNothingWritten) {
  const Refusal& rc = GetParam();
  std::mt19937 rng(TestSeed());
  TestImage src(YUV565X_NV12, 32, 16, 0);
  src.FillRandom(rng);
  TestImage dst(YUV565X_RGB565, 32, 16, 2);
  // All() takes in the padding as well as the pixels, so a stray write between rows is noticed
  // too.
  const std::vector<uint8_t> before = dst.All();
  // These are copies of the descriptors, while the samples still belong to src and dst. Spoiling a
  // pointer or a stride therefore leaves dst.All() readable afterwards.
  yuv565x_image s = *src.desc(), d = *dst.desc();
  yuv565x_color color = kLimited601;
  uint32_t rotation = YUV565X_ROTATE_0;
  bool nullSrc = false;
  rc.spoil(&s, &d, &color, &rotation, &nullSrc);
  const yuv565x_image* from = nullSrc ? nullptr : &s;
  EXPECT_EQ(yuv565x_rotate_convert(from, &d, &color, rotation), rc.want);
  // yuv565x_convert takes no rotation, so a case that relies on a bad one cannot be repeated with
  // it. The first four cases set 7 or 4 and are checked with the rotating call alone.
  if (rotation <= 3) {
    EXPECT_EQ(yuv565x_convert(from, &d, &color), rc.want);
  }
  EXPECT_EQ(dst.All(), before);
}

INSTANTIATE_TEST_SUITE_P(X, Refused, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& p) {
                           return std::string(p.param.name);
                         });

// Formats an operation does not take, and the rotation test of the copy.
TEST(Refused, FormatsEachOperationRefuses) {
  // All images are 8x8 and unpadded, so size and stride give no reason for a refusal and the
  // format is what decides.
  TestImage yuyv(YUV565X_YUYV, 8, 8, 0), i420(YUV565X_I420, 8, 8, 0), nv12(YUV565X_NV12, 8, 8, 0);
  TestImage rgb(YUV565X_RGB565, 8, 8, 0), rgb24(YUV565X_RGB24, 8, 8, 0);
  EXPECT_EQ(yuv565x_rotate_convert(yuyv.desc(), rgb.desc(), nullptr, 0), YUV565X_E_FORMAT);
  EXPECT_EQ(yuv565x_rotate_convert(i420.desc(), rgb24.desc(), nullptr, 0), YUV565X_E_FORMAT);
  EXPECT_EQ(yuv565x_convert(rgb.desc(), rgb.desc(), nullptr), YUV565X_E_FORMAT);
  // The scaler accepts NV12 to NV12 elsewhere in the tests; here it is the change of format
  // between source and destination that is refused.
  EXPECT_EQ(yuv565x_scale(i420.desc(), nv12.desc()), YUV565X_E_FORMAT);
  EXPECT_EQ(yuv565x_scale(rgb24.desc(), rgb24.desc()), YUV565X_E_FORMAT);
  EXPECT_EQ(yuv565x_from_rgb565(rgb.desc(), yuyv.desc()), YUV565X_E_FORMAT);
  EXPECT_EQ(yuv565x_rotate(rgb.desc(), rgb24.desc(), 0), YUV565X_E_FORMAT);
  // The formats match and are accepted, which leaves 4, the first value past the four rotations,
  // as the reason for the code.
  EXPECT_EQ(yuv565x_rotate(rgb.desc(), rgb.desc(), 4), YUV565X_E_ROTATION);
  EXPECT_EQ(yuv565x_version(), static_cast<uint32_t>(YUV565X_VERSION_NUMBER));
}

}  // namespace
}  // namespace yuv565_test
