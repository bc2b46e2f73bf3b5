// SPDX-License-Identifier: BSD-3-Clause
// The scalers' rows (YUV565_SCALE_ROWS) on the checker harness: random samples (and sums in
// their ranges), every width up to three blocks plus three and some larger ones, steps inside
// and at the edges of each level's reach (1:1, 2:1, 1.5, enlarging, beyond two, four and eight
// columns, whole steps of 1 to 8 columns, half a column, 0), start positions other than 1 and runs
// whose positions pass 2^31 and 2^32, a crop's last column reached (the step-back) or not. The taps
// of each call are planned for the level's rows; the scalar rows read the same columns and weights
// from them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "checker/checker.h"
#include "scale/scale_rows.h"
#include "scale/scale_taps.h"

namespace yuv565_test {
namespace {

using yuv565::ScaleRows;
using yuv565::ScaleTaps;

constexpr int64_t kOne = int64_t{1} << 18;
constexpr int32_t kVectorBytes = 32;  // the widest vector, bytes
constexpr int32_t kBlock = 16;        // outputs per SIMD block

// The step of case k: fixed edges first, then random ones in each range.
int64_t PickStep(int k, std::mt19937& rng) {
  auto in = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  switch (k % 20) {
    case 0:
      return kOne;  // same size
    case 1:
      return 2 * kOne;  // exactly 2:1
    case 2:
      return 3 * kOne / 2;  // 1920 onto 1280
    case 3:
      return 2 * kOne + 1;  // just past the windows' reach
    case 4:
      return 4 * kOne;  // the blended chunks' reach
    case 5:
      return 4 * kOne + 1;
    case 6:
      // Enlarging; every other time by a frame's step of 3, 8, 3/2 or just past a third, whose
      // steps of 16 outputs repeat (ScaleTaps::repeat) over most of a run.
      if ((k / 20) % 2 == 1) {
        constexpr int64_t kRepeating[] = {kOne / 3, kOne / 8, 2 * kOne / 3, kOne / 3 + 1};
        return kRepeating[(k / 40) % 4];
      }
      return in(1, kOne - 1);
    case 7:
      return in(1, kOne / 8);  // enlarging many times: the last column reached often
    case 8:
      return in(kOne, 2 * kOne);
    case 9:
      return in(2 * kOne, 4 * kOne);
    case 10:
      return in(4 * kOne, 40 * kOne);
    case 11:
      return 0;
    case 12:
      return in(kOne / 2, 3 * kOne / 2);
    case 13:
      return 3 * kOne;  // whole steps: point runs from a position on a column
    case 14:
      return 8 * kOne;
    case 15:
      return in(1, 8) * kOne;
    case 16:
      return in(4 * kOne, 8 * kOne);
    case 17:
      return 8 * kOne + 1;
    case 18:
      return kOne / 2;  // exactly 1:2: half-column runs
    default:
      return in(1, 4 * kOne);
  }
}

// The first position of case k: the kernels' 1, then other starts, some whose runs pass 2^31,
// end just below it (the position after the last does not fit 31 bits) or start beyond 2^32.
int64_t PickStart(int k, int64_t span, int64_t step, std::mt19937& rng) {
  auto in = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  constexpr int64_t kMax32 = (int64_t{1} << 31) - 1;
  if (k % 7 == 6 && span + step <= kMax32) {
    return kMax32 - span - in(0, std::max<int64_t>(step - 1, 0));
  }
  switch (k % 7) {
    case 0:
      return 1;
    case 1:
      return 0;
    case 2:
      return in(0, kOne - 1);
    case 3:
      return in(0, 70 * kOne);
    case 4:
      return (int64_t{1} << 31) - in(0, std::min<int64_t>(span, int64_t{1} << 30));
    default:
      return (int64_t{1} << 32) + in(0, 3 * kOne);
  }
}

uint16_t* Words(uint8_t* p) { return reinterpret_cast<uint16_t*>(p); }
const uint16_t* Words(const uint8_t* p) { return reinterpret_cast<const uint16_t*>(p); }

struct Scale {
  using Rows = ScaleRows;
  template <typename Args>
  static Rows RowsFor(Isa level, const Args&) {
    return yuv565::ScaleRowsFor(level);
  }

  // The fused and across rows: a run of at most one strip, its taps planned for the level and
  // the sample (kRGB565: the windows of the RGB565 rows).
  struct TapArgs {
    std::shared_ptr<ScaleTaps> taps;
    int64_t posX, stepX, lastColumn;
    int32_t fy;
  };
  template <bool kRGB565>
  struct TapsOf : ShapeDefaults {
    using Args = TapArgs;
    static constexpr int32_t kMaxWidth = yuv565::kScaleStrip;
    static int32_t StepPixels(Isa) { return kBlock; }
    static int32_t OffsetSpan(Isa) { return kVectorBytes; }
    static Args Draw(std::mt19937& rng, int32_t width, int k, Isa level) {
      Args a{std::make_shared<ScaleTaps>(), 0, PickStep(k, rng), 0, 0};
      const int64_t span = static_cast<int64_t>(std::max(width - 1, 0)) * a.stepX;
      a.posX = PickStart(k / 20, span, a.stepX, rng);
      // Half of the exact 1:2 cases start on a column with fy 0 or 4, as the rows of a twofold
      // enlargement meet their half-column runs.
      const bool halves = k % 20 == 18 && (k / 20) % 2 == 0;
      if (halves) a.posX &= ~(kOne - 1);
      const int64_t extra = k % 3 == 0 ? 0 : k % 3 == 1 ? 1 : rng() % 40;
      a.lastColumn = std::max<int64_t>(((a.posX + span) >> 18) + extra, 1);
      // (k + k / 20) % 8: each step case meets every fraction in turn.
      a.fy = halves       ? 4 * ((k / 40) % 2)
             : k % 9 == 8 ? static_cast<int32_t>(rng() % 8)
                          : (k + k / 20) % 8;
      const ScaleRows rows = yuv565::ScaleRowsFor(level);
      yuv565::PlanScaleTaps(a.taps.get(), width, a.posX, a.stepX, a.lastColumn, rows.stepOutputs,
                            kRGB565 ? rows.windowsRGB565 : rows.windows);
      // Every other pair of those half-column cases asks for streamed stores (each fy in turn).
      a.taps->stream = (k / 80) % 2 == 1;
      return a;
    }
    static std::string Describe(const Args& a) {
      return "posX " + std::to_string(a.posX) + " stepX " + std::to_string(a.stepX) +
             " lastColumn " + std::to_string(a.lastColumn) + " fy " + std::to_string(a.fy) +
             (a.taps->stream ? " streamed" : "");
    }
    // The source columns 0..lastColumn, of `sample` bytes each.
    static Run Columns(const Args& a, size_t sample) {
      return {static_cast<size_t>(a.lastColumn + 1) * sample, sample};
    }
  };
  using Taps = TapsOf<false>;
  struct Taps16 : TapsOf<true> {
    static constexpr size_t kOffsetStep = 2;
  };

  // The down rows: runs of across sums, each in its range; with fy == 0 the down runs are
  // empty, at a guard (they must not be read).
  struct DownArgs {
    int32_t fy;
  };
  struct Down : ShapeDefaults {
    using Args = DownArgs;
    static constexpr size_t kOffsetStep = 2;
    static int32_t StepPixels(Isa) { return 2 * kBlock; }
    static int32_t OffsetSpan(Isa) { return kVectorBytes; }
    static Args Draw(std::mt19937&, int32_t width, int k, Isa) { return {(width + k) % 8}; }
    static std::string Describe(const Args& a) { return "fy " + std::to_string(a.fy); }
    static Run Sums(int32_t w, uint32_t largest, bool read = true) {
      return {read ? 2 * static_cast<size_t>(w) : 0, 2, largest};
    }
  };

  template <typename Fn>
  struct Shape;
};

// A streamed run starts on an even byte (whole elements of 2), where the steps of a half-column
// run, which start on even outputs, can meet the destination's lines.
template <>
struct Scale::Shape<yuv565::ScalePlane8RowFn> : Scale::Taps {
  static Runs Layout(int32_t w, const Args& a) {
    return {{Columns(a, 1), Columns(a, 1)},
            {{static_cast<size_t>(w), a.taps->stream ? size_t{2} : size_t{1}}}};
  }
  static void Call(yuv565::ScalePlane8RowFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t, const Args& a) {
    row(s[0], s[1], d[0], *a.taps, a.fy);
  }
};

// The fused row over several output rows of whole row steps: one to three rows, each source
// and destination row a random gap after the one before; half of the calls on whole steps of
// one to eight columns from a column (point runs, the halving's above all), whose rows may be
// longer than one strip (the run repeated along them, up to four strips), the others one run;
// each row one byte longer, for the copy of its last output.
struct RowsArgs : Scale::TapArgs {
  int32_t count, outputs;
  ptrdiff_t srcStep, dstStride;
};

template <>
struct Scale::Shape<yuv565::ScalePlane8RowsFn> : Scale::Taps {
  using Args = RowsArgs;
  static constexpr int32_t kMaxWidth = 4 * yuv565::kScaleStrip;
  static Args Draw(std::mt19937& rng, int32_t width, int k, Isa level) {
    const int32_t run = std::clamp(width, 1, yuv565::kScaleStrip);
    Args a{Taps::Draw(rng, run, k, level), 1 + k % 3, run, 0, 0};
    if (k % 2 == 0) {
      const int64_t whole = k % 4 == 0 ? 2 : 1 + static_cast<int64_t>(rng() % 8);
      a.stepX = whole * kOne;
      a.posX = static_cast<int64_t>(rng() % 4) * kOne + (k % 8 == 2 ? 1 : 0);
      // Columns up to width * whole from the first: every output of the longer rows and the
      // column after the last (the fused rows read pairs).
      a.lastColumn = std::max<int64_t>(
          (a.posX >> 18) + width * whole + static_cast<int64_t>(rng() % 3), 1);
      const ScaleRows rows = yuv565::ScaleRowsFor(level);
      yuv565::PlanScaleTaps(a.taps.get(), run, a.posX, a.stepX, a.lastColumn, rows.stepOutputs,
                            rows.windows);
      if (a.taps->point != 0) a.outputs = width;
    }
    a.srcStep = static_cast<ptrdiff_t>(a.lastColumn + 1 + static_cast<int64_t>(rng() % 40));
    a.dstStride = a.outputs + 1 + static_cast<ptrdiff_t>(rng() % 40);
    return a;
  }
  static std::string Describe(const Args& a) {
    return Taps::Describe(a) + " rows " + std::to_string(a.count) + " outputs " +
           std::to_string(a.outputs) + " srcStep " + std::to_string(a.srcStep) + " dstStride " +
           std::to_string(a.dstStride);
  }
  static Runs Layout(int32_t, const Args& a) {
    const auto rows = static_cast<size_t>(a.count - 1);
    return {{{rows * static_cast<size_t>(a.srcStep) + static_cast<size_t>(a.lastColumn + 1)}},
            {{rows * static_cast<size_t>(a.dstStride) + static_cast<size_t>(a.outputs) + 1}}};
  }
  static void Call(yuv565::ScalePlane8RowsFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t, const Args& a) {
    row(s[0], a.srcStep, d[0], a.dstStride, a.count, a.outputs, *a.taps);
  }
};

template <>
struct Scale::Shape<yuv565::ScaleRGB565RowFn> : Scale::Taps16 {
  static Runs Layout(int32_t w, const Args& a) {
    return {{Columns(a, 2), Columns(a, 2)}, {{2 * static_cast<size_t>(w), 2}}};
  }
  static void Call(yuv565::ScaleRGB565RowFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t, const Args& a) {
    row(Words(s[0]), Words(s[1]), Words(d[0]), *a.taps, a.fy);
  }
};

template <>
struct Scale::Shape<yuv565::ScalePlane8AcrossFn> : Scale::Taps {
  static Runs Layout(int32_t w, const Args& a) {
    return {{Columns(a, 1)}, {{2 * static_cast<size_t>(w), 2}}};
  }
  static void Call(yuv565::ScalePlane8AcrossFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t, const Args& a) {
    row(s[0], Words(d[0]), *a.taps);
  }
};

// Red, green and blue sums in three destinations.
template <>
struct Scale::Shape<yuv565::ScaleRGB565AcrossFn> : Scale::Taps16 {
  static Runs Layout(int32_t w, const Args& a) {
    const Run sums{2 * static_cast<size_t>(w), 2};
    return {{Columns(a, 2)}, {sums, sums, sums}};
  }
  static void Call(yuv565::ScaleRGB565AcrossFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t, const Args& a) {
    row(Words(s[0]), {Words(d[0]), Words(d[1]), Words(d[2])}, *a.taps);
  }
};

template <>
struct Scale::Shape<yuv565::ScalePlane8DownFn> : Scale::Down {
  static Runs Layout(int32_t w, const Args& a) {
    return {{Sums(w, 2040), Sums(w, 2040, a.fy != 0)}, {{static_cast<size_t>(w)}}};
  }
  static void Call(yuv565::ScalePlane8DownFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    row(Words(s[0]), Words(s[1]), d[0], w, a.fy);
  }
};

// Field sums: red and blue at most 8 * 31, green 8 * 63; up runs first, then down.
template <>
struct Scale::Shape<yuv565::ScaleRGB565DownFn> : Scale::Down {
  static Runs Layout(int32_t w, const Args& a) {
    const bool read = a.fy != 0;
    return {{Sums(w, 248), Sums(w, 504), Sums(w, 248), Sums(w, 248, read), Sums(w, 504, read),
             Sums(w, 248, read)},
            {{2 * static_cast<size_t>(w), 2}}};
  }
  static void Call(yuv565::ScaleRGB565DownFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args& a) {
    // Cast away const for the FieldSums record; the down rows only read their sums.
    auto sums = [s](int i) { return const_cast<uint16_t*>(Words(s[i])); };
    row({sums(0), sums(1), sums(2)}, {sums(3), sums(4), sums(5)}, Words(d[0]), w, a.fy);
  }
};

// The pairs' split and join: 2 * width bytes of pairs, width bytes of each sample.
struct PairShape : ShapeDefaults {
  struct Args {};
  static int32_t StepPixels(Isa) { return 2 * kBlock; }
  static Args Draw(std::mt19937&, int32_t, int, Isa) { return {}; }
  static std::string Describe(const Args&) { return ""; }
};

template <>
struct Scale::Shape<yuv565::ScalePairs8SplitFn> : PairShape {
  static Runs Layout(int32_t w, const Args&) {
    const auto n = static_cast<size_t>(w);
    return {{{2 * n}}, {{n}, {n}}};
  }
  static void Call(yuv565::ScalePairs8SplitFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args&) {
    row(s[0], d[0], d[1], w);
  }
};

template <>
struct Scale::Shape<yuv565::ScalePairs8JoinFn> : PairShape {
  static Runs Layout(int32_t w, const Args&) {
    const auto n = static_cast<size_t>(w);
    return {{{n}, {n}}, {{2 * n}}};
  }
  static void Call(yuv565::ScalePairs8JoinFn* row, const uint8_t* const* s, uint8_t* const* d,
                   int32_t w, const Args&) {
    row(s[0], s[1], d[0], w);
  }
};

YUV565_CHECK_ROWS(ScaleRowCheck, YUV565_SCALE_ROWS, Scale);

// The streamed down passes of the levels that have them, against the scalar down rows: the
// same shapes, the table's down rows standing in where a level streams none.
struct ScaleStreamed : Scale {
  template <typename Args>
  static Rows RowsFor(Isa level, const Args&) {
    Rows rows = yuv565::ScaleRowsFor(level);
    if (rows.streamDown == nullptr) rows.streamDown = rows.ScalePlane8Down;
    if (rows.streamDownRGB565 == nullptr) rows.streamDownRGB565 = rows.ScaleRGB565Down;
    return rows;
  }
};
#define YUV565_SCALE_STREAMED_ROWS(X, arg)   \
  X(arg, ScalePlane8DownFn, streamDown)      \
  X(arg, ScaleRGB565DownFn, streamDownRGB565)
YUV565_CHECK_ROWS(ScaleStreamedRowCheck, YUV565_SCALE_STREAMED_ROWS, ScaleStreamed);

}  // namespace
}  // namespace yuv565_test
