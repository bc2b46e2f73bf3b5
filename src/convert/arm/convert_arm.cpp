// The ARM level's colour rows: NEON for every row. Built without the NEON flags, since it runs
// on 32-bit cores before the level is known to have NEON.
#include "convert/convert_rows.h"

namespace yuv565 {
namespace arm {

void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows) {
  if (level != Isa::kNeon) return;
  YUV565_CONVERT_FILL_FORM(neon, form);
}

}  // namespace arm
}  // namespace yuv565
