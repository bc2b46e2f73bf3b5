// SPDX-License-Identifier: BSD-3-Clause
// The companion's header on its own, as a C++ user includes it (twice, to prove its guard),
// and beside yuv565.h.
#include "yuv565x.h"
#include "yuv565x.h"
#include "yuv565.h"

int yuv565x_header_cxx();

int yuv565x_header_cxx() {
  yuv565x_image src = {YUV565X_I420, 16, 16, {nullptr, nullptr, nullptr}, {16, 8, 8}};
  yuv565x_image dst = {YUV565X_RGB24, 16, 16, {nullptr, nullptr, nullptr}, {48, 0, 0}};
  const yuv565x_color color = {YUV565X_MATRIX_FACTORS, YUV565X_RANGE_FULL, YUV565X_FACTORS_BT601_FULL};
  return static_cast<int>(yuv565x_convert(&src, &dst, &color)) +
         static_cast<int>(yuv565x_scale(&src, &src)) + YUV565X_VERSION_NUMBER;
}
