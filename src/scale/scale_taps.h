// SPDX-License-Identifier: BSD-3-Clause
// The taps of one run of a scaler's outputs: where each output reads and how it weighs, planned
// once per strip of columns in scalar code (scale_taps.cpp) and read by the rows of every level
// for every source row the strip meets. The rows keep only the vector encoding, the loads and
// the stores.
#ifndef YUV565_SRC_SCALE_SCALE_TAPS_H_
#define YUV565_SRC_SCALE_SCALE_TAPS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/section.h"

namespace yuv565 {

// The most outputs of one run (one strip of columns).
constexpr int32_t kScaleStrip = 512;
// A window: kScaleGroup neighbouring outputs read inside kScaleWindow neighbouring columns,
// which holds whenever the step is at most kScaleWindowStep (Q18): the group's columns span at
// most 7 * 2 + 1 = 15 past its first.
constexpr int32_t kScaleGroup = 8;
constexpr int32_t kScaleWindow = 16;
constexpr int64_t kScaleWindowStep = int64_t{2} << 18;
// Wide windows reach steps up to kScaleWideStep: a group of 8 outputs then spans at most
// 7 * 4 + 2 = 30 columns (inside 32), one of 16 at most 15 * 4 + 2 = 62 (inside 64), one of
// kScaleWideGroup at most 3 * 4 + 2 = 14 (inside 16).
constexpr int64_t kScaleWideStep = int64_t{4} << 18;
constexpr int32_t kScaleWideGroup = 4;

// The windows a level's rows read: `group` neighbouring outputs (kScaleGroup or 16, dividing
// the step's outputs) inside `columns` neighbouring columns for steps up to kScaleWindowStep
// (kScaleWindow for groups of 8, 32 for 16), and groups of `wideGroup` inside `wideColumns` (0
// for none) for steps past it up to kScaleWideStep: twice the columns in groups as large, the
// tables a level's lookups take, or kScaleWideGroup outputs inside kScaleWindow columns, for
// shuffles within 16 bytes. Point runs (ScaleTaps::point) of 1, 2, 3, 4 or 8 columns and at
// least pointsFrom outputs plan none, for rows that take those by structure loads (0: plan them
// too).
struct ScaleWindowShape {
  int32_t group;
  int32_t columns;
  int32_t wideGroup;
  int32_t wideColumns;
  int32_t pointsFrom;
  // Whether the level's across rows take the steps that repeat from registers
  // (ScaleTaps::repeat), which only then are looked for.
  bool repeats;
};
// The shape of shuffles within 16 bytes, and the same with wide groups of four.
constexpr ScaleWindowShape kScaleWindows = {kScaleGroup, kScaleWindow, 0, 0, 0, false};
constexpr ScaleWindowShape kScaleWideWindows = {kScaleGroup, kScaleWindow, kScaleWideGroup,
                                                kScaleWindow, 0, false};
// The most outputs of one SIMD step over windows, and the most steps of a run.
constexpr int32_t kScaleMaxStepOutputs = 16;
constexpr int32_t kScaleMaxSteps = kScaleStrip / kScaleGroup + 1;
// The padded copy of a row's last columns, for windows that would pass the crop's last column:
// kScaleCopyColumns columns (a non-direct step's windows start at most 31 columns before the
// last), or kScaleWideCopyColumns for groups of kScaleWideGroup (a step's four start within 48
// columns, so at most 63 before the last), zero after them up to kScaleCopyBytes (a window
// starts at most 62 columns into it).
constexpr int32_t kScaleCopyColumns = 2 * kScaleWindow;
constexpr int32_t kScaleWideCopyColumns = 4 * kScaleWindow;
constexpr int32_t kScaleCopyBytes = kScaleWideCopyColumns + kScaleWindow;

// Positions are Q18 (18 fraction bits) from the crop's first column. Output i of a run sits at
// pos = posX + i * stepX; it reads columns sx and sx + 1 with sx = min(pos >> 18, lastColumn - 1)
// (a position on the last column steps back to the last two) and weighs them by 8 - fx and fx,
// fx = (pos >> 15) & 7.
struct ScaleTaps {
  int32_t width;       // outputs, 0..kScaleStrip
  int64_t base;        // min(posX >> 18, lastColumn - 1): the first column the run reads
  int64_t lastColumn;  // the crop's last column, >= 1
  int64_t stepX;       // the step, Q18
  // Per output i: sx - base, and the weight bytes (8 - fx, fx) at weight[2i], weight[2i + 1].
  int32_t column[kScaleStrip];
  uint8_t weight[2 * kScaleStrip];

  // Point runs: when every fx is 0 and output i reads column i * point (a whole step of point
  // columns from a position on a column), point is that step (1..), each output then the sample
  // itself (fy == 0) or its column blended down; otherwise 0.
  int32_t point;

  // Half-column runs: when the step is exactly half a column and output 0 sits on the run's
  // base column (fx 0), outputs 0 .. halves - 1 read column i / 2 with fx 0 and 4 in turn
  // (across sums 8 * s[i / 2] and 4 * (s[i / 2] + s[i / 2 + 1])), up to the outputs the crop's
  // last column steps back; halves is that count (even), otherwise 0.
  int32_t halves;

  // Whether the fused row may write the whole 64-byte lines of dst inside its run by
  // non-temporal stores (lines not read first nor kept in the caches, ordered for other threads
  // only by the kernel's fence), for outputs far larger than the caches; the bytes are the same
  // either way. False as planned; the kernel sets it.
  bool stream;

  // Windows, planned when the table's rows step `stepOutputs` outputs at a time, the step is
  // at most kScaleWindowStep (or kScaleWideStep for a shape with wide windows) and the run has
  // at least one SIMD step; otherwise steps == 0.
  // The steps are ForEachStep's (common/tail.h): outputs first[s] .. first[s] + stepOutputs - 1,
  // the last ending with the run. Step s has stepOutputs / group groups of `group` outputs;
  // group g of it reads the kScaleWindow columns from base + window[s * groups + g]; for output
  // j of the step, pick[2 * (s * stepOutputs + j)] and the byte after are sx - window and
  // sx + 1 - window (0..15), the byte pair a shuffle or table lookup takes. A window that would
  // pass the crop's last column starts at the last kScaleWindow columns instead where the crop
  // has them from base (its picks grow by as much), so the windows lie within the crop;
  // otherwise the first `direct` steps' windows lie within the crop and the rest read the
  // padded copy of the columns from base + copyFrom (columns only grow along a run, so those
  // come last), at window - copyFrom. Groups of kScaleWideGroup (16-byte wide windows) differ:
  // window[] is not filled, each group's window is the column of its first output,
  // column[first[s] + g * group], never moved back, and the copy holds kScaleWideCopyColumns
  // columns. Other shapes (ScaleWindowShape): groups of the shape's outputs in windows of
  // windowColumns, picks below it, planned only where the crop has windowColumns columns from
  // base (every step direct, no copy).
  int32_t stepOutputs;
  int32_t windowColumns;
  int32_t group;
  int32_t steps;
  int32_t direct;
  int32_t copyFrom;
  int32_t copyCount;  // columns in the copy: base + copyFrom .. lastColumn
  // Repeating steps, planned for direct steps of 16 outputs in groups of kScaleGroup: steps
  // repeatFrom .. repeatEnd - 1 (at least 8 of them, each starting at 16 s) repeat
  // every `repeat` steps (1..3): each after the first period has the picks and weights of the
  // step `repeat` before and its windows `repeatColumns` further on, as the regular steps of
  // enlargements by 2, 3 and 8 and of 2/3 have; otherwise repeat is 0. Rows may then keep one
  // period's picks and weights in registers.
  int32_t repeat;
  int32_t repeatFrom;
  int32_t repeatEnd;
  int32_t repeatColumns;
  int32_t first[kScaleMaxSteps];
  int32_t window[kScaleMaxSteps * (kScaleMaxStepOutputs / kScaleGroup)];
  uint8_t pick[2 * (kScaleStrip + kScaleMaxStepOutputs)];

  // The scalar fused rows' taps, planned into the kernel's frame where the kernel takes those
  // rows (in the bytes of the across sums it then does not need, so not in this record); null
  // otherwise (PlanScaleTaps), the row then reading column[] and weight[]. The 8-bit row's:
  // four words per output i at lanes[4i], column[i], ScaleWeightLanes(fx, 10) for rows with
  // fy != 0, ScaleWeightLanes(fx, 13) for fy == 0 and ScaleWeightLanes(fx, 12) for fy == 4
  // (PlanScaleTaps); the RGB565 row's:
  // two, 2 * column[i] (the column's offset in bytes) and fx (PlanScaleRGB565Lanes).
  const uint32_t* lanes;
};

// The two weights of an output as 16-bit lanes, (8 - fx) | fx << 16, shifted left by `shift`
// (10, 12 or 13, so under 2^32): a two-lane word b | a << 16 times it holds (8 - fx) * a + fx * b
// from bit 16 + shift of the 64-bit product (see scalar::ScalePlane8Row).
constexpr uint32_t ScaleWeightLanes(uint32_t fx, int shift) {
  return ((8 - fx) | fx << 16) << shift;
}

// Writes the column and the three weight lanes of each of the run's outputs into lanes (4 *
// taps->width words) and points taps->lanes at them; lanes must outlive the taps' use.
// Writes the RGB565 fused row's taps of the run's outputs into lanes (2 * kScaleStrip words):
// each output's column offset in bytes and fx; points taps->lanes at them; lanes must outlive
// the taps' use.
void PlanScaleRGB565Lanes(ScaleTaps* taps, uint32_t* lanes);

// Plans the run of `width` outputs (0..kScaleStrip) from posX, for rows that step stepOutputs
// (0, 8 or 16) at a time over windows of `shape`. posX >= 0, stepX >= 0, lastColumn >= 1,
// every position of the run below lastColumn + 1 in whole columns and posX + width * stepX <
// 2^62. With fusedLanes (stepOutputs 0; 4 * width words, outliving the taps' use), a run that
// cannot be a point run has the scalar 8-bit fused row's taps written there in place of
// column[] and weight[] (of which only the last column, for ScaleSpan), taps->lanes pointing
// at them.
void PlanScaleTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX, int64_t lastColumn,
                   int32_t stepOutputs, ScaleWindowShape shape = kScaleWindows,
                   uint32_t* fusedLanes = nullptr);

// The samples a point step of m outputs from output x reads: m * k from row + x * k (row at the
// run's base, k = taps.point), or the same from a zero-padded copy in pad (m * k samples) when
// they would pass the crop's last column, which only the run's last step can.
namespace {
template <typename Sample>
YUV565_INLINE const Sample* PointSource(const Sample* row, const ScaleTaps& taps, int32_t x,
                                        int32_t m, int32_t k, Sample* pad, bool last) {
  const int32_t from = x * k;
  if (!last) return row + from;
  const auto readable = static_cast<int32_t>(taps.lastColumn - taps.base) + 1 - from;
  if (m * k <= readable) return row + from;
  std::memset(pad, 0, static_cast<size_t>(m * k) * sizeof(Sample));
  std::memcpy(pad, row + from, static_cast<size_t>(readable) * sizeof(Sample));
  return pad;
}
}  // namespace

// Calls f(std::integral_constant<int32_t, k>) when point is k, one of the steps ks a row's
// point code takes; false (nothing called) for any other.
namespace {
template <int32_t... ks, typename F>
YUV565_INLINE bool WithPointStep(int32_t point, F f) {
  return ((point == ks && (f(std::integral_constant<int32_t, ks>{}), true)) || ...);
}
}  // namespace

// The across sums of outputs from .. taps.width - 1 of a run of 8-bit samples (row at the run's
// base), one by one: the few outputs a SIMD row's half-column run leaves.
inline void ScalePlane8AcrossFrom(const uint8_t* row, uint16_t* sums, const ScaleTaps& taps,
                                  int32_t from) {
  for (int32_t i = from; i < taps.width; ++i) {
    const uint8_t* s = row + taps.column[i];
    const int32_t fx = taps.weight[2 * i + 1];
    sums[i] = static_cast<uint16_t>((8 - fx) * s[0] + fx * s[1]);
  }
}

// The fused outputs from .. taps.width - 1 of a run of 8-bit samples between rows t and b (at
// the run's base), one by one, the four-weight sum regrouped: the few outputs a SIMD row's
// half-column run leaves.
inline void ScalePlane8RowFrom(const uint8_t* t, const uint8_t* b, uint8_t* dst,
                               const ScaleTaps& taps, int32_t fy, int32_t from) {
  for (int32_t i = from; i < taps.width; ++i) {
    const int32_t c = taps.column[i], fx = taps.weight[2 * i + 1];
    const int32_t left = (8 - fy) * t[c] + fy * b[c], right = (8 - fy) * t[c + 1] + fy * b[c + 1];
    dst[i] = static_cast<uint8_t>(((8 - fx) * left + fx * right) >> 6);
  }
}

// The columns the run reads from base: base .. base + ScaleSpan(taps) - 1.
inline int32_t ScaleSpan(const ScaleTaps& taps) {
  return taps.width == 0 ? 0 : taps.column[taps.width - 1] + 2;
}

namespace {

// Calls step(s, up, down, shift) for every planned step of a run over the rows top and bottom
// (bottom null: one row): up and down point at the run's base column for the direct steps; the
// others get padded copies of the rows' last columns, with shift = copyFrom (a window w then
// starts at up + w - shift); steps before `from` are skipped. Rows that read windows share this
// walk; the ISA step keeps the loads and the vector encoding.
template <typename Sample, typename Step>
YUV565_INLINE void ForEachWindowStep(const Sample* top, const Sample* bottom, const ScaleTaps& taps,
                                     Step step, int32_t from = 0) {
  const Sample* up = top + static_cast<ptrdiff_t>(taps.base);
  const Sample* down = bottom != nullptr ? bottom + static_cast<ptrdiff_t>(taps.base) : nullptr;
  int32_t s = from;
  for (; s < taps.direct; ++s) step(s, up, down, 0);
  if (s == taps.steps) return;
  alignas(16) Sample upCopy[kScaleCopyBytes] = {};
  alignas(16) Sample downCopy[kScaleCopyBytes] = {};
  const auto bytes = static_cast<size_t>(taps.copyCount) * sizeof(Sample);
  std::memcpy(upCopy, up + taps.copyFrom, bytes);
  if (down != nullptr) std::memcpy(downCopy, down + taps.copyFrom, bytes);
  for (; s < taps.steps; ++s) step(s, upCopy, downCopy, taps.copyFrom);
}

// The fields of a run's RGB565 columns as byte rows: red (0..31), green (0..63), blue (0..31),
// each followed by 2 * kScaleWindow zeros, so every window reads inside. Weighted means of the
// raw fields equal those of the fields placed in the top bits of a byte: (sum of w * 8 * red)
// >> 9 is (sum of w * red) >> 6.
struct ScaleFieldBytes {
  static constexpr int32_t kBytes = 2 * kScaleStrip + 2 * kScaleWindow;
  alignas(32) uint8_t field[3][kBytes];
};

// Calls step(s, up, down) for every planned step of an RGB565 run over the rows top and bottom
// (bottom null: one row), up and down their fields split by split(columns, count, fields) over
// the columns the run reads; windows index them from the run's base.
template <typename Split, typename Step>
YUV565_INLINE void ForEachFieldStep(const uint16_t* top, const uint16_t* bottom,
                                    const ScaleTaps& taps, Split split, Step step) {
  const auto base = static_cast<ptrdiff_t>(taps.base);
  ScaleFieldBytes up, down;
  split(top + base, ScaleSpan(taps), &up);
  if (bottom != nullptr) split(bottom + base, ScaleSpan(taps), &down);
  for (int32_t s = 0; s < taps.steps; ++s) step(s, up, down);
}

}  // namespace
}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_TAPS_H_
