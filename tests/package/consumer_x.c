/* SPDX-License-Identifier: BSD-3-Clause */
/* A C program built against an installed yuv565x: converts one 2x2 limited-range white 4:2:0
 * block, rows padded, to high-byte-first RGB565 and checks the words. */
#include <stdio.h>

#include <yuv565x.h>

int main(void) {
  uint8_t y[8] = {235, 235, 0, 0, 235, 235, 0, 0}; /* two rows of 2, stride 4 */
  uint8_t uv[2] = {128, 128};
  uint16_t rgb[4] = {0, 0, 0, 0};
  yuv565x_image src, dst;
  yuv565x_color color;
  int i;
  int32_t rc;
  src.format = YUV565X_NV12;
  src.width = 2;
  src.height = 2;
  src.plane[0] = y;
  src.plane[1] = uv;
  src.plane[2] = NULL;
  src.stride[0] = 4;
  src.stride[1] = 2;
  src.stride[2] = 0;
  dst.format = YUV565X_RGB565_SWAPPED;
  dst.width = 2;
  dst.height = 2;
  dst.plane[0] = rgb;
  dst.plane[1] = dst.plane[2] = NULL;
  dst.stride[0] = 4;
  dst.stride[1] = dst.stride[2] = 0;
  color.matrix = YUV565X_MATRIX_BT601;
  color.range = YUV565X_RANGE_LIMITED;
  rc = yuv565x_convert(&src, &dst, &color);
  if (rc != YUV565X_OK) {
    printf("yuv565x_convert returned %d\n", (int)rc);
    return 1;
  }
  for (i = 0; i < 4; ++i) {
    if (rgb[i] != 0xFFFF) {
      printf("pixel %d is 0x%04X, not 0xFFFF\n", i, rgb[i]);
      return 1;
    }
  }
  printf("yuv565x %s: limited-range white is 0xFFFF\n", YUV565X_VERSION_STRING);
  return yuv565x_version() == YUV565X_VERSION_NUMBER ? 0 : 1;
}
