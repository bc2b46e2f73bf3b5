/* SPDX-License-Identifier: BSD-3-Clause */
/* One frame converted in bands on several threads. Every band is an image of its own: the
 * same planes and strides, the first row moved down. Bands start on even rows, so each 2x2
 * dither block and each 4:2:0 chroma row stays inside one band, and the bands together give the
 * bytes of one call over the whole frame. The library keeps no state, so the calls need no
 * lock; they write disjoint rows.
 *
 * Link: yuv565x and the threads library. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "yuv565x.h"

enum { kWidth = 1280, kHeight = 720, kBands = 4 };

typedef struct Band {
  yuv565x_image src, dst;
  const yuv565x_color* color;
  int32_t result;
} Band;

static void* ConvertBand(void* arg) {
  Band* band = (Band*)arg;
  band->result = yuv565x_convert(&band->src, &band->dst, band->color);
  return NULL;
}

int main(void) {
  unsigned char* y = malloc((size_t)kWidth * kHeight);
  unsigned char* u = malloc((size_t)kWidth / 2 * (kHeight / 2));
  unsigned char* v = malloc((size_t)kWidth / 2 * (kHeight / 2));
  unsigned char* banded = malloc((size_t)2 * kWidth * kHeight);
  unsigned char* whole = malloc((size_t)2 * kWidth * kHeight);
  yuv565x_image frame, picture;
  yuv565x_color color;
  Band bands[kBands];
  pthread_t threads[kBands];
  int i, first = 0, same;
  if (y == NULL || u == NULL || v == NULL || banded == NULL || whole == NULL) return 1;
  for (i = 0; i < kWidth * kHeight; ++i) y[i] = (unsigned char)(i * 7);
  for (i = 0; i < kWidth / 2 * (kHeight / 2); ++i) {
    u[i] = (unsigned char)(i * 3);
    v[i] = (unsigned char)(i * 5);
  }
  frame.format = YUV565X_I420;
  frame.width = kWidth;
  frame.height = kHeight;
  frame.plane[0] = y;
  frame.plane[1] = u;
  frame.plane[2] = v;
  frame.stride[0] = kWidth;
  frame.stride[1] = frame.stride[2] = kWidth / 2;
  picture.format = YUV565X_RGB565;
  picture.width = kWidth;
  picture.height = kHeight;
  picture.plane[0] = whole;
  picture.plane[1] = picture.plane[2] = NULL;
  picture.stride[0] = 2 * kWidth;
  picture.stride[1] = picture.stride[2] = 0;
  color.matrix = YUV565X_MATRIX_BT709;
  color.range = YUV565X_RANGE_LIMITED;

  for (i = 0; i < kBands; ++i) {
    /* Even band edges: kHeight / kBands rounded down to even, the last band takes the rest. */
    const int rows = kHeight / kBands & ~1;
    const int count = i == kBands - 1 ? kHeight - first : rows;
    Band* b = &bands[i];
    b->src = frame;
    b->src.height = count;
    b->src.plane[0] = y + (size_t)first * kWidth;
    b->src.plane[1] = u + (size_t)first / 2 * (kWidth / 2);
    b->src.plane[2] = v + (size_t)first / 2 * (kWidth / 2);
    b->dst = picture;
    b->dst.height = count;
    b->dst.plane[0] = banded + (size_t)first * 2 * kWidth;
    b->color = &color;
    first += count;
    if (pthread_create(&threads[i], NULL, ConvertBand, b) != 0) return 1;
  }
  for (i = 0; i < kBands; ++i) pthread_join(threads[i], NULL);
  for (i = 0; i < kBands; ++i) {
    if (bands[i].result != YUV565X_OK) return 1;
  }
  if (yuv565x_convert(&frame, &picture, &color) != YUV565X_OK) return 1;
  same = memcmp(banded, whole, (size_t)2 * kWidth * kHeight) == 0;
  printf("%d bands %s one whole-frame call\n", kBands, same ? "give the bytes of" : "DIFFER from");
  free(y);
  free(u);
  free(v);
  free(banded);
  free(whole);
  return same ? 0 : 1;
}
