// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' RGB565-to-YUV rows: SSE2 for every row, then AVX2 over all of them.
#include "encode/encode_rows.h"

namespace yuv565 {
// AVX2 also converts sources over 8 MB in runs of 384 columns, the next pair's asked for
// first (on top of the rows' own hints within each row). Measured on an AVX2 EPYC (1 MB L2,
// 32 MB L3), calls interleaved, at 3840x2160 (16.6 MB in): 2.2-2.4 -> 2.6-2.7 times libyuv
// (without the rows' hints 1.6 -> 2.5); runs of 256 and 512 a little slower, 768 and more, or
// two pairs ahead, clearly; whole next rows asked for before each pair, or streaming stores for
// the planes, no faster. At 1920x1080 and below 2-4 % slower with the runs' hints.
YUV565_DEFINE_X86_FILL(YUV565_ENCODE_ROWS, EncodeRows, FillEncodeRows,
                       rows->prefetch = (EncodePrefetch{384, int64_t{8} << 20});)
}  // namespace yuv565
