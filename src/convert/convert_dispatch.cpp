// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "common/pixel.h"
#include "convert/convert_rows.h"

namespace yuv565 {

ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs) {
  // Factors whose products leave 32 bits take the exact wide rows at every level.
  if (!FactorsAreNarrow(coeffs)) return scalar::WideRows();
  ConvertRows rows = scalar::NarrowRows();
  // The SIMD rows take each factor as one signed 16-bit lane: factors beyond that keep the
  // scalar rows.
  if (!FactorsWithin(coeffs, -32768, 32767)) return rows;
#if defined(YUV565_HAVE_SSE2)
  x86::FillConvertRows(level, &rows);
#elif defined(YUV565_HAVE_NEON)
  arm::FillConvertRows(level, &rows);
#else
  static_cast<void>(level);
#endif
  return rows;
}

}  // namespace yuv565
