/* SPDX-License-Identifier: BSD-3-Clause */
/* A C program built against an installed yuv565: converts one 2x2 grey 4:2:0 block and checks
 * the dithered RGB565 words. */
#include <stdio.h>

#include <yuv565.h>

int main(void) {
  uint8_t y[4] = {126, 126, 126, 126};
  uint8_t u[1] = {128};
  uint8_t v[1] = {128};
  uint16_t rgb[4] = {0, 0, 0, 0};
  const uint16_t expected[4] = {0x840F, 0x83F0, 0x83F0, 0x7C10};
  FrameDesc frame;
  int i;
  int32_t rc;
  frame.plane0 = y;
  frame.plane1 = u;
  frame.plane2 = v;
  frame.width = 2;
  frame.height = 2;
  rc = gColorConv_YUVtoRGB(&frame, rgb, YUV420_PLANAR, RGB565_OUT, NULL);
  if (rc != 0) {
    printf("gColorConv_YUVtoRGB returned %d\n", (int)rc);
    return 1;
  }
  for (i = 0; i < 4; ++i) {
    if (rgb[i] != expected[i]) {
      printf("pixel %d is 0x%04X, not 0x%04X\n", i, rgb[i], expected[i]);
      return 1;
    }
  }
  printf("yuv565 %s (%d): consumer ok\n", YUV565_VERSION_STRING, YUV565_VERSION_NUMBER);
  return 0;
}
