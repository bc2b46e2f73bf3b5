// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' rotation rows: SSE2 for every row, then AVX2 over all of them.
#include "rotate/rotate_rows.h"

namespace yuv565 {
YUV565_DEFINE_X86_FILL(YUV565_ROTATE_ROWS, RotateRows, FillRotateRows, )
}  // namespace yuv565
