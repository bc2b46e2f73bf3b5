// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' rotation rows: SSE2 for every row, then AVX2 over all of them.
#include "rotate/rotate_rows.h"

namespace yuv565 {
// AVX2 also prefetches under quarter turns into more than 12 MB. Measured on an AVX2 EPYC
// (48 KB L1, 1 MB L2, 32 MB L3), calls interleaved, at 3840x2160 (16.6 MB out): the converter's
// 90 and 270 degrees 3.5 and 2.5 ms -> 1.6 (source 32 rows ahead, destination 64; source 16 or
// destination 128 slower), the copy's 1.8 -> 1.15 ms (source 16 rows ahead; 32 slower); either
// without the destination's lines gains half of that. At 2560x1440 (7.4 MB) and below the
// converter is 12-15 % slower with the hints, the copy no faster.
YUV565_DEFINE_X86_FILL(YUV565_ROTATE_ROWS, RotateRows, FillRotateRows,
                       rows->prefetch = (RotatePrefetch{32, 16, 64, int64_t{12} << 20});)
}  // namespace yuv565
