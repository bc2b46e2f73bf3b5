// SPDX-License-Identifier: BSD-3-Clause
// The colour-conversion kernels: frame drivers over the rows of convert_rows.h. They clip,
// place the start pointers, walk rows or row pairs and make an odd last column and row by
// copying finished output; the same geometry serves every instruction-set level and every
// stride, the fixed ones of gColorConv_YUVtoRGB and a caller's.
#ifndef YUV565_SRC_CONVERT_CONVERT_H_
#define YUV565_SRC_CONVERT_CONVERT_H_

#include <cstdint>

#include "common/frame.h"
#include "convert/convert_rows.h"
#include "yuv565.h"

namespace yuv565 {

// A rectangle handed to the window kernels. As srcWin: the frame column and row of the first
// pixel and the wanted size. As dstWin: the destination column and row that receive the first
// pixel, and the destination image's width and height in pixels.
struct ConvWindow {
  uint16_t x, y;
  int32_t width, height;
};

// Window kernels: a source of the kernel's layout into a destination of RGB565 words (Pixel
// uint16_t) or RGB24 bytes (uint8_t), rows dst.stride bytes apart. Convert the part of srcWin
// that lies inside both the frame (src.width x src.height) and the destination:
// w = min(sw, FW - sx, dw - dx), h = min(sh, FH - sy, dh - dy), computed without overflow for
// any window. Source rows lie src.plane[i].stride bytes apart (4:2:0: luma, U, V; packed 4:2:2:
// plane[0] only, 2 bytes a pixel). Only w and h rounded down to even are read and converted,
// rows sy onwards and columns sx onwards; an odd last column and row repeat the finished pixels
// before them. The 2x2 dither grid starts at the window's first pixel. A window that clips to
// fewer than 2 columns or rows writes nothing. An odd sx (and for 4:2:0 an odd sy) is taken as
// the even value below it, so blocks start on a whole pair and a whole chroma row. Writes only
// the w x h rectangle at (dx, dy).
template <typename Pixel>
using WindowKernel = void(const SourceFrame& src, const Plane<Pixel>& dst,
                          const ConvWindow* srcWin, const ConvWindow* dstWin,
                          const ConvCoeffs* coeffs, const ConvertRows& rows);
WindowKernel<uint16_t> YUV420toRGB565, YUYVtoRGB565, UYVYtoRGB565, VY1UY0toRGB565;
WindowKernel<uint8_t> YUV420toRGB24, YUYVtoRGB24, UYVYtoRGB24, VY1UY0toRGB24;
// The companion library's layouts, the same walks: NV12 and NV21 read plane[1] as one row of
// chroma pairs (2 bytes a pair) per two luma rows; YVYU and VYUY are packed as the others.
WindowKernel<uint16_t> NV12toRGB565, NV21toRGB565, YVYUtoRGB565, VYUYtoRGB565;
WindowKernel<uint8_t> NV12toRGB24, NV21toRGB24, YVYUtoRGB24, VYUYtoRGB24;

// Planar 4:2:2 kernels: the whole src.width x src.height frame (luma, U and V planes) into the
// destination; every row is converted from its own luma and chroma and an odd last column
// repeats its neighbour. Fewer than 2 columns write nothing (there is no pixel to repeat).
template <typename Pixel>
using FrameKernel = void(const SourceFrame& src, const Plane<Pixel>& dst,
                         const ConvCoeffs* coeffs, const ConvertRows& rows);
FrameKernel<uint16_t> YUV422toRGB565;
FrameKernel<uint8_t> YUV422toRGB24;

// The source as gColorConv_YUVtoRGB reads `frame` in layout `layout` (low byte of the code):
// luma rows WE = width rounded down to even bytes apart, 4:2:0 and 4:2:2 chroma rows WE / 2,
// packed rows 2 * WE; plane[1] is U and plane[2] V (for YVU422_PLANAR, frame's plane2 and
// plane1).
SourceFrame LayoutSource(const FrameDesc& frame, uint32_t layout);

}  // namespace yuv565

#endif  // YUV565_SRC_CONVERT_CONVERT_H_
