// SPDX-License-Identifier: BSD-3-Clause
// The row functions of each module at every CPU level this machine runs, on one 1920-pixel
// row (or row pair) per iteration, so SIMD rows can be compared level by level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench_util.h"
#include "common/cpu.h"
#include "convert/convert_rows.h"
#include "encode/encode_rows.h"
#include "rotate/rotate_rows.h"
#include "scale/scale_rows.h"

namespace yuv565::bench {
namespace {

// Times single row functions at each built CPU level that this machine can run.
// RegisterRowBenchmarks goes through the levels and calls one function per module, and these use
// Add to register a lambda for each row function. When the benchmark runs, the lambda fetches the
// level's function table, allocates its buffers and, where needed, plans the scaling taps; only
// then does the timed loop start, so it holds little beyond the row calls. Buffer sizes are in
// bytes, and words() gives the same memory as 16-bit units.
constexpr int kWidth = 1920;
constexpr int kScaledWidth = 1280;

// Registers `body(state, level, rows...)` as row/<module>/<row>/<level>/<width>, with
// `pixels` output pixels per iteration.
template <typename Body>
void Add(const std::string& module, const std::string& row, Isa level, int64_t pixels, Body body) {
  // The name ends in the source width even for scaling rows, whose outputs are 1280 wide, so
  // kWidth and not the item count is what shows there.
  const std::string name =
      "row/" + module + "/" + row + "/" + IsaName(level) + "/" + std::to_string(kWidth);
  // The lambda runs long after Add has returned, so body, pixels and level are captured by value.
  benchmark::RegisterBenchmark(name.c_str(), [body, pixels, level](benchmark::State& state) {
    body(state, level);
    // Set after body has finished its loop, when the iteration count is final. Reported items per
    // second are therefore output pixels per second, which makes single rows and row pairs
    // comparable.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * pixels);
  });
}

// Registers the YUV to RGB rows. The coefficients are copied into each lambda, because this
// function's locals are gone by the time the benchmarks run.
void ConvertRowBenchmarks(Isa level) {
  const ConvCoeffs c = YUV565_COEFFS_BT601_FULL;
  Add("convert", "YUV420toRGB565RowPair", level, 2 * kWidth, [c](benchmark::State& st, Isa isa) {
    const ConvertRows rows = ConvertRowsFor(isa, c);
    // One chroma row of 960 samples serves both luma rows. The destination's 4 * 1920 = 7680 bytes
    // are two rows of 1920 words, which is why the second starts at words() + kWidth.
    Buffer y(2 * kWidth, 1), u(kWidth / 2, 2), v(kWidth / 2, 3), d(4 * kWidth, 4);
    for (auto _ : st) {
      rows.YUV420toRGB565RowPair(y.data(), y.data() + kWidth, u.data(), v.data(), d.words(),
                                 d.words() + kWidth, kWidth, c);
      // Makes the compiler assume that memory is read here, so it cannot drop or merge the stores
      // of successive iterations.
      benchmark::ClobberMemory();
    }
  });
  Add("convert", "YUV420toRGB24RowPair", level, 2 * kWidth, [c](benchmark::State& st, Isa isa) {
    const ConvertRows rows = ConvertRowsFor(isa, c);
    // RGB24 takes 3 bytes a pixel, so two rows need 6 * 1920 = 11520 bytes and the second starts 3
    // * kWidth bytes in.
    Buffer y(2 * kWidth, 1), u(kWidth / 2, 2), v(kWidth / 2, 3), d(6 * kWidth, 4);
    for (auto _ : st) {
      rows.YUV420toRGB24RowPair(y.data(), y.data() + kWidth, u.data(), v.data(), d.data(),
                                d.data() + 3 * kWidth, kWidth, c);
      benchmark::ClobberMemory();
    }
  });
  Add("convert", "YUV422toRGB565Row", level, kWidth, [c](benchmark::State& st, Isa isa) {
    const ConvertRows rows = ConvertRowsFor(isa, c);
    // In 4:2:2 each luma row has a chroma row of its own, so this form works on a single row and
    // counts kWidth pixels.
    Buffer y(kWidth, 1), u(kWidth / 2, 2), v(kWidth / 2, 3), d(2 * kWidth, 4);
    for (auto _ : st) {
      rows.YUV422toRGB565Row(y.data(), u.data(), v.data(), d.words(), kWidth, c);
      benchmark::ClobberMemory();
    }
  });
  Add("convert", "YUV422toRGB24Row", level, kWidth, [c](benchmark::State& st, Isa isa) {
    const ConvertRows rows = ConvertRowsFor(isa, c);
    Buffer y(kWidth, 1), u(kWidth / 2, 2), v(kWidth / 2, 3), d(3 * kWidth, 4);
    for (auto _ : st) {
      rows.YUV422toRGB24Row(y.data(), u.data(), v.data(), d.data(), kWidth, c);
      benchmark::ClobberMemory();
    }
  });
  // The three packed byte orders share one shape of row.
  using PairRow = decltype(ConvertRows::YUYVtoRGB565RowPair);
  using Row24 = decltype(ConvertRows::YUYVtoRGB24Row);
  // Ties each benchmark name to the member of ConvertRows it measures. Members are used instead of
  // function pointers because the table is only filled in for a given level inside the benchmark.
  struct Packed {
    const char* pair;
    PairRow ConvertRows::*pairRow;
    const char* row24;
    Row24 ConvertRows::*rgb24Row;
  };
  const Packed packed[] = {{"YUYVtoRGB565RowPair", &ConvertRows::YUYVtoRGB565RowPair,
                            "YUYVtoRGB24Row", &ConvertRows::YUYVtoRGB24Row},
                           {"UYVYtoRGB565RowPair", &ConvertRows::UYVYtoRGB565RowPair,
                            "UYVYtoRGB24Row", &ConvertRows::UYVYtoRGB24Row},
                           {"VY1UY0toRGB565RowPair", &ConvertRows::VY1UY0toRGB565RowPair,
                            "VY1UY0toRGB24Row", &ConvertRows::VY1UY0toRGB24Row}};
  for (const Packed& p : packed) {
    // p is copied, since the packed array no longer exists when the lambda runs; the names it
    // points to are literals and stay valid.
    Add("convert", p.pair, level, 2 * kWidth, [c, p](benchmark::State& st, Isa isa) {
      const ConvertRows rows = ConvertRowsFor(isa, c);
      // Looked up once before the loop, so the member access is not part of the timing.
      const PairRow row = rows.*p.pairRow;
      // A packed pixel takes 2 bytes, as does an RGB565 word, so both buffers hold two rows in 4 *
      // kWidth bytes.
      Buffer s(4 * kWidth, 1), d(4 * kWidth, 4);
      for (auto _ : st) {
        row(s.data(), s.data() + 2 * kWidth, d.words(), d.words() + kWidth, kWidth, c);
        benchmark::ClobberMemory();
      }
    });
    Add("convert", p.row24, level, kWidth, [c, p](benchmark::State& st, Isa isa) {
      const ConvertRows rows = ConvertRowsFor(isa, c);
      const Row24 row = rows.*p.rgb24Row;
      Buffer s(2 * kWidth, 1), d(3 * kWidth, 4);
      for (auto _ : st) {
        row(s.data(), d.data(), kWidth, c);
        benchmark::ClobberMemory();
      }
    });
  }
}

// 1920 source columns onto 1280: a step of 1.5 columns in Q18.
constexpr int64_t kStep = (int64_t{kWidth} << 18) / kScaledWidth;
// Index of the last source column, 1919, given to the planner as the right-hand limit.
constexpr int64_t kLast = kWidth - 1;
// Rounds up so that a partial strip at the end still counts: with strips of 500, 1280 outputs
// would need (1280 + 499) / 500 = 3.
constexpr int kStrips = (kScaledWidth + kScaleStrip - 1) / kScaleStrip;

// The taps of the 1280 outputs in runs of at most kScaleStrip, planned once for the level's
// rows, as the kernels plan each strip.
struct Strips {
  explicit Strips(const ScaleRows& rows) {
    for (int k = 0; k < kStrips; ++k) {
      // The last strip takes what is left over: with strips of 500 the widths would be 500, 500
      // and 280.
      const int32_t width = std::min<int32_t>(kScaleStrip, kScaledWidth - k * kScaleStrip);
      // Each strip starts at the Q18 source position of its first output: output 500 would start
      // at column 750. The plan also depends on the level's stepOutputs and windowStep, so it must
      // be used with rows of the same level.
      PlanScaleTaps(&taps[k], width, k * kScaleStrip * kStep, kStep, kLast, rows.stepOutputs,
                    rows.windowStep);
    }
  }
  ScaleTaps taps[kStrips];
};

// Registers the one-pass scaling rows, then the across and down halves of the two-pass form. All
// count 1280 output pixels per iteration, so the forms can be set side by side.
void ScaleRowBenchmarks(Isa level) {
  Add("scale", "ScalePlane8Row", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    Buffer top(kWidth, 1), bottom(kWidth, 2), d(kScaledWidth, 3);
    // Planned before the loop, so the cost of planning stays out of the timing.
    const auto strips = std::make_unique<Strips>(rows);
    for (auto _ : st) {
      for (int k = 0; k < kStrips; ++k) {
        // Only the destination moves from strip to strip. The source rows are passed from their
        // start, because the taps already carry the source position.
        rows.ScalePlane8Row(top.data(), bottom.data(), d.data() + k * kScaleStrip,
                            strips->taps[k], 3);
      }
      benchmark::ClobberMemory();
    }
  });
  Add("scale", "ScaleRGB565Row", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    // Rows of RGB565 take 2 bytes a pixel, for the source as well as the destination.
    Buffer top(2 * kWidth, 1), bottom(2 * kWidth, 2), d(2 * kScaledWidth, 3);
    const auto strips = std::make_unique<Strips>(rows);
    for (auto _ : st) {
      for (int k = 0; k < kStrips; ++k) {
        rows.ScaleRGB565Row(top.words(), bottom.words(), d.words() + k * kScaleStrip,
                            strips->taps[k], 3);
      }
      benchmark::ClobberMemory();
    }
  });
  // The two-pass form the enlarging kernels use: sums across once per source row, then blends
  // down once per output row.
  Add("scale", "ScalePlane8Across", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    // Each sum is a 16-bit word, as it can reach 8 * 255 = 2040, so the buffer needs 2 bytes per
    // output.
    Buffer src(kWidth, 1), sums(2 * kScaledWidth, 2);
    const auto strips = std::make_unique<Strips>(rows);
    for (auto _ : st) {
      for (int k = 0; k < kStrips; ++k) {
        rows.ScalePlane8Across(src.data(), sums.words() + k * kScaleStrip, strips->taps[k]);
      }
      benchmark::ClobberMemory();
    }
  });
  Add("scale", "ScalePlane8Down", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    Buffer up(2 * kScaledWidth, 1), down(2 * kScaledWidth, 2), d(kScaledWidth, 3);
    // Sums are at most 2040.
    for (int i = 0; i < kScaledWidth; ++i) {
      // The mask leaves 0..2047 and the checks below pull 2041..2047 down to 2040, so the row sees
      // only values that real sums can take: 0xFFFF becomes 2047, then 2040.
      up.words()[i] &= 2047;
      down.words()[i] &= 2047;
      if (up.words()[i] > 2040) up.words()[i] = 2040;
      if (down.words()[i] > 2040) down.words()[i] = 2040;
    }
    for (auto _ : st) {
      // Takes the whole row in one call without strips: the sums are already at output width, so
      // no taps are involved.
      rows.ScalePlane8Down(up.words(), down.words(), d.data(), kScaledWidth, 3);
      benchmark::ClobberMemory();
    }
  });
  Add("scale", "ScaleRGB565Across", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    // Three fields of 1280 words each make 6 * 1280 = 7680 bytes.
    Buffer src(2 * kWidth, 1), sums(6 * kScaledWidth, 2);
    const auto strips = std::make_unique<Strips>(rows);
    for (auto _ : st) {
      for (int k = 0; k < kStrips; ++k) {
        // A strip writes at the same offset in all three field rows, which lie kScaledWidth words
        // apart.
        uint16_t* at = sums.words() + k * kScaleStrip;
        rows.ScaleRGB565Across(src.words(), {at, at + kScaledWidth, at + 2 * kScaledWidth},
                               strips->taps[k]);
      }
      benchmark::ClobberMemory();
    }
  });
  Add("scale", "ScaleRGB565Down", level, kScaledWidth, [](benchmark::State& st, Isa isa) {
    const ScaleRows rows = ScaleRowsFor(isa);
    Buffer up(6 * kScaledWidth, 1), down(6 * kScaledWidth, 2), d(2 * kScaledWidth, 3);
    // Field sums are at most 8 * 31 (red, blue) and 8 * 63 (green).
    for (int i = 0; i < 3 * kScaledWidth; ++i) {
      // The quotient numbers the field: 0 for the first 1280 words, 1 for the middle run, which is
      // green, and 2 for the last.
      const uint16_t cap = i / kScaledWidth == 1 ? 504 : 248;
      // The remainder by cap + 1 keeps the cap itself reachable: in the green run 504 stays 504,
      // while 1000 becomes 495.
      up.words()[i] = static_cast<uint16_t>(up.words()[i] % (cap + 1));
      down.words()[i] = static_cast<uint16_t>(down.words()[i] % (cap + 1));
    }
    // These only point into up and down, in the same field order as the caps above.
    const FieldSums u{up.words(), up.words() + kScaledWidth, up.words() + 2 * kScaledWidth};
    const FieldSums w{down.words(), down.words() + kScaledWidth, down.words() + 2 * kScaledWidth};
    for (auto _ : st) {
      rows.ScaleRGB565Down(u, w, d.words(), kScaledWidth, 3);
      benchmark::ClobberMemory();
    }
  });
}

// Registers the RGB565 to 4:2:0 row pair.
void EncodeRowBenchmarks(Isa level) {
  Add("encode", "RGB565toYUV420RowPair", level, 2 * kWidth, [](benchmark::State& st, Isa isa) {
    const EncodeRows rows = EncodeRowsFor(isa);
    // Two rows of 1920 words go in. Two luma rows come out, with 960 samples each of U and V, one
    // per 2x2 block.
    Buffer s(4 * kWidth, 1), y(2 * kWidth, 2), u(kWidth / 2, 3), v(kWidth / 2, 4);
    for (auto _ : st) {
      rows.RGB565toYUV420RowPair(s.words(), s.words() + kWidth, y.data(), y.data() + kWidth,
                                 u.data(), v.data(), kWidth);
      benchmark::ClobberMemory();
    }
  });
}

// A 1920-pixel source row turned by a quarter into a 1080-pixel-wide picture: each pixel lands
// a destination row further on, as in a full-HD frame turned by 90 degrees.
void RotateRowBenchmarks(Isa level) {
  constexpr int kTurnedWidth = 1080;
  // A full turned frame of 1920 * 1080 = 2073600 words, since even one source row spreads over all
  // 1920 destination rows.
  constexpr size_t kTurnedWords = size_t{kWidth} * kTurnedWidth;
  Add("rotate", "YUV420toRGB16RotateRowPair", level, 2 * kWidth, [](benchmark::State& st, Isa isa) {
    const RotateRows rows = RotateRowsFor(isa);
    Buffer y(2 * kWidth, 1), u(kWidth / 2, 2), v(kWidth / 2, 3), d(2 * kTurnedWords, 4);
    for (auto _ : st) {
      // The upper row lands in column 1, the lower in column 0.
      rows.YUV420toRGB16RotateRowPair(y.data(), y.data() + kWidth, u.data(), v.data(),
                                      d.words() + 1, kTurnedWidth, -1, kWidth);
      benchmark::ClobberMemory();
    }
  });
  Add("rotate", "RotateRGB16Row", level, kWidth, [](benchmark::State& st, Isa isa) {
    const RotateRows rows = RotateRowsFor(isa);
    Buffer s(2 * kWidth, 1), d(2 * kTurnedWords, 4);
    for (auto _ : st) {
      // Fills a single column: pixel i lands i * 1080 words in, so the last one is written at word
      // 1919 * 1080 = 2072520, inside the buffer.
      rows.RotateRGB16Row(s.words(), d.words(), kTurnedWidth, kWidth);
      benchmark::ClobberMemory();
    }
  });
  // The quarter-turn forms: eight source rows become eight neighbouring words of each
  // destination row.
  Add("rotate", "YUV420toRGB16RotateStrip", level, kRotateBandRows * kWidth,
      [](benchmark::State& st, Isa isa) {
        const RotateRows rows = RotateRowsFor(isa);
        // The chroma sizes are half the band's rows times half the width: with eight rows that is
        // 4 * 1920 / 2 = 3840 bytes for each of U and V.
        Buffer y(kRotateBandRows * kWidth, 1), u(kRotateBandRows / 2 * kWidth / 2, 2),
            v(kRotateBandRows / 2 * kWidth / 2, 3), d(2 * kTurnedWords, 4);
        for (auto _ : st) {
          // Luma row j lands in column 7 - j, as under a clockwise quarter turn.
          rows.YUV420toRGB16RotateStrip(y.data(), kWidth, u.data(), kWidth / 2, v.data(),
                                        kWidth / 2, d.words() + kRotateBandRows - 1, kTurnedWidth,
                                        -1, kWidth);
          benchmark::ClobberMemory();
        }
      });
  Add("rotate", "RotateRGB16Band", level, kRotateBandRows * kWidth,
      [](benchmark::State& st, Isa isa) {
        const RotateRows rows = RotateRowsFor(isa);
        // The source is a whole band of RGB565 rows at 2 bytes a pixel. Both pitches in the call
        // below count words, not bytes.
        Buffer s(2 * kRotateBandRows * kWidth, 1), d(2 * kTurnedWords, 4);
        for (auto _ : st) {
          rows.RotateRGB16Band(s.words(), kWidth, d.words(), kTurnedWidth, kWidth);
          benchmark::ClobberMemory();
        }
      });
}

}  // namespace

// Must be called before the benchmark library starts its run, since it only adds entries to the
// library's list.
void RegisterRowBenchmarks() {
  for (Isa level : kBuiltLevels) {
    // Skips levels whose instructions this CPU lacks; calling their rows would stop the program
    // with an illegal instruction.
    if (!CpuRuns(level)) continue;
    ConvertRowBenchmarks(level);
    ScaleRowBenchmarks(level);
    EncodeRowBenchmarks(level);
    RotateRowBenchmarks(level);
  }
}

}  // namespace yuv565::bench
