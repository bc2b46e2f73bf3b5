// SPDX-License-Identifier: BSD-3-Clause
// The row table of the rotation module: the hot loops of the rotating converter and of the
// 16-bit copy. Kernels pick one table per call and pass it down; geometry stays in the kernels.
#ifndef YUV565_SRC_ROTATE_ROTATE_ROWS_H_
#define YUV565_SRC_ROTATE_ROTATE_ROWS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/rows.h"
#include "yuv565.h"

namespace yuv565 {

// The fixed factors of the rotating converter (Q14).
inline constexpr ConvCoeffs RotateConvCoeffs = YUV565_COEFFS_BT709_FULL;

// Source rows in one strip of the turned converter and in one band of the turned copy: under
// a quarter turn they become eight neighbouring words of each destination row.
inline constexpr int32_t kRotateBandRows = 8;

// The rows' types.
//
// RotatePairFn converts `width` (even, >= 2) pixels of two luma rows, y0 the upper, with
// width / 2 samples of u and v, using RotateConvCoeffs and the 2x2 dither of each pixel's place
// in the pair (upper row, left column of each two). Source pixel (x, r), r = 0 for y0 and 1 for
// y1, is stored at dst + x * colStep + r * rowStep; every one of those places must be writable
// and nothing else is touched. Reads exactly width bytes of y0 and y1 and width / 2 of u and v.
// A SIMD row takes a contiguous path when colStep is 1 or -1 (no turn or a half turn).
using RotatePairFn = void(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                          const uint8_t* v, uint16_t* dst, ptrdiff_t colStep, ptrdiff_t rowStep,
                          int32_t width);
// RotateStripFn converts a strip of kRotateBandRows luma rows as kRotateBandRows / 2 row
// pairs: pair k is luma rows y + 2k * lumaStride and y + (2k + 1) * lumaStride with chroma
// u + k * uStride and v + k * vStride (strides in bytes). Pixel x of luma row j is stored at
// dst + x * colStep + j * rowStep, with the bytes RotatePairFn gives it; nothing else is
// touched. Reads exactly width bytes of each luma row and width / 2 of each chroma row. A SIMD
// row takes a transposing path when rowStep is 1 or -1 (a quarter turn).
using RotateStripFn = void(const uint8_t* y, ptrdiff_t lumaStride, const uint8_t* u,
                           ptrdiff_t uStride, const uint8_t* v, ptrdiff_t vStride, uint16_t* dst,
                           ptrdiff_t colStep, ptrdiff_t rowStep, int32_t width);
// CopyRowFn copies `width` (>= 0) 16-bit words from src: src[x] goes to dst[x * step]. Reads
// exactly width words and writes exactly the width places; where source and destination
// overlap the values written are unspecified, and nothing outside the run is touched. A SIMD
// row takes a reversing path when step == -1.
using CopyRowFn = void(const uint16_t* src, uint16_t* dst, ptrdiff_t step, int32_t width);
// CopyBandFn copies a band of kRotateBandRows rows of `width` (>= 0) words: word x of row j,
// at src + j * srcStride + x (srcStride in words), goes to dst[x * step + j]. Reads exactly
// those words and writes exactly those places; where source and destination overlap the
// values written are unspecified.
using CopyBandFn = void(const uint16_t* src, ptrdiff_t srcStride, uint16_t* dst, ptrdiff_t step,
                        int32_t width);

// The rotation module's rows: X(arg, Type, name) for each (common/rows.h).
#define YUV565_ROTATE_ROWS(X, arg)                   \
  X(arg, RotatePairFn, YUV420toRGB16RotateRowPair)   \
  X(arg, RotateStripFn, YUV420toRGB16RotateStrip)    \
  X(arg, CopyRowFn, RotateRGB16Row)                  \
  X(arg, CopyBandFn, RotateRGB16Band)

// The table, RotateRowsFor, the rows of each level and each architecture's fill (common/rows.h).
// The scalar rows are the reference, the ARMv4 path and the short-run path of the SIMD rows;
// scalar::Rows() is their table. The SIMD rows have the scalar rows' contracts and bytes: each
// takes its run in whole vectors, the last of them ending at the run's end (ForEachStep,
// common/tail.h), and hands runs shorter than a vector, and steps it has no vector path for, to the
// scalar row.
//
// `prefetch` says how far ahead the quarter-turn walks ask the caches for the lines they will
// read and write, in source rows, for turned outputs of more than fromBytes bytes (0 rows: not
// at all, the scalar table's choice): at levels whose hardware fetches neither the short runs of
// many source rows a strip reads nor the turned destination's lines ahead by itself, once the
// frame has left the caches (smaller ones only pay the hints).
struct RotatePrefetch {
  int32_t convertRows;  // the rotating converter's source rows
  int32_t copyRows;     // the turned copy's source rows
  int32_t dstRows;      // both walks' destination lines, kRotateLineRows source rows at a time
  int64_t fromBytes;
};
// Source rows whose words fill one 64-byte line of each turned destination row.
inline constexpr int32_t kRotateLineRows = 32;
struct RotateRows {
  YUV565_ROTATE_ROWS(YUV565_ROW_MEMBER, )
  RotatePrefetch prefetch;
};
RotateRows RotateRowsFor(Isa level);
YUV565_DECLARE_ROWS(YUV565_ROTATE_ROWS, RotateRows, FillRotateRows)
namespace scalar {
RotateRows Rows();
}  // namespace scalar

}  // namespace yuv565

#endif  // YUV565_SRC_ROTATE_ROTATE_ROWS_H_
