// SPDX-License-Identifier: BSD-3-Clause
// The public header on its own, as a C++ user includes it (twice, to prove its guard).
#include "yuv565.h"
#include "yuv565.h"

int yuv565_header_cxx();

int yuv565_header_cxx() {
  FrameDesc frame = {nullptr, nullptr, nullptr, 16, 16};
  ConvCoeffs coeffs = YUV565_COEFFS_BT709_FULL;
  RotationCode rotation = ROTATE_270;
  return static_cast<int>(gColorConv_YUVtoRGB(&frame, nullptr, YUV420_PLANAR, RGB24_OUT,
                                              &coeffs)) +
         static_cast<int>(rotation) + YUV565_VERSION_NUMBER;
}
