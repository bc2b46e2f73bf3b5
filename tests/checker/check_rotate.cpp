// SPDX-License-Identifier: BSD-3-Clause
// The rotation module's rows (YUV565_ROTATE_ROWS) on the checker harness, at every turn the
// kernels use them for and the other steps their contracts allow: destinations are pictures
// that leave spare words right of each row (which must keep their canary), sources of several
// rows have strides longer than the run.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "checker/checker.h"
#include "rotate/rotate_rows.h"

namespace yuv565_test {
namespace {

using yuv565::RotateRows;

// Spare words right of each destination row, which must keep their canary.
constexpr ptrdiff_t kGap = 3;
constexpr int32_t kBand = yuv565::kRotateBandRows;

// Where `cols` x `rows` source pixels go when turned by `turn` quarter turns clockwise into a
// picture of just that size plus kGap words a row: the steps and the start as the kernels
// compute them.
struct Turned {
  ptrdiff_t colStep, rowStep, start;
  size_t words;
};
Turned Place(int turn, int32_t cols, int32_t rows) {
  const bool quarter = (turn & 1) != 0;
  const ptrdiff_t s = (quarter ? rows : cols) + kGap;
  Turned t{1, s, 0, static_cast<size_t>((quarter ? cols : rows) * s)};
  if (cols == 0 || rows == 0) return t;
  if (turn == 1) t = {s, -1, rows - 1, t.words};
  if (turn == 2) t = {-1, -s, (rows - 1) * s + cols - 1, t.words};
  if (turn == 3) t = {-s, 1, (cols - 1) * s, t.words};
  return t;
}

uint16_t* Words(uint8_t* p) { return reinterpret_cast<uint16_t*>(p); }
const uint16_t* Words(const uint8_t* p) { return reinterpret_cast<const uint16_t*>(p); }

struct Rotate {
  using Rows = RotateRows;
  // A turn (or, for the band, which way the rows and the picture go) and the bytes or words
  // each stride adds beyond the run.
  struct Args {
    int turn;
    ptrdiff_t extra[3];
  };
  static Rows RowsFor(Isa level, const Args&) { return yuv565::RotateRowsFor(level); }

  // Every turn at every width, offset and guard.
  struct Common : ShapeDefaults {
    using Args = Rotate::Args;
    static constexpr int kVariants = 4;
    static Args Draw(std::mt19937& rng, int32_t, int k, Isa) {
      std::uniform_int_distribution<ptrdiff_t> extra(0, 2);
      return {k % kVariants, {extra(rng), extra(rng), extra(rng)}};
    }
    static std::string Describe(const Args& a) {
      return "turn " + std::to_string(90 * a.turn) + " strides +" + std::to_string(a.extra[0]) +
             " +" + std::to_string(a.extra[1]) + " +" + std::to_string(a.extra[2]);
    }
  };
  // The copy rows take words: vectors of 8 (SSE2, NEON) or 16 (AVX2), offsets in whole words.
  struct Copy : Common {
    static constexpr size_t kOffsetStep = 2;
    static int32_t StepPixels(Isa level) { return VectorBytes(level) / 2; }
  };

  template <typename Fn>
  struct Shape;
};

// A pair of luma rows with their chroma, converted at every turn.
template <>
struct Rotate::Shape<yuv565::RotatePairFn> : Common {
  static constexpr int32_t kWidthStep = 2;
  static Runs Layout(int32_t w, const Args& a) {
    const auto n = static_cast<size_t>(w);
    return {{{n}, {n}, {n / 2}, {n / 2}}, {{2 * Place(a.turn, w, 2).words, 2}}};
  }
  static void Call(yuv565::RotatePairFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args& a) {
    const Turned t = Place(a.turn, w, 2);
    row(s[0], s[1], s[2], s[3], Words(d[0]) + t.start, t.colStep, t.rowStep, w);
  }
};

// A strip of kBand luma rows and their chroma rows, each plane with its own stride.
template <>
struct Rotate::Shape<yuv565::RotateStripFn> : Common {
  static constexpr int32_t kWidthStep = 2;
  static ptrdiff_t LumaStride(int32_t w, const Args& a) { return w + a.extra[0]; }
  static ptrdiff_t ChromaStride(int32_t w, const Args& a, int i) { return w / 2 + a.extra[i]; }
  static Runs Layout(int32_t w, const Args& a) {
    auto rows = [](int count, ptrdiff_t stride, int32_t run) {
      return Run{static_cast<size_t>((count - 1) * stride + run)};
    };
    return {{rows(kBand, LumaStride(w, a), w), rows(kBand / 2, ChromaStride(w, a, 1), w / 2),
             rows(kBand / 2, ChromaStride(w, a, 2), w / 2)},
            {{2 * Place(a.turn, w, kBand).words, 2}}};
  }
  static void Call(yuv565::RotateStripFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    const Turned t = Place(a.turn, w, kBand);
    row(s[0], LumaStride(w, a), s[1], ChromaStride(w, a, 1), s[2], ChromaStride(w, a, 2),
        Words(d[0]) + t.start, t.colStep, t.rowStep, w);
  }
};

// One row of words copied at the steps of every turn.
template <>
struct Rotate::Shape<yuv565::CopyRowFn> : Copy {
  static Runs Layout(int32_t w, const Args& a) {
    return {{{2 * static_cast<size_t>(w), 2}}, {{2 * Place(a.turn, w, 1).words, 2}}};
  }
  static void Call(yuv565::CopyRowFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args& a) {
    const Turned t = Place(a.turn, w, 1);
    row(Words(s[0]), Words(d[0]) + t.start, t.colStep, w);
  }
};

// A band of kBand rows `srcStride` words apart, walked down or (as the kernel hands over a band
// under a quarter turn clockwise) up, into a column of kBand words per destination row going
// down (turn 3) or up (turn 1) the picture: the four variants.
template <>
struct Rotate::Shape<yuv565::CopyBandFn> : Copy {
  static bool Upward(const Args& a) { return a.turn % 2 == 1; }
  static bool DownPicture(const Args& a) { return a.turn / 2 == 0; }
  static ptrdiff_t SrcStride(int32_t w, const Args& a) { return w + a.extra[0]; }
  static Runs Layout(int32_t w, const Args& a) {
    const auto words = static_cast<size_t>((kBand - 1) * SrcStride(w, a) + w);
    return {{{2 * words, 2}}, {{2 * static_cast<size_t>(w * (kBand + kGap)), 2}}};
  }
  static void Call(yuv565::CopyBandFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args& a) {
    const ptrdiff_t stride = SrcStride(w, a), column = kBand + kGap;
    const uint16_t* src = Words(s[0]) + (Upward(a) ? (kBand - 1) * stride : 0);
    const ptrdiff_t start = DownPicture(a) || w == 0 ? 0 : (w - 1) * column;
    row(src, Upward(a) ? -stride : stride, Words(d[0]) + start, DownPicture(a) ? column : -column,
        w);
  }
  static std::string Describe(const Args& a) {
    return std::string(Upward(a) ? "rows upward" : "rows downward") +
           (DownPicture(a) ? " down the picture" : " up the picture") + " stride +" +
           std::to_string(a.extra[0]);
  }
};

YUV565_CHECK_ROWS(RotateRowCheck, YUV565_ROTATE_ROWS, Rotate);

// Each level takes its own rows for every member.
TEST(RotateRowChoice, EachLevelHasItsOwnRows) {
  const RotateRows scalar = yuv565::scalar::Rows();
  for (yuv565::Isa level : SimdLevels()) {
    const RotateRows rows = yuv565::RotateRowsFor(level);
    EXPECT_NE(rows.YUV420toRGB16RotateRowPair, scalar.YUV420toRGB16RotateRowPair) << IsaName(level);
    EXPECT_NE(rows.YUV420toRGB16RotateStrip, scalar.YUV420toRGB16RotateStrip) << IsaName(level);
    EXPECT_NE(rows.RotateRGB16Row, scalar.RotateRGB16Row) << IsaName(level);
    EXPECT_NE(rows.RotateRGB16Band, scalar.RotateRGB16Band) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
