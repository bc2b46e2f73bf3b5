// SPDX-License-Identifier: BSD-3-Clause
// The walk both scalers share, over any sample type: strips of destination columns, each planned
// once (PlanScaleTaps) for every plane of the call; rows by Q18 position, the step-back on the
// crop's last row, the copies of the last column and row. Rows shrunk enough (FusedFromStep) take
// one fused row per output row, or for whole row steps of 8-bit samples all of a plane's rows in
// one call (ScalePlane8Rows); otherwise each source row is summed across once per strip and every
// output row blended down from the two kept strips: the same sums regrouped.
#ifndef YUV565_SRC_SCALE_SCALE_WALK_H_
#define YUV565_SRC_SCALE_SCALE_WALK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/minmax.h"
#include "common/prefetch.h"
#include "common/stride.h"
#include "scale/scale.h"

namespace yuv565 {

// The rows of one sample type: uint8_t samples (one run of sums per source row) or RGB565
// pixels (three, one per field).
YUV565_INLINE void FusedRow(const ScaleRows& r, const uint8_t* top, const uint8_t* bottom,
                            uint8_t* dst, const ScaleTaps& taps, int32_t fy) {
  r.ScalePlane8Row(top, bottom, dst, taps, fy);
}
YUV565_INLINE void FusedRow(const ScaleRows& r, const uint16_t* top, const uint16_t* bottom,
                            uint16_t* dst, const ScaleTaps& taps, int32_t fy) {
  r.ScaleRGB565Row(top, bottom, dst, taps, fy);
}
YUV565_INLINE void AcrossRow(const ScaleRows& r, const uint8_t* src, uint16_t (*sums)[kScaleStrip],
                             const ScaleTaps& taps) {
  r.ScalePlane8Across(src, sums[0], taps);
}
YUV565_INLINE void AcrossRow(const ScaleRows& r, const uint16_t* src, uint16_t (*sums)[kScaleStrip],
                             const ScaleTaps& taps) {
  r.ScaleRGB565Across(src, {sums[0], sums[1], sums[2]}, taps);
}
YUV565_INLINE void DownRow(const ScaleRows& r, uint16_t (*up)[kScaleStrip],
                           uint16_t (*down)[kScaleStrip], uint8_t* dst, int32_t width, int32_t fy) {
  r.ScalePlane8Down(up[0], down[0], dst, width, fy);
}
YUV565_INLINE void DownRow(const ScaleRows& r, uint16_t (*up)[kScaleStrip],
                           uint16_t (*down)[kScaleStrip], uint16_t* dst, int32_t width,
                           int32_t fy) {
  r.ScaleRGB565Down({up[0], up[1], up[2]}, {down[0], down[1], down[2]}, dst, width, fy);
}

// The streamed down passes (ScaleRows::streamDown), of 8-bit samples and RGB565 pixels, and
// whether the level has the one of a sample type (none for other types).
YUV565_INLINE void StreamDownRow(const ScaleRows& r, uint16_t (*up)[kScaleStrip],
                                 uint16_t (*down)[kScaleStrip], uint8_t* dst, int32_t width,
                                 int32_t fy) {
  r.streamDown(up[0], down[0], dst, width, fy);
}
YUV565_INLINE void StreamDownRow(const ScaleRows& r, uint16_t (*up)[kScaleStrip],
                                 uint16_t (*down)[kScaleStrip], uint16_t* dst, int32_t width,
                                 int32_t fy) {
  r.streamDownRGB565({up[0], up[1], up[2]}, {down[0], down[1], down[2]}, dst, width, fy);
}
template <typename Sample>
YUV565_INLINE void StreamDownRow(const ScaleRows&, uint16_t (*)[kScaleStrip],
                                 uint16_t (*)[kScaleStrip], Sample*, int32_t, int32_t) {}
template <typename Sample>
YUV565_INLINE bool StreamsDown(const ScaleRows&, const Sample*) {
  return false;
}
YUV565_INLINE bool StreamsDown(const ScaleRows& r, const uint8_t*) {
  return r.streamDown != nullptr;
}
YUV565_INLINE bool StreamsDown(const ScaleRows& r, const uint16_t*) {
  return r.streamDownRGB565 != nullptr;
}

// The most columns a strip's rows may read, from the strip's first: none for planes of
// samples (0); a sample type whose rows copy the columns they read sets its own (scale_pairs.cpp).
YUV565_INLINE int64_t StripColumns(const uint8_t*) { return 0; }
YUV565_INLINE int64_t StripColumns(const uint16_t*) { return 0; }

// The windows the rows plan for, by sample: the table's for RGB565 rows, and for the 8-bit
// rows (which also serve split sample pairs).
template <typename Sample>
YUV565_INLINE ScaleWindowShape WindowsFor(const ScaleRows& rows, const Sample*) {
  return rows.windows;
}
YUV565_INLINE ScaleWindowShape WindowsFor(const ScaleRows& rows, const uint16_t*) {
  return rows.windowsRGB565;
}

// The row step (Q18) from which the walk takes one fused row per output row rather than
// across sums kept for several. From 2 no source row serves two output rows. The scalar rows'
// fused row costs about what one across pass does, and an output row of a step from 1 needs
// on average at least one new source row (or, with fy == 0, only one, summed straight into the
// output): they fuse from 1. The SIMD rows' down pass is the cheaper part; they fuse from 2.
YUV565_INLINE int64_t FusedFromStep(const ScaleRows& rows) {
  return rows.stepOutputs == 0 ? int64_t{1} << 18 : int64_t{2} << 18;
}

// The across sums a walk keeps, two strips of them in slots 0 and 1, summed by Across and
// blended down by Down. The walks over the scalar rows take fused rows for a whole call or
// split passes for a whole call (FusedFromStep; they have no fusedHalves), never both, so their
// frames reuse the bytes: the 8-bit ones hold the scalar fused row's taps there (planned by
// PlanScaleTaps; the others' frames have no room: the SIMD walks hold a strip of output for
// streamed stores instead), for a strip that is no point run; the RGB565 ones keep one word of
// spread sums per output where the table's passes are the scalar ones
// (scalar::ScaleRGB565AcrossSpread), otherwise three runs, one per field.
template <bool kScalarRows, typename Sample>
struct WalkBuffersExtra {
  char none;
};
// The 8-bit taps take four words an output, so those walks' fused strips are at most
// kScaleLanesStrip outputs (the bytes of three words for kScaleStrip): the same bytes, a strip
// of 640x480 to 2/3 split in two.
constexpr int32_t kScaleLanesStrip = kScaleStrip / 4 * 3;
template <>
struct WalkBuffersExtra<true, uint8_t> {
  uint32_t lanes[4 * kScaleLanesStrip];
};
template <>
struct WalkBuffersExtra<true, uint16_t> {
  union {
    uint32_t spread[2][kScaleStrip];
    uint32_t lanes[2 * kScaleStrip];
  };
};
template <bool kScalarRows, typename Sample>
struct WalkBuffers {
  static constexpr bool kLanes = kScalarRows && std::is_same_v<Sample, uint8_t>;
  static constexpr bool kSpread = kScalarRows && std::is_same_v<Sample, uint16_t>;
  // The most outputs of a strip, with fused rows or not.
  static constexpr int64_t Strip(bool fused) {
    return kLanes && fused ? kScaleLanesStrip : kScaleStrip;
  }
  union {
    alignas(32) uint16_t sums[2][sizeof(Sample) == 1 ? 1 : 3][kScaleStrip];
    WalkBuffersExtra<kScalarRows, Sample> extra;
  };
  // Where PlanScaleTaps writes the scalar 8-bit fused row's taps: here with fused rows where
  // the table's fused row is the scalar one (the SSE2 level's walk is this one too, its rows
  // reading column[] and weight[]).
  YUV565_INLINE uint32_t* Lanes(const ScaleRows& r, bool fused) {
    if constexpr (kLanes) {
      if (fused && r.ScalePlane8Row == &scalar::ScalePlane8Row) return extra.lanes;
    }
    (void)r, (void)fused;
    return nullptr;
  }
  YUV565_INLINE void Plan(ScaleTaps* taps) {
    if constexpr (kSpread) {
      if (taps->point == 0) PlanScaleRGB565Lanes(taps, extra.lanes);
    } else {
      (void)taps;
    }
  }
  static YUV565_INLINE bool Spread(const ScaleRows& r) {
    return kSpread && r.ScaleRGB565Across == &scalar::ScaleRGB565Across &&
           r.ScaleRGB565Down == &scalar::ScaleRGB565Down;
  }
  YUV565_INLINE void Across(const ScaleRows& r, const Sample* src, int slot,
                            const ScaleTaps& taps) {
    if constexpr (kSpread) {
      if (Spread(r)) return scalar::ScaleRGB565AcrossSpread(src, extra.spread[slot], taps);
    }
    AcrossRow(r, src, sums[slot], taps);
  }
  YUV565_INLINE void Down(const ScaleRows& r, int up, Sample* dst, int32_t width, int32_t fy) {
    if constexpr (kSpread) {
      if (Spread(r)) {
        return scalar::ScaleRGB565DownSpread(extra.spread[up], extra.spread[1 - up], dst, width,
                                             fy);
      }
    }
    DownRow(r, sums[up], sums[1 - up], dst, width, fy);
  }
};

// Has scalar::ScalePlane8StripRows write the `count` fused output rows of a strip of `planes`
// (1 or 2) planes (positions 1 + j * step) where the table's fused row is the scalar 8-bit one;
// false (nothing written) otherwise.
YUV565_INLINE bool FusedRowsInOneCall(const ScaleRows& rows, const uint8_t* const* strips,
                                      uint8_t* const* outs, int32_t planes, ptrdiff_t srcStride,
                                      ptrdiff_t dstStride, const ScaleTaps& taps, int32_t count,
                                      int32_t step, int32_t lastRow) {
  if (rows.ScalePlane8Row != &scalar::ScalePlane8Row) return false;
  scalar::ScalePlane8StripRows(strips, outs, planes, srcStride, dstStride, taps, count, 1, step,
                               lastRow);
  return true;
}
template <typename Sample>
YUV565_INLINE bool FusedRowsInOneCall(const ScaleRows&, const Sample* const*, Sample* const*,
                                      int32_t, ptrdiff_t, ptrdiff_t, const ScaleTaps&, int32_t,
                                      int32_t, int32_t) {
  return false;
}

// Asks the caches for the columns a run reads of a source row, ahead of its use: the walk goes
// down one strip of columns at a time, a few lines of each row, where the hardware sees no
// stream to fetch ahead. A hint only: it reads nothing and cannot fault. The split passes ask
// two source rows ahead, and so do the fused rows of enlargements; the fused rows that shrink by
// two or more ask for the next output row's top row when they shrink across by at most two
// (every line of the span read: 1/2 at 1080p 30.5 -> 28.1 us), not when they shrink more,
// where it measured slower (they read few of the lines of a run's span); nor do crops of up to
// kScalePrefetchBytes, nor whole row steps (ScalePlane8Rows along whole rows, where the hardware
// sees the stream: hints measured no faster there at any size).
constexpr int64_t kScalePrefetchBytes = int64_t{1} << 20;
template <typename Sample>
YUV565_INLINE void PrefetchRun(const Sample* row, const ScaleTaps& taps) {
  PrefetchSpan(row + static_cast<ptrdiff_t>(taps.base),
               static_cast<ptrdiff_t>(ScaleSpan(taps) * int32_t{sizeof(Sample)}));
}

// The walk over the scalar rows (kScalarRows: the table's stepOutputs is 0) or the SIMD rows,
// each frame with its own buffer.
template <bool kScalarRows, typename Sample>
void ScaleSampleWalk(const Sample* const* srcs, Sample* const* dsts, int32_t planes,
                     ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t srcWidth, int32_t srcHeight,
                     int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
                     int32_t cropWidth, int32_t cropHeight, const ScaleRows& rows) {
  constexpr bool kBytes = sizeof(Sample) == 1;
  if (planes < 1) return;
  for (int32_t p = 0; p < planes; ++p) {
    if (srcs[p] == nullptr || dsts[p] == nullptr) return;
  }
  const Sample* src = srcs[0];
  ScaleAxis ax{}, ay{};
  if (!ClipScaleAxis(srcWidth, dstWidth, cropX, cropWidth, &ax) ||
      !ClipScaleAxis(srcHeight, dstHeight, cropY, cropHeight, &ay)) {
    return;
  }
  ScaleTaps taps;
  WalkBuffers<kScalarRows, Sample> buffers;
  // 8-bit outputs past kScaleStreamBytes streamed by every row (or through `line`), RGB565
  // ones past kScaleStreamDownBytes by the split passes' down rows.
  const int64_t outBytes = int64_t{dstWidth} * dstHeight * planes * int64_t{sizeof(Sample)};
  const bool stream = kBytes && !kScalarRows && outBytes > kScaleStreamBytes &&
                      rows.stream != nullptr;
  const bool streamsDown = !kScalarRows && outBytes > kScaleStreamDownBytes &&
                           StreamsDown(rows, src) && rows.fence != nullptr;
  alignas(32) Sample line[kBytes && !kScalarRows ? kScaleStrip + 1 : 1];
  const auto cropOffset = static_cast<ptrdiff_t>(ay.origin) * srcStride;
  const int64_t lastRow = ay.size - 1;
  // Crops of up to kScalePrefetchBytes stay in the nearer caches, where the hints only cost.
  const bool prefetch = ax.size * ay.size * int64_t{sizeof(Sample)} > kScalePrefetchBytes;
  const bool prefetchFused = prefetch && ay.step < (int64_t{2} << 18);
  const bool prefetchShrunk = prefetch && !prefetchFused && ax.step <= (int64_t{2} << 18);
  // How many source rows on the split passes and the fused rows of enlargements ask for: with
  // the SIMD rows a strip's rows take so little time that 2 came too late (3840x2160 at 3/2:
  // 3.5 -> 3.0 ms at 8, 2x 5.2 -> 3.9 ms strip by strip, 2/3 1.4 -> 0.9 ms).
  constexpr int32_t kAhead = kScalarRows ? 2 : 8;
  const int64_t lastColumn = ax.size - 1;
  auto rowAt = [&](int64_t posY, int32_t* fy) {
    int64_t sy = posY >> 18;
    if (sy == lastRow) sy = lastRow - 1;
    *fy = static_cast<int32_t>((posY >> 15) & 7);
    return sy;
  };
  // Each strip is planned from its own first column `from`, which its rows see as column 0.
  // With a limit of R columns (StripColumns) the strip ends before a position passes column
  // R - kScaleWindow - 1 and is planned with its last column kScaleWindow past its last
  // position's (or the crop's, if nearer): no output steps back from it, so the bytes are the
  // same, and the rows read at most R columns.
  const int64_t limit = StripColumns(src);
  // The most outputs of a strip under that limit, divided once per call.
  const int64_t limitOutputs =
      limit != 0 && ax.step != 0 ? 1 + ((limit - kScaleWindow - 1) << 18) / ax.step : kScaleStrip;
  const bool fusedLanes = ay.step >= FusedFromStep(rows);
  // Whether the rows have written the last column (ScalePlane8Rows, below).
  bool lastColumns = false;
  // Twofold enlargements both ways into streamed outputs, by rows whose fused row takes
  // half-column runs and streams them itself: every strip but the last has the same taps (a
  // whole strip from a position on a column, each strip kScaleStrip / 2 columns on from the one
  // before), so those strips go row by row across, the source read and the output streamed in
  // order (3840x2160 doubled: 1.2 -> 1.6-1.8 times libyuv's speed, the same output streamed
  // strip by strip 1.5); the last strip (the crop's last column, the output's last column)
  // follows in the strip walk below. The taps are planned for the last of those strips, whose
  // crop ends nearest, so they hold for every one; on the first of a source row's two output
  // rows the one two on is asked for.
  int64_t firstStrip = 0;
  if (kBytes && stream && rows.fusedHalves && ax.step == (int64_t{1} << 17) &&
      ay.step == ax.step) {
    const int64_t strips = (dstWidth - 2) / kScaleStrip;
    if (strips > 0) {
      PlanScaleTaps(&taps, kScaleStrip, 1, ax.step, lastColumn - (strips - 1) * (kScaleStrip / 2),
                    rows.stepOutputs, WindowsFor(rows, src));
    }
    if (strips > 0 && taps.halves == kScaleStrip) {
      taps.stream = true;
      firstStrip = strips * kScaleStrip;
      for (int32_t p = 0; p < planes; ++p) {
        const Sample* crop = RowAfter(srcs[p], cropOffset) + ax.origin;
        auto sourceRow = [&](int64_t sy) {
          return RowAfter(crop, static_cast<ptrdiff_t>(sy) * srcStride);
        };
        Sample* out = dsts[p];
        int64_t posY = 1;
        for (int32_t j = 0; j < dstHeight - 1; ++j, out = RowAfter(out, dstStride)) {
          int32_t fy = 0;
          const int64_t sy = rowAt(posY, &fy);
          const Sample* top = sourceRow(sy);
          const Sample* ahead = sourceRow(Smaller(sy + 2, lastRow));
          for (int64_t k = 0; k < strips; ++k) {
            const auto at = static_cast<ptrdiff_t>(k * (kScaleStrip / 2));
            if (prefetch && fy == 0) PrefetchRun(ahead + at, taps);
            FusedRow(rows, top + at, RowAfter(top + at, srcStride), out + 2 * at, taps, fy);
          }
          posY += ay.step;
        }
      }
    }
  }
  // Fused rows without prefetch hints whose positions all fit 31 bits (walked in 32 bits):
  // with the scalar 8-bit rows, each strip's rows in one call (FusedRowsInOneCall).
  const bool oneCall = fusedLanes && !prefetchFused && !prefetchShrunk &&
                       1 + (dstHeight - 1) * ay.step <= (int64_t{1} << 31) - 1;
  const int64_t stripOutputs = Smaller(buffers.Strip(fusedLanes), limitOutputs);
  for (int64_t x0 = firstStrip, n = 0; x0 < dstWidth - 1; x0 += n) {
    const int64_t posX = 1 + x0 * ax.step;
    const int64_t from = Smaller(posX >> 18, lastColumn - 1);
    n = Smaller<int64_t>(stripOutputs, dstWidth - 1 - x0);
    int64_t last = lastColumn - from;
    if (limit != 0) {
      last = Smaller(last, ((posX - (from << 18) + (n - 1) * ax.step) >> 18) + kScaleWindow);
    }
    PlanScaleTaps(&taps, static_cast<int32_t>(n), posX - (from << 18), ax.step, last,
                  rows.stepOutputs, WindowsFor(rows, src), buffers.Lanes(rows, fusedLanes));
    // Where the rows write output row `o` of the strip, and its streaming out after (with the
    // last column, on the last strip). The split passes of a level that streams its down pass
    // stream straight into the destination, except on the last strip (its last column is the
    // output before it, which must not be read back from a streamed line).
    auto target = [&](Sample* o) { return stream ? line : o; };
    const bool streamDown = streamsDown && x0 + n != dstWidth - 1;
    auto streamOut = [&](Sample* o) {
      if constexpr (kBytes && !kScalarRows) {
        if (!stream) return;
        auto count = static_cast<int32_t>(n);
        if (x0 + n == dstWidth - 1) {
          line[count] = line[count - 1];
          ++count;
        }
        rows.stream(line, o, count);
      } else {
        (void)o;
      }
    };
    if (fusedLanes) buffers.Plan(&taps);
    bool wholeRow = false;  // the rows took the whole rows, every strip
    if (kScalarRows && oneCall) {
      // The scalar 8-bit rows without hints: the strip's rows of two planes at a time in one
      // call, which pays the call, the taps' tests and each row's position once, not on every
      // row of every plane (which costs most at small sizes).
      bool done = true;
      for (int32_t p = 0; p < planes && done; p += 2) {
        const int32_t count = Smaller(planes - p, 2);
        const Sample* strips[2] = {};
        Sample* outs[2] = {};
        for (int32_t q = 0; q < count; ++q) {
          strips[q] = RowAfter(srcs[p + q], cropOffset) + ax.origin + from;
          outs[q] = dsts[p + q] + x0;
        }
        done = FusedRowsInOneCall(rows, strips, outs, count, srcStride, dstStride, taps,
                                  dstHeight - 1, static_cast<int32_t>(ay.step),
                                  static_cast<int32_t>(lastRow));
      }
      if (done) continue;
    }
    for (int32_t p = 0; p < planes; ++p) {
      const Sample* stripStart = RowAfter(srcs[p], cropOffset) + ax.origin + from;
      Sample* out = dsts[p] + x0;
      auto sourceRow = [&](auto sy) {
        return RowAfter(stripStart, static_cast<ptrdiff_t>(sy) * srcStride);
      };
      int64_t posY = 1;
      if (ay.step >= FusedFromStep(rows) ||
          (sizeof(Sample) == 1 && rows.fusedHalves && taps.halves > 0 &&
           ay.step == (int64_t{1} << 17))) {
        // Rows shrunk enough that source rows rarely serve two output rows: one fused pass each.
        // So also 8-bit twofold enlargements by rows whose fused row takes half-column runs.
        // Positions that all fit 31 bits are walked in 32 bits, the same rows and fractions: on
        // 32-bit cores a 64-bit position costs twice its operations on every row.
        // The prefetch hint is settled per call (hint: none, enlargement, shrink; a constant),
        // not tested on every row.
        auto fused = [&](auto pos, const auto step, const auto endRow, auto hint) {
          constexpr int kHint = decltype(hint)::value;
          for (int32_t j = 0; j < dstHeight - 1; ++j, out = RowAfter(out, dstStride)) {
            auto sy = pos >> 18;
            if (sy == endRow) sy = endRow - 1;
            const auto fy = static_cast<int32_t>((pos >> 15) & 7);
            const Sample* top = sourceRow(sy);
            // An enlargement here meets each source row on two output rows: ask on the first
            // for the one kAhead on.
            if constexpr (kHint == 1) {
              if (fy == 0) PrefetchRun(sourceRow(Smaller(sy + kAhead, endRow)), taps);
            } else if constexpr (kHint == 2) {
              PrefetchRun(sourceRow(Smaller((pos + step) >> 18, endRow)), taps);
            }
            FusedRow(rows, top, RowAfter(top, srcStride), target(out), taps, fy);
            streamOut(out);
            pos += step;
          }
        };
        // Whole row steps (every fy 0) that never reach the crop's last row: the 8-bit rows
        // take all of the plane's rows in one call, and with whole steps across too (the first
        // strip a point run of a step the rows take along whole rows) the whole row: the crop
        // then holds at least the step times the destination's columns, every position stays
        // before its last column, and no later strip would step back or differ.
        if constexpr (kBytes) {
          const int64_t wholeRows = ay.step >> 18;
          if (rows.rowSteps && !stream && (ay.step & ((1 << 18) - 1)) == 0 &&
              (dstHeight - 2) * wholeRows < lastRow) {
            wholeRow = x0 == 0 && taps.point != 0 && taps.point < 32 &&
                       ((rows.wholeRowPoints >> taps.point) & 1) != 0;
            rows.ScalePlane8Rows(stripStart, static_cast<ptrdiff_t>(wholeRows) * srcStride, out,
                                 dstStride, dstHeight - 1,
                                 static_cast<int32_t>(wholeRow ? dstWidth - 1 : n), taps);
            // The rows copy each row's last output after it: on the last strip the last column.
            lastColumns = true;
            continue;
          }
        }
        auto walk = [&](auto hint) {
          if (1 + (dstHeight - 1) * ay.step <= (int64_t{1} << 31) - 1) {
            fused(int32_t{1}, static_cast<int32_t>(ay.step), static_cast<int32_t>(lastRow), hint);
          } else {
            fused(posY, ay.step, lastRow, hint);
          }
        };
        if (prefetchFused) {
          walk(std::integral_constant<int, 1>{});
        } else if (prefetchShrunk) {
          walk(std::integral_constant<int, 2>{});
        } else {
          walk(std::integral_constant<int, 0>{});
        }
        continue;
      }
      // Otherwise output rows share source rows: each source row is summed across once and kept
      // in a slot while output rows use it.
      int64_t held[2] = {-1, -1};
      auto across = [&](int slot, int64_t sy) {
        buffers.Across(rows, sourceRow(sy), slot, taps);
        held[slot] = sy;
        if (prefetch) PrefetchRun(sourceRow(Smaller(sy + kAhead, lastRow)), taps);
      };
      for (int32_t j = 0; j < dstHeight - 1; ++j, out = RowAfter(out, dstStride)) {
        int32_t fy = 0;
        const int64_t sy = rowAt(posY, &fy);
        int up = held[0] == sy ? 0 : held[1] == sy ? 1 : -1;
        if (up < 0) {
          up = held[0] == sy + 1 ? 1 : 0;
          across(up, sy);
        }
        const int down = 1 - up;
        if (fy != 0 && held[down] != sy + 1) across(down, sy + 1);
        if (streamDown) {
          StreamDownRow(rows, buffers.sums[up], buffers.sums[down], out, static_cast<int32_t>(n),
                        fy);
        } else {
          buffers.Down(rows, up, target(out), static_cast<int32_t>(n), fy);
          streamOut(out);
        }
        posY += ay.step;
      }
    }
    if (wholeRow) n = dstWidth - 1;
  }
  // Streamed rows have their last column already (the last strip's); one fence for the call.
  if (stream || streamsDown) rows.fence();
  for (int32_t p = 0; p < planes; ++p) {
    Sample* out = RowAfter(dsts[p], static_cast<ptrdiff_t>(dstHeight - 1) * dstStride);
    if (!stream && !lastColumns) {
      // The last column of the rows above, two rows a pass.
      Sample* at = dsts[p] + (dstWidth - 1);
      int32_t left = dstHeight - 1;
      for (; left >= 2; left -= 2, at = RowAfter(at, 2 * dstStride)) {
        at[0] = at[-1];
        Sample* next = RowAfter(at, dstStride);
        next[0] = next[-1];
      }
      if (left != 0) at[0] = at[-1];
    }
    std::memcpy(out, RowAfter(out, -dstStride), static_cast<size_t>(dstWidth) * sizeof(Sample));
  }
}

template <typename Sample>
void ScaleSamplePlanes(const Sample* const* srcs, Sample* const* dsts, int32_t planes,
                       ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t srcWidth,
                       int32_t srcHeight, int32_t dstWidth, int32_t dstHeight, int32_t cropX,
                       int32_t cropY, int32_t cropWidth, int32_t cropHeight,
                       const ScaleRows& rows) {
  if (rows.stepOutputs == 0) {
    ScaleSampleWalk<true>(srcs, dsts, planes, srcStride, dstStride, srcWidth, srcHeight,
                          dstWidth, dstHeight, cropX, cropY, cropWidth, cropHeight, rows);
  } else {
    ScaleSampleWalk<false>(srcs, dsts, planes, srcStride, dstStride, srcWidth, srcHeight,
                           dstWidth, dstHeight, cropX, cropY, cropWidth, cropHeight, rows);
  }
}

template <typename Sample>
void ScaleSamples(const Sample* src, ptrdiff_t srcStride, Sample* dst, ptrdiff_t dstStride,
                  int32_t srcWidth, int32_t srcHeight, int32_t dstWidth, int32_t dstHeight,
                  int32_t cropX, int32_t cropY, int32_t cropWidth, int32_t cropHeight,
                  const ScaleRows& rows) {
  ScaleSamplePlanes(&src, &dst, 1, srcStride, dstStride, srcWidth, srcHeight, dstWidth,
                    dstHeight, cropX, cropY, cropWidth, cropHeight, rows);
}

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_WALK_H_
