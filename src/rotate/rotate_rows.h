// The row table of the rotation module: the hot loops of the rotating converter and of the
// 16-bit copy. Kernels pick one table per call and pass it down; geometry stays in the kernels.
#ifndef YUV565_SRC_ROTATE_ROTATE_ROWS_H_
#define YUV565_SRC_ROTATE_ROTATE_ROWS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "yuv565.h"

namespace yuv565 {

// The fixed factors of the rotating converter (Q14).
inline constexpr ConvCoeffs RotateConvCoeffs = YUV565_COEFFS_BT709_FULL;

struct RotateRows {
  // Converts `width` (even, >= 2) pixels of two luma rows, y0 the upper, with width / 2 samples
  // of u and v, using RotateConvCoeffs and the 2x2 dither of each pixel's place in the pair
  // (upper row, left column of each two). Source pixel (x, r), r = 0 for y0 and 1 for y1, is
  // stored at dst + x * colStep + r * rowStep; every one of those places must be writable and
  // nothing else is touched. Reads exactly width bytes of y0 and y1 and width / 2 of u and v.
  // A SIMD row may take a contiguous path when colStep == 1.
  void (*YUV420toRGB16RotateRowPair)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                     const uint8_t* v, uint16_t* dst, ptrdiff_t colStep,
                                     ptrdiff_t rowStep, int32_t width);
  // Copies `width` (>= 0) 16-bit words from src: src[x] goes to dst[x * step]. Reads exactly
  // width words and writes exactly the width places; source and destination must not overlap.
  void (*RotateRGB16Row)(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width);
};

// The rows for `level`, filled in code and returned by value.
RotateRows RotateRowsFor(Isa level);

namespace scalar {

void YUV420toRGB16RotateRowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                const uint8_t* v, uint16_t* dst, ptrdiff_t colStep,
                                ptrdiff_t rowStep, int32_t width);
void RotateRGB16Row(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width);

// The plain scalar rows.
RotateRows Rows();

}  // namespace scalar
}  // namespace yuv565

#endif  // YUV565_SRC_ROTATE_ROTATE_ROWS_H_
