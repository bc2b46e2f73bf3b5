// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "common/pixel.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace {

// Every member of `rows` from namespace `isa`.
#define YUV565_SET_CONVERT_ROWS(rows, isa)                  \
  do {                                                      \
    (rows).YUV420toRGB565RowPair = isa::YUV420toRGB565RowPair; \
    (rows).YUV420toRGB24RowPair = isa::YUV420toRGB24RowPair;   \
    (rows).YUV422toRGB565Row = isa::YUV422toRGB565Row;         \
    (rows).YUV422toRGB24Row = isa::YUV422toRGB24Row;           \
    (rows).YUYVtoRGB565RowPair = isa::YUYVtoRGB565RowPair;     \
    (rows).UYVYtoRGB565RowPair = isa::UYVYtoRGB565RowPair;     \
    (rows).VY1UY0toRGB565RowPair = isa::VY1UY0toRGB565RowPair; \
    (rows).YUYVtoRGB24Row = isa::YUYVtoRGB24Row;               \
    (rows).UYVYtoRGB24Row = isa::UYVYtoRGB24Row;               \
    (rows).VY1UY0toRGB24Row = isa::VY1UY0toRGB24Row;           \
  } while (0)

}  // namespace

ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs) {
  // Factors whose products leave 32 bits take the exact wide rows at every level.
  if (!FactorsAreNarrow(coeffs)) return scalar::WideRows();
  ConvertRows rows = scalar::NarrowRows();
  // The SIMD rows take each factor as one signed 16-bit lane: factors beyond that keep the
  // scalar rows; otherwise each level takes its SIMD rows.
  if (!FactorsWithin(coeffs, -32768, 32767)) return rows;
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      YUV565_SET_CONVERT_ROWS(rows, sse2);
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      YUV565_SET_CONVERT_ROWS(rows, avx2);
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      YUV565_SET_CONVERT_ROWS(rows, neon);
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
