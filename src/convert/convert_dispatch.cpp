// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "common/pixel.h"
#include "convert/convert_rows.h"

namespace yuv565 {

ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs) {
  // Factors whose products leave 32 bits take the exact wide rows at every level.
  if (!FactorsAreNarrow(coeffs)) return scalar::WideRows();
  ConvertRows rows = scalar::NarrowRows();
  // Each level replaces the members it has SIMD rows for; the rest stay scalar.
  switch (level) {
    case Isa::kScalar:
    case Isa::kSse2:
    case Isa::kAvx2:
    case Isa::kNeon:
      break;
  }
  return rows;
}

}  // namespace yuv565
