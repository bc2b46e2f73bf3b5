// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' RGB565-to-YUV rows: SSE2 for every row, then AVX2 over all of them.
#include "encode/encode_rows.h"

namespace yuv565 {
YUV565_DEFINE_X86_FILL(YUV565_ENCODE_ROWS, EncodeRows, FillEncodeRows, )
}  // namespace yuv565
