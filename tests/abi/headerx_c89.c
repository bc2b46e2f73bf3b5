/* SPDX-License-Identifier: BSD-3-Clause */
/* The companion's header on its own, as a C89 user includes it (twice, to prove its guard),
 * and beside yuv565.h, whose names it does not take. */
#include "yuv565x.h"
#include "yuv565x.h"
#include "yuv565.h"

int yuv565x_header_c89(void);

int yuv565x_header_c89(void) {
  yuv565x_image src = {YUV565X_NV12, 16, 16, {0, 0, 0}, {16, 16, 0}};
  yuv565x_image dst = {YUV565X_RGB565_SWAPPED, 16, 16, {0, 0, 0}, {32, 0, 0}};
  yuv565x_color color = {YUV565X_MATRIX_BT709, YUV565X_RANGE_LIMITED, YUV565X_FACTORS_BT709_LIMITED};
  return (int)yuv565x_convert(&src, &dst, &color) +
         (int)yuv565x_rotate_convert(&src, &dst, 0, YUV565X_ROTATE_90) + YUV565X_VERSION_NUMBER +
         YUV565X_LIMITED_LUMA;
}
