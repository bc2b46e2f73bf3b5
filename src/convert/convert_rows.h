// SPDX-License-Identifier: BSD-3-Clause
// The row table of the colour converter: one function per layout and output, each a hot loop
// over a run of whole pixel pairs. Kernels pick one table per call and never look inside it.
#ifndef YUV565_SRC_CONVERT_CONVERT_ROWS_H_
#define YUV565_SRC_CONVERT_CONVERT_ROWS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/rows.h"
#include "yuv565.h"

namespace yuv565 {

// The rows' types. Every row takes `width`, the even number of pixels of each output row
// (>= 0), reads width luma and width / 2 of each chroma (packed rows: 2 * width bytes;
// semi-planar rows: width bytes of chroma pairs) per source row, and writes exactly width pixels
// per output row. Pointers may have any alignment of their type. RowPair functions convert an
// upper and a lower row together; 565 pairs add the 2x2 dither (upper row of the pair = upper
// row of the block), the 4:2:2 planar row adds the 1x2 dither. The planar rows' shapes take
// their terms as Terms: the factors, or the scalar table rows' ChromaTable.
template <typename Out, typename Terms>
using Planar420PairShape = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                const uint8_t* v, Out* d0, Out* d1, int32_t width,
                                const Terms& c);
template <typename Out, typename Terms>
using Planar422RowShape = void(const uint8_t* y, const uint8_t* u, const uint8_t* v, Out* d,
                               int32_t width, const Terms& c);
using Planar420PairFn = Planar420PairShape<uint16_t, ConvCoeffs>;
using Planar420Pair24Fn = Planar420PairShape<uint8_t, ConvCoeffs>;
using SemiPlanar420PairFn = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv,
                                 uint16_t* d0, uint16_t* d1, int32_t width, const ConvCoeffs& c);
using SemiPlanar420Pair24Fn = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* uv,
                                   uint8_t* d0, uint8_t* d1, int32_t width, const ConvCoeffs& c);
using Planar422RowFn = Planar422RowShape<uint16_t, ConvCoeffs>;
using Planar422Row24Fn = Planar422RowShape<uint8_t, ConvCoeffs>;
using PackedPairFn = void(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                          int32_t width, const ConvCoeffs& c);
using PackedRow24Fn = void(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
// Copies `bytes` bytes of finished output from src to dst with stores that do not read dst's
// cache lines first and keep them out of the caches (the whole 64-byte lines of dst; the bytes
// around them by ordinary stores). Any alignment; reads src[0, bytes) and writes dst[0, bytes)
// only. Such stores reach other cores in order only after a StoreFenceFn.
using StreamRowFn = void(void* dst, const void* src, size_t bytes);
using StoreFenceFn = void();
// A level's streaming stores (row null where the level has none) and the output size in bytes
// above which the kernels use them and the table's stream rows (ConvertRows).
struct StreamStores {
  StreamRowFn* row;
  StoreFenceFn* fence;
  int64_t above;
};

// The output size the fills give StreamStores::above: a frame larger leaves the caches anyway,
// and its lines are then better written without being read first. Measured on an AVX2 EPYC
// (32 MB L3), calls interleaved, 3840x2160 4:2:0: into RGB24 (25 MB) 10-22 % faster through
// the stream buffer, about 20 % faster with the AVX2 stream row pairs than in place; into
// RGB565 (16.6 MB) the same through the buffer, about 24 % faster with the stream row pairs.
// The 4:2:2 and packed rows into RGB24, which write one row at a time, were 8-25 % slower
// through the buffer, so their kernels keep ordinary stores (their AVX2 rows stream their own
// stores over the joined rows of a large frame).
inline constexpr int64_t kStreamOutputBytes = int64_t{12} << 20;

// Byte places of Y0, U, Y1 and V in a 4-byte packed pair, as the packed rows of every level
// read them. Seen as two 16-bit words: luma in the high byte of each (LumaHigh), Y1 in the
// first word (LumaSwapped), V in the first word (VFirst).
struct PackedOrder {
  int y0, u, y1, v;
  constexpr bool LumaHigh() const { return (y0 & 1) != 0; }
  constexpr bool LumaSwapped() const { return y1 < y0; }
  constexpr bool VFirst() const { return v < u; }
};
inline constexpr PackedOrder kYUYV{0, 1, 2, 3};
inline constexpr PackedOrder kUYVY{1, 0, 3, 2};
inline constexpr PackedOrder kYVYU{0, 3, 2, 1};
inline constexpr PackedOrder kVYUY{1, 2, 3, 0};
inline constexpr PackedOrder kVY1UY0{3, 2, 1, 0};

// The colour converter's rows: X(arg, Type, name) for each (common/rows.h). The exports' rows
// first, then the companion library's layouts: NV12 rows read chroma pairs U V, NV21 rows V U;
// packed rows are named by their bytes in memory order (YVYU: Y0 V Y1 U, VYUY: V Y0 U Y1,
// VY1UY0: V Y1 U Y0).
#define YUV565_CONVERT_EXPORT_565_ROWS(X, arg)   \
  X(arg, Planar420PairFn, YUV420toRGB565RowPair) \
  X(arg, Planar422RowFn, YUV422toRGB565Row)      \
  X(arg, PackedPairFn, YUYVtoRGB565RowPair)      \
  X(arg, PackedPairFn, UYVYtoRGB565RowPair)      \
  X(arg, PackedPairFn, VY1UY0toRGB565RowPair)
#define YUV565_CONVERT_EXPORT_24_ROWS(X, arg)     \
  X(arg, Planar420Pair24Fn, YUV420toRGB24RowPair) \
  X(arg, Planar422Row24Fn, YUV422toRGB24Row)      \
  X(arg, PackedRow24Fn, YUYVtoRGB24Row)           \
  X(arg, PackedRow24Fn, UYVYtoRGB24Row)           \
  X(arg, PackedRow24Fn, VY1UY0toRGB24Row)
#define YUV565_CONVERT_NEW_565_ROWS(X, arg)          \
  X(arg, SemiPlanar420PairFn, NV12toRGB565RowPair)   \
  X(arg, SemiPlanar420PairFn, NV21toRGB565RowPair)   \
  X(arg, PackedPairFn, YVYUtoRGB565RowPair)          \
  X(arg, PackedPairFn, VYUYtoRGB565RowPair)
#define YUV565_CONVERT_NEW_24_ROWS(X, arg)           \
  X(arg, SemiPlanar420Pair24Fn, NV12toRGB24RowPair)  \
  X(arg, SemiPlanar420Pair24Fn, NV21toRGB24RowPair)  \
  X(arg, PackedRow24Fn, YVYUtoRGB24Row)              \
  X(arg, PackedRow24Fn, VYUYtoRGB24Row)
#define YUV565_CONVERT_565_ROWS(X, arg) \
  YUV565_CONVERT_EXPORT_565_ROWS(X, arg) YUV565_CONVERT_NEW_565_ROWS(X, arg)
#define YUV565_CONVERT_24_ROWS(X, arg) \
  YUV565_CONVERT_EXPORT_24_ROWS(X, arg) YUV565_CONVERT_NEW_24_ROWS(X, arg)
#define YUV565_CONVERT_EXPORT_ROWS(X, arg) \
  YUV565_CONVERT_EXPORT_565_ROWS(X, arg) YUV565_CONVERT_EXPORT_24_ROWS(X, arg)
#define YUV565_CONVERT_NEW_ROWS(X, arg) \
  YUV565_CONVERT_NEW_565_ROWS(X, arg) YUV565_CONVERT_NEW_24_ROWS(X, arg)
#define YUV565_CONVERT_ROWS(X, arg) YUV565_CONVERT_565_ROWS(X, arg) YUV565_CONVERT_24_ROWS(X, arg)

// The exports' 4:2:0 row pairs that store the whole aligned 32-byte blocks of their output
// non-temporally (no read of the destination's lines, which stay out of the caches), the rest
// ordinarily, and end with a store fence: the contract and bytes of the rows of the same name
// without "Stream". The kernels take them for outputs larger than the table's stream.above; null
// at levels without them.
#define YUV565_CONVERT_STREAM_ROWS(X, arg)             \
  X(arg, Planar420PairFn, YUV420toRGB565StreamRowPair) \
  X(arg, Planar420Pair24Fn, YUV420toRGB24StreamRowPair)

// Where each row is built. The exports' rows in full range and the machine's byte order are
// part of every module build (libyuv565); every other row (the companion's layouts, the other
// forms) is built only into the companion's part of the module, the same sources compiled
// again with YUV565_COMPANION_PART (libyuv565x and the tests), so libyuv565 carries no row it
// cannot call.

// The per-call chroma table of the scalar planar rows, for factors that TermsFitRows
// (common/rgb_tables.h). For each value of U: blue's table row moved by that U's blue term, and
// uGreen = 16383 - uToG * (U - 128); for each V: red's row moved by its red term, and vGreen =
// -vToG * (V - 128) + 2^14 * (green's row - that red row). Green's row of a pair is then
// vRow[V] + ((uGreen[U] + vGreen[V]) >> 14): green's row moved by minus green's term, as
// -floor(x / 2^14) = floor((2^14 - 1 - x) / 2^14) and a multiple of 2^14 passes the shift
// whole (every sum stays within 2^28). A row spends four loads and two adds per chroma pair on
// its three rows, where computing them takes four multiplies and six more operations; four
// arrays, so that each load is one, indexed by the sample.
struct ChromaTable {
  const uint8_t* uRow[256];
  int32_t uGreen[256];
  const uint8_t* vRow[256];
  int32_t vGreen[256];
};
// The planar rows' contracts (Planar420PairFn, Planar420Pair24Fn, Planar422RowFn,
// Planar422Row24Fn) with the terms from the table: the exports' form only (full range, the
// machine's byte order).
using Planar420TablePairFn = Planar420PairShape<uint16_t, ChromaTable>;
using Planar420TablePair24Fn = Planar420PairShape<uint8_t, ChromaTable>;
using Planar422TableRowFn = Planar422RowShape<uint16_t, ChromaTable>;
using Planar422TableRow24Fn = Planar422RowShape<uint8_t, ChromaTable>;
// The packed rows' contracts (PackedPairFn, PackedRow24Fn) likewise, for the exports' layouts.
using PackedTablePairFn = void(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                               int32_t width, const ChromaTable& t);
using PackedTableRow24Fn = void(const uint8_t* s, uint8_t* d, int32_t width, const ChromaTable& t);

// `stream` is empty at levels without streaming stores (the kernels then write in place). The
// table rows (the exports' table only) replace the planar and packed rows of the same name where
// set: where the scalar rows convert that layout and the factors fit the table; null otherwise.
struct ConvertRows {
  YUV565_CONVERT_ROWS(YUV565_ROW_MEMBER, )
  StreamStores stream;
  YUV565_CONVERT_STREAM_ROWS(YUV565_ROW_MEMBER, )
  Planar420TablePairFn* YUV420toRGB565TableRowPair;
  Planar420TablePair24Fn* YUV420toRGB24TableRowPair;
  Planar422TableRowFn* YUV422toRGB565TableRow;
  Planar422TableRow24Fn* YUV422toRGB24TableRow;
  PackedTablePairFn* YUYVtoRGB565TableRowPair;
  PackedTablePairFn* UYVYtoRGB565TableRowPair;
  PackedTablePairFn* VY1UY0toRGB565TableRowPair;
  PackedTableRow24Fn* YUYVtoRGB24TableRow;
  PackedTableRow24Fn* UYVYtoRGB24TableRow;
  PackedTableRow24Fn* VY1UY0toRGB24TableRow;
};

// What a table's rows make besides the layout: full or limited range (LimitedRange in
// common/pixel.h: luma expanded before the terms), RGB565 words in the machine's byte order
// or swapped. RGB24 rows are the same in both byte orders.
struct ConvertForm {
  bool limited;
  bool swapped;
};
inline constexpr ConvertForm kExportForm{false, false};
// Every form, the exports' first: the list the checker walks.
inline constexpr ConvertForm kConvertForms[] = {
    {false, false}, {false, true}, {true, false}, {true, true}};

// The exports' rows for `level` and these factors (the YUV565_CONVERT_EXPORT_ROWS members; the
// others are null), filled in code and returned by value. Factors that are not
// FactorsAreNarrow() get the scalar wide rows at every level; the SIMD rows take factors that
// each fit 16 bits.
ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs);

// Every row for `level`, `form` and these factors (companion part). Full range as above.
// Limited range needs FactorsAreNarrow(); its SIMD rows take vToR and uToB in -16384..49151
// (each term as d + (((f - 16384) * d) >> 14)) and uToG and vToG in 16 bits. Other factors keep
// the scalar rows.
ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs, ConvertForm form);

// Whether the factors are ones the SIMD rows of `form` take.
bool SimdTakesFactors(const ConvCoeffs& coeffs, ConvertForm form);

namespace scalar {

// The scalar rows. These need FactorsAreNarrow(c); the Wide rows of convert_rows.cpp take any
// factors and give the same bytes wherever these are valid. Each form has a namespace: the
// exports' rows here, limited:: the limited-range rows, swapped:: and limited_swapped:: the
// RGB565 rows with swapped bytes.
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
namespace swapped {
YUV565_CONVERT_565_ROWS(YUV565_ROW_DECLARE, )
}  // namespace swapped
namespace limited {
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
}  // namespace limited
namespace limited_swapped {
YUV565_CONVERT_565_ROWS(YUV565_ROW_DECLARE, )
}  // namespace limited_swapped

// The full-range rows for any 32-bit factors, in namespaces wide:: and wide_swapped::, and
// their tables: the exports' rows (WideRows()), every row of a byte order (companion part).
namespace wide {
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
}  // namespace wide
namespace wide_swapped {
YUV565_CONVERT_565_ROWS(YUV565_ROW_DECLARE, )
}  // namespace wide_swapped
ConvertRows WideRows();
ConvertRows WideRows(bool swapped);
// The plain scalar rows: the exports' (NarrowRows()), every row of a form (companion part).
ConvertRows NarrowRows();
ConvertRows NarrowRows(ConvertForm form);
// The table rows of the exports' planar and packed layouts, and the fills of their tables for
// the factors: the RGB565 rows' of each dither (2x2: 4:2:0 and packed, 1x2: 4:2:2 planar) and
// the RGB24 rows'. SetTableRows sets the rows in `rows` when the factors fit the table
// (TermsFitRows), which needs FactorsAreNarrow.
Planar420TablePairFn YUV420toRGB565TableRowPair;
Planar420TablePair24Fn YUV420toRGB24TableRowPair;
Planar422TableRowFn YUV422toRGB565TableRow;
Planar422TableRow24Fn YUV422toRGB24TableRow;
PackedTablePairFn YUYVtoRGB565TableRowPair;
PackedTablePairFn UYVYtoRGB565TableRowPair;
PackedTablePairFn VY1UY0toRGB565TableRowPair;
PackedTableRow24Fn YUYVtoRGB24TableRow;
PackedTableRow24Fn UYVYtoRGB24TableRow;
PackedTableRow24Fn VY1UY0toRGB24TableRow;
void FillChromaTable2x2(const ConvCoeffs& c, ChromaTable* table);
void FillChromaTable1x2(const ConvCoeffs& c, ChromaTable* table);
void FillChromaTable24(const ConvCoeffs& c, ChromaTable* table);
void SetTableRows(const ConvCoeffs& c, ConvertRows* rows);

}  // namespace scalar

// The SIMD rows of each level: the scalar rows' contracts, for the factors ConvertRowsFor
// gives them, and the scalar rows' bytes. Each converts its run in whole vectors, the last
// ending with the run (ForEachStep, common/tail.h); a run shorter than a vector goes to the
// scalar row. The same four namespaces per form as the scalar rows.
#define YUV565_CONVERT_DECLARE_FORMS                  \
  YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )            \
  namespace swapped {                                  \
  YUV565_CONVERT_565_ROWS(YUV565_ROW_DECLARE, )        \
  }                                                    \
  namespace limited {                                  \
  YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )            \
  }                                                    \
  namespace limited_swapped {                          \
  YUV565_CONVERT_565_ROWS(YUV565_ROW_DECLARE, )        \
  }
namespace sse2 {
YUV565_CONVERT_DECLARE_FORMS
// Non-temporal stores are SSE2's; the AVX2 level keeps these.
StreamRowFn StreamRow;
StoreFenceFn StoreFence;
}  // namespace sse2
namespace avx2 {
YUV565_CONVERT_DECLARE_FORMS
YUV565_CONVERT_STREAM_ROWS(YUV565_ROW_DECLARE, )
}  // namespace avx2
namespace neon {
YUV565_CONVERT_DECLARE_FORMS
}  // namespace neon
#undef YUV565_CONVERT_DECLARE_FORMS

// Fills `rows` with the rows of namespace `isa` (sse2, avx2, neon) for `form`.
#define YUV565_CONVERT_FILL_FORM(isa, form)                          \
  do {                                                               \
    if (!(form).limited) {                                           \
      YUV565_CONVERT_24_ROWS(YUV565_ROW_SET, isa)                    \
      if ((form).swapped) {                                          \
        YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, isa::swapped)        \
      } else {                                                       \
        YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, isa)                 \
      }                                                              \
    } else {                                                         \
      YUV565_CONVERT_24_ROWS(YUV565_ROW_SET, isa::limited)           \
      if ((form).swapped) {                                          \
        YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, isa::limited_swapped) \
      } else {                                                       \
        YUV565_CONVERT_565_ROWS(YUV565_ROW_SET, isa::limited)        \
      }                                                              \
    }                                                                \
  } while (0)

// Each architecture's fills: set the rows of `level` that its levels improve, the rest stay:
// the exports' rows, or every row of `form` (companion part).
namespace x86 {
void FillConvertRows(Isa level, ConvertRows* rows);
void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows);
}  // namespace x86
namespace arm {
void FillConvertRows(Isa level, ConvertRows* rows);
void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows);
}  // namespace arm

}  // namespace yuv565

#endif  // YUV565_SRC_CONVERT_CONVERT_ROWS_H_
