// SPDX-License-Identifier: BSD-3-Clause
// The models of the two rotating exports, gYUV420toRGB16Rotate and gRotateRGB16: the clipping
// as the header states it, then a per-pixel walk over planes and pictures with row strides.
#ifndef YUV565_TESTS_SUPPORT_MODEL_ROTATE_H_
#define YUV565_TESTS_SUPPORT_MODEL_ROTATE_H_

#include <algorithm>
#include <cstdint>

#include "support/model_convert.h"
#include "support/model_pixel.h"
#include "yuv565.h"

namespace yuv565_model {

// Where a call writes: the w x h window at (srcX, srcY) of the source becomes the output
// rectangle with its top-left at (dstX, dstY), w x h, or h x w under a quarter turn. Nothing is
// written when w or h is 0.
struct Placement {
  int64_t srcX, srcY, w, h, dstX, dstY;
  uint32_t rotation;
  int64_t OutWidth() const { return (rotation & 1) != 0 ? h : w; }
  int64_t OutHeight() const { return (rotation & 1) != 0 ? w : h; }
};

// Converts the w x h window (even sizes) with its top-left at luma (x, y) of a planar 4:2:0
// source, turned, into the picture whose output rectangle starts at `dst`, rows `dstStride`
// words apart. Chroma pairs by place in the window: pixel (i, j) takes chroma (x / 2 + i / 2,
// y / 2 + j / 2); the 2x2 dither belongs to the source pixel and turns with it.
inline void ConvertRotateRegion(const YuvSource& s, int64_t x, int64_t y, int64_t w, int64_t h,
                                uint32_t rotation, uint16_t* dst, int64_t dstStride) {
  for (int64_t j = 0; j < h; ++j) {
    for (int64_t i = 0; i < w; ++i) {
      const int lum = s.plane[0][(y + j) * s.stride[0] + x + i];
      const int64_t cr = y / 2 + j / 2, cc = x / 2 + i / 2;
      const Terms t =
          TermsOf(s.plane[1][cr * s.stride[1] + cc], s.plane[2][cr * s.stride[2] + cc], kBt709);
      int64_t col, row;
      TurnedPlace(rotation, i, j, w, h, &col, &row);
      Store16(dst, row * dstStride + col, Pack565(PixelOf(lum, t, kDither2x2[j & 1][i & 1])));
    }
  }
}

// The placement of gYUV420toRGB16Rotate for an accepted call (positions >= 0, rotation <= 3).
inline Placement ConvertRotatePlacement(int64_t frameWidth, int64_t frameHeight, int32_t dstWidth,
                                        int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                                        int32_t srcY, int32_t winWidth, int32_t winHeight,
                                        uint32_t rotation) {
  const bool turned = (rotation & 1) != 0;
  int64_t w = std::min<int64_t>(frameWidth - srcX, winWidth);
  int64_t h = std::min<int64_t>(frameHeight - srcY, winHeight);
  w = std::min<int64_t>(w, turned ? int64_t{dstHeight} - dstY : int64_t{dstWidth} - dstX);
  h = std::min<int64_t>(h, turned ? int64_t{dstWidth} - dstX : int64_t{dstHeight} - dstY);
  if (w < 2 || h < 2) w = h = 0;
  return {srcX, srcY, w & ~int64_t{1}, h & ~int64_t{1}, dstX, dstY, rotation};
}

// ---- gYUV420toRGB16Rotate ----
inline int32_t ModelConvertRotate(const FrameDesc* frame, uint16_t* dst, int32_t dstWidth,
                                  int32_t dstHeight, int32_t dstX, int32_t dstY, int32_t srcX,
                                  int32_t srcY, int32_t winWidth, int32_t winHeight,
                                  uint32_t rotation) {
  if (frame == nullptr || dst == nullptr || frame->plane0 == nullptr || frame->plane1 == nullptr ||
      frame->plane2 == nullptr)
    return -1;
  if (rotation > 3) return -1;
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  const Placement p = ConvertRotatePlacement(frame->width, frame->height, dstWidth, dstHeight, dstX,
                                             dstY, srcX, srcY, winWidth, winHeight, rotation);
  if (p.w == 0) return 1;
  const int64_t wh = frame->width / 2;
  const YuvSource s{
      YUV420_PLANAR, {frame->plane0, frame->plane1, frame->plane2}, {frame->width, wh, wh}};
  ConvertRotateRegion(s, p.srcX, p.srcY, p.w, p.h, rotation,
                      dst + (p.dstY * int64_t{dstWidth} + p.dstX), dstWidth);
  return 1;
}

// Copies the w x h window that starts at `src` (rows srcStride words apart), turned, into the
// output rectangle that starts at `dst` (rows dstStride words apart).
inline void RotateRegion(const uint16_t* src, int64_t srcStride, int64_t w, int64_t h,
                         uint32_t rotation, uint16_t* dst, int64_t dstStride) {
  for (int64_t y = 0; y < h; ++y) {
    for (int64_t x = 0; x < w; ++x) {
      int64_t col, row;
      TurnedPlace(rotation, x, y, w, h, &col, &row);
      Store16(dst, row * dstStride + col, Load16(src, y * srcStride + x));
    }
  }
}

// The placement of gRotateRGB16 for an accepted call (positions >= 0, rotation <= 3):
// positions past an edge move to it, then the window is clipped to both images.
inline Placement Rotate16Placement(int32_t srcWidth, int32_t srcHeight, int32_t srcX, int32_t srcY,
                                   int32_t winWidth, int32_t winHeight, int32_t dstX, int32_t dstY,
                                   int32_t dstWidth, int32_t dstHeight, uint32_t rotation) {
  const int64_t sx = std::min(srcX, srcWidth), sy = std::min(srcY, srcHeight);
  const int64_t dx = std::min(dstX, dstWidth), dy = std::min(dstY, dstHeight);
  int64_t w = winWidth, h = winHeight;
  if (sx + w > srcWidth) w = srcWidth - sx;
  if (sy + h > srcHeight) h = srcHeight - sy;
  if ((rotation & 1) == 0) {
    if (dx + w > dstWidth) w = dstWidth - dx;
    if (dy + h > dstHeight) h = dstHeight - dy;
  } else {
    if (dx + h > dstWidth) h = dstWidth - dx;
    if (dy + w > dstHeight) w = dstHeight - dy;
  }
  if (w <= 0 || h <= 0) w = h = 0;
  return {sx, sy, w, h, dx, dy, rotation};
}

// ---- gRotateRGB16 ----
// For a copy onto an overlapping source, pass the model an untouched copy of the source.
inline int32_t ModelRotate16(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                             int32_t srcHeight, int32_t srcX, int32_t srcY, int32_t winWidth,
                             int32_t winHeight, int32_t dstX, int32_t dstY, int32_t dstWidth,
                             int32_t dstHeight, uint32_t rotation) {
  if (src == nullptr || dst == nullptr || rotation > 3) return -1;
  if (srcX < 0 || srcY < 0 || dstX < 0 || dstY < 0) return -1;
  const Placement p = Rotate16Placement(srcWidth, srcHeight, srcX, srcY, winWidth, winHeight, dstX,
                                        dstY, dstWidth, dstHeight, rotation);
  if (p.w == 0) return 0;
  RotateRegion(src + (p.srcY * srcWidth + p.srcX), srcWidth, p.w, p.h, rotation,
               dst + (p.dstY * dstWidth + p.dstX), dstWidth);
  return 0;
}

}  // namespace yuv565_model

#endif  // YUV565_TESTS_SUPPORT_MODEL_ROTATE_H_
