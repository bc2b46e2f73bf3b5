// The colour-conversion kernels: frame drivers over the rows of convert_rows.h. They clip,
// place the start pointers, walk rows or row pairs and make an odd last column and row by
// copying finished output; the same geometry serves every instruction-set level.
#ifndef YUV565_SRC_CONVERT_CONVERT_H_
#define YUV565_SRC_CONVERT_CONVERT_H_

#include <cstdint>

#include "convert/convert_rows.h"
#include "yuv565.h"

namespace yuv565 {

// A rectangle handed to the window kernels. As srcWin: the frame column and row of the first
// pixel and the wanted size. As dstWin: the destination column and row that receive the first
// pixel, and the destination image's own width (also its row length) and height.
struct ConvWindow {
  uint16_t x, y;
  int32_t width, height;
};

// Window kernels. Convert the part of srcWin that lies inside both the frame and the
// destination: w = min(sw, FW - sx, dw - dx), h = min(sh, FH - sy, dh - dy), computed without
// overflow for any window. Source rows lie WE = FW rounded down to even bytes apart (4:2:0
// chroma WE / 2, packed 2 * WE). Only w and h rounded down to even are read and converted, rows
// sy onwards and columns sx onwards; an odd last column and row repeat the finished pixels
// before them. The 2x2 dither grid starts at the window's first pixel. A window that clips to
// fewer than 2 columns or rows writes nothing. An odd sx (and for 4:2:0 an odd sy) is taken as
// the even value below it, so blocks start on a whole pair and a whole chroma row. Writes only
// the w x h rectangle at (dx, dy) of a destination of dh rows of dw pixels.
void YUV420toRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                    const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void YUV420toRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                   const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void YUYVtoRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                  const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void YUYVtoRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                 const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void UYVYtoRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                  const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void UYVYtoRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                 const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void VY1UY0toRGB565(const FrameDesc* frame, uint16_t* dst, const ConvWindow* srcWin,
                    const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);
void VY1UY0toRGB24(const FrameDesc* frame, uint8_t* dst, const ConvWindow* srcWin,
                   const ConvWindow* dstWin, const ConvCoeffs* coeffs, const ConvertRows& rows);

// Planar 4:2:2 kernels: the whole width x height frame into a destination of rows width
// pixels long. Luma rows are WE bytes apart, chroma rows WE / 2; every row is converted from
// its own luma and chroma and an odd last column repeats its neighbour. Fewer than 2 columns
// write nothing (there is no pixel to repeat).
void YUV422toRGB565(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                    uint16_t* dst, int32_t width, int32_t height, const ConvCoeffs* coeffs,
                    const ConvertRows& rows);
void YUV422toRGB24(const uint8_t* yPlane, const uint8_t* uPlane, const uint8_t* vPlane,
                   uint8_t* dst, int32_t width, int32_t height, const ConvCoeffs* coeffs,
                   const ConvertRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_CONVERT_CONVERT_H_
