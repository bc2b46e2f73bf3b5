// The RGB565-to-YUV converter's SIMD rows against the scalar rows: every pixel value through
// each row, then random pixels over every width up to three vectors plus three and some larger
// ones (odd ones end with a lone column of luma only), every start offset within a
// vector, sources that end at a protected page and destinations with canary borders.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "encode/encode_rows.h"

namespace yuv565_test {
namespace {

using yuv565::EncodeRows;

// Pixels per step of the level's rows.
int32_t VectorPixels(yuv565::Isa level) { return level == yuv565::Isa::kAvx2 ? 32 : 16; }

std::string Where(yuv565::Isa level, int32_t width, int32_t offset, bool endAtGuard) {
  return std::string("@") + IsaName(level) + " width " + std::to_string(width) + " offset " +
         std::to_string(offset) + (endAtGuard ? " at guard" : "");
}

// Every 16-bit value in the upper row once at an even column (the chroma pixels) and once at
// an odd one, and in the lower row and the luma row, in one 65536-pixel run each.
TEST(EncodeRowCheck, EveryPixelValueMatchesTheScalarRows) {
  const EncodeRows reference = EncodeRowsFor(yuv565::Isa::kScalar);
  constexpr int32_t kWidth = 65536;
  std::vector<uint16_t> all(kWidth), shifted(kWidth);
  for (int32_t i = 0; i < kWidth; ++i) {
    all[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    shifted[static_cast<size_t>(i)] = static_cast<uint16_t>(i + 1);
  }
  for (yuv565::Isa level : SimdLevels()) {
    const EncodeRows rows = EncodeRowsFor(level);
    for (const std::vector<uint16_t>* upper : {&all, &shifted}) {
      const std::vector<uint16_t>& lower = upper == &all ? shifted : all;
      std::vector<uint8_t> want(3 * kWidth), got(3 * kWidth, 0xEE);
      reference.RGB565toYUV420RowPair(upper->data(), lower.data(), want.data(),
                                      want.data() + kWidth, want.data() + 2 * kWidth,
                                      want.data() + 5 * kWidth / 2, kWidth);
      rows.RGB565toYUV420RowPair(upper->data(), lower.data(), got.data(), got.data() + kWidth,
                                 got.data() + 2 * kWidth, got.data() + 5 * kWidth / 2, kWidth);
      ASSERT_TRUE(want == got) << HexDiff(
          want, got,
          std::string("RGB565toYUV420RowPair") + "@" + IsaName(level) + " every pixel value");
    }
    std::vector<uint8_t> want(kWidth), got(kWidth, 0xEE);
    reference.RGB565toYRow(all.data(), want.data(), kWidth);
    rows.RGB565toYRow(all.data(), got.data(), kWidth);
    ASSERT_TRUE(want == got) << HexDiff(
        want, got, std::string("RGB565toYRow@") + IsaName(level) + " every pixel value");
  }
}

TEST(EncodeRowCheck, RowPairMatchesTheScalarRow) {
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const EncodeRows reference = EncodeRowsFor(yuv565::Isa::kScalar);
  for (yuv565::Isa level : levels) {
    const EncodeRows rows = EncodeRowsFor(level);
    const int32_t vector = VectorPixels(level);
    for (int32_t width : CheckWidths(vector, 1, rng)) {
      const size_t w = static_cast<size_t>(width);
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (bool endAtGuard : {true, false}) {
          // The two source rows and the four destinations start at different offsets.
          const size_t o = static_cast<size_t>(offset);
          const size_t v = static_cast<size_t>(vector);
          SourceRun upper(2 * w, 2 * o, endAtGuard, rng);
          SourceRun lower(2 * w, 2 * ((o + 5) % v), endAtGuard, rng);
          const size_t yAt[2] = {o, (o + 3) % v};
          const size_t cAt[2] = {(o + 7) % v, (o + 11) % v};
          CanaryDest wantY0(w, yAt[0], 0xA5), wantY1(w, yAt[1], 0xA5);
          CanaryDest wantU(w / 2, cAt[0], 0xA5), wantV(w / 2, cAt[1], 0xA5);
          CanaryDest gotY0(w, yAt[0], 0xA5), gotY1(w, yAt[1], 0xA5);
          CanaryDest gotU(w / 2, cAt[0], 0xA5), gotV(w / 2, cAt[1], 0xA5);
          const auto* s0 = reinterpret_cast<const uint16_t*>(upper.data());
          const auto* s1 = reinterpret_cast<const uint16_t*>(lower.data());
          reference.RGB565toYUV420RowPair(s0, s1, wantY0.data(), wantY1.data(), wantU.data(),
                                          wantV.data(), width);
          rows.RGB565toYUV420RowPair(s0, s1, gotY0.data(), gotY1.data(), gotU.data(), gotV.data(),
                                     width);
          const std::string context =
              "RGB565toYUV420RowPair" + Where(level, width, offset, endAtGuard);
          YUV565_EXPECT_SAME(wantY0, gotY0, context + " y0");
          YUV565_EXPECT_SAME(wantY1, gotY1, context + " y1");
          YUV565_EXPECT_SAME(wantU, gotU, context + " u");
          YUV565_EXPECT_SAME(wantV, gotV, context + " v");
        }
      }
    }
  }
}

TEST(EncodeRowCheck, LumaRowMatchesTheScalarRow) {
  const std::vector<yuv565::Isa> levels = SimdLevels();
  if (levels.empty()) GTEST_SKIP() << "no SIMD level on this machine";
  std::mt19937 rng(TestSeed());
  const EncodeRows reference = EncodeRowsFor(yuv565::Isa::kScalar);
  for (yuv565::Isa level : levels) {
    const EncodeRows rows = EncodeRowsFor(level);
    const int32_t vector = VectorPixels(level);
    for (int32_t width : CheckWidths(vector, 1, rng)) {
      const size_t w = static_cast<size_t>(width);
      for (int32_t offset = 0; offset < vector; ++offset) {
        for (bool endAtGuard : {true, false}) {
          const size_t o = static_cast<size_t>(offset);
          SourceRun src(2 * w, 2 * o, endAtGuard, rng);
          const size_t yAt = (o + 5) % static_cast<size_t>(vector);
          CanaryDest want(w, yAt, 0x5A), got(w, yAt, 0x5A);
          const auto* s = reinterpret_cast<const uint16_t*>(src.data());
          reference.RGB565toYRow(s, want.data(), width);
          rows.RGB565toYRow(s, got.data(), width);
          YUV565_EXPECT_SAME(want, got, "RGB565toYRow" + Where(level, width, offset, endAtGuard));
        }
      }
    }
  }
}

// Each level has its own pair and luma rows.
TEST(EncodeRowChoice, SimdRowsForPairAndLuma) {
  const EncodeRows reference = EncodeRowsFor(yuv565::Isa::kScalar);
  for (yuv565::Isa level : SimdLevels()) {
    const EncodeRows rows = EncodeRowsFor(level);
    EXPECT_NE(rows.RGB565toYUV420RowPair, reference.RGB565toYUV420RowPair) << IsaName(level);
    EXPECT_NE(rows.RGB565toYRow, reference.RGB565toYRow) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
