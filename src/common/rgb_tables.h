// SPDX-License-Identifier: BSD-3-Clause
// The output tables of the scalar YUV-to-RGB rows: each channel of a pixel is one byte looked
// up at luma + term, the clamp to 0..255, the dither of the pixel's place and the truncation to
// 5, 6 or 8 bits folded into the table. Constant data, made at compile time.
#ifndef YUV565_SRC_COMMON_RGB_TABLES_H_
#define YUV565_SRC_COMMON_RGB_TABLES_H_

#include <cstdint>

#include "common/pixel.h"
#include "common/section.h"
#include "yuv565.h"

namespace yuv565 {

// A table row holds one output per sum s = luma + term, s in kSumMin..kSumMin + kRowBytes - 1,
// for one channel width and one dither: min(max(s + dither, 0), 255) >> (8 - bits). Rows lie
// back to back, so a pixel at place p of its block reads entry luma + p * kRowBytes of each
// channel's first row (RowSet), all three channels with one index.
// Every row's entry s = 0, 64 * (14 * row + 5), is an ARM immediate, as are the places' offsets.
inline constexpr int32_t kRowBytes = 896;  // 28 lines of 32 bytes
inline constexpr int32_t kSumMin = -320;

struct TableRow {
  int32_t bits;
  int32_t dither;
};
// Red and blue read the 5-bit rows 0..7, green the 6-bit rows 8..13; row 14 is the plain clamp
// of RGB24. The dithers are ordered so that the rows of consecutive places serve red and blue
// both: the 2x2 block (upper left, upper right, lower left, lower right) reads red at rows 1..4,
// blue at 4..7, green at 8..11; the 1x2 pair (left, right) red at 0..1, blue at 1..2, green at
// 12..13.
inline constexpr TableRow kTableRows[] = {{5, 4}, {5, 2}, {5, 6}, {5, 4}, {5, 0},
                                          {5, 4}, {5, 6}, {5, 2}, {6, 3}, {6, 0},
                                          {6, 1}, {6, 2}, {6, 3}, {6, 1}, {8, 0}};
inline constexpr int32_t kTableRowCount = sizeof(kTableRows) / sizeof(kTableRows[0]);

// The first row of each channel for the places of one block shape.
struct RowSet {
  int32_t red, green, blue;
};
inline constexpr RowSet kRows2x2{1, 8, 4};
inline constexpr RowSet kRows1x2{0, 12, 1};
inline constexpr RowSet kRows24{14, 14, 14};

// The entry offsets of the places.
inline constexpr int32_t kUpperLeftAt = 0;
inline constexpr int32_t kUpperRightAt = kRowBytes;
inline constexpr int32_t kLowerLeftAt = 2 * kRowBytes;
inline constexpr int32_t kLowerRightAt = 3 * kRowBytes;
inline constexpr int32_t kPairLeftAt = 0;
inline constexpr int32_t kPairRightAt = kRowBytes;

// Whether row `first + place` of every channel has that channel's dither and width at `place`.
constexpr bool RowsMatch(const RowSet& set, const DitherOffset* dither, int32_t places,
                         int32_t redBlueBits, int32_t greenBits) {
  for (int32_t p = 0; p < places; ++p) {
    const TableRow r = kTableRows[set.red + p];
    const TableRow g = kTableRows[set.green + p];
    const TableRow b = kTableRows[set.blue + p];
    if (r.bits != redBlueBits || r.dither != dither[p].r || g.bits != greenBits ||
        g.dither != dither[p].g || b.bits != redBlueBits || b.dither != dither[p].b) {
      return false;
    }
  }
  return true;
}
inline constexpr DitherOffset kPlaces2x2[] = {Dither2x2[0][0], Dither2x2[0][1], Dither2x2[1][0],
                                              Dither2x2[1][1]};
inline constexpr DitherOffset kNoDither[] = {{0, 0, 0}};
static_assert(RowsMatch(kRows2x2, kPlaces2x2, 4, 5, 6), "2x2 rows follow Dither2x2");
static_assert(RowsMatch(kRows1x2, Dither1x2, 2, 5, 6), "1x2 rows follow Dither1x2");
static_assert(RowsMatch(kRows24, kNoDither, 1, 8, 8), "the RGB24 row is the plain clamp");

struct RgbTable {
  uint8_t entry[kTableRowCount * kRowBytes];
};

constexpr RgbTable MakeRgbTable() {
  RgbTable table{};
  for (int32_t row = 0; row < kTableRowCount; ++row) {
    for (int32_t i = 0; i < kRowBytes; ++i) {
      const TableRow kind = kTableRows[row];
      const int32_t s = kSumMin + i + kind.dither;
      const int32_t clamped = s < 0 ? 0 : (s > 255 ? 255 : s);
      table.entry[row * kRowBytes + i] = static_cast<uint8_t>(clamped >> (8 - kind.bits));
    }
  }
  return table;
}

alignas(32) inline constexpr RgbTable kRgbTable = MakeRgbTable();

// Entry s = 0 of a row.
YUV565_INLINE const uint8_t* RowOrigin(int32_t row) {
  return kRgbTable.entry + row * kRowBytes - kSumMin;
}

// Terms within kTermLimit in magnitude are taken as they are (TermsFitRows); other factors
// have each term clamped to kClampedTermMin..kClampedTermMax, which changes no output: with
// luma in -19..278 (both ranges) and a dither of at most 6, a term below -285 sums below 0
// like -285 does, and one above 275 sums above 255 like 275 does. Every sum then stays in the
// rows, with places: -19 - 285 >= kSumMin and 278 + 275 < kSumMin + kRowBytes.
inline constexpr int32_t kTermLimit = 275;
inline constexpr int32_t kClampedTermMin = -285;
inline constexpr int32_t kClampedTermMax = 275;
inline constexpr int32_t kLumaMin = -19;
inline constexpr int32_t kLumaMax = 278;
static_assert(kLumaMin + kClampedTermMin >= kSumMin && kLumaMin - kTermLimit >= kSumMin,
              "the lowest sum is in the rows");
static_assert(kLumaMax + kClampedTermMax < kSumMin + kRowBytes &&
                  kLumaMax + kTermLimit < kSumMin + kRowBytes,
              "the highest sum is in the rows");
static_assert(kLumaMax + 6 + kClampedTermMin < 0 && kLumaMin + kClampedTermMax > 255,
              "the clamped terms keep every output");

// Whether every term lies within kTermLimit: |f * d| <= 128 * |f| <= kTermLimit * 2^14 for
// d = chroma - 128 in -128..127, and green's two products together likewise.
constexpr bool TermsFitRows(const ConvCoeffs& f) {
  constexpr int64_t kMax = int64_t{kTermLimit} * (1 << 14) / 128;
  auto size = [](int32_t v) { return v < 0 ? -int64_t{v} : int64_t{v}; };
  return size(f.vToR) <= kMax && size(f.uToB) <= kMax && size(f.uToG) + size(f.vToG) <= kMax;
}

// One sample value's parts of the rows of kSet, for factors that fit the rows, as entry offsets
// into kRgbTable: blue's row moved by U's blue term, red's row moved by V's red term, and the two
// green sums whose total >> 14 moves red's row to green's row moved by minus green's term (the
// per-call chroma table of the converter's scalar rows, ChromaTable in convert/convert_rows.h,
// says why).
struct ChromaSampleParts {
  int32_t uBlueAt, uGreen, vRedAt, vGreen;
};
constexpr ChromaSampleParts ChromaSamplePartsOf(int32_t sample, const ConvCoeffs& c,
                                                const RowSet& set) {
  const int32_t d = sample - 128;
  const int32_t redFromGreen = (set.red - set.green) * kRowBytes + ((c.vToR * d) >> 14);
  return {set.blue * kRowBytes - kSumMin + ((c.uToB * d) >> 14), 16383 - c.uToG * d,
          set.green * kRowBytes - kSumMin + redFromGreen, -c.vToG * d - redFromGreen * (1 << 14)};
}

YUV565_INLINE int32_t ClampTerm(int32_t t) {
  return t < kClampedTermMin ? kClampedTermMin : (t > kClampedTermMax ? kClampedTermMax : t);
}

// The limited-range luma of every sample (LimitedRange::Luma), one lookup instead of a multiply.
struct LumaTable {
  int32_t entry[256];
};
constexpr LumaTable MakeLimitedLumaTable() {
  LumaTable table{};
  for (int32_t y = 0; y < 256; ++y) table.entry[y] = LimitedRange::Luma(y);
  return table;
}
inline constexpr LumaTable kLimitedLumaTable = MakeLimitedLumaTable();
static_assert(kLimitedLumaTable.entry[0] == kLumaMin && kLimitedLumaTable.entry[255] == kLumaMax,
              "limited luma spans kLumaMin..kLumaMax");

// The luma a table index starts from.
template <typename Range>
YUV565_INLINE int32_t TableLuma(int32_t y) {
  if constexpr (Range::kLimited) {
    return kLimitedLumaTable.entry[y];
  } else {
    return y;
  }
}

// Each channel's first row moved by one chroma pair's terms: entry [luma + place offset] is
// the channel's output for a pixel of that pair at that place.
struct PairRows {
  const uint8_t* r;
  const uint8_t* g;
  const uint8_t* b;
};

// kClamp: the terms are clamped (ClampTerm), as factors that fail TermsFitRows need.
template <bool kClamp>
YUV565_INLINE PairRows PairRowsOf(const ChromaTerms& t, const RowSet& set) {
  if constexpr (kClamp) {
    return {RowOrigin(set.red) + ClampTerm(t.rTerm), RowOrigin(set.green) + ClampTerm(-t.gTerm),
            RowOrigin(set.blue) + ClampTerm(t.bTerm)};
  } else {
    return {RowOrigin(set.red) + t.rTerm, RowOrigin(set.green) - t.gTerm,
            RowOrigin(set.blue) + t.bTerm};
  }
}

// One RGB565 word (0..0xFFFF): three lookups, packed.
YUV565_INLINE uint32_t Pixel565(const PairRows& p, int32_t at) {
  return static_cast<uint32_t>((p.r[at] << 6 | p.g[at]) << 5 | p.b[at]);
}

// The same word as Words (common/pixel.h) stores it.
template <typename Words>
YUV565_INLINE uint16_t Word565(const PairRows& p, int32_t at) {
  return static_cast<uint16_t>(Words::Word(Pixel565(p, at)));
}

// One RGB24 pixel: three lookups in the clamp row (kRows24), stored red, green, blue; returns
// the next pixel's place.
YUV565_INLINE uint8_t* Pixel24(const PairRows& p, int32_t at, uint8_t* out) {
  *out++ = p.r[at];
  *out++ = p.g[at];
  *out++ = p.b[at];
  return out;
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_RGB_TABLES_H_
