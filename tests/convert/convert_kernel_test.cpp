// SPDX-License-Identifier: BSD-3-Clause
// The window kernels called directly: placement in a larger destination, clipping at every
// edge, odd start columns and rows, offsets past 2^31; and the wide rows against the narrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/cpu.h"
#include "convert/convert.h"
#include "convert/convert_rows.h"
#include "convert_frames.h"
#include "support/cases.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "support/models.h"
#include "support/sparse.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

using yuv565::ConvWindow;

constexpr uint8_t kCanary = 0x5A;
const ConvCoeffs kDefaults = YUV565_COEFFS_BT601_FULL;

// One window kernel with its layout and output.
struct Kernel {
  const char* name;
  uint32_t layout;
  bool rgb565;
  yuv565::WindowKernel<uint16_t>* k565;
  yuv565::WindowKernel<uint8_t>* k24;
};
const Kernel kKernels[] = {
    {"YUV420toRGB565", YUV420_PLANAR, true, yuv565::YUV420toRGB565, nullptr},
    {"YUV420toRGB24", YUV420_PLANAR, false, nullptr, yuv565::YUV420toRGB24},
    {"YUYVtoRGB565", YUYV_PACKED, true, yuv565::YUYVtoRGB565, nullptr},
    {"YUYVtoRGB24", YUYV_PACKED, false, nullptr, yuv565::YUYVtoRGB24},
    {"UYVYtoRGB565", UYVY_PACKED, true, yuv565::UYVYtoRGB565, nullptr},
    {"UYVYtoRGB24", UYVY_PACKED, false, nullptr, yuv565::UYVYtoRGB24},
    {"VY1UY0toRGB565", VY1UY0_PACKED, true, yuv565::VY1UY0toRGB565, nullptr},
    {"VY1UY0toRGB24", VY1UY0_PACKED, false, nullptr, yuv565::VY1UY0toRGB24},
};

void RunKernel(const Kernel& k, const FrameDesc& frame, uint8_t* dst, const ConvWindow& src,
               const ConvWindow& dstWin, const ConvCoeffs& f = kDefaults) {
  const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(yuv565::CpuLevel(), f);
  const yuv565::SourceFrame source = yuv565::LayoutSource(frame, k.layout);
  if (k.rgb565) {
    k.k565(source, {reinterpret_cast<uint16_t*>(dst), 2 * static_cast<ptrdiff_t>(dstWin.width)},
           &src, &dstWin, &f, rows);
  } else {
    k.k24(source, {dst, 3 * static_cast<ptrdiff_t>(dstWin.width)}, &src, &dstWin, &f, rows);
  }
}

// A frame for a kernel: as the entry's, but packed frames keep every row.
GuardedFrame KernelFrame(uint32_t layout, int32_t width, int32_t height, std::mt19937& rng) {
  return RandomFrame(layout, width, height, rng, GuardedBuffer::kAfter, true);
}

// The placed rectangle of a window conversion, already clipped: w x h pixels from frame
// (sx, sy) to destination (dx, dy) of an image dw pixels wide.
struct ModelRect {
  int64_t sx, sy, w, h, dx, dy, dw;
};

// Fills `image` as the kernel's conversion of `rect` must leave it.
void ModelWindow(const Kernel& k, const FrameDesc& frame, const ModelRect& rect,
                 std::vector<uint8_t>* image, const ConvCoeffs& f = kDefaults) {
  const uint32_t output = k.rgb565 ? RGB565_OUT : RGB24_OUT;
  const int64_t bpp = k.rgb565 ? 2 : 3;
  yuv565_model::ConvertRegion(
      yuv565_model::ExportSource(frame, k.layout), rect.sx, rect.sy, rect.w, rect.h, f,
      {image->data() + (rect.dy * rect.dw + rect.dx) * bpp, rect.dw * bpp, output});
}

// The window of the 8x8 frame at (2, 2), 4x4, placed at column 1, row 3 of a 10x10 image.
TEST(WindowKernel, PlacesTheWindowAndWritesNothingElse) {
  std::mt19937 rng(TestSeed());
  for (const Kernel& k : kKernels) {
    const GuardedFrame frame = RandomFrame(k.layout, 8, 8, rng);
    const size_t bpp = k.rgb565 ? 2 : 3;
    GuardedBuffer dst(10 * 10 * bpp);
    dst.Fill(kCanary);
    RunKernel(k, frame.desc, dst.data(), ConvWindow{2, 2, 4, 4}, ConvWindow{1, 3, 10, 10});
    std::vector<uint8_t> want(dst.size(), kCanary);
    ModelWindow(k, frame.desc, {2, 2, 4, 4, 1, 3, 10}, &want);
    EXPECT_TRUE(dst.Copy() == want) << k.name;
  }
  // The window's first pixel gets the upper-left dither, whatever its destination place.
  UniformFrame grey(YUV420_PLANAR, 8, 8, 126, 128, 128);
  std::vector<uint16_t> image(100, 0);
  const ConvWindow src{2, 2, 4, 4}, dstWin{1, 3, 10, 10};
  yuv565::YUV420toRGB565(yuv565::LayoutSource(grey.desc, YUV420_PLANAR), {image.data(), 20}, &src,
                         &dstWin, &kDefaults, yuv565::ConvertRowsFor(yuv565::Isa::kScalar, kDefaults));
  EXPECT_EQ(image[3 * 10 + 1], 0x840F);
  EXPECT_EQ(image[3 * 10 + 2], 0x83F0);
  EXPECT_EQ(image[4 * 10 + 1], 0x83F0);
  EXPECT_EQ(image[4 * 10 + 2], 0x7C10);
}

// Clipping: the windows, and the rectangle each must convert (w or h under 2: nothing). A
// packed window may start on an odd row, where a 4:2:0 one starts on the even row above.
struct ClipCase {
  const char* name;
  int32_t frameW, frameH;
  ConvWindow src, dst;
  ModelRect rect;         // what the kernels convert
  int64_t packedSy = -1;  // the first source row of packed kernels, when not rect.sy
  ModelRect Packed() const {
    ModelRect r = rect;
    if (packedSy >= 0) r.sy = packedSy;
    return r;
  }
};
class WindowClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(WindowClip, ConvertsTheClippedRectangleOnly) {
  const ClipCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  const int64_t dw = c.dst.width > 0 ? c.dst.width : 0;
  const int64_t dh = c.dst.height > 0 ? c.dst.height : 0;
  for (const Kernel& k : kKernels) {
    const GuardedFrame frame = KernelFrame(k.layout, c.frameW, c.frameH, rng);
    const size_t bpp = k.rgb565 ? 2 : 3;
    GuardedBuffer dst(static_cast<size_t>(dw * dh) * bpp);
    dst.Fill(kCanary);
    RunKernel(k, frame.desc, dst.data(), c.src, c.dst);
    std::vector<uint8_t> want(dst.size(), kCanary);
    const ModelRect r = k.layout == YUV420_PLANAR ? c.rect : c.Packed();
    if (r.w >= 2 && r.h >= 2) ModelWindow(k, frame.desc, r, &want);
    EXPECT_TRUE(dst.Copy() == want) << k.name;
  }
}

constexpr ModelRect kNothing{0, 0, 0, 0, 0, 0, 0};

const ClipCase kClipCases[] = {
    {"WholeOddFrame", 9, 7, {0, 0, 9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7, 0, 0, 9}},
    {"WiderThanFrame", 10, 8, {2, 0, 100, 4}, {0, 0, 12, 5}, {2, 0, 8, 4, 0, 0, 12}},
    {"TallerThanFrame", 10, 8, {0, 2, 4, 100}, {0, 0, 5, 9}, {0, 2, 4, 6, 0, 0, 5}},
    {"DestNarrower", 10, 8, {0, 0, 10, 8}, {15, 0, 20, 8}, {0, 0, 5, 8, 15, 0, 20}},
    {"DestShorter", 10, 8, {0, 0, 4, 8}, {0, 17, 6, 20}, {0, 0, 4, 3, 0, 17, 6}},
    {"OddFrameOddDest", 9, 7, {2, 2, 50, 50}, {3, 1, 9, 8}, {2, 2, 6, 5, 3, 1, 9}},
    {"OddStartColumn", 10, 8, {3, 0, 4, 4}, {0, 0, 6, 6}, {2, 0, 4, 4, 0, 0, 6}},
    {"OddStartRow", 10, 8, {0, 3, 4, 5}, {0, 0, 6, 6}, {0, 2, 4, 5, 0, 0, 6}, 3},
    {"OddStartAtLastPair", 9, 8, {7, 0, 9, 2}, {0, 0, 4, 2}, {6, 0, 3, 2, 0, 0, 4}},
    {"OneColumnLeft", 9, 8, {8, 0, 9, 4}, {0, 0, 3, 4}, kNothing},
    {"OneRowLeft", 10, 8, {0, 0, 4, 4}, {0, 5, 4, 6}, kNothing},
    {"PastFrameRight", 10, 8, {12, 0, 4, 4}, {0, 0, 4, 4}, kNothing},
    {"PastFrameBottom", 10, 8, {0, 40, 4, 4}, {0, 0, 4, 4}, kNothing},
    {"PastDestRight", 10, 8, {0, 0, 4, 4}, {9, 0, 4, 4}, kNothing},
    {"PastDestBottom", 10, 8, {0, 0, 4, 4}, {0, 65535, 4, 4}, kNothing},
    {"NegativeSize", 10, 8, {0, 0, -4, 4}, {0, 0, 4, 4}, kNothing},
    {"MostNegativeDest", 10, 8, {0, 0, 4, 4}, {65535, 65535, INT32_MIN, INT32_MIN}, kNothing},
    {"ZeroDest", 10, 8, {0, 0, 4, 4}, {0, 0, 0, 0}, kNothing},
};
INSTANTIATE_TEST_SUITE_P(Edges, WindowClip, ::testing::ValuesIn(kClipCases), CaseName());

// A window near the far corner of a 65535 x 65535 frame: its offsets exceed 2^31 and must be
// computed at pointer width. The planes are sparse reservations; only touched pages exist.
TEST(WindowKernel, FarCornerOfTheLargestFrame) {
  if (sizeof(void*) < 8) GTEST_SKIP() << "needs a 64-bit address space";
  constexpr size_t kEven = 65534;
  for (const Kernel& k : kKernels) {
    const yuv565_model::PlaneBytes s =
        yuv565_model::ExportPlaneBytes(k.layout, size_t{kSide}, size_t{kSide});
    SparseBuffer p0(s.plane[0]), p1(s.plane[1]), p2(s.plane[2]);
    if (!p0.ok() || (!IsPacked(k.layout) && !(p1.ok() && p2.ok()))) {
      GTEST_SKIP() << "no room to reserve the planes";
    }
    const FrameDesc frame{p0.data(), p1.data(), p2.data(), uint16_t{kSide}, uint16_t{kSide}};
    // Fill the samples the window reads: rows 65530..65533, columns 65528..65533.
    std::mt19937 rng(TestSeed());
    const size_t rowBytes = IsPacked(k.layout) ? 2 * kEven : kEven;
    for (size_t row = 65530; row < 65534; ++row) {
      for (size_t col = 65528 * (rowBytes / kEven); col < rowBytes; ++col) {
        frame.plane0[row * rowBytes + col] = static_cast<uint8_t>(rng());
      }
      if (!IsPacked(k.layout)) {
        for (size_t col = 65528 / 2; col < kEven / 2; ++col) {
          frame.plane1[row / 2 * (kEven / 2) + col] = static_cast<uint8_t>(rng());
          frame.plane2[row / 2 * (kEven / 2) + col] = static_cast<uint8_t>(rng());
        }
      }
    }
    const size_t bpp = k.rgb565 ? 2 : 3;
    GuardedBuffer dst(7 * 5 * bpp);
    dst.Fill(kCanary);
    RunKernel(k, frame, dst.data(), ConvWindow{65528, 65530, 100, 100}, ConvWindow{0, 0, 7, 5});
    std::vector<uint8_t> want(dst.size(), kCanary);
    ModelWindow(k, frame, {65528, 65530, 7, 5, 0, 0, 7}, &want);
    EXPECT_TRUE(dst.Copy() == want) << k.name;
  }
}

// Outputs over 12 MB may go out through the level's streaming stores: the same bytes as in
// place, with an odd window start, width and height, at an odd destination byte.
TEST(WindowKernel, StreamedOutputIsTheInPlaceOutput) {
  const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(yuv565::CpuLevel(), kDefaults);
  if (rows.stream.row == nullptr) GTEST_SKIP() << "this level has no streaming stores";
  yuv565::ConvertRows inPlace = rows;
  inPlace.stream = yuv565::StreamStores{};
  inPlace.YUV420toRGB24StreamRowPair = nullptr;
  std::mt19937 rng(TestSeed());
  GuardedFrame frame = GuardedFrame::ColorConv(YUV420_PLANAR, 2104, 2004);
  frame.FillRandom(rng);
  const ConvWindow src{3, 1, 2101, 2001}, dstWin{1, 1, 2103, 2003};
  const yuv565::SourceFrame source = yuv565::LayoutSource(frame.desc, YUV420_PLANAR);
  std::vector<uint8_t> want(size_t{2103} * 2003 * 3, kCanary), got(want);
  yuv565::YUV420toRGB24(source, {want.data(), 3 * 2103}, &src, &dstWin, &kDefaults, inPlace);
  yuv565::YUV420toRGB24(source, {got.data(), 3 * 2103}, &src, &dstWin, &kDefaults, rows);
  EXPECT_TRUE(got == want);
}

// A small frame streamed as a large one is (the table's stream size set to 0: the stream row
// pairs where the level has them, else the stream buffer) writes the in-place bytes and nothing
// else, at destination starts of every parity within a vector: rows whose first aligned steps
// agree (row bytes a multiple of 32) or differ, runs shorter than a step, odd widths and
// heights, a window placed off the destination's start.
struct StreamCase {
  const char* name;
  int32_t width, height;
  ConvWindow src, dst;  // dst: the window's place in a destination dst.width x dst.height
};

class StreamedWindow : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamedWindow, WritesTheInPlaceBytes) {
  const StreamCase& c = GetParam();
  std::mt19937 rng(TestSeed());
  GuardedFrame frame = GuardedFrame::ColorConv(YUV420_PLANAR, c.width, c.height);
  frame.FillRandom(rng);
  const yuv565::SourceFrame source = yuv565::LayoutSource(frame.desc, YUV420_PLANAR);
  for (yuv565::Isa level : SimdLevels()) {
    const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(level, kDefaults);
    if (rows.stream.row == nullptr) continue;
    yuv565::ConvertRows inPlace = rows, streamed = rows;
    inPlace.stream = yuv565::StreamStores{};
    inPlace.YUV420toRGB565StreamRowPair = nullptr;
    inPlace.YUV420toRGB24StreamRowPair = nullptr;
    streamed.stream.above = 0;
    for (const bool rgb565 : {false, true}) {
      const size_t bpp = rgb565 ? 2 : 3;
      const size_t bytes =
          static_cast<size_t>(c.dst.width) * static_cast<size_t>(c.dst.height) * bpp;
      for (size_t offset = 0; offset < 32; offset += rgb565 ? 2 : 1) {
        SCOPED_TRACE(std::string(yuv565::IsaName(level)) + (rgb565 ? " RGB565" : " RGB24") +
                     " offset " + std::to_string(offset));
        auto run = [&](const yuv565::ConvertRows& table) {
          std::vector<uint8_t> image(bytes + 64, kCanary);
          uint8_t* d = image.data() + offset;
          const auto step = static_cast<ptrdiff_t>(c.dst.width * bpp);
          if (rgb565) {
            yuv565::YUV420toRGB565(source, {reinterpret_cast<uint16_t*>(d), step}, &c.src, &c.dst,
                                   &kDefaults, table);
          } else {
            yuv565::YUV420toRGB24(source, {d, step}, &c.src, &c.dst, &kDefaults, table);
          }
          return image;
        };
        EXPECT_TRUE(run(streamed) == run(inPlace));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StreamedWindow,
    ::testing::Values(StreamCase{"RowsOfWholeBlocks", 128, 34, {0, 0, 128, 34}, {0, 0, 128, 34}},
                      StreamCase{"RowsOfOtherBytes", 130, 35, {0, 0, 130, 35}, {0, 0, 130, 35}},
                      StreamCase{"ShorterThanAStep", 30, 6, {0, 0, 30, 6}, {0, 0, 30, 6}},
                      StreamCase{"JustOverAStep", 34, 6, {0, 0, 34, 6}, {0, 0, 34, 6}},
                      StreamCase{"OddWindowPlaced", 200, 41, {3, 1, 197, 39}, {5, 2, 224, 44}}),
    CaseName());

// The wide rows give the narrow rows' bytes wherever the narrow ones are valid.
TEST(WideRows, EqualTheNarrowRowsForNarrowFactors) {
  std::mt19937 rng(TestSeed());
  const yuv565::ConvertRows narrow = yuv565::scalar::NarrowRows();
  const yuv565::ConvertRows wide = yuv565::scalar::WideRows();
  constexpr int32_t kMax = (1 << 23) - 1;
  const std::vector<ConvCoeffs> sets = {
      kDefaults, {kMax, kMax, kMax, kMax}, {-kMax, -kMax, -kMax, -kMax}, {kMax, -kMax, 1, -1}};
  for (const ConvCoeffs& f : sets) {
    for (int32_t width : {0, 2, 6, 64}) {
      std::vector<uint8_t> s0(2 * width), s1(2 * width), u(width / 2), v(width / 2);
      for (auto* b : {&s0, &s1, &u, &v}) {
        for (uint8_t& x : *b) x = static_cast<uint8_t>(rng());
      }
      std::vector<uint16_t> a0(width), a1(width), b0(width), b1(width);
      std::vector<uint8_t> c0(3 * width), c1(3 * width), e0(3 * width), e1(3 * width);
      narrow.YUV420toRGB565RowPair(s0.data(), s1.data(), u.data(), v.data(), a0.data(), a1.data(),
                                   width, f);
      wide.YUV420toRGB565RowPair(s0.data(), s1.data(), u.data(), v.data(), b0.data(), b1.data(),
                                 width, f);
      EXPECT_TRUE(a0 == b0 && a1 == b1);
      narrow.YUV420toRGB24RowPair(s0.data(), s1.data(), u.data(), v.data(), c0.data(), c1.data(),
                                  width, f);
      wide.YUV420toRGB24RowPair(s0.data(), s1.data(), u.data(), v.data(), e0.data(), e1.data(),
                                width, f);
      EXPECT_TRUE(c0 == e0 && c1 == e1);
      narrow.YUV422toRGB565Row(s0.data(), u.data(), v.data(), a0.data(), width, f);
      wide.YUV422toRGB565Row(s0.data(), u.data(), v.data(), b0.data(), width, f);
      EXPECT_TRUE(a0 == b0);
      narrow.YUV422toRGB24Row(s0.data(), u.data(), v.data(), c0.data(), width, f);
      wide.YUV422toRGB24Row(s0.data(), u.data(), v.data(), e0.data(), width, f);
      EXPECT_TRUE(c0 == e0);
      using Pair565 = decltype(narrow.YUYVtoRGB565RowPair);
      using Row24 = decltype(narrow.YUYVtoRGB24Row);
      const std::pair<Pair565, Pair565> pairs[] = {
          {narrow.YUYVtoRGB565RowPair, wide.YUYVtoRGB565RowPair},
          {narrow.UYVYtoRGB565RowPair, wide.UYVYtoRGB565RowPair},
          {narrow.VY1UY0toRGB565RowPair, wide.VY1UY0toRGB565RowPair}};
      for (const auto& [n, w] : pairs) {
        n(s0.data(), s1.data(), a0.data(), a1.data(), width, f);
        w(s0.data(), s1.data(), b0.data(), b1.data(), width, f);
        EXPECT_TRUE(a0 == b0 && a1 == b1);
      }
      const std::pair<Row24, Row24> rows[] = {{narrow.YUYVtoRGB24Row, wide.YUYVtoRGB24Row},
                                              {narrow.UYVYtoRGB24Row, wide.UYVYtoRGB24Row},
                                              {narrow.VY1UY0toRGB24Row, wide.VY1UY0toRGB24Row}};
      for (const auto& [n, w] : rows) {
        n(s0.data(), c0.data(), width, f);
        w(s0.data(), e0.data(), width, f);
        EXPECT_TRUE(c0 == e0);
      }
    }
  }
}

// The planar and packed table rows give the plain scalar rows' bytes for every factor set that
// fits the table, up to the limit of TermsFitRows on either side; beyond it there are none.
TEST(TableRows, EqualThePlainRowsWhereTheFactorsFit) {
  std::mt19937 rng(TestSeed());
  const yuv565::ConvertRows narrow = yuv565::scalar::NarrowRows();
  constexpr int32_t kFit = 275 * 128;
  const std::vector<ConvCoeffs> sets = {kDefaults,
                                        {kFit, kFit / 2, kFit / 2, kFit},
                                        {-kFit, -kFit / 2, -kFit / 2, -kFit},
                                        {-kFit, kFit, 0, kFit},
                                        {0, -kFit, 0, 0},
                                        {1, 0, -kFit, -1}};
  for (const ConvCoeffs& f : sets) {
    yuv565::ConvertRows rows{};
    yuv565::scalar::SetTableRows(f, &rows);
    ASSERT_TRUE(rows.YUV420toRGB565TableRowPair != nullptr &&
                rows.YUV420toRGB24TableRowPair != nullptr &&
                rows.YUV422toRGB565TableRow != nullptr && rows.YUV422toRGB24TableRow != nullptr);
    yuv565::ChromaTable t2x2, t1x2, t24;
    yuv565::scalar::FillChromaTable2x2(f, &t2x2);
    yuv565::scalar::FillChromaTable1x2(f, &t1x2);
    yuv565::scalar::FillChromaTable24(f, &t24);
    // Pair counts odd and even; the chroma of every value.
    for (int32_t width : {0, 2, 4, 6, 512}) {
      std::vector<uint8_t> y0(width), y1(width), u(width / 2), v(width / 2);
      for (auto* b : {&y0, &y1}) {
        for (uint8_t& x : *b) x = static_cast<uint8_t>(rng());
      }
      for (int32_t i = 0; i < width / 2; ++i) {
        u[i] = static_cast<uint8_t>(i);
        v[i] = static_cast<uint8_t>(255 - i);
      }
      std::vector<uint16_t> a0(width), a1(width), b0(width), b1(width);
      std::vector<uint8_t> c0(3 * width), c1(3 * width), e0(3 * width), e1(3 * width);
      narrow.YUV420toRGB565RowPair(y0.data(), y1.data(), u.data(), v.data(), a0.data(), a1.data(),
                                   width, f);
      rows.YUV420toRGB565TableRowPair(y0.data(), y1.data(), u.data(), v.data(), b0.data(),
                                      b1.data(), width, t2x2);
      EXPECT_TRUE(a0 == b0 && a1 == b1) << "4:2:0 RGB565, width " << width;
      narrow.YUV420toRGB24RowPair(y0.data(), y1.data(), u.data(), v.data(), c0.data(), c1.data(),
                                  width, f);
      rows.YUV420toRGB24TableRowPair(y0.data(), y1.data(), u.data(), v.data(), e0.data(),
                                     e1.data(), width, t24);
      EXPECT_TRUE(c0 == e0 && c1 == e1) << "4:2:0 RGB24, width " << width;
      narrow.YUV422toRGB565Row(y0.data(), u.data(), v.data(), a0.data(), width, f);
      rows.YUV422toRGB565TableRow(y0.data(), u.data(), v.data(), b0.data(), width, t1x2);
      EXPECT_TRUE(a0 == b0) << "4:2:2 RGB565, width " << width;
      narrow.YUV422toRGB24Row(y0.data(), u.data(), v.data(), c0.data(), width, f);
      rows.YUV422toRGB24TableRow(y0.data(), u.data(), v.data(), e0.data(), width, t24);
      EXPECT_TRUE(c0 == e0) << "4:2:2 RGB24, width " << width;
      // Packed: the same samples at each layout's places, the lower row's chroma reversed.
      struct Packed {
        const char* name;
        const yuv565::PackedOrder& order;
        yuv565::PackedPairFn* pair;
        yuv565::PackedTablePairFn* tablePair;
        yuv565::PackedRow24Fn* row24;
        yuv565::PackedTableRow24Fn* tableRow24;
      };
      const Packed packed[] = {
          {"YUYV", yuv565::kYUYV, narrow.YUYVtoRGB565RowPair, rows.YUYVtoRGB565TableRowPair,
           narrow.YUYVtoRGB24Row, rows.YUYVtoRGB24TableRow},
          {"UYVY", yuv565::kUYVY, narrow.UYVYtoRGB565RowPair, rows.UYVYtoRGB565TableRowPair,
           narrow.UYVYtoRGB24Row, rows.UYVYtoRGB24TableRow},
          {"VY1UY0", yuv565::kVY1UY0, narrow.VY1UY0toRGB565RowPair,
           rows.VY1UY0toRGB565TableRowPair, narrow.VY1UY0toRGB24Row, rows.VY1UY0toRGB24TableRow}};
      for (const Packed& k : packed) {
        ASSERT_TRUE(k.tablePair != nullptr && k.tableRow24 != nullptr) << k.name;
        std::vector<uint8_t> s0(2 * width), s1(2 * width);
        for (int32_t i = 0; i < width / 2; ++i) {
          const int32_t at = 4 * i, j = width / 2 - 1 - i;
          s0[at + k.order.y0] = y0[2 * i], s0[at + k.order.y1] = y0[2 * i + 1];
          s0[at + k.order.u] = u[i], s0[at + k.order.v] = v[i];
          s1[at + k.order.y0] = y1[2 * i], s1[at + k.order.y1] = y1[2 * i + 1];
          s1[at + k.order.u] = u[j], s1[at + k.order.v] = v[j];
        }
        k.pair(s0.data(), s1.data(), a0.data(), a1.data(), width, f);
        k.tablePair(s0.data(), s1.data(), b0.data(), b1.data(), width, t2x2);
        EXPECT_TRUE(a0 == b0 && a1 == b1) << k.name << " RGB565, width " << width;
        k.row24(s1.data(), c0.data(), width, f);
        k.tableRow24(s1.data(), e0.data(), width, t24);
        EXPECT_TRUE(c0 == e0) << k.name << " RGB24, width " << width;
      }
    }
  }
  for (const ConvCoeffs& f :
       {ConvCoeffs{kFit + 1, 0, 0, 0}, ConvCoeffs{0, kFit / 2 + 1, kFit / 2, 0}}) {
    yuv565::ConvertRows rows{};
    yuv565::scalar::SetTableRows(f, &rows);
    EXPECT_TRUE(rows.YUV420toRGB565TableRowPair == nullptr &&
                rows.YUV420toRGB24TableRowPair == nullptr &&
                rows.YUV422toRGB565TableRow == nullptr && rows.YUV422toRGB24TableRow == nullptr &&
                rows.YUYVtoRGB565TableRowPair == nullptr && rows.YUYVtoRGB24TableRow == nullptr &&
                rows.UYVYtoRGB565TableRowPair == nullptr && rows.UYVYtoRGB24TableRow == nullptr &&
                rows.VY1UY0toRGB565TableRowPair == nullptr &&
                rows.VY1UY0toRGB24TableRow == nullptr);
  }
}


// The scalar rows take terms as they are for factors within 275 * 128 (green: the two together)
// and clamp them beyond: on both sides of that limit, at the extreme chroma and luma samples,
// every pixel is the model's.
TEST(NarrowRows, MatchTheModelAtTheTermLimit) {
  constexpr int32_t kFit = 275 * 128;
  const std::vector<ConvCoeffs> sets = {{kFit, kFit / 2, kFit / 2, kFit},
                                        {-kFit, -kFit / 2, -kFit / 2, -kFit},
                                        {kFit + 1, 0, 0, -kFit - 1},
                                        {-kFit, kFit / 2 + 1, kFit / 2, kFit},
                                        {0, -kFit, 1, 0},
                                        {1 << 20, -(1 << 20), 1 << 20, -(1 << 20)}};
  const uint8_t chroma[] = {0, 1, 127, 128, 129, 255};
  const uint8_t luma[][4] = {{0, 255, 1, 254}, {255, 0, 254, 1}, {16, 235, 128, 3}};
  // One 2x2 block per chroma pair and luma quad.
  std::vector<uint8_t> y0, y1, u, v;
  for (uint8_t cu : chroma) {
    for (uint8_t cv : chroma) {
      for (const auto& q : luma) {
        y0.insert(y0.end(), {q[0], q[1]});
        y1.insert(y1.end(), {q[2], q[3]});
        u.push_back(cu);
        v.push_back(cv);
      }
    }
  }
  const int32_t width = static_cast<int32_t>(y0.size());
  const yuv565::ConvertRows rows = yuv565::scalar::NarrowRows();
  for (const ConvCoeffs& c : sets) {
    std::vector<uint16_t> d0(width), d1(width);
    std::vector<uint8_t> e0(3 * width), e1(3 * width);
    rows.YUV420toRGB565RowPair(y0.data(), y1.data(), u.data(), v.data(), d0.data(), d1.data(),
                               width, c);
    rows.YUV420toRGB24RowPair(y0.data(), y1.data(), u.data(), v.data(), e0.data(), e1.data(),
                              width, c);
    for (int32_t x = 0; x < width; ++x) {
      const yuv565_model::Terms t = yuv565_model::TermsOf(u[x / 2], v[x / 2], c);
      for (int r = 0; r < 2; ++r) {
        const int sample = (r == 0 ? y0 : y1)[x];
        const uint16_t word = yuv565_model::Pack565(
            yuv565_model::PixelOf(sample, t, yuv565_model::kDither2x2[r][x & 1]));
        const yuv565_model::Rgb plain = yuv565_model::PixelOf(sample, t, yuv565_model::kNoDither);
        uint8_t want565[2], want24[3] = {static_cast<uint8_t>(plain.r),
                                         static_cast<uint8_t>(plain.g),
                                         static_cast<uint8_t>(plain.b)};
        std::memcpy(want565, &word, 2);
        const uint16_t got565 = (r == 0 ? d0 : d1)[x];
        const uint8_t* got24 = (r == 0 ? e0 : e1).data() + 3 * x;
        EXPECT_EQ(std::memcmp(&got565, want565, 2), 0)
            << "factors " << c.vToR << "," << c.uToG << "," << c.vToG << "," << c.uToB
            << " row " << r << " column " << x;
        EXPECT_EQ(std::memcmp(got24, want24, 3), 0)
            << "factors " << c.vToR << "," << c.uToG << "," << c.vToG << "," << c.uToB
            << " row " << r << " column " << x;
      }
    }
  }
}

// A one-row RGB24 run, and a planar 4:2:2 run into RGB565, as long as a large frame's joined
// rows (its output past the size where the rows stream their stores), at every destination
// alignment within a vector, gives the scalar row's bytes at every level and writes nothing
// outside the run.
TEST(LongRuns, OneRowRowsEqualTheScalarRows) {
  std::mt19937 rng(TestSeed());
  constexpr int32_t kWidth = 4200000 + 34;     // 12.6 MB of RGB24, not a whole number of steps
  constexpr int32_t kWidth565 = 6300000 + 34;  // 12.6 MB of RGB565
  std::vector<uint8_t> y(kWidth565), u(kWidth565 / 2), v(kWidth565 / 2), packed(2 * size_t{kWidth});
  for (auto* b : {&y, &u, &v, &packed}) {
    for (uint8_t& x : *b) x = static_cast<uint8_t>(rng());
  }
  const size_t bytes = 3 * size_t{kWidth}, bytes565 = 2 * size_t{kWidth565};
  const yuv565::ConvertRows scalar = yuv565::ConvertRowsFor(yuv565::Isa::kScalar, kDefaults);
  std::vector<uint8_t> want422(bytes), wantPacked(bytes), want565(bytes565);
  scalar.YUV422toRGB24Row(y.data(), u.data(), v.data(), want422.data(), kWidth, kDefaults);
  scalar.YUYVtoRGB24Row(packed.data(), wantPacked.data(), kWidth, kDefaults);
  scalar.YUV422toRGB565Row(y.data(), u.data(), v.data(),
                           reinterpret_cast<uint16_t*>(want565.data()), kWidth565, kDefaults);
  std::vector<uint8_t> got(bytes + 64);
  auto untouched = [&](size_t from, size_t to) {
    return std::all_of(got.begin() + static_cast<ptrdiff_t>(from),
                       got.begin() + static_cast<ptrdiff_t>(to),
                       [](uint8_t b) { return b == kCanary; });
  };
  for (yuv565::Isa level : SimdLevels()) {
    const yuv565::ConvertRows rows = yuv565::ConvertRowsFor(level, kDefaults);
    for (size_t offset : {0, 1, 2, 4, 5, 16, 30, 31}) {
      SCOPED_TRACE(std::string(yuv565::IsaName(level)) + " offset " + std::to_string(offset));
      std::fill(got.begin(), got.end(), kCanary);
      rows.YUV422toRGB24Row(y.data(), u.data(), v.data(), got.data() + offset, kWidth, kDefaults);
      const auto at = got.begin() + static_cast<ptrdiff_t>(offset);
      EXPECT_TRUE(std::equal(want422.begin(), want422.end(), at));
      EXPECT_TRUE(untouched(0, offset) && untouched(offset + bytes, got.size()));
      rows.YUYVtoRGB24Row(packed.data(), got.data() + offset, kWidth, kDefaults);
      EXPECT_TRUE(std::equal(wantPacked.begin(), wantPacked.end(), at));
      if (offset % 2 != 0) continue;  // RGB565 words at even addresses
      std::fill(got.begin(), got.end(), kCanary);
      rows.YUV422toRGB565Row(y.data(), u.data(), v.data(),
                             reinterpret_cast<uint16_t*>(got.data() + offset), kWidth565,
                             kDefaults);
      EXPECT_TRUE(std::equal(want565.begin(), want565.end(), at));
      EXPECT_TRUE(untouched(0, offset) && untouched(offset + bytes565, got.size()));
    }
  }
}

}  // namespace
}  // namespace yuv565_test
