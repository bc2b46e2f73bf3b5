// The bilinear scaling kernels: frame drivers over the rows of scale_rows.h. They clip the crop,
// compute the steps, walk the destination rows and copy the last column and row; the same
// geometry serves every instruction-set level.
#ifndef YUV565_SRC_SCALE_SCALE_H_
#define YUV565_SRC_SCALE_SCALE_H_

#include <cstdint>

#include "scale/scale_rows.h"

namespace yuv565 {

// One axis of a scale: the clipped crop and the Q18 step per output sample.
struct ScaleAxis {
  int64_t origin;  // first crop column (row) in the source, >= 0
  int64_t size;    // crop samples along the axis, >= 2, origin + size <= the source's size
  int64_t step;    // (size << 18) / the destination's size, truncated
};

// Clips one axis and computes its step: a negative origin moves to 0 and the size shrinks by
// as much, a crop past the source's end is cut at it. False (nothing to scale) when the
// destination is under 2 samples or the clipped crop is. One division: 32-bit for crops under
// 8192, 64-bit above, where (size << 18) no longer fits 31 bits; the same quotient either way.
bool ClipScaleAxis(int32_t srcSize, int32_t dstSize, int32_t cropOrigin, int32_t cropSize,
                   ScaleAxis* axis);

// Scales the crop of a srcWidth x srcHeight plane (rows srcWidth samples apart) onto the whole
// dstWidth x dstHeight destination (rows dstWidth apart). Output sample (i, j) for i, j up to
// the next-to-last comes from positions 1 + i * stepX, 1 + j * stepY (Q18, from the crop's
// corner) by ScaleRows; a position on the crop's last row or column uses the last two with its
// own fraction; the last column and row repeat their neighbours. Reads only the clipped crop;
// writes the whole destination, or nothing when null pointers or ClipScaleAxis refuse.
void ScalePlane8(const uint8_t* src, uint8_t* dst, int32_t srcWidth, int32_t srcHeight,
                 int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
                 int32_t cropWidth, int32_t cropHeight, const ScaleRows& rows);

// The same walk over RGB565 pixels, each colour field interpolated alone.
void ScaleRGB565(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                 int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
                 int32_t cropWidth, int32_t cropHeight, const ScaleRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_H_
