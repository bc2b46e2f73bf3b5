// SPDX-License-Identifier: BSD-3-Clause
// The bilinear scaling kernels: frame drivers over the rows of scale_rows.h. They clip the crop,
// compute the steps, plan the taps of each strip of columns, walk the destination rows and copy
// the last column and row; the same geometry serves every instruction-set level.
//
// Stack: the kernels keep one strip's taps and two strips of across sums (RGB565: three fields
// each) in their frame (8-bit: also, over the SIMD rows, one strip of output for streamed stores;
// over the scalar rows the same bytes hold, in calls of fused rows, the scalar fused rows' taps:
// WalkBuffers), the rows at most two strips of split fields; no function of the scalers uses
// more than kScaleFrameBudget bytes of stack, so a call takes at most 2 * kScaleFrameBudget
// below the export. The pairs kernel's rows (scale_pairs.cpp) sit between its walk and the 8-bit
// rows: their frames (split planes of at most 2048 columns) and the 8-bit rows' (a few padded
// columns) together stay within one budget. The build checks the frames (-Wstack-usage on GCC,
// src/scale/CMakeLists.txt).
#ifndef YUV565_SRC_SCALE_SCALE_H_
#define YUV565_SRC_SCALE_SCALE_H_

#include <cstddef>
#include <cstdint>

#include "scale/scale_rows.h"

namespace yuv565 {

constexpr size_t kScaleFrameBudget = 12288;

// Outputs of more than kScaleStreamBytes (all the planes of one walk) leave the caches before
// anything reads them again; a plain store then reads each line it fills, a streamed one does
// not. So the walk has the rows of such 8-bit outputs write into a buffer that the level's
// Stream sends out (the last column with the last strip), or has the fused row stream its
// half-column runs itself (ScaleTaps::stream), and fences once at the end, where the level has
// them (ScaleRows). 4 MiB, well under the last-level cache: with other work sharing that cache a
// plain 8 MiB output is not found there again (AVX2, 1920x1080 doubled, whose luma walk writes
// 7.9 MiB: 620-780 us plain, 470-540 us streamed; 3/2 at 1920x1080 740-810 -> 660-700 us).
constexpr int64_t kScaleStreamBytes = int64_t{4} << 20;
// The same for the RGB565 split passes' streamed down rows, measured at 8 MiB.
constexpr int64_t kScaleStreamDownBytes = int64_t{8} << 20;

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

// Scales the crop of a srcWidth x srcHeight plane of Sample (rows srcStride bytes apart) onto
// the whole dstWidth x dstHeight destination (rows dstStride bytes apart). Output sample (i, j)
// for i, j up to the next-to-last comes from positions 1 + i * stepX, 1 + j * stepY (Q18, from
// the crop's corner) by the rows; a position on the crop's last row or column uses the last two
// with its own fraction; the last column and row repeat their neighbours. Reads only the
// clipped crop; writes the whole destination, or nothing when null pointers or ClipScaleAxis
// refuse. Strides may be negative (RGB565: even); each row of either plane lies in one object.
// Defined in scale_walk.h for uint8_t (scale_plane.cpp) and RGB565 words (scale_rgb565.cpp),
// each colour field of those interpolated alone.
template <typename Sample>
void ScaleSamples(const Sample* src, ptrdiff_t srcStride, Sample* dst, ptrdiff_t dstStride,
                  int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                  int32_t cropX, int32_t cropY, int32_t cropWidth, int32_t cropHeight,
                  const ScaleRows& rows);

// The same for `planes` (0, 1 or 2) planes of one geometry and strides, srcs[p] onto dsts[p]:
// each strip's taps planned once for all of them (the two chroma planes of a frame). Each
// plane comes out as ScaleSamples makes it; nothing is written if any pointer is null.
template <typename Sample>
void ScaleSamplePlanes(const Sample* const* srcs, Sample* const* dsts, int32_t planes,
                       ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t srcWidth,
                       int32_t srcHeight, int32_t dstWidth, int32_t dstHeight, int32_t cropX,
                       int32_t cropY, int32_t cropWidth, int32_t cropHeight,
                       const ScaleRows& rows);

// The kernels of the two sample types.
constexpr auto ScalePlane8 = ScaleSamples<uint8_t>;
constexpr auto ScaleRGB565 = ScaleSamples<uint16_t>;

// The companion library's kernel for planes of interleaved sample pairs (NV12 and NV21 chroma):
// srcWidth and dstWidth count pairs (a row holds twice as many bytes), the whole source onto the
// whole destination; each of a pair's two samples comes out as ScalePlane8 makes the plane of
// that sample alone, by the same level's 8-bit rows over the pairs split apart
// (ScalePairs8Split and ScalePairs8Join, scale_pairs.cpp).
void ScalePairs8(const uint8_t* src, ptrdiff_t srcStride, uint8_t* dst, ptrdiff_t dstStride,
                 int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                 const ScaleRows& rows);

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_H_
