// SPDX-License-Identifier: BSD-3-Clause
// The ARM level's rotation rows: NEON for every row. Built without the NEON flags, since it
// runs on 32-bit cores before the level is known to have NEON.
#include "rotate/rotate_rows.h"

namespace yuv565 {
YUV565_DEFINE_ARM_FILL(YUV565_ROTATE_ROWS, RotateRows, FillRotateRows, )
}  // namespace yuv565
