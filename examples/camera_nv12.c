/* SPDX-License-Identifier: BSD-3-Clause */
/* NV12 from a camera to an SPI panel: the sensor gives 640x480 NV12 (full-range BT.601, as
 * many webcams and the Android camera do) with rows padded to 768 bytes; the panel is mounted
 * sideways, 480x640, and takes RGB565 high byte first. One call turns, converts and stores in
 * the panel's byte order, into the buffer the SPI transfer sends.
 *
 * Link: yuv565x. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "yuv565x.h"

enum { kWidth = 640, kHeight = 480, kStride = 768 };

int main(void) {
  unsigned char* luma = malloc((size_t)kStride * kHeight);
  unsigned char* pairs = malloc((size_t)kStride * (kHeight / 2));
  unsigned char* panel = malloc((size_t)2 * kWidth * kHeight);
  yuv565x_image camera, spi;
  yuv565x_color color;
  int32_t result;
  if (luma == NULL || pairs == NULL || panel == NULL) return 1;
  memset(luma, 255, (size_t)kStride * kHeight); /* white */
  memset(pairs, 128, (size_t)kStride * (kHeight / 2));

  camera.format = YUV565X_NV12;
  camera.width = kWidth;
  camera.height = kHeight;
  camera.plane[0] = luma;
  camera.plane[1] = pairs;
  camera.plane[2] = NULL;
  camera.stride[0] = kStride;
  camera.stride[1] = kStride;
  camera.stride[2] = 0;

  spi.format = YUV565X_RGB565_SWAPPED;
  spi.width = kHeight; /* a quarter turn exchanges the sides */
  spi.height = kWidth;
  spi.plane[0] = panel;
  spi.plane[1] = spi.plane[2] = NULL;
  spi.stride[0] = 2 * kHeight;
  spi.stride[1] = spi.stride[2] = 0;

  color.matrix = YUV565X_MATRIX_BT601;
  color.range = YUV565X_RANGE_FULL;
  result = yuv565x_rotate_convert(&camera, &spi, &color, YUV565X_ROTATE_90);
  if (result != YUV565X_OK) {
    fprintf(stderr, "yuv565x_rotate_convert: %d\n", (int)result);
    return 1;
  }
  printf("first bytes for the panel: %02x %02x\n", panel[0], panel[1]);
  free(luma);
  free(pairs);
  free(panel);
  return 0;
}
