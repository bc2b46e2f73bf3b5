// SPDX-License-Identifier: BSD-3-Clause
// The ARM level's scaling rows: NEON for every row, planned for its window steps of 16 outputs.
// Built without the NEON flags, since it runs on 32-bit cores before the level is known to have
// NEON.
#include "scale/scale_rows.h"

namespace yuv565 {
YUV565_DEFINE_ARM_FILL(YUV565_SCALE_ROWS, ScaleRows, FillScaleRows,
                       rows->stepOutputs = 16; rows->fusedHalves = true;)
}  // namespace yuv565
