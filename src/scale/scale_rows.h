// SPDX-License-Identifier: BSD-3-Clause
// The row table of the bilinear scalers: one hot loop per sample type over a run of output
// samples between two source rows, driven by the run's taps (scale_taps.h). Kernels pick one
// table per call and never look inside it.
#ifndef YUV565_SRC_SCALE_SCALE_ROWS_H_
#define YUV565_SRC_SCALE_SCALE_ROWS_H_

#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "common/rows.h"
#include "scale/scale_taps.h"

namespace yuv565 {

// The across sums of a run of RGB565 pixels, one 16-bit run per field.
struct FieldSums {
  uint16_t* red;
  uint16_t* green;
  uint16_t* blue;
};

// The rows' types. Output i of a run reads columns c = taps.base + taps.column[i] and c + 1 of
// top and bottom, with fx = taps.weight[2i + 1] and fy the row fraction (0..7):
//   (wTL * top[c] + wTR * top[c + 1] + wBL * bottom[c] + wBR * bottom[c + 1]) >> 6,
// weights from bilinear.h, which is exactly
//   ((8 - fx) * ((8 - fy) * top[c] + fy * bottom[c])
//      + fx * ((8 - fy) * top[c + 1] + fy * bottom[c + 1])) >> 6,
// so a row may blend the two source rows first and interpolate across after, or the other way
// round. Every row writes exactly its run (taps.width or width outputs), reads only columns
// 0..taps.lastColumn of its source rows, takes any alignment of the pointers' types.
//
// The fused rows, 8-bit samples and RGB565 pixels: red, green and blue each interpolated
// alone, as (field placed in the top bits of a byte) times the weights, then shifted back by
// 9, 8 and 9; truncated, no clamp.
using ScalePlane8RowFn = void(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                              const ScaleTaps& taps, int32_t fy);
using ScaleRGB565RowFn = void(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                              const ScaleTaps& taps, int32_t fy);
// The fused 8-bit row with fy == 0 over `count` output rows (count >= 0) of whole row steps:
// output row r, dst + r * dstStride, from the source row src + r * srcStep (each as the fused
// row makes it from that row alone), so a level walks the rows of an integral step down (a
// halving: every other row) in one call. Each row has `outputs` outputs: taps.width, or for a
// point run (taps.point = k) any number from taps.width on, output i then src[i * k] (the run
// repeated along the row: at outputs 0, w, 2w, ... and outputs - w, w = taps.width, the last
// rewriting equal bytes), the source rows holding columns up to outputs * k from the run's base
// (each output reads its column and the next, as the fused row does). After its outputs each
// row gets a copy of its last, dst[outputs] = dst[outputs - 1] (the scaler's last column, or
// the next strip's first, which that strip then writes). outputs >= 1; writes exactly the count
// rows of outputs + 1 bytes.
using ScalePlane8RowsFn = void(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst,
                               ptrdiff_t dstStride, int32_t count, int32_t outputs,
                               const ScaleTaps& taps);
// The same sums split in two passes, for kernels that keep a source row's across sums for
// every output row it serves. Across gives, for one source row src, sums[i] = (8 - fx) *
// src[c] + fx * src[c + 1] (at most 2040). Down: dst[i] = ((8 - fy) * up[i] + fy * down[i]) >>
// 6 for width >= 0 outputs; with fy == 0, down is not read.
using ScalePlane8AcrossFn = void(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps);
using ScalePlane8DownFn = void(const uint16_t* up, const uint16_t* down, uint8_t* dst,
                               int32_t width, int32_t fy);
// RGB565: the raw fields (red 0..31, green 0..63, blue 0..31) summed across, one run per field
// (at most 504); down gives each field's mean, (sum of w * field) >> 6, the same value as the
// field placed in the top bits of a byte and shifted back by 9, 8 and 9.
using ScaleRGB565AcrossFn = void(const uint16_t* src, FieldSums sums, const ScaleTaps& taps);
using ScaleRGB565DownFn = void(FieldSums up, FieldSums down, uint16_t* dst, int32_t width,
                               int32_t fy);

// The companion's pairs (NV12 and NV21 chroma) scale as two planes: Split copies a run of
// width sample pairs (2 * width bytes) into its first and second samples (width bytes each),
// Join interleaves two runs of width samples back into pairs; any alignment, width >= 0.
using ScalePairs8SplitFn = void(const uint8_t* pairs, uint8_t* first, uint8_t* second,
                                int32_t width);
using ScalePairs8JoinFn = void(const uint8_t* first, const uint8_t* second, uint8_t* pairs,
                               int32_t width);

// Stores for outputs far larger than the caches, where a level has them: Stream copies count
// bytes (any) from src to dst, the whole aligned lines of dst by non-temporal stores, which do
// not read the line first; Fence orders those stores before the thread's later stores (once per
// call that streamed).
using ScaleStreamFn = void(const uint8_t* src, uint8_t* dst, int32_t count);
using ScaleFenceFn = void();

// The scalers' rows: X(arg, Type, name) for each (common/rows.h).
#define YUV565_SCALE_ROWS(X, arg)                   \
  X(arg, ScalePlane8RowFn, ScalePlane8Row)          \
  X(arg, ScalePlane8RowsFn, ScalePlane8Rows)        \
  X(arg, ScaleRGB565RowFn, ScaleRGB565Row)          \
  X(arg, ScalePlane8AcrossFn, ScalePlane8Across)    \
  X(arg, ScalePlane8DownFn, ScalePlane8Down)        \
  X(arg, ScaleRGB565AcrossFn, ScaleRGB565Across)    \
  X(arg, ScaleRGB565DownFn, ScaleRGB565Down)        \
  X(arg, ScalePairs8SplitFn, ScalePairs8Split)      \
  X(arg, ScalePairs8JoinFn, ScalePairs8Join)

struct ScaleRows {
  YUV565_SCALE_ROWS(YUV565_ROW_MEMBER, )
  // The outputs per SIMD step these rows plan their windows for (PlanScaleTaps), 0 for none.
  int32_t stepOutputs;
  // Whether the kernels take the fused rows, not the split passes, for half-column runs
  // (taps.halves) of a twofold enlargement down (every other output row on a source row, fy 0
  // and 4 in turn): rows whose fused 8-bit row reads such runs without multiplies there.
  bool fusedHalves;
  // The windows the 8-bit and the RGB565 rows read (kScaleWindows: 16-byte shuffles;
  // kScaleWideWindows: the same with groups of four for steps up to four columns; wider for
  // table lookups over several registers).
  ScaleWindowShape windows;
  ScaleWindowShape windowsRGB565;
  // The streamed stores of 8-bit outputs (the walk's kScaleStreamBytes), null for none; a level
  // with them also streams the half-column runs of its fused 8-bit row when the taps ask.
  ScaleStreamFn* stream;
  ScaleFenceFn* fence;
  // The point steps k (bit k) whose runs ScalePlane8Rows takes along whole rows past one strip
  // as fast as strip by strip (the others repeat the run, rewriting the overlap): the walk
  // hands it whole rows of those only.
  uint32_t wholeRowPoints;
  // Whether the walk hands a plane's whole row steps (every fy 0) to ScalePlane8Rows in one
  // call; levels whose ScalePlane8Rows only calls their fused row on each row leave those rows
  // to the walk (under qemu the ARM walks' own paths count fewer instructions).
  bool rowSteps;
  // The down passes streamed: ScalePlane8Down's and ScaleRGB565Down's bytes, the whole 64-byte
  // lines of dst by non-temporal stores, for the walk's streamed outputs; null where the level
  // has none.
  ScalePlane8DownFn* streamDown;
  ScaleRGB565DownFn* streamDownRGB565;
};

// The rows for `level`, filled in code and returned by value.
ScaleRows ScaleRowsFor(Isa level);

// The rows of each level and each architecture's fill (common/rows.h). The scalar rows are the
// reference, the ARMv4 path and the short-run path: columns and weights read from the taps,
// nothing recomputed per sample. The SIMD rows have the same contracts and bytes, for taps
// planned for the table's stepOutputs and windows. Each steps through its run with ForEachStep
// (common/tail.h), the last step ending with the run and rewriting equal bytes; a run shorter
// than one step goes to the scalar row. The fused and across rows serve every step: point runs
// (taps.point) by structure loads or packs where the level has them, windows where the taps plan
// them (steps of at most two columns, or four for the table's wide windows), gathered column
// pairs elsewhere.
YUV565_DECLARE_ROWS(YUV565_SCALE_ROWS, ScaleRows, FillScaleRows)
// The scalar fused rows of `rows` output rows of one strip over `planes` (1 or 2) planes of
// 8-bit samples of one geometry, in one call: output row j of plane p (dsts[p] + j *
// dstStride) is scalar::ScalePlane8Row over source rows sy and sy + 1 of strips[p] (rows
// srcStride bytes apart) with fy, for the position posY + j * stepY (Q18, all of them under
// 2^31): sy = its row, or lastRow - 1 on lastRow, fy its fraction. The walk over the scalar
// rows takes it where the table's fused row is the scalar one.
namespace scalar {
void ScalePlane8StripRows(const uint8_t* const* strips, uint8_t* const* dsts, int32_t planes,
                          ptrdiff_t srcStride, ptrdiff_t dstStride, const ScaleTaps& taps,
                          int32_t rows, int32_t posY, int32_t stepY, int32_t lastRow);
// The scalar RGB565 split passes over one word of sums per output, for the walk over the
// scalar rows where the table's RGB565 passes are the scalar ones: Across gives the sums of
// eighths of the pixels spread with green high, blue at bit 0, red at 11, green at 22 (at most
// 248, 248 and 504); Down the pixels of (8 - fy) * up + fy * down over 64 (up alone over 8
// with fy == 0, down then not read). The same bytes as ScaleRGB565Across and ScaleRGB565Down.
void ScaleRGB565AcrossSpread(const uint16_t* src, uint32_t* sums, const ScaleTaps& taps);
void ScaleRGB565DownSpread(const uint32_t* up, const uint32_t* down, uint16_t* dst, int32_t width,
                           int32_t fy);
}  // namespace scalar

// ScalePlane8Rows by a level's fused row, once per run of each output row (the source row as
// both rows: with fy == 0 the second has no weight), for levels with nothing better for those
// rows. A point run from output x reads from column x * k: the same taps serve every run.
template <ScalePlane8RowFn* kRow>
YUV565_INLINE void ScalePlane8RowsByRow(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst,
                                        ptrdiff_t dstStride, int32_t count, int32_t outputs,
                                        const ScaleTaps& taps) {
  const int32_t w = taps.width;
  for (int32_t r = 0; r < count; ++r) {
    const uint8_t* row = src + r * srcStep;
    uint8_t* out = dst + r * dstStride;
    for (int32_t x = 0;; x += w) {
      const int32_t at = x + w < outputs ? x : outputs - w;
      const uint8_t* from = row + static_cast<ptrdiff_t>(at) * taps.point;
      kRow(from, from, out + at, taps, 0);
      if (at == outputs - w) break;
    }
    out[outputs] = out[outputs - 1];
  }
}
namespace avx2 {
ScaleStreamFn ScaleStream;
ScaleFenceFn ScaleFence;
ScalePlane8DownFn ScaleStreamDown;
ScaleRGB565DownFn ScaleStreamDownRGB565;
}  // namespace avx2

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_ROWS_H_
