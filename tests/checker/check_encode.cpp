// SPDX-License-Identifier: BSD-3-Clause
// The RGB565-to-YUV converter's rows (YUV565_ENCODE_ROWS) on the checker harness, random pixels
// over every width (odd ones end with a lone column of luma only); and every pixel value
// through each row.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "checker/checker.h"
#include "encode/encode_rows.h"

namespace yuv565_test {
namespace {

using yuv565::EncodeRows;

struct Encode {
  using Rows = EncodeRows;
  struct Args {};
  static Rows RowsFor(Isa level, const Args&) { return yuv565::EncodeRowsFor(level); }

  // Vectors of 16 (SSE2, NEON) or 32 (AVX2) pixels.
  struct Common : ShapeDefaults {
    using Args = Encode::Args;
    static Args Draw(std::mt19937&, int32_t, int, Isa) { return {}; }
    static std::string Describe(const Args&) { return ""; }
  };

  template <typename Fn>
  struct Shape;
};

const uint16_t* Pixels(const uint8_t* p) { return reinterpret_cast<const uint16_t*>(p); }
constexpr Run Rgb565(int32_t w) { return {2 * static_cast<size_t>(w), 2}; }

template <>
struct Encode::Shape<yuv565::EncodePairFn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    const auto n = static_cast<size_t>(w);
    return {{Rgb565(w), Rgb565(w)}, {{n}, {n}, {n / 2}, {n / 2}}};
  }
  static void Call(yuv565::EncodePairFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args&) {
    row(Pixels(s[0]), Pixels(s[1]), d[0], d[1], d[2], d[3], w);
  }
};

template <>
struct Encode::Shape<yuv565::EncodeLumaFn> : Common {
  static Runs Layout(int32_t w, const Args&) { return {{Rgb565(w)}, {{static_cast<size_t>(w)}}}; }
  static void Call(yuv565::EncodeLumaFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args&) {
    row(Pixels(s[0]), d[0], w);
  }
};

YUV565_CHECK_ROWS(EncodeRowCheck, YUV565_ENCODE_ROWS, Encode);

// Every 16-bit value in the upper row once at an even column (the chroma pixels) and once at
// an odd one, and in the lower row and the luma row, in one 65536-pixel run each.
TEST(EncodeRowValues, EveryPixelValueMatchesTheScalarRows) {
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
