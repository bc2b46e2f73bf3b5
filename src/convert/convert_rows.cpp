// SPDX-License-Identifier: BSD-3-Clause
// Scalar rows of the colour converter: the reference every SIMD row must match byte for byte,
// the path of CPUs without SIMD, and the path of runs shorter than a SIMD row's step. One
// template per source shape, instantiated once per form (range, byte order) and factor width.
#include "convert/convert_rows.h"

#include <cstddef>
#include <type_traits>

#include "common/pixel.h"
#include "common/rgb_tables.h"
#include "common/section.h"

namespace yuv565 {
namespace {

// How a row forms its terms: narrow factors with ComputeChromaTerms, taken as they are when
// they fit the table rows (TermsFitRows) and clamped otherwise; any factors with
// ComputeChromaTermsWide, always clamped.
struct NarrowTerms {
  // The products are formed in 32 bits, so the factors must pass FactorsAreNarrow. The full-range
  // ConvertRowsFor tests that before it returns a table of these rows.
  YUV565_INLINE static ChromaTerms Of(int32_t u, int32_t v, const ConvCoeffs& f) {
    return ComputeChromaTerms(u, v, f);
  }
  // Depends on the factors alone, not on a sample, so one answer holds for a whole run and can be
  // taken outside the pixel loop.
  YUV565_INLINE static bool Fit(const ConvCoeffs& f) { return TermsFitRows(f); }
};
// Has the same two members as NarrowTerms, so a row template switches factor width by its Terms
// argument alone and its loop stays the same.
struct WideTerms {
  YUV565_INLINE static ChromaTerms Of(int32_t u, int32_t v, const ConvCoeffs& f) {
    return ComputeChromaTermsWide(u, v, f);
  }
  // A constant false sends these rows down the clamped path: with arbitrary 32-bit factors nothing
  // bounds the terms to the table's rows.
  YUV565_INLINE static bool Fit(const ConvCoeffs&) { return false; }
};

// Runs loop(clamp) once with clamp a std::bool_constant: whether the row's terms are clamped.
template <typename Terms, typename Loop>
YUV565_INLINE void WithTermClamp(const ConvCoeffs& c, Loop&& loop) {
  // The test is made once per run, and each branch passes a different type. The generic lambda is
  // therefore instantiated twice, and the inner loop holds no clamp decision of its own.
  if (Terms::Fit(c)) {
    loop(std::false_type{});
  } else {
    // Terms that may leave the table rows must be clamped before they are used as row positions,
    // or the lookups would read outside the table.
    loop(std::true_type{});
  }
}

// The table rows of one chroma pair.
template <typename Terms, typename Clamp>
YUV565_INLINE PairRows RowsOf(int32_t u, int32_t v, const ConvCoeffs& c, const RowSet& set, Clamp) {
  // The unnamed last argument carries only a type. Its value becomes a template argument, so
  // PairRowsOf is chosen at compile time.
  return PairRowsOf<Clamp::value>(Terms::Of(u, v, c), set);
}

// The loops walk their pointers up, one source byte and one output at a time, and end at the
// first luma row's end: on ARM each load and store then moves its own pointer.

// 4:2:0 row pairs; chroma sample i of U and V at u[i * kChromaStep] and v[i * kChromaStep]
// (1: planes, 2: interleaved pairs).
template <typename Terms, typename Range, typename Words, ptrdiff_t kChromaStep>
YUV565_INLINE void Planar420To565(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                  const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                  const ConvCoeffs& c) {
  // The lambda captures by reference and advances the function's own pointers. That is sound
  // because WithTermClamp calls it exactly once, in one branch or the other.
  WithTermClamp<Terms>(c, [&](auto clamp) {
    // The mask drops an odd last pixel: width 7 gives an end 6 bytes on and three passes. The loop
    // tests with !=, so y0 must land exactly on end, which it does as each pass moves it by two.
    // Width 0 runs nothing; a negative width would put end behind y0.
    for (const uint8_t* const end = y0 + (width & ~1); y0 != end;) {
      // One chroma pair serves a block of four pixels, two in each luma row, so the terms are
      // computed once and the block's pixels differ only in luma and dither place.
      const PairRows p = RowsOf<Terms>(*u, *v, c, kRows2x2, clamp);
      // With a step of 2 both pointers walk the same interleaved row, one byte apart: for U V
      // pairs, u reads bytes 0, 2, 4 and v reads bytes 1, 3, 5.
      u += kChromaStep, v += kChromaStep;
      *d0++ = Word565<Words>(p, TableLuma<Range>(*y0++) + kUpperLeftAt);
      *d0++ = Word565<Words>(p, TableLuma<Range>(*y0++) + kUpperRightAt);
      *d1++ = Word565<Words>(p, TableLuma<Range>(*y1++) + kLowerLeftAt);
      *d1++ = Word565<Words>(p, TableLuma<Range>(*y1++) + kLowerRightAt);
    }
  });
}

// Takes no Words argument, because this output is written as single bytes and has no 16-bit word
// whose byte order could change.
template <typename Terms, typename Range, ptrdiff_t kChromaStep>
YUV565_INLINE void Planar420To24(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                 const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                 const ConvCoeffs& c) {
  WithTermClamp<Terms>(c, [&](auto clamp) {
    for (const uint8_t* const end = y0 + (width & ~1); y0 != end;) {
      // kRows24 is used without a dither place: the luma value goes to Pixel24 as it is, unlike in
      // the 565 loops, which add an offset for each pixel of the block.
      const PairRows p = RowsOf<Terms>(*u, *v, c, kRows24, clamp);
      u += kChromaStep, v += kChromaStep;
      // Pixel24 returns the position for the next pixel, so its result must be stored back.
      // Dropping it would write the next pixel over this one.
      d0 = Pixel24(p, TableLuma<Range>(*y0++), d0);
      d0 = Pixel24(p, TableLuma<Range>(*y0++), d0);
      d1 = Pixel24(p, TableLuma<Range>(*y1++), d1);
      d1 = Pixel24(p, TableLuma<Range>(*y1++), d1);
    }
  });
}

template <typename Terms, typename Range, typename Words>
YUV565_INLINE void Planar422To565(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                                  int32_t width, const ConvCoeffs& c) {
  WithTermClamp<Terms>(c, [&](auto clamp) {
    for (const uint8_t* const end = y + (width & ~1); y != end;) {
      // In 4:2:2 a chroma pair covers two pixels of one row. The dither block is 1x2 here, and the
      // row set must match the kPairLeftAt and kPairRightAt offsets added below.
      const PairRows p = RowsOf<Terms>(*u++, *v++, c, kRows1x2, clamp);
      *d++ = Word565<Words>(p, TableLuma<Range>(*y++) + kPairLeftAt);
      *d++ = Word565<Words>(p, TableLuma<Range>(*y++) + kPairRightAt);
    }
  });
}

template <typename Terms, typename Range>
YUV565_INLINE void Planar422To24(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                                 int32_t width, const ConvCoeffs& c) {
  WithTermClamp<Terms>(c, [&](auto clamp) {
    for (const uint8_t* const end = y + (width & ~1); y != end;) {
      // Both chroma pointers move by one for two luma samples, so a run reads width / 2 bytes from
      // each plane.
      const PairRows p = RowsOf<Terms>(*u++, *v++, c, kRows24, clamp);
      d = Pixel24(p, TableLuma<Range>(*y++), d);
      d = Pixel24(p, TableLuma<Range>(*y++), d);
    }
  });
}

// The chroma table of the rows of kSet (ChromaTable, convert_rows.h), for factors that fit the
// rows: the same terms as ComputeChromaTerms.
template <const RowSet& kSet>
YUV565_INLINE void FillChromaTable(const ConvCoeffs& c, ChromaTable* t) {
  // Covers all 256 values of a byte, so a row can index the table by a raw sample without a range
  // check.
  for (int32_t s = 0; s < 256; ++s) {
    // The parts depend on the row set, so a table filled for one set serves only the rows that add
    // that set's dither offsets.
    const ChromaSampleParts parts = ChromaSamplePartsOf(s, c, kSet);
    // Stores a pointer into the shared kRgbTable, not a copy of the row. No clamp is applied to
    // the position, which is why the factors must pass TermsFitRows first.
    t->uRow[s] = kRgbTable.entry + parts.uBlueAt;
    t->uGreen[s] = parts.uGreen;
    t->vRow[s] = kRgbTable.entry + parts.vRedAt;
    // This part also holds the distance from this V's red row to green's base row. vGreen[s] is
    // therefore only meaningful together with vRow[s] of the same sample.
    t->vGreen[s] = parts.vGreen;
  }
}

// The table's arrays in locals: an RGB24 row's byte stores may alias the table, so fields read
// through it would be read again for every pair.
struct TableView {
  // These point into the ChromaTable given to the constructor, which must outlive the view. The
  // rows below build the view on entry and drop it on return.
  const uint8_t* const* uRow;
  const int32_t* uGreen;
  const uint8_t* const* vRow;
  const int32_t* vGreen;
  explicit TableView(const ChromaTable& t)
      : uRow(t.uRow), uGreen(t.uGreen), vRow(t.vRow), vGreen(t.vGreen) {}
  // The rows of one chroma pair.
  YUV565_INLINE PairRows Of(int32_t u, int32_t v) const {
    // Red's row is held in a local because green's row is reached from it as well as being
    // returned itself.
    const uint8_t* const red = vRow[v];
    // The shift must round down for negative sums too. If the two green products add up to 20000,
    // the sum without the row distance is 16383 - 20000 = -3617, and the shift gives -1, which is
    // -floor(20000 / 16384). If they add up to 0, 16383 >> 14 gives 0 and green's row does not
    // move.
    return {red, red + ((uGreen[u] + vGreen[v]) >> 14), uRow[u]};
  }
};

// Runs pair() for each of the width / 2 pixel pairs, four a pass after the width / 2 % 4 first
// ones (one pointer step and one end test per four pairs).
template <typename Pair>
YUV565_INLINE void ForEachPairByFour(int32_t width, Pair&& pair) {
  // Width 22 has 11 pairs: (22 >> 1) & 3 = 3 run here, and 22 >> 3 = 2 passes of four run below,
  // 11 in all. Width 23 gives the same counts, so an odd last pixel is left out. The width must
  // not be negative: the mask would turn -2 into three pairs.
  for (int32_t n = (width >> 1) & 3; n > 0; --n) pair();
  for (int32_t n = width >> 3; n > 0; --n) {
    // The callable gets no index. It must advance its own captured pointers by one pair per call,
    // so that the four calls convert neighbouring pairs.
    pair();
    pair();
    pair();
    pair();
  }
}

template <typename Range, typename Words>
YUV565_INLINE void Planar420TableTo565(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                       const uint8_t* v, uint16_t* d0, uint16_t* d1,
                                       int32_t width, const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    // Chroma advances one byte per pair in each plane, so this loop serves separate U and V planes
    // and not interleaved chroma. The table must hold the 2x2 rows, as the offsets below are those
    // of the 2x2 block.
    const PairRows p = table.Of(*u++, *v++);
    *d0++ = Word565<Words>(p, TableLuma<Range>(*y0++) + kUpperLeftAt);
    *d0++ = Word565<Words>(p, TableLuma<Range>(*y0++) + kUpperRightAt);
    *d1++ = Word565<Words>(p, TableLuma<Range>(*y1++) + kLowerLeftAt);
    *d1++ = Word565<Words>(p, TableLuma<Range>(*y1++) + kLowerRightAt);
  });
}

template <typename Range>
YUV565_INLINE void Planar420TableTo24(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                      const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                                      const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    // Expects a table filled from kRows24, since no dither offset is added to the luma below.
    const PairRows p = table.Of(*u++, *v++);
    d0 = Pixel24(p, TableLuma<Range>(*y0++), d0);
    d0 = Pixel24(p, TableLuma<Range>(*y0++), d0);
    d1 = Pixel24(p, TableLuma<Range>(*y1++), d1);
    d1 = Pixel24(p, TableLuma<Range>(*y1++), d1);
  });
}

template <typename Range, typename Words>
YUV565_INLINE void Planar422TableTo565(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                       uint16_t* d, int32_t width, const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    // Expects a table filled from kRows1x2, to match the two pair offsets below. A 2x2 table would
    // have the same type and compile just as well, but its rows belong to other offsets.
    const PairRows p = table.Of(*u++, *v++);
    *d++ = Word565<Words>(p, TableLuma<Range>(*y++) + kPairLeftAt);
    *d++ = Word565<Words>(p, TableLuma<Range>(*y++) + kPairRightAt);
  });
}

template <typename Range>
YUV565_INLINE void Planar422TableTo24(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                      uint8_t* d, int32_t width, const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    // Uses the kRows24 table, the same one as the 4:2:0 and packed RGB24 rows: without dither the
    // source layout makes no difference to the fill.
    const PairRows p = table.Of(*u++, *v++);
    d = Pixel24(p, TableLuma<Range>(*y++), d);
    d = Pixel24(p, TableLuma<Range>(*y++), d);
  });
}

// Packed pairs: each row's own chroma pair, in the 2x2 rows as the upper or lower row of the
// block.
template <typename Range, typename Words, const PackedOrder& kOrder>
YUV565_INLINE void PackedTableTo565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0,
                                    uint16_t* d1, int32_t width, const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    // kOrder is a compile-time constant, so the places become fixed offsets. For kYUYV, U is byte
    // 1 and V byte 3 of the pair, with the luma samples at bytes 0 and 2.
    const PairRows p0 = table.Of(s0[kOrder.u], s0[kOrder.v]);
    *d0++ = Word565<Words>(p0, TableLuma<Range>(s0[kOrder.y0]) + kUpperLeftAt);
    *d0++ = Word565<Words>(p0, TableLuma<Range>(s0[kOrder.y1]) + kUpperRightAt);
    // The lower row looks up its own chroma instead of reusing p0, since packed 4:2:2 stores
    // chroma for both source rows.
    const PairRows p1 = table.Of(s1[kOrder.u], s1[kOrder.v]);
    *d1++ = Word565<Words>(p1, TableLuma<Range>(s1[kOrder.y0]) + kLowerLeftAt);
    *d1++ = Word565<Words>(p1, TableLuma<Range>(s1[kOrder.y1]) + kLowerRightAt);
    // The sources move only after both pixels are written, because the places in kOrder count from
    // the start of the 4-byte pair.
    s0 += 4, s1 += 4;
  });
}

// Converts a single row: with no dither there is no upper or lower place to tell apart, so rows
// need not be taken in twos.
template <typename Range, const PackedOrder& kOrder>
YUV565_INLINE void PackedTableTo24(const uint8_t* s, uint8_t* d, int32_t width,
                                   const ChromaTable& t) {
  const TableView table(t);
  ForEachPairByFour(width, [&] {
    const PairRows p = table.Of(s[kOrder.u], s[kOrder.v]);
    d = Pixel24(p, TableLuma<Range>(s[kOrder.y0]), d);
    d = Pixel24(p, TableLuma<Range>(s[kOrder.y1]), d);
    s += 4;
  });
}

template <typename Terms, typename Range, typename Words, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo565(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                               int32_t width, const ConvCoeffs& c) {
  WithTermClamp<Terms>(c, [&](auto clamp) {
    // A packed pixel takes two bytes, so the end is twice the even width. Width 7 becomes 6 and
    // the end lies 12 bytes on, three steps of 4. Without the mask it would lie 14 bytes on, and
    // the != test would step past it.
    for (const uint8_t* const end = s0 + 2 * (width & ~1); s0 != end;) {
      const PairRows p0 = RowsOf<Terms>(s0[kOrder.u], s0[kOrder.v], c, kRows2x2, clamp);
      *d0++ = Word565<Words>(p0, TableLuma<Range>(s0[kOrder.y0]) + kUpperLeftAt);
      *d0++ = Word565<Words>(p0, TableLuma<Range>(s0[kOrder.y1]) + kUpperRightAt);
      // s1 has no end test of its own: it moves in step with s0, so both source rows must hold the
      // full run.
      const PairRows p1 = RowsOf<Terms>(s1[kOrder.u], s1[kOrder.v], c, kRows2x2, clamp);
      *d1++ = Word565<Words>(p1, TableLuma<Range>(s1[kOrder.y0]) + kLowerLeftAt);
      *d1++ = Word565<Words>(p1, TableLuma<Range>(s1[kOrder.y1]) + kLowerRightAt);
      s0 += 4, s1 += 4;
    }
  });
}

template <typename Terms, typename Range, const PackedOrder& kOrder>
YUV565_INLINE void PackedTo24(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {
  WithTermClamp<Terms>(c, [&](auto clamp) {
    // The end is again a multiple of 4 bytes from s, so the 4-byte step meets it exactly.
    for (const uint8_t* const end = s + 2 * (width & ~1); s != end; s += 4) {
      const PairRows p = RowsOf<Terms>(s[kOrder.u], s[kOrder.v], c, kRows24, clamp);
      d = Pixel24(p, TableLuma<Range>(s[kOrder.y0]), d);
      d = Pixel24(p, TableLuma<Range>(s[kOrder.y1]), d);
    }
  });
}

}  // namespace

// The rows of one form (convert_rows.h), over the templates above: the exports' layouts (OLD)
// and the companion's (NEW), each with its list's contract.
#define YUV565_SCALAR_OLD_565_ROWS(Terms, Range, Words)                                         \
  YUV565_COLOR void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                 \
                                          const uint8_t* u, const uint8_t* v, uint16_t* d0,     \
                                          uint16_t* d1, int32_t width, const ConvCoeffs& c) {   \
    Planar420To565<Terms, Range, Words, 1>(y0, y1, u, v, d0, d1, width, c);                     \
  }                                                                                             \
  YUV565_COLOR void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,     \
                                      uint16_t* d, int32_t width, const ConvCoeffs& c) {        \
    Planar422To565<Terms, Range, Words>(y, u, v, d, width, c);                                  \
  }                                                                                             \
  YUV565_SCALAR_PACKED_565(YUYVtoRGB565RowPair, Terms, Range, Words, kYUYV)                     \
  YUV565_SCALAR_PACKED_565(UYVYtoRGB565RowPair, Terms, Range, Words, kUYVY)                     \
  YUV565_SCALAR_PACKED_565(VY1UY0toRGB565RowPair, Terms, Range, Words, kVY1UY0)

// The two semi-planar rows share one template and differ only in which byte of a chroma pair is
// passed as u: the first for U V order, the second for V U order.
#define YUV565_SCALAR_NEW_565_ROWS(Terms, Range, Words)                                         \
  YUV565_COLOR void NV12toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                   \
                                        const uint8_t* uv, uint16_t* d0, uint16_t* d1,          \
                                        int32_t width, const ConvCoeffs& c) {                   \
    Planar420To565<Terms, Range, Words, 2>(y0, y1, uv, uv + 1, d0, d1, width, c);               \
  }                                                                                             \
  YUV565_COLOR void NV21toRGB565RowPair(const uint8_t* y0, const uint8_t* y1,                   \
                                        const uint8_t* vu, uint16_t* d0, uint16_t* d1,          \
                                        int32_t width, const ConvCoeffs& c) {                   \
    Planar420To565<Terms, Range, Words, 2>(y0, y1, vu + 1, vu, d0, d1, width, c);               \
  }                                                                                             \
  YUV565_SCALAR_PACKED_565(YVYUtoRGB565RowPair, Terms, Range, Words, kYVYU)                     \
  YUV565_SCALAR_PACKED_565(VYUYtoRGB565RowPair, Terms, Range, Words, kVYUY)

// The row lists above already name this macro. That works because a macro body is expanded only
// where it is used, so this definition just has to come before the first use of those lists.
#define YUV565_SCALAR_PACKED_565(name, Terms, Range, Words, kOrder)                             \
  YUV565_COLOR void name(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,      \
                         int32_t width, const ConvCoeffs& c) {                                  \
    PackedTo565<Terms, Range, Words, kOrder>(s0, s1, d0, d1, width, c);                         \
  }

#define YUV565_SCALAR_OLD_24_ROWS(Terms, Range)                                                 \
  YUV565_COLOR void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1,                  \
                                         const uint8_t* u, const uint8_t* v, uint8_t* d0,       \
                                         uint8_t* d1, int32_t width, const ConvCoeffs& c) {     \
    Planar420To24<Terms, Range, 1>(y0, y1, u, v, d0, d1, width, c);                             \
  }                                                                                             \
  YUV565_COLOR void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v,      \
                                     uint8_t* d, int32_t width, const ConvCoeffs& c) {          \
    Planar422To24<Terms, Range>(y, u, v, d, width, c);                                          \
  }                                                                                             \
  YUV565_SCALAR_PACKED_24(YUYVtoRGB24Row, Terms, Range, kYUYV)                                  \
  YUV565_SCALAR_PACKED_24(UYVYtoRGB24Row, Terms, Range, kUYVY)                                  \
  YUV565_SCALAR_PACKED_24(VY1UY0toRGB24Row, Terms, Range, kVY1UY0)

#define YUV565_SCALAR_NEW_24_ROWS(Terms, Range)                                                 \
  YUV565_COLOR void NV12toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv, \
                                       uint8_t* d0, uint8_t* d1, int32_t width,                 \
                                       const ConvCoeffs& c) {                                   \
    Planar420To24<Terms, Range, 2>(y0, y1, uv, uv + 1, d0, d1, width, c);                       \
  }                                                                                             \
  YUV565_COLOR void NV21toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* vu, \
                                       uint8_t* d0, uint8_t* d1, int32_t width,                 \
                                       const ConvCoeffs& c) {                                   \
    Planar420To24<Terms, Range, 2>(y0, y1, vu + 1, vu, d0, d1, width, c);                       \
  }                                                                                             \
  YUV565_SCALAR_PACKED_24(YVYUtoRGB24Row, Terms, Range, kYVYU)                                  \
  YUV565_SCALAR_PACKED_24(VYUYtoRGB24Row, Terms, Range, kVYUY)

#define YUV565_SCALAR_PACKED_24(name, Terms, Range, kOrder)                                     \
  YUV565_COLOR void name(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c) {    \
    PackedTo24<Terms, Range, kOrder>(s, d, width, c);                                           \
  }

namespace scalar {

#if !defined(YUV565_COMPANION_PART)

// Defines the functions that the header declares in namespace scalar. The three arguments fix
// terms, luma range and word order at compile time, so the rows test none of these per pixel.
YUV565_SCALAR_OLD_565_ROWS(NarrowTerms, FullRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(NarrowTerms, FullRange)
namespace wide {
// The function names repeat those above, and the namespace alone keeps them apart, which lets one
// fill macro serve both sets by its namespace argument.
YUV565_SCALAR_OLD_565_ROWS(WideTerms, FullRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(WideTerms, FullRange)
}  // namespace wide

ConvertRows NarrowRows() {
  // Value-initialised, so the members not set below stay null: the companion's layouts, the
  // streaming stores and rows, and the table rows, which SetTableRows may add later.
  ConvertRows table{};
  // The row macro assigns through a variable of this name, so the local must stay although nothing
  // else here refers to it.
  ConvertRows* rows = &table;
  YUV565_CONVERT_EXPORT_ROWS(YUV565_ROW_SET, scalar)
  return table;
}

// The caller must pass a table from FillChromaTable2x2. The type is the same for all three fills,
// so the compiler cannot catch a mismatch.
YUV565_COLOR void YUV420toRGB565TableRowPair(const uint8_t* y0, const uint8_t* y1,
                                              const uint8_t* u, const uint8_t* v, uint16_t* d0,
                                              uint16_t* d1, int32_t width, const ChromaTable& t) {
  Planar420TableTo565<FullRange, MachineWords>(y0, y1, u, v, d0, d1, width, t);
}

YUV565_COLOR void YUV420toRGB24TableRowPair(const uint8_t* y0, const uint8_t* y1,
                                             const uint8_t* u, const uint8_t* v, uint8_t* d0,
                                             uint8_t* d1, int32_t width, const ChromaTable& t) {
  Planar420TableTo24<FullRange>(y0, y1, u, v, d0, d1, width, t);
}

// Takes the table of FillChromaTable1x2, unlike the other RGB565 table rows, which use the 2x2
// fill.
YUV565_COLOR void YUV422toRGB565TableRow(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                         uint16_t* d, int32_t width, const ChromaTable& t) {
  Planar422TableTo565<FullRange, MachineWords>(y, u, v, d, width, t);
}

YUV565_COLOR void YUV422toRGB24TableRow(const uint8_t* y, const uint8_t* u, const uint8_t* v,
                                        uint8_t* d, int32_t width, const ChromaTable& t) {
  Planar422TableTo24<FullRange>(y, u, v, d, width, t);
}

// One layout gives two rows that need different tables: the RGB565 pair takes the 2x2 fill and the
// RGB24 row the fill without dither.
#define YUV565_SCALAR_PACKED_TABLE_ROWS(layout, kOrder)                                         \
  YUV565_COLOR void layout##toRGB565TableRowPair(const uint8_t* s0, const uint8_t* s1,          \
                                                 uint16_t* d0, uint16_t* d1, int32_t width,     \
                                                 const ChromaTable& t) {                        \
    PackedTableTo565<FullRange, MachineWords, kOrder>(s0, s1, d0, d1, width, t);                \
  }                                                                                             \
  YUV565_COLOR void layout##toRGB24TableRow(const uint8_t* s, uint8_t* d, int32_t width,        \
                                            const ChromaTable& t) {                             \
    PackedTableTo24<FullRange, kOrder>(s, d, width, t);                                         \
  }
YUV565_SCALAR_PACKED_TABLE_ROWS(YUYV, kYUYV)
YUV565_SCALAR_PACKED_TABLE_ROWS(UYVY, kUYVY)
YUV565_SCALAR_PACKED_TABLE_ROWS(VY1UY0, kVY1UY0)
#undef YUV565_SCALAR_PACKED_TABLE_ROWS

void FillChromaTable2x2(const ConvCoeffs& c, ChromaTable* table) {
  FillChromaTable<kRows2x2>(c, table);
}

void FillChromaTable1x2(const ConvCoeffs& c, ChromaTable* table) {
  FillChromaTable<kRows1x2>(c, table);
}

void FillChromaTable24(const ConvCoeffs& c, ChromaTable* table) {
  FillChromaTable<kRows24>(c, table);
}

void SetTableRows(const ConvCoeffs& c, ConvertRows* rows) {
  // Returning early leaves the entries as they were, which is null in a table fresh from
  // NarrowRows. The plain rows then stay in use, with their terms clamped.
  if (!TermsFitRows(c)) return;
  // ConvertRowsFor calls this before the architecture's fill and afterwards nulls the entry of a
  // layout whose plain row is no longer the scalar one, so a table row does not displace a SIMD
  // row.
  rows->YUV420toRGB565TableRowPair = YUV420toRGB565TableRowPair;
  rows->YUV420toRGB24TableRowPair = YUV420toRGB24TableRowPair;
  rows->YUV422toRGB565TableRow = YUV422toRGB565TableRow;
  rows->YUV422toRGB24TableRow = YUV422toRGB24TableRow;
  rows->YUYVtoRGB565TableRowPair = YUYVtoRGB565TableRowPair;
  rows->UYVYtoRGB565TableRowPair = UYVYtoRGB565TableRowPair;
  rows->VY1UY0toRGB565TableRowPair = VY1UY0toRGB565TableRowPair;
  rows->YUYVtoRGB24TableRow = YUYVtoRGB24TableRow;
  rows->UYVYtoRGB24TableRow = UYVYtoRGB24TableRow;
  rows->VY1UY0toRGB24TableRow = VY1UY0toRGB24TableRow;
}

// Sets no table rows: a ChromaTable is filled without clamping, and factors that come here have
// products too large for 32 bits.
ConvertRows WideRows() {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_EXPORT_ROWS(YUV565_ROW_SET, scalar::wide)
  return table;
}

#else  // the companion's part: the new layouts in full range, every row of the other forms

YUV565_SCALAR_NEW_565_ROWS(NarrowTerms, FullRange, MachineWords)
YUV565_SCALAR_NEW_24_ROWS(NarrowTerms, FullRange)
namespace wide {
YUV565_SCALAR_NEW_565_ROWS(WideTerms, FullRange, MachineWords)
YUV565_SCALAR_NEW_24_ROWS(WideTerms, FullRange)
}  // namespace wide
namespace wide_swapped {
// Only the RGB565 lists appear for swapped words. RGB24 output has no word order, so
// WideRows(bool) takes those rows from wide in both cases.
YUV565_SCALAR_OLD_565_ROWS(WideTerms, FullRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(WideTerms, FullRange, SwappedWords)
}  // namespace wide_swapped
namespace swapped {
YUV565_SCALAR_OLD_565_ROWS(NarrowTerms, FullRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(NarrowTerms, FullRange, SwappedWords)
}  // namespace swapped
namespace limited {
// LimitedRange acts through the luma lookup, while the chroma terms come from the same NarrowTerms
// as in full range. There are no wide limited rows, so these need narrow factors.
YUV565_SCALAR_OLD_565_ROWS(NarrowTerms, LimitedRange, MachineWords)
YUV565_SCALAR_NEW_565_ROWS(NarrowTerms, LimitedRange, MachineWords)
YUV565_SCALAR_OLD_24_ROWS(NarrowTerms, LimitedRange)
YUV565_SCALAR_NEW_24_ROWS(NarrowTerms, LimitedRange)
}  // namespace limited
namespace limited_swapped {
YUV565_SCALAR_OLD_565_ROWS(NarrowTerms, LimitedRange, SwappedWords)
YUV565_SCALAR_NEW_565_ROWS(NarrowTerms, LimitedRange, SwappedWords)
}  // namespace limited_swapped

ConvertRows NarrowRows(ConvertForm form) {
  ConvertRows table{};
  ConvertRows* rows = &table;
  // The two flags choose namespaces separately for the two outputs: limited and swapped together
  // give RGB24 rows from limited and RGB565 rows from limited_swapped. Stream and table rows stay
  // null.
  YUV565_CONVERT_FILL_FORM(scalar, form);
  return table;
}

// Takes only the byte order, as wide rows exist in full range alone. ConvertRowsFor accordingly
// calls this only for forms that are not limited.
ConvertRows WideRows(bool swapped) {
  ConvertRows table{};
  ConvertRows* rows = &table;
  YUV565_CONVERT_24_ROWS(YUV565_ROW_SET, scalar::wide)
  if (swapped) {
    YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, scalar::wide_swapped)
  } else {
    // The exports' layouts in this namespace are defined in the branch above, so the table also
    // points at rows built without YUV565_COMPANION_PART, and both builds must be linked together.
    YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, scalar::wide)
  }
  return table;
}

#endif

}  // namespace scalar
}  // namespace yuv565
