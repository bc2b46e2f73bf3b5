// The ARM level's scaling rows: NEON for every row, planned for its window steps of 16 outputs. Built
// without the NEON flags, since it runs on 32-bit cores before the level is known to have NEON.
#include "scale/scale_rows.h"

namespace yuv565 {
namespace arm {

void FillScaleRows(Isa level, ScaleRows* rows) {
  YUV565_FILL_ARM_NEON(YUV565_SCALE_ROWS, level, rows)
  rows->stepOutputs = 16;
  rows->fusedHalves = true;
}

}  // namespace arm
}  // namespace yuv565
