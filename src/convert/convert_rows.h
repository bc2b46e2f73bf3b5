// The row table of the colour converter: one function per layout and output, each a hot loop
// over a run of whole pixel pairs. Kernels pick one table per call and never look inside it.
#ifndef YUV565_SRC_CONVERT_CONVERT_ROWS_H_
#define YUV565_SRC_CONVERT_CONVERT_ROWS_H_

#include <cstdint>

#include "common/cpu.h"
#include "common/rows.h"
#include "yuv565.h"

namespace yuv565 {

// The rows' types. Every row takes `width`, the even number of pixels of each output row
// (>= 0), reads width luma and width / 2 of each chroma (packed rows: 2 * width bytes) per source
// row, and writes exactly width pixels per output row. Pointers may have any alignment of their
// type. RowPair functions convert an upper and a lower row together; 565 pairs add the 2x2
// dither (upper row of the pair = upper row of the block), the 4:2:2 planar row adds the 1x2
// dither.
using Planar420PairFn = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                             const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                             const ConvCoeffs& c);
using Planar420Pair24Fn = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                               const ConvCoeffs& c);
using Planar422RowFn = void(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                            int32_t width, const ConvCoeffs& c);
using Planar422Row24Fn = void(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                              int32_t width, const ConvCoeffs& c);
using PackedPairFn = void(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                          int32_t width, const ConvCoeffs& c);
using PackedRow24Fn = void(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);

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
inline constexpr PackedOrder kVY1UY0{3, 2, 1, 0};

// The colour converter's rows: X(arg, Type, name) for each (common/rows.h).
#define YUV565_CONVERT_ROWS(X, arg)                \
  X(arg, Planar420PairFn, YUV420toRGB565RowPair)   \
  X(arg, Planar420Pair24Fn, YUV420toRGB24RowPair)  \
  X(arg, Planar422RowFn, YUV422toRGB565Row)        \
  X(arg, Planar422Row24Fn, YUV422toRGB24Row)       \
  X(arg, PackedPairFn, YUYVtoRGB565RowPair)        \
  X(arg, PackedPairFn, UYVYtoRGB565RowPair)        \
  X(arg, PackedPairFn, VY1UY0toRGB565RowPair)      \
  X(arg, PackedRow24Fn, YUYVtoRGB24Row)            \
  X(arg, PackedRow24Fn, UYVYtoRGB24Row)            \
  X(arg, PackedRow24Fn, VY1UY0toRGB24Row)

struct ConvertRows {
  YUV565_CONVERT_ROWS(YUV565_ROW_MEMBER, )
};

// The rows for `level` and these factors, filled in code and returned by value. Factors that
// are not FactorsAreNarrow() get the scalar wide rows at every level.
ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs);

namespace scalar {

// The scalar rows. These need FactorsAreNarrow(c); the Wide rows of convert_rows.cpp take any
// factors and give the same bytes wherever these are valid.
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )

// The same rows for any 32-bit factors.
ConvertRows WideRows();
// The plain scalar rows.
ConvertRows NarrowRows();

}  // namespace scalar

// The SIMD rows of each level: the scalar rows' contracts, for factors that each fit 16 bits
// (-32768..32767), and the scalar rows' bytes. Each converts its run in whole vectors, the last
// ending with the run (ForEachStep, common/tail.h); a run shorter than a vector goes to the
// scalar row.
namespace sse2 {
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
}  // namespace sse2
namespace avx2 {
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
}  // namespace avx2
namespace neon {
YUV565_CONVERT_ROWS(YUV565_ROW_DECLARE, )
}  // namespace neon

// Each architecture's fill: sets the rows of `level` that its levels improve, the rest stay.
namespace x86 {
void FillConvertRows(Isa level, ConvertRows* rows);
}  // namespace x86
namespace arm {
void FillConvertRows(Isa level, ConvertRows* rows);
}  // namespace arm

}  // namespace yuv565

#endif  // YUV565_SRC_CONVERT_CONVERT_ROWS_H_
