// SPDX-License-Identifier: BSD-3-Clause
// gRGB565toYUV420: the colours and small images worked out by hand, the chroma-from-top-left
// property, every pixel value against a model, and odd and random sizes against a per-pixel
// model with source and destination in guarded buffers of exactly the documented sizes.
#include "encode/encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/cpu.h"
#include "support/cases.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace {

using yuv565_test::GuardedBuffer;
using Image = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

constexpr uint16_t kBlack = 0x0000, kWhite = 0xFFFF, kRed = 0xF800, kGreen = 0x07E0,
                   kBlue = 0x001F, kGrey = 0x8410;

size_t Pixels(int32_t w, int32_t h) { return static_cast<size_t>(w) * static_cast<size_t>(h); }

// Y plane, then U, then V, each chroma plane width / 2 x height / 2.
size_t FrameBytes(int32_t w, int32_t h) {
  return Pixels(w, h) + 2 * Pixels(w / 2, h / 2);
}

// The model's output planes, Y then U then V, in one buffer of FrameBytes(w, h).
Bytes ModelFrame(const Image& src, int32_t w, int32_t h) {
  Bytes out(FrameBytes(w, h));
  yuv565_model::ModelRgbToYuv(src.data(), out.data(), w, h);
  return out;
}

// Converts src in a buffer of exactly 2 * w * h bytes into one of exactly FrameBytes(w, h),
// both against a guard page on `side`; the destination starts out as random bytes.
Bytes Convert(const Image& src, int32_t w, int32_t h,
              GuardedBuffer::Side side = GuardedBuffer::kAfter) {
  GuardedBuffer s(2 * Pixels(w, h), side), d(FrameBytes(w, h), side);
  std::memcpy(s.data(), src.data(), s.size());
  std::mt19937 rng(yuv565_test::TestSeed());
  d.FillRandom(rng);
  gRGB565toYUV420(s.words(), d.data(), w, h);
  return d.Copy();
}

Image RandomImage(int32_t w, int32_t h, std::mt19937& rng) {
  return yuv565_test::RandomWords(Pixels(w, h), rng);
}

struct Colour {
  const char* name;
  uint16_t pixel;
  uint8_t y, u, v;
};

class Colours : public testing::TestWithParam<Colour> {};

TEST_P(Colours, GiveTheirWorkedValues) {
  const Colour& c = GetParam();
  EXPECT_EQ(Convert(Image(4, c.pixel), 2, 2), (Bytes{c.y, c.y, c.y, c.y, c.u, c.v}));
}

INSTANTIATE_TEST_SUITE_P(
    RGB565toYUV420, Colours,
    testing::Values(Colour{"Black", kBlack, 16, 128, 128}, Colour{"White", kWhite, 230, 126, 126},
                    Colour{"Red", kRed, 61, 103, 236}, Colour{"Green", kGreen, 170, 42, 27},
                    Colour{"Blue", kBlue, 31, 236, 118}, Colour{"Grey", kGrey, 125, 127, 128}),
    ::yuv565_test::CaseName());

TEST(RGB565toYUV420, FourByTwoTakesChromaFromTheTopRow) {
  const Image src = {kRed, kGreen, kBlue, kWhite, kBlack, kGrey, kWhite, kBlue};
  EXPECT_EQ(Convert(src, 4, 2), (Bytes{61, 170, 31, 230, 16, 125, 230, 31,  // Y
                                       103, 236,                            // U
                                       236, 118}));                         // V
}

TEST(RGB565toYUV420, FourByFourTakesTheSecondChromaRowFromPixelRowTwo) {
  Image src(16, kBlack);
  src[0] = kRed;
  src[2] = kGreen;
  src[8] = kBlue;
  src[10] = kWhite;
  const Bytes out = Convert(src, 4, 4);
  EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 20), (Bytes{103, 42, 236, 126}));
  EXPECT_EQ(Bytes(out.begin() + 20, out.end()), (Bytes{236, 27, 118, 126}));
}

// On an odd-sized image, so the partial groups and the luma-only edges are covered: changing a
// pixel changes its own luma, and chroma only where it is the top-left pixel of a block.
TEST(RGB565toYUV420, OnlyTopLeftPixelsOfBlocksCarryChroma) {
  constexpr int32_t kW = 7, kH = 5;
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(kW, kH, rng);
  const Bytes before = Convert(src, kW, kH);
  const size_t lumaBytes = Pixels(kW, kH);
  for (int32_t r = 0; r < kH; ++r) {
    for (int32_t c = 0; c < kW; ++c) {
      const size_t at = static_cast<size_t>(r * kW + c);
      Image changed = src;
      // The complement changes luma, U and V for every pixel value but a few near grey.
      changed[at] = static_cast<uint16_t>(~src[at]);
      const yuv565_model::Yuv was = yuv565_model::YuvOf(src[at]),
                              now = yuv565_model::YuvOf(changed[at]);
      const Bytes after = Convert(changed, kW, kH);
      for (size_t i = 0; i < after.size(); ++i) {
        bool differs = false;
        if (i == at) {
          differs = was.y != now.y;
        } else if (i >= lumaBytes) {
          const bool topLeft = r % 2 == 0 && c % 2 == 0 && r / 2 < kH / 2 && c / 2 < kW / 2;
          const size_t block = static_cast<size_t>(r / 2 * (kW / 2) + c / 2);
          const size_t chroma = Pixels(kW / 2, kH / 2);
          if (topLeft && i == lumaBytes + block) differs = was.u != now.u;
          if (topLeft && i == lumaBytes + chroma + block) differs = was.v != now.v;
        }
        EXPECT_EQ(after[i] != before[i], differs) << "pixel (" << r << ", " << c << "), byte " << i;
      }
    }
  }
}

// A 512 x 512 image of uniform 2 x 2 blocks, block k holding pixel value k, so every value is
// the top-left of one block.
TEST(RGB565toYUV420, EveryPixelValueMatchesTheModelAndStaysInRange) {
  constexpr int32_t kSide = 512;
  Image src(Pixels(kSide, kSide));
  for (size_t r = 0; r < kSide; ++r) {
    for (size_t c = 0; c < kSide; ++c) {
      src[r * kSide + c] = static_cast<uint16_t>(r / 2 * 256 + c / 2);
    }
  }
  const Bytes out = Convert(src, kSide, kSide);
  ASSERT_EQ(out, ModelFrame(src, kSide, kSide));
  const auto range = [&](size_t from, size_t to) {
    const auto mm = std::minmax_element(out.begin() + static_cast<ptrdiff_t>(from),
                                        out.begin() + static_cast<ptrdiff_t>(to));
    return std::pair<int, int>(*mm.first, *mm.second);
  };
  const size_t y = Pixels(kSide, kSide), chroma = y / 4;
  EXPECT_EQ(range(0, y), (std::pair<int, int>(16, 230)));
  EXPECT_EQ(range(y, y + chroma), (std::pair<int, int>(18, 236)));
  EXPECT_EQ(range(y + chroma, y + 2 * chroma), (std::pair<int, int>(17, 236)));
}

struct Size {
  int32_t w, h;
};

class Sizes : public testing::TestWithParam<Size> {};

// Odd heights and widths that are not a multiple of 4, with the guard page after and before
// both buffers.
TEST_P(Sizes, MatchTheModelInsideTheDocumentedBuffers) {
  const Size s = GetParam();
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(s.w, s.h, rng);
  const Bytes want = ModelFrame(src, s.w, s.h);
  EXPECT_EQ(Convert(src, s.w, s.h, GuardedBuffer::kAfter), want);
  EXPECT_EQ(Convert(src, s.w, s.h, GuardedBuffer::kBefore), want);
}

INSTANTIATE_TEST_SUITE_P(
    RGB565toYUV420, Sizes,
    testing::Values(Size{1, 1}, Size{2, 1}, Size{1, 2}, Size{3, 1}, Size{2, 2}, Size{3, 3},
                    Size{5, 2}, Size{6, 3}, Size{4, 1}, Size{1, 7}, Size{7, 5}, Size{10, 9},
                    Size{13, 4}, Size{16, 6}, Size{65535, 3}, Size{3, 1025}),
    [](const testing::TestParamInfo<Size>& p) {
      return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
    });

TEST(RGB565toYUV420, RandomSizesMatchTheModel) {
  std::mt19937 rng(yuv565_test::TestSeed());
  std::uniform_int_distribution<int32_t> width(1, 70), height(1, 40);
  for (int i = 0; i < 60; ++i) {
    const int32_t w = width(rng), h = height(rng);
    const Image src = RandomImage(w, h, rng);
    const auto side = i % 2 ? GuardedBuffer::kBefore : GuardedBuffer::kAfter;
    ASSERT_EQ(Convert(src, w, h, side), ModelFrame(src, w, h)) << w << "x" << h;
  }
}

TEST(RGB565toYUV420, NullPointersAndSizesOfZeroOrLessWriteNothing) {
  GuardedBuffer src(2 * 16), dst(FrameBytes(4, 4));
  src.Fill(0x5A);
  const struct {
    int32_t w, h;
  } sizes[] = {{0, 4}, {4, 0}, {0, 0}, {-4, 4}, {4, -2}, {-1, -1}, {INT32_MIN, 4}, {4, INT32_MIN}};
  for (const auto& s : sizes) {
    dst.Fill(0xA5);
    gRGB565toYUV420(src.words(), dst.data(), s.w, s.h);
    EXPECT_EQ(dst.Copy(), Bytes(dst.size(), 0xA5)) << s.w << "x" << s.h;
  }
  dst.Fill(0xA5);
  gRGB565toYUV420(nullptr, dst.data(), 4, 4);
  EXPECT_EQ(dst.Copy(), Bytes(dst.size(), 0xA5));
  gRGB565toYUV420(src.words(), nullptr, 4, 4);
  gRGB565toYUV420(nullptr, nullptr, 4, 4);
}

// The kernel with rows further apart than the image: the same bytes as the packed frame in
// every plane, the bytes between rows untouched, at every level this machine runs.
TEST(RGB565toYUV420Kernel, StridesGiveThePackedFrameAndLeaveTheGapsAlone) {
  std::mt19937 rng(yuv565_test::TestSeed());
  for (const auto& size : {std::pair<int32_t, int32_t>{37, 9}, {64, 6}, {5, 3}}) {
    const int32_t w = size.first, h = size.second, cw = w / 2, ch = h / 2;
    const Image packed = RandomImage(w, h, rng);
    const Bytes want = ModelFrame(packed, w, h);
    constexpr int32_t kGap = 7;
    const ptrdiff_t ss = w + kGap, ys = w + kGap, cs = cw + kGap;
    Image src(static_cast<size_t>(ss * h), 0x1234);
    for (int32_t r = 0; r < h; ++r) {
      std::copy_n(&packed[static_cast<size_t>(r * w)], w, &src[static_cast<size_t>(r * ss)]);
    }
    for (yuv565::Isa level : yuv565::kBuiltLevels) {
      if (!yuv565::CpuRuns(level)) continue;
      Bytes y(static_cast<size_t>(ys * h), 0xA5), u(static_cast<size_t>(cs * ch), 0xA5),
          v(static_cast<size_t>(cs * ch), 0xA5);
      yuv565::RGB565toYUV420(src.data(), 2 * ss, {y.data(), ys}, {u.data(), cs}, {v.data(), cs},
                             w, h, yuv565::EncodeRowsFor(level));
      // One plane of the result against want's plane at `from`, row by row, then the gap.
      auto check = [&](const Bytes& plane, ptrdiff_t stride, int32_t pw, int32_t ph, size_t from) {
        for (int32_t r = 0; r < ph; ++r) {
          const auto row = plane.begin() + r * stride;
          const auto wanted = want.begin() + static_cast<ptrdiff_t>(from) + r * pw;
          EXPECT_EQ(Bytes(row, row + pw), Bytes(wanted, wanted + pw))
              << yuv565::IsaName(level) << " " << w << "x" << h << " row " << r;
          EXPECT_EQ(Bytes(row + pw, row + stride), Bytes(static_cast<size_t>(kGap), 0xA5));
        }
      };
      check(y, ys, w, h, 0);
      check(u, cs, cw, ch, Pixels(w, h));
      check(v, cs, cw, ch, Pixels(w, h) + Pixels(cw, ch));
    }
  }
}

// The kernel in runs with the next pair's columns hinted, asked for at every size: the model's
// bytes for runs longer and shorter than the row, odd widths and heights, and runs that are
// not whole steps of the level's rows.
struct ChunkCase {
  const char* name;
  int32_t w, h, chunk;
};

class ChunkedPairs : public testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkedPairs, GiveTheModelsBytes) {
  const ChunkCase& c = GetParam();
  std::mt19937 rng(yuv565_test::TestSeed());
  const Image src = RandomImage(c.w, c.h, rng);
  yuv565::EncodeRows rows = yuv565::EncodeRowsFor(yuv565::CpuLevel());
  rows.prefetch = yuv565::EncodePrefetch{c.chunk, 0};
  const ptrdiff_t cw = c.w / 2;
  Bytes out(FrameBytes(c.w, c.h), 0xA5);
  uint8_t* const u = out.data() + Pixels(c.w, c.h);
  uint8_t* const v = u + Pixels(c.w / 2, c.h / 2);
  yuv565::RGB565toYUV420(src.data(), 2 * ptrdiff_t{c.w}, {out.data(), c.w}, {u, cw}, {v, cw},
                         c.w, c.h, rows);
  EXPECT_EQ(out, ModelFrame(src, c.w, c.h));
}

INSTANTIATE_TEST_SUITE_P(RGB565toYUV420Kernel, ChunkedPairs,
                         testing::Values(ChunkCase{"ManyOddRuns", 1001, 7, 34},
                                         ChunkCase{"ShorterThanTwoRuns", 767, 4, 384},
                                         ChunkCase{"LastRunLonger", 1537, 3, 384},
                                         ChunkCase{"OneRow", 1001, 1, 64},
                                         ChunkCase{"NarrowerThanARun", 33, 6, 384}),
                         yuv565_test::CaseName());

}  // namespace
