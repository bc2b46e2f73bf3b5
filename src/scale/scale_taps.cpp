// SPDX-License-Identifier: BSD-3-Clause
// The scalers' run planning, once per strip: the columns and weights of every output, and the
// windows of the SIMD steps.
#include "scale/scale_taps.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "common/minmax.h"

namespace yuv565 {

namespace {
// ScaleWeightLanes(fx, 10) by fx.
constexpr uint32_t kLanes[8] = {ScaleWeightLanes(0, 10), ScaleWeightLanes(1, 10),
                                ScaleWeightLanes(2, 10), ScaleWeightLanes(3, 10),
                                ScaleWeightLanes(4, 10), ScaleWeightLanes(5, 10),
                                ScaleWeightLanes(6, 10), ScaleWeightLanes(7, 10)};

// Whether the n bytes at a and b are the same (n a multiple of 8), eight at a time: not memcmp,
// which the library would import (its Windows DLL imports nothing of the C library but memcpy,
// memmove and memset; these copies compile to loads).
YUV565_INLINE bool SameBytes(const uint8_t* a, const uint8_t* b, int32_t n) {
  for (int32_t i = 0; i < n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, sizeof(x));
    std::memcpy(&y, b + i, sizeof(y));
    if (x != y) return false;
  }
  return true;
}

// The repeat (ScaleTaps::repeat) of 1 to 3 steps that the longest span of steps follows, if it
// has kLeast steps or more: a check of at most 3 * kScaleMaxSteps steps per strip.
void PlanRepeat(ScaleTaps* t) {
  constexpr int32_t kOut = kScaleMaxStepOutputs, kGroups = kOut / kScaleGroup;
  // Spans under kLeast steps measured slower than the steps taken one by one (setting up
  // the period, the steps before and after).
  constexpr int32_t kLeast = 8;
  // (kLeast - 1) / r by r, from a table: no division in the loop.
  constexpr int32_t kPeriodsApart[4] = {0, (kLeast - 1) / 1, (kLeast - 1) / 2, (kLeast - 1) / 3};
  int32_t most = kLeast - 1;
  for (int32_t r = 1; r <= 3 && most < t->direct; ++r) {
    // A period moves the positions `drift` off whole columns; a span of kLeast steps holds
    // steps (kLeast - 1) / r periods apart, which repeat only while that moves no position by
    // a fraction fx (1 << 15) or more: otherwise not looked for.
    const int64_t apart = (kOut * r * t->stepX) & ((int64_t{1} << 18) - 1);
    const int64_t drift = Smaller(apart, (int64_t{1} << 18) - apart);
    if (drift * kPeriodsApart[r] >= (int64_t{1} << 15)) continue;
    // Whether step `at` repeats step at - r, `columns` on.
    auto repeats = [&](int32_t at, int32_t columns) {
      const int32_t before = at - r;
      return t->first[at] == kOut * at &&
             t->window[kGroups * at] == t->window[kGroups * before] + columns &&
             t->window[kGroups * at + 1] == t->window[kGroups * before + 1] + columns &&
             SameBytes(t->weight + 2 * kOut * at, t->weight + 2 * kOut * before, 2 * kOut) &&
             SameBytes(t->pick + 2 * kOut * at, t->pick + 2 * kOut * before, 2 * kOut);
    };
    // Spans from each start `from` (whose first period starts at 16 from), as long as they go.
    for (int32_t from = 0; from + Larger(2 * r, most + 1) <= t->direct;) {
      const int32_t columns = t->window[kGroups * (from + r)] - t->window[kGroups * from];
      int32_t end = from + r;
      while (end < t->direct && t->first[end - r] == kOut * (end - r) && repeats(end, columns)) {
        ++end;
      }
      if (end - from > most) {
        most = end - from;
        t->repeat = r;
        t->repeatFrom = from;
        t->repeatEnd = end;
        t->repeatColumns = columns;
      }
      from = end > from + r ? end - r + 1 : from + 1;
    }
  }
}

}  // namespace

void PlanScaleTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX, int64_t lastColumn,
                   int32_t stepOutputs, ScaleWindowShape shape, uint32_t* fusedLanes) {
  const int64_t base = Smaller(posX >> 18, lastColumn - 1);
  taps->width = width;
  taps->base = base;
  taps->lastColumn = lastColumn;
  taps->stepX = stepX;
  taps->stream = false;
  // Columns are below 2^31 (lastColumn is), so each sx - base fits 32 bits; a run whose
  // positions all fit 31 bits walks them in 32 bits, with the same columns and fractions.
  const auto last = static_cast<int32_t>(lastColumn - 1 - base);
  // A run that may be a point run (below) plans its columns, which its rows then read alone.
  const int64_t whole = stepX >> 18;
  const bool pointStep = (stepX & ((1 << 18) - 1)) == 0 && ((posX >> 15) & 7) == 0 && whole >= 1;
  uint32_t* const lanes = pointStep ? nullptr : fusedLanes;
  auto plan = [&](auto pos, auto step, auto from) {
    if (lanes != nullptr) {
      // The lanes by shifts 13 and 12 are those by 10 shifted by 3 and 2 more; two outputs a
      // pass.
      uint32_t* at = lanes;
      uint32_t* const end = lanes + 4 * width;
      int32_t column = 0;
      auto one = [&](uint32_t* to) {
        const auto fx = static_cast<int32_t>((pos >> 15) & 7);
        column = Smaller(static_cast<int32_t>((pos >> 18) - from), last);
        const uint32_t w = kLanes[fx];
        to[0] = static_cast<uint32_t>(column);
        to[1] = w;
        to[2] = w << 3;
        to[3] = w << 2;
        pos += step;
      };
      for (; end - at >= 8; at += 8) {
        one(at);
        one(at + 4);
#if defined(__GNUC__)
        // One loop: GCC would otherwise split the columns' stores from the weights'.
        __asm__("" : "+r"(at));
#endif
      }
      if (at != end) one(at);
      if (width > 0) taps->column[width - 1] = column;
      return;
    }
    for (int32_t i = 0; i < width; ++i, pos += step) {
      const auto fx = static_cast<int32_t>((pos >> 15) & 7);
      taps->column[i] = Smaller(static_cast<int32_t>((pos >> 18) - from), last);
      taps->weight[2 * i] = static_cast<uint8_t>(8 - fx);
      taps->weight[2 * i + 1] = static_cast<uint8_t>(fx);
    }
  };
  constexpr int64_t kMax32 = (int64_t{1} << 31) - 1;
  if (pointStep && int64_t{width} * whole <= kMax32) {
    // Whole steps from a position with fx 0: every fx is 0 and the columns step by `whole`
    // from the first, a plain fill (the loop below gives the same).
    const auto first = static_cast<int32_t>((posX >> 18) - base);
    const auto by = static_cast<int32_t>(whole);
    for (int32_t i = 0; i < width; ++i) taps->column[i] = Smaller(first + i * by, last);
    for (int32_t i = 0; i < width; ++i) {
      taps->weight[2 * i] = 8;
      taps->weight[2 * i + 1] = 0;
    }
  } else if (posX + int64_t{width} * stepX <= kMax32) {
    plan(static_cast<int32_t>(posX), static_cast<int32_t>(stepX), static_cast<int32_t>(base));
  } else {
    plan(posX, stepX, base);
  }
  taps->point = 0;
  if (width >= 1 && pointStep && taps->column[width - 1] == (width - 1) * whole) {
    taps->point = static_cast<int32_t>(whole);  // every fx is that of posX; no column stepped back
  }
  taps->lanes = lanes;
  // Output i sits at posX + i * 2^17: (pos >> 15) & 7 gains 4 a step, so from fx 0 column
  // i / 2 and fx 4 * (i & 1), until i / 2 passes the last pair's column (last).
  taps->halves = 0;
  if (stepX == (1 << 17) && ((posX >> 15) & 7) == 0 && (posX >> 18) == base) {
    taps->halves = Smaller(width, 2 * last + 2) & ~1;
  }
  taps->stepOutputs = stepOutputs;
  taps->steps = 0;
  taps->direct = 0;
  taps->repeat = 0;
  taps->repeatFrom = 0;
  taps->repeatEnd = 0;
  taps->repeatColumns = 0;
  const bool wide = stepX > kScaleWindowStep;
  const int32_t columns = wide ? shape.wideColumns : shape.columns;
  const int32_t group = wide ? shape.wideGroup : shape.group;
  taps->windowColumns = columns;
  taps->group = group;
  // Groups of kScaleWideGroup: four a window, window[] not filled (below), a larger copy.
  const bool quads = group == kScaleWideGroup;
  const int32_t copyColumns = quads ? kScaleWideCopyColumns : kScaleCopyColumns;
  const int64_t copyStart = Larger(lastColumn - (copyColumns - 1), int64_t{0});
  taps->copyFrom = static_cast<int32_t>(copyStart - base);
  taps->copyCount = static_cast<int32_t>(lastColumn - copyStart + 1);
  const int32_t point = taps->point;
  if (stepOutputs == 0 || width < stepOutputs || columns == 0 || stepX > kScaleWideStep ||
      (shape.pointsFrom != 0 && width >= shape.pointsFrom &&
       (point == 1 || point == 2 || point == 3 || point == 4 || point == 8))) {
    return;
  }
  // The last window start within the crop; below 0 (fewer columns than a window from base),
  // the windows past the crop read the padded copy, which only 16-byte windows plan.
  const auto inCrop = static_cast<int32_t>(lastColumn - base) - (columns - 1);
  if (inCrop < 0 && (columns != kScaleWindow || group == 16)) return;
  // ForEachStep's starts: 0, k, 2k, ... while under width - k, then width - k; each group's
  // picks written in one unrolled pass (kGroup outputs, a constant).
  auto windows = [&](auto groupOutputs) {
    constexpr int32_t kGroup = decltype(groupOutputs)::value;
    const int32_t groups = stepOutputs / kGroup;
    int32_t s = 0;
    for (int32_t x = 0;; x += stepOutputs, ++s) {
      const int32_t at = Smaller(x, width - stepOutputs);
      taps->first[s] = at;
      bool direct = true;
      uint8_t* pick = taps->pick + 2 * s * stepOutputs;
      for (int32_t g = 0; g < groups; ++g, pick += 2 * kGroup) {
        int32_t c[kGroup];
        std::memcpy(c, taps->column + at + g * kGroup, sizeof(c));
        // Groups of four keep their first output's column (the rows read it there).
        const int32_t window = inCrop >= 0 && !quads ? Smaller(c[0], inCrop) : c[0];
        if (!quads) taps->window[s * groups + g] = window;
        direct = direct && window <= inCrop;
        for (int32_t j = 0; j < kGroup; ++j) {
          pick[2 * j] = static_cast<uint8_t>(c[j] - window);
          pick[2 * j + 1] = static_cast<uint8_t>(c[j] - window + 1);
        }
      }
      if (direct) taps->direct = s + 1;
      if (at == width - stepOutputs) break;
    }
    taps->steps = s + 1;
  };
  if (group == 16) {
    windows(std::integral_constant<int32_t, 16>{});
  } else if (quads) {
    windows(std::integral_constant<int32_t, kScaleWideGroup>{});
  } else {
    windows(std::integral_constant<int32_t, kScaleGroup>{});
    // Not for half-column runs (twofold enlargements), whose rows take no windows.
    if (shape.repeats && stepOutputs == kScaleMaxStepOutputs && columns == kScaleWindow &&
        taps->halves != width) {
      PlanRepeat(taps);
    }
  }
}

void PlanScaleRGB565Lanes(ScaleTaps* taps, uint32_t* lanes) {
  const int32_t n = taps->width;
  const int32_t* column = taps->column;
  const uint8_t* fx = taps->weight + 1;
  for (int32_t i = 0; i < n; ++i) {
    lanes[2 * i] = static_cast<uint32_t>(2 * column[i]);
    lanes[2 * i + 1] = fx[2 * i];
  }
  taps->lanes = lanes;
}

}  // namespace yuv565
