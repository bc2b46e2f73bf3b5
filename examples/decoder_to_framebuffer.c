/* SPDX-License-Identifier: BSD-3-Clause */
/* A decoded frame to an RGB565 framebuffer: the decoder hands out I420 with rows padded past
 * the picture (here 64-byte aligned, as many decoders do) in limited-range BT.709, and the
 * panel's framebuffer has rows of line_length bytes, wider than its pixels. The frame goes to
 * the centre of the panel in one call; nothing is copied first.
 *
 * Link: yuv565x (pkg-config yuv565x, or yuv565::yuv565x in CMake). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "yuv565x.h"

enum { kWidth = 636, kHeight = 360, kAlign = 64 };
enum { kPanelWidth = 800, kPanelHeight = 480, kLineLength = 1664 }; /* 832 pixels a row */

static ptrdiff_t Aligned(ptrdiff_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

int main(void) {
  /* The decoder's frame: strides aligned up, samples a studio-range grey ramp. */
  const ptrdiff_t lumaStride = Aligned(kWidth), chromaStride = Aligned(kWidth / 2);
  unsigned char* luma = malloc((size_t)(lumaStride * kHeight));
  unsigned char* u = malloc((size_t)(chromaStride * (kHeight / 2)));
  unsigned char* v = malloc((size_t)(chromaStride * (kHeight / 2)));
  unsigned char* fb = calloc(1, (size_t)kLineLength * kPanelHeight);
  yuv565x_image frame, window;
  yuv565x_color color;
  int x, y;
  int32_t result;
  if (luma == NULL || u == NULL || v == NULL || fb == NULL) return 1;
  for (y = 0; y < kHeight; ++y) {
    for (x = 0; x < kWidth; ++x) luma[y * lumaStride + x] = (unsigned char)(16 + x * 219 / kWidth);
  }
  memset(u, 128, (size_t)(chromaStride * (kHeight / 2)));
  memset(v, 128, (size_t)(chromaStride * (kHeight / 2)));

  frame.format = YUV565X_I420;
  frame.width = kWidth;
  frame.height = kHeight;
  frame.plane[0] = luma;
  frame.plane[1] = u;
  frame.plane[2] = v;
  frame.stride[0] = lumaStride;
  frame.stride[1] = chromaStride;
  frame.stride[2] = chromaStride;

  /* The window of the framebuffer the picture fills: its first pixel and the panel's pitch. */
  x = (kPanelWidth - kWidth) / 2;
  y = (kPanelHeight - kHeight) / 2;
  window.format = YUV565X_RGB565;
  window.width = kWidth;
  window.height = kHeight;
  window.plane[0] = fb + y * kLineLength + 2 * x;
  window.plane[1] = window.plane[2] = NULL;
  window.stride[0] = kLineLength;
  window.stride[1] = window.stride[2] = 0;

  color.matrix = YUV565X_MATRIX_BT709;
  color.range = YUV565X_RANGE_LIMITED;
  result = yuv565x_convert(&frame, &window, &color);
  if (result != YUV565X_OK) {
    fprintf(stderr, "yuv565x_convert: %d\n", (int)result);
    return 1;
  }
  {
    /* Studio black (16) is panel black; the rest of the framebuffer is untouched. */
    const unsigned char* first = fb + y * kLineLength + 2 * x;
    printf("first pixel %02x%02x, left of the picture %02x%02x\n", first[1], first[0], first[-1],
           first[-2]);
  }
  free(luma);
  free(u);
  free(v);
  free(fb);
  return 0;
}
