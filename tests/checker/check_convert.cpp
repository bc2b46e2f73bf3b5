// SPDX-License-Identifier: BSD-3-Clause
// The colour converter's rows (convert_rows.h) on the checker harness: every row of each level's
// table against the scalar row, on random samples and on factor sets inside and at the edges of
// the range the SIMD rows take: the exports' table, and the companion's table of each form
// (full range with the companion's layouts, and both ranges in both byte orders).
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

template <typename Module, typename Fn>
struct ConvertShape;

// The exports' table (kCompanion false), or the companion's table of the form kLimited,
// kSwapped.
template <bool kCompanion, bool kLimited, bool kSwapped>
struct ConvertModule {
  using Rows = ConvertRows;
  static constexpr yuv565::ConvertForm kForm{kLimited, kSwapped};

  // Every row takes the factors; the table depends on them (wide factors keep scalar rows).
  struct Args {
    ConvCoeffs c;
  };
  static Rows RowsFor(Isa level, const Args& a) {
    return kCompanion ? yuv565::ConvertRowsFor(level, a.c, kForm)
                      : yuv565::ConvertRowsFor(level, a.c);
  }

  // Widths of whole pixel pairs, vectors of 16 (SSE2, NEON) or 32 (AVX2) pixels; factors: the
  // presets, the corners of the range the form's SIMD rows take (16 bits; limited range: red and
  // blue 16384 higher), zero, then random ones inside it.
  struct Common : ShapeDefaults {
    using Args = ConvertModule::Args;
    static constexpr int32_t kWidthStep = 2;
    static Args Draw(std::mt19937& rng, int32_t, int k, Isa) {
      constexpr int32_t lo = -32768, hi = 32767, rb = kLimited ? 16384 : 0;
      static constexpr ConvCoeffs kEdges[] = {YUV565_COEFFS_BT601_FULL,
                                              YUV565_COEFFS_BT709_FULL,
                                              {26152, 6417, 13318, 33050},
                                              {29373, 3497, 8733, 34604},
                                              {hi + rb, hi, hi, hi + rb},
                                              {lo + rb, lo, lo, lo + rb},
                                              {hi + rb, lo, hi, lo + rb},
                                              {lo + rb, hi, lo, hi + rb},
                                              {0, 0, 0, 0}};
      if (k % 16 < 9) return {kEdges[k % 16]};
      std::uniform_int_distribution<int32_t> any(lo, hi);
      return {{any(rng) + rb, any(rng), any(rng), any(rng) + rb}};
    }
    static std::string Describe(const Args& a) {
      return "factors " + std::to_string(a.c.vToR) + "," + std::to_string(a.c.uToG) + "," +
             std::to_string(a.c.vToG) + "," + std::to_string(a.c.uToB);
    }
  };

  template <typename Fn>
  using Shape = ConvertShape<ConvertModule, Fn>;
};

// Runs of w luma, w / 2 of each chroma, 2 * w packed bytes; RGB565 words or RGB24 bytes.
constexpr size_t Luma(int32_t w) { return static_cast<size_t>(w); }
constexpr size_t Chroma(int32_t w) { return static_cast<size_t>(w / 2); }
constexpr size_t Packed(int32_t w) { return 2 * static_cast<size_t>(w); }
constexpr Run Rgb565(int32_t w) { return {2 * static_cast<size_t>(w), 2}; }
constexpr Run Rgb24(int32_t w) { return {3 * static_cast<size_t>(w), 1}; }

template <typename M>
struct ConvertShape<M, yuv565::Planar420PairFn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb565(w), Rgb565(w)}};
  }
  static void Call(yuv565::Planar420PairFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], s[3], Words(d[0]), Words(d[1]), w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::Planar420Pair24Fn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb24(w), Rgb24(w)}};
  }
  static void Call(yuv565::Planar420Pair24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], s[3], d[0], d[1], w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::SemiPlanar420PairFn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {2 * Chroma(w)}}, {Rgb565(w), Rgb565(w)}};
  }
  static void Call(yuv565::SemiPlanar420PairFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], Words(d[0]), Words(d[1]), w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::SemiPlanar420Pair24Fn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Luma(w)}, {2 * Chroma(w)}}, {Rgb24(w), Rgb24(w)}};
  }
  static void Call(yuv565::SemiPlanar420Pair24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], d[0], d[1], w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::Planar422RowFn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb565(w)}};
  }
  static void Call(yuv565::Planar422RowFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], Words(d[0]), w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::Planar422Row24Fn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Luma(w)}, {Chroma(w)}, {Chroma(w)}}, {Rgb24(w)}};
  }
  static void Call(yuv565::Planar422Row24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], s[1], s[2], d[0], w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::PackedPairFn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) {
    return {{{Packed(w)}, {Packed(w)}}, {Rgb565(w), Rgb565(w)}};
  }
  static void Call(yuv565::PackedPairFn* row, const uint8_t* const* s, uint8_t* const* d, int32_t w,
                   const Args& a) {
    row(s[0], s[1], Words(d[0]), Words(d[1]), w, a.c);
  }
};

template <typename M>
struct ConvertShape<M, yuv565::PackedRow24Fn> : M::Common {
  using Args = typename M::Args;
  static Runs Layout(int32_t w, const Args&) { return {{{Packed(w)}}, {Rgb24(w)}}; }
  static void Call(yuv565::PackedRow24Fn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(s[0], d[0], w, a.c);
  }
};

// The exports' rows; the companion's: its layouts in full range, every RGB565 row with swapped
// bytes, every row in limited range in both byte orders (RGB24 rows have no byte order).
using Convert = ConvertModule<false, false, false>;
using ConvertNew = ConvertModule<true, false, false>;
using ConvertSwapped = ConvertModule<true, false, true>;
using ConvertLimited = ConvertModule<true, true, false>;
using ConvertLimitedSwapped = ConvertModule<true, true, true>;
// The stream row pairs against the scalar rows of their contract; at a level without them
// (a null member) the level's plain rows stand in.
struct ConvertStream : Convert {
  static Rows RowsFor(Isa level, const Args& a) {
    Rows rows = Convert::RowsFor(level, a);
    if (rows.YUV420toRGB565StreamRowPair == nullptr) {
      rows.YUV420toRGB565StreamRowPair = rows.YUV420toRGB565RowPair;
    }
    if (rows.YUV420toRGB24StreamRowPair == nullptr) {
      rows.YUV420toRGB24StreamRowPair = rows.YUV420toRGB24RowPair;
    }
    return rows;
  }
};
YUV565_CHECK_ROWS(ConvertRowCheck, YUV565_CONVERT_EXPORT_ROWS, Convert);
YUV565_CHECK_ROWS(ConvertStreamRowCheck, YUV565_CONVERT_STREAM_ROWS, ConvertStream);
YUV565_CHECK_ROWS(ConvertNewRowCheck, YUV565_CONVERT_NEW_ROWS, ConvertNew);
YUV565_CHECK_ROWS(ConvertSwappedRowCheck, YUV565_CONVERT_565_ROWS, ConvertSwapped);
YUV565_CHECK_ROWS(ConvertLimitedRowCheck, YUV565_CONVERT_ROWS, ConvertLimited);
YUV565_CHECK_ROWS(ConvertLimitedSwappedRowCheck, YUV565_CONVERT_565_ROWS, ConvertLimitedSwapped);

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

// Limited range takes its SIMD rows for red and blue factors up to 49151 (the presets reach
// 34604) and keeps the scalar rows beyond.
TEST(ConvertRowChoice, LimitedRangeSimdRowsTakeTheLimitedPresets) {
  const yuv565::ConvertForm limited{true, false};
  const ConvertRows scalarRows = yuv565::scalar::NarrowRows(limited);
  for (yuv565::Isa level : SimdLevels()) {
    const ConvertRows fit = yuv565::ConvertRowsFor(level, {29373, 3497, 8733, 34604}, limited);
    EXPECT_NE(fit.NV12toRGB565RowPair, scalarRows.NV12toRGB565RowPair) << IsaName(level);
    const ConvertRows beyond = yuv565::ConvertRowsFor(level, {49152, 0, 0, 0}, limited);
    EXPECT_EQ(beyond.NV12toRGB565RowPair, scalarRows.NV12toRGB565RowPair) << IsaName(level);
  }
}

}  // namespace
}  // namespace yuv565_test
