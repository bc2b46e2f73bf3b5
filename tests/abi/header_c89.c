/* SPDX-License-Identifier: BSD-3-Clause */
/* The public header on its own, as a C89 user includes it (twice, to prove its guard). */
#include "yuv565.h"
#include "yuv565.h"

int yuv565_header_c89(void);

int yuv565_header_c89(void) {
  FrameDesc frame = {0, 0, 0, 16, 16};
  ConvCoeffs coeffs = YUV565_COEFFS_BT601_FULL;
  RotationCode rotation = ROTATE_90;
  return (int)gColorConv_YUVtoRGB(&frame, 0, YUV420_PLANAR, RGB565_OUT, &coeffs) +
         (int)rotation + YUV565_VERSION_NUMBER;
}
