// The ARM level's rotation rows: NEON for every row. Built without the NEON flags, since it
// runs on 32-bit cores before the level is known to have NEON.
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace arm {

void FillRotateRows(Isa level, RotateRows* rows) {
  if (level != Isa::kNeon) return;
  YUV565_ROTATE_ROWS(YUV565_ROW_SET, neon)
}

}  // namespace arm
}  // namespace yuv565
