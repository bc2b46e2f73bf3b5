// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' rotation rows: SSE2 for every row, then AVX2 over all of them.
#include "rotate/rotate_rows.h"

namespace yuv565 {
// AVX2 also prefetches under quarter turns into more than 12 MB. Measured on an AVX2 EPYC
// (48 KB L1, 1 MB L2, 32 MB L3), calls interleaved, at 3840x2160 (16.6 MB out), over libyuv:
// the converter's 90 and 270 degrees 1.3 and 1.7 -> 2.4-3.3 and 2.9-3.4 (source 32 rows ahead,
// destination 64; source 16 or destination 128 slower), the copy's 2.4 -> 3.6-4.4 (source 16
// rows ahead; 32 slower); either without the destination's lines gains half of that. At
// 2560x1440 (7.4 MB) and below the converter is 12-15 % slower with the hints, the copy no
// faster. (Walking the 90-degree strips upwards, so that the destination is written forwards,
// reads the source backwards: twice as slow.)
YUV565_DEFINE_X86_FILL(YUV565_ROTATE_ROWS, RotateRows, FillRotateRows,
                       rows->prefetch = (RotatePrefetch{32, 16, 64, int64_t{12} << 20});)
}  // namespace yuv565
