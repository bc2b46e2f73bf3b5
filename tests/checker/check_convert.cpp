// The colour converter's rows (YUV565_CONVERT_ROWS) on the checker harness: every row of each
// level's table against the scalar row, on random samples and on factor sets inside and at the
// edges of the 16-bit range the SIMD rows take.
#include <cstdint>
#include <random>
#include <string>

#include "checker/checker.h"
#include "convert/convert_rows.h"
#include "yuv565.h"

namespace yuv565_test {
namespace {

using yuv565::ConvertRows;

uint16_t* Words(uint8_t* p) { return reinterpret_cast<uint16_t*>(p); }

struct Convert {
  using Rows = ConvertRows;

  // Every row takes the factors; the table depends on them (wide factors keep scalar rows).
  struct Args {
    ConvCoeffs c;
  };
  static Rows RowsFor(Isa level, const Args& a) { return yuv565::ConvertRowsFor(level, a.c); }

  // Widths of whole pixel pairs, vectors of 16 (SSE2, NEON) or 32 (AVX2) pixels; factors: the
  // presets, the corners of the 16-bit range, zero, then random ones inside it.
  struct Common : ShapeDefaults {
    using Args = Convert::Args;
    static constexpr int32_t kWidthStep = 2;
    static Args Draw(std::mt19937& rng, int32_t, int k, Isa) {
      static constexpr ConvCoeffs kEdges[] = {YUV565_COEFFS_BT601_FULL,
                                              YUV565_COEFFS_BT709_FULL,
                                              {32767, 32767, 32767, 32767},
                                              {-32768, -32768, -32768, -32768},
                                              {32767, -32768, 32767, -32768},
                                              {-32768, 32767, -32768, 32767},
                                              {0, 0, 0, 0}};
      if (k % 16 < 7) return {kEdges[k % 16]};
      std::uniform_int_distribution<int32_t> any(-32768, 32767);
      return {{any(rng), any(rng), any(rng), any(rng)}};
    }
    static std::string Describe(const Args& a) {
      return "factors " + std::to_string(a.c.vToR) + "," + std::to_string(a.c.uToG) + "," +
             std::to_string(a.c.vToG) + "," + std::to_string(a.c.uToB);
    }
  };

  template <typename Fn>
  struct Shape;
};

// Runs of w luma, w / 2 of each chroma, 2 * w packed bytes; RGB565 words or RGB24 bytes.
constexpr size_t Luma(int32_t w) { return static_cast<size_t>(w); }
constexpr size_t Chroma(int32_t w) { return static_cast<size_t>(w / 2); }
constexpr size_t Packed(int32_t w) { return 2 * static_cast<size_t>(w); }
constexpr Run Rgb565(int32_t w) { return {2 * static_cast<size_t>(w), 2}; }
constexpr Run Rgb24(int32_t w) { return {3 * static_cast<size_t>(w), 1}; }

template <>
struct Convert::Shape<yuv565::Planar420PairFn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb565(w), Rgb565(w)}};
  }
  static void Call(yuv565::Planar420PairFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], s[3], Words(d[0]), Words(d[1]), w, a.c);
  }
};

template <>
struct Convert::Shape<yuv565::Planar420Pair24Fn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb24(w), Rgb24(w)}};
  }
  static void Call(yuv565::Planar420Pair24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], s[3], d[0], d[1], w, a.c);
  }
};

template <>
struct Convert::Shape<yuv565::Planar422RowFn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb565(w)}};
  }
  static void Call(yuv565::Planar422RowFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], Words(d[0]), w, a.c);
  }
};

template <>
struct Convert::Shape<yuv565::Planar422Row24Fn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb24(w)}};
  }
  static void Call(yuv565::Planar422Row24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], d[0], w, a.c);
  }
};

template <>
struct Convert::Shape<yuv565::PackedPairFn> : Common {
  static Runs Layout(int32_t w, const Args&) {
    return {{{Packed(w)}, {Packed(w)}}, {Rgb565(w), Rgb565(w)}};
  }
  static void Call(yuv565::PackedPairFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args& a) {
    row(s[0], s[1], Words(d[0]), Words(d[1]), w, a.c);
  }
};

template <>
struct Convert::Shape<yuv565::PackedRow24Fn> : Common {
  static Runs Layout(int32_t w, const Args&) { return {{{Packed(w)}}, {Rgb24(w)}}; }
  static void Call(yuv565::PackedRow24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], d[0], w, a.c);
  }
};

YUV565_CHECK_ROWS(ConvertRowCheck, YUV565_CONVERT_ROWS, Convert);

// Factors that fit 16 bits take each level's own rows; any other factor keeps the scalar rows.
TEST(ConvertRowChoice, SimdRowsOnlyForFactorsThatFit16Bits) {
  const ConvertRows narrow = yuv565::scalar::NarrowRows();
  const ConvertRows wide = yuv565::scalar::WideRows();
  for (yuv565::Isa level : SimdLevels()) {
    const ConvertRows fit = yuv565::ConvertRowsFor(level, {-32768, 32767, 0, 100});
    EXPECT_NE(fit.YUV420toRGB565RowPair, narrow.YUV420toRGB565RowPair) << IsaName(level);
    EXPECT_NE(fit.VY1UY0toRGB24Row, narrow.VY1UY0toRGB24Row) << IsaName(level);
    for (const ConvCoeffs& c : {ConvCoeffs{32768, 0, 0, 0}, ConvCoeffs{0, 0, -32769, 0}}) {
      const ConvertRows rows = yuv565::ConvertRowsFor(level, c);
      EXPECT_EQ(rows.YUV420toRGB565RowPair, narrow.YUV420toRGB565RowPair) << IsaName(level);
      EXPECT_EQ(rows.VY1UY0toRGB24Row, narrow.VY1UY0toRGB24Row) << IsaName(level);
    }
    const ConvertRows big = yuv565::ConvertRowsFor(level, {1 << 23, 0, 0, 0});
    EXPECT_EQ(big.YUYVtoRGB565RowPair, wide.YUYVtoRGB565RowPair) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
