// The rotation module's SIMD rows against the scalar rows: every row of each level's table at
// every turn the kernels use it for (and the other steps its contract allows), on random
// samples and words, every width up to three vectors plus three and some larger ones, every
// start offset within a vector, sources that end at a protected page and destinations with
// canary borders around pictures that leave spare words right of each row.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "rotate/rotate_rows.h"

namespace yuv565_test {
namespace {

using yuv565::RotateRows;

// Spare words right of each destination row, which must keep their canary.
constexpr ptrdiff_t kGap = 3;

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

std::string Context(const char* row, yuv565::Isa level, int turn, int32_t width,
                    int32_t offset, bool endAtGuard) {
  return std::string(row) + "@" + IsaName(level) + " turn " + std::to_string(90 * turn) +
         " width " + std::to_string(width) + " offset " + std::to_string(offset) +
         (endAtGuard ? " at guard" : "");
}

// Luma pixels per step of the level's converter rows (its copy rows take half as many words).
int32_t VectorPixels(yuv565::Isa level) { return level == yuv565::Isa::kAvx2 ? 32 : 16; }

// Pairs and strips of luma rows `lumaStride` apart and chroma rows uStride and vStride apart
// (strides longer than the run leave bytes the row must not need), converted at every turn.
void CheckConverter(bool strip) {
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const RotateRows reference = yuv565::scalar::Rows();
  const int32_t lumaRows = strip ? yuv565::kRotateBandRows : 2;
  const char* name = strip ? "YUV420toRGB16RotateStrip" : "YUV420toRGB16RotateRowPair";
  for (yuv565::Isa level : levels) {
    const RotateRows rows = yuv565::RotateRowsFor(level);
    const int32_t vector = VectorPixels(level);
    for (int32_t width : CheckWidths(vector, 2, rng)) {
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (int cut = 0; cut < 8; ++cut) {
          const bool endAtGuard = cut < 4;
          const int turn = cut % 4;
          const ptrdiff_t lumaStride = width + offset % 3;
          const ptrdiff_t uStride = width / 2 + offset % 2;
          const ptrdiff_t vStride = width / 2 + (offset + 1) % 3;
          const size_t offsetBytes = static_cast<size_t>(offset);
          SourceRun luma(static_cast<size_t>((lumaRows - 1) * lumaStride + width), offsetBytes,
                         endAtGuard, rng);
          auto chromaBytes = [&](ptrdiff_t stride) {
            return static_cast<size_t>((lumaRows / 2 - 1) * stride + width / 2);
          };
          SourceRun u(chromaBytes(uStride), (offsetBytes + 1) % 16, endAtGuard, rng);
          SourceRun v(chromaBytes(vStride), (offsetBytes + 2) % 16, endAtGuard, rng);
          const Turned t = Place(turn, width, lumaRows);
          const size_t destOffset = static_cast<size_t>(2 * offset % vector);
          CanaryDest want(2 * t.words, destOffset, 0xA5), got(2 * t.words, destOffset, 0xA5);
          auto call = [&](const RotateRows& r, CanaryDest& d) {
            uint16_t* out = d.words() + t.start;
            if (strip) {
              r.YUV420toRGB16RotateStrip(luma.data(), lumaStride, u.data(), uStride, v.data(),
                                         vStride, out, t.colStep, t.rowStep, width);
            } else {
              r.YUV420toRGB16RotateRowPair(luma.data(), luma.data() + lumaStride, u.data(),
                                           v.data(), out, t.colStep, t.rowStep, width);
            }
          };
          call(reference, want);
          call(rows, got);
          YUV565_EXPECT_SAME(want, got, Context(name, level, turn, width, offset, endAtGuard));
        }
      }
    }
  }
}

TEST(RotateRowCheck, YUV420toRGB16RotateRowPair) { CheckConverter(false); }
TEST(RotateRowCheck, YUV420toRGB16RotateStrip) { CheckConverter(true); }

// One row of words copied at the steps of every turn.
TEST(RotateRowCheck, RotateRGB16Row) {
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const RotateRows reference = yuv565::scalar::Rows();
  for (yuv565::Isa level : levels) {
    const RotateRows rows = yuv565::RotateRowsFor(level);
    const int32_t vector = VectorPixels(level) / 2;
    for (int32_t width : CheckWidths(vector, 1, rng)) {
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (int cut = 0; cut < 8; ++cut) {
          const bool endAtGuard = cut < 4;
          const int turn = cut % 4;
          SourceRun src(2 * static_cast<size_t>(width), 2 * static_cast<size_t>(offset),
                        endAtGuard, rng);
          const auto* s = reinterpret_cast<const uint16_t*>(src.data());
          const Turned t = Place(turn, width, 1);
          const size_t destOffset = static_cast<size_t>(2 * offset);
          CanaryDest want(2 * t.words, destOffset, 0x5A), got(2 * t.words, destOffset, 0x5A);
          reference.RotateRGB16Row(s, want.words() + t.start, t.colStep, width);
          rows.RotateRGB16Row(s, got.words() + t.start, t.colStep, width);
          YUV565_EXPECT_SAME(want, got,
                             Context("RotateRGB16Row", level, turn, width, offset, endAtGuard));
        }
      }
    }
  }
}

// A band of rows `srcStride` words apart, walked down or (as the kernel hands over a band under
// a quarter turn clockwise) up, into a column of eight words per destination row going down or
// up the picture.
TEST(RotateRowCheck, RotateRGB16Band) {
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const RotateRows reference = yuv565::scalar::Rows();
  constexpr int32_t kRows = yuv565::kRotateBandRows;
  for (yuv565::Isa level : levels) {
    const RotateRows rows = yuv565::RotateRowsFor(level);
    const int32_t vector = VectorPixels(level) / 2;
    for (int32_t width : CheckWidths(vector, 1, rng)) {
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (int cut = 0; cut < 8; ++cut) {
          const bool endAtGuard = cut < 4;
          const bool upward = cut % 2 == 1;
          const bool downPicture = (cut / 2) % 2 == 0;
          const ptrdiff_t srcStride = width + offset % 3;
          SourceRun src(2 * static_cast<size_t>((kRows - 1) * srcStride + width),
                        2 * static_cast<size_t>(offset), endAtGuard, rng);
          const auto* first = reinterpret_cast<const uint16_t*>(src.data());
          const uint16_t* s = upward ? first + (kRows - 1) * srcStride : first;
          const ptrdiff_t stride = kRows + kGap;
          const ptrdiff_t step = downPicture ? stride : -stride;
          const ptrdiff_t start = downPicture || width == 0 ? 0 : (width - 1) * stride;
          const size_t words = static_cast<size_t>(width * stride);
          const size_t destOffset = static_cast<size_t>(2 * offset);
          CanaryDest want(2 * words, destOffset, 0x5A), got(2 * words, destOffset, 0x5A);
          const ptrdiff_t sStride = upward ? -srcStride : srcStride;
          reference.RotateRGB16Band(s, sStride, want.words() + start, step, width);
          rows.RotateRGB16Band(s, sStride, got.words() + start, step, width);
          YUV565_EXPECT_SAME(want, got,
                             Context("RotateRGB16Band", level, downPicture ? 3 : 1, width,
                                     offset, endAtGuard) +
                                 (upward ? " rows upward" : " rows downward"));
        }
      }
    }
  }
}

// Each level takes its own rows for every member.
TEST(RotateRowChoice, EachLevelHasItsOwnRows) {
  const RotateRows scalar = yuv565::scalar::Rows();
  for (yuv565::Isa level : SimdLevels()) {
    const RotateRows rows = yuv565::RotateRowsFor(level);
    EXPECT_NE(rows.YUV420toRGB16RotateRowPair, scalar.YUV420toRGB16RotateRowPair)
        << IsaName(level);
    EXPECT_NE(rows.YUV420toRGB16RotateStrip, scalar.YUV420toRGB16RotateStrip) << IsaName(level);
    EXPECT_NE(rows.RotateRGB16Row, scalar.RotateRGB16Row) << IsaName(level);
    EXPECT_NE(rows.RotateRGB16Band, scalar.RotateRGB16Band) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
