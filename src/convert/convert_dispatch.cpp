// SPDX-License-Identifier: BSD-3-Clause
// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load. The exports' table
// is part of every build; the table of any form is the companion's part (convert_rows.h).
#include "common/pixel.h"
#include "common/rows.h"
#include "convert/convert_rows.h"

namespace yuv565 {

#if !defined(YUV565_COMPANION_PART)

ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs) {
  // Factors whose products leave 32 bits take the exact wide rows at every level.
  if (!FactorsAreNarrow(coeffs)) return scalar::WideRows();
  ConvertRows rows = scalar::NarrowRows();
  scalar::SetTableRows(coeffs, &rows);
  // The SIMD rows take each factor as one signed 16-bit lane: factors beyond that keep the
  // scalar rows.
  if (!SimdTakesFactors(coeffs, kExportForm)) return rows;
  YUV565_FILL_ARCH_ROWS(FillConvertRows, level, &rows);
  // A level with rows of its own for a layout converts with those.
#define YUV565_DROP_TABLE_ROW(layout, shape) \
  if (rows.layout##shape != scalar::layout##shape) rows.layout##Table##shape = nullptr;
  YUV565_DROP_TABLE_ROW(YUV420toRGB565, RowPair)
  YUV565_DROP_TABLE_ROW(YUV420toRGB24, RowPair)
  YUV565_DROP_TABLE_ROW(YUV422toRGB565, Row)
  YUV565_DROP_TABLE_ROW(YUV422toRGB24, Row)
  YUV565_DROP_TABLE_ROW(YUYVtoRGB565, RowPair)
  YUV565_DROP_TABLE_ROW(UYVYtoRGB565, RowPair)
  YUV565_DROP_TABLE_ROW(VY1UY0toRGB565, RowPair)
  YUV565_DROP_TABLE_ROW(YUYVtoRGB24, Row)
  YUV565_DROP_TABLE_ROW(UYVYtoRGB24, Row)
  YUV565_DROP_TABLE_ROW(VY1UY0toRGB24, Row)
#undef YUV565_DROP_TABLE_ROW
  return rows;
}

bool SimdTakesFactors(const ConvCoeffs& coeffs, ConvertForm form) {
  // The SIMD rows take each factor as one signed 16-bit lane; limited range takes vToR and uToB
  // as 16384 plus one.
  if (!form.limited) return FactorsWithin(coeffs, -32768, 32767);
  auto fits = [](int32_t v, int32_t lo) { return v >= lo && v <= lo + 65535; };
  return fits(coeffs.vToR, -16384) && fits(coeffs.uToB, -16384) && fits(coeffs.uToG, -32768) &&
         fits(coeffs.vToG, -32768);
}

#else

ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs, ConvertForm form) {
  if (!form.limited && !FactorsAreNarrow(coeffs)) return scalar::WideRows(form.swapped);
  ConvertRows rows = scalar::NarrowRows(form);
  if (!SimdTakesFactors(coeffs, form)) return rows;
#if defined(YUV565_HAVE_SSE2)
  x86::FillConvertRows(level, form, &rows);
#elif defined(YUV565_HAVE_NEON)
  arm::FillConvertRows(level, form, &rows);
#else
  static_cast<void>(level);
#endif
  return rows;
}

#endif

}  // namespace yuv565
