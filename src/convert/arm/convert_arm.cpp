// SPDX-License-Identifier: BSD-3-Clause
// The ARM level's colour rows: NEON for every row; the exports' rows, or every row of a form in
// the companion's part. Built without the NEON flags, since it runs on 32-bit cores before the
// level is known to have NEON.
#include "common/rows.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace arm {

#if !defined(YUV565_COMPANION_PART)
void FillConvertRows(Isa level, ConvertRows* rows) {
  YUV565_FILL_ARM_NEON(YUV565_CONVERT_EXPORT_ROWS, level, rows)
}
#else
void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows) {
  if (level != Isa::kNeon) return;
  YUV565_CONVERT_FILL_FORM(neon, form);
}
#endif

}  // namespace arm
}  // namespace yuv565
