// SPDX-License-Identifier: BSD-3-Clause
// The scalers' scalar rows: the reference, the ARMv4 path and the short-run path.
#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/words.h"

namespace yuv565::scalar {
namespace {

// Calls emit(i, column, fx) for every output of the run: its first column from the run's base
// and its fraction.
template <typename Emit>
inline void ForEachTap(const ScaleTaps& taps, Emit emit) {
  for (int32_t i = 0; i < taps.width; ++i) emit(i, taps.column[i], taps.weight[2 * i + 1]);
}

// Calls f(i) for i = 0 .. n - 1, four a pass: the loop's count, its branch and its pointer
// steps paid once per four outputs.
template <typename F>
YUV565_INLINE void ForEachOutput(int32_t n, F f) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    f(i);
    f(i + 1);
    f(i + 2);
    f(i + 3);
  }
  for (; i < n; ++i) f(i);
}

// Calls f(i) for i = -n .. -1, kPass (8 or 16) a pass and then at most one pass of eight, for
// rows that index their runs from the end: the loop's count ends at 0, and its pointer steps
// and branch are paid once per pass: the RGB565 row with fy == 0, which spills at sixteen and
// takes eight.
template <int32_t kPass = 16, typename F>
YUV565_INLINE void ForEachOutputToEnd(int32_t n, F f) {
  static_assert(kPass == 8 || kPass == 16, "passes of 8 or 16 outputs");
  int32_t i = -n;
  for (; i <= -kPass; i += kPass) {
    for (int32_t k = 0; k < kPass; ++k) f(i + k);
  }
  if (kPass == 16 && i <= -8) {
    for (int32_t k = 0; k < 8; ++k) f(i + k);
    i += 8;
  }
#if defined(__GNUC__)
#pragma GCC unroll 1
#endif
  for (; i < 0; ++i) f(i);
}

// Calls f(k) for k = 0 .. kCount - 1, written out, then step(kCount).
template <int32_t kCount, typename F, typename Step>
YUV565_INLINE void Pass(F& f, Step& step) {
#if defined(__GNUC__)
#pragma GCC unroll 32
#endif
  for (int32_t k = 0; k < kCount; ++k) f(k);
  step(kCount);
}

// Passes of 32 outputs while 32 are left, then one of 16 and one of 8 if so many are left, then
// f(k) for the k below the count left, from the last down, by one jump into the written-out
// sequence: for rows that move their pointers once a pass and address a pass's outputs by
// constant offsets, so a run's last outputs cost what a pass's do. With kShortRuns (the fused
// 8-bit row, whose runs are often one pass of 32 and change): a run of 32 to 63 outputs takes
// its one pass of 32 without a loop, and longer runs count their passes, so a row pays no
// loop's end pointer and count left for its first pass.
template <bool kShortRuns = false, typename F, typename Step>
YUV565_INLINE void ForEachPass(int32_t n, F f, Step step) {
  int32_t left = n;
  if (!kShortRuns) {
    for (; left >= 32; left -= 32) Pass<32>(f, step);
  } else if (left < 64) {
    if (left >= 32) {
      Pass<32>(f, step);
      left -= 32;
    }
  } else {
    left = n & 31;
    for (int32_t passes = n >> 5; passes > 0; --passes) Pass<32>(f, step);
  }
  if (left >= 16) {
    Pass<16>(f, step);
    left -= 16;
  }
  if (left >= 8) {
    Pass<8>(f, step);
    left -= 8;
  }
  switch (left) {
    case 7: f(6); [[fallthrough]];
    case 6: f(5); [[fallthrough]];
    case 5: f(4); [[fallthrough]];
    case 4: f(3); [[fallthrough]];
    case 3: f(2); [[fallthrough]];
    case 2: f(1); [[fallthrough]];
    case 1: f(0); [[fallthrough]];
    default: break;
  }
}

// p + 1 as a pointer of its own: without it GCC folds p[c + 1] into an update of p's copy,
// a register copy per sample in the ARM loops.
template <typename T>
YUV565_INLINE const T* Next(const T* p) {
  const T* q = p + 1;
#if defined(__GNUC__)
  __asm__("" : "+r"(q));
#endif
  return q;
}

// Two 16-bit lanes in one word: lo | hi << 16.
inline uint32_t Lanes(uint32_t lo, uint32_t hi) { return lo | hi << 16; }

// A word of two sums (Load32, common/words.h) holds the first in the lane at bit kFirstLane, the
// second at kSecondLane.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr int kFirstLane = 16, kSecondLane = 0;
#else
constexpr int kFirstLane = 0, kSecondLane = 16;
#endif

// The sample `bytes` bytes after p (an even count).
inline uint16_t At(const uint16_t* p, int32_t bytes) {
  return *reinterpret_cast<const uint16_t*>(reinterpret_cast<const unsigned char*>(p) + bytes);
}

// An RGB565 pixel spread over a word, (w | w << 16) & 0x07E0F81F: blue at bit 0, red at 11,
// green at 21, each with room above it. Weights adding up to 8 keep the sums apart (blue and red
// at most 248, green 504: bits 0..7, 11..18, 21..29), so one multiply weighs all three; the
// sums of a difference, like 8 * p + fx * (q - p), are exact in the word's modular arithmetic.
constexpr uint32_t kSpread = 0x07E0F81Fu;
inline uint32_t Spread(uint32_t w) { return (w | w << 16) & kSpread; }

// The same with green at bit 22, (w | w << 17) & 0x0FC0F81F: blue and red as Spread places them,
// green with room for its sums across (at most 504: bits 22..30).
inline uint32_t SpreadGreenHigh(uint32_t w) { return (w | w << 17) & 0x0FC0F81Fu; }

// The pixel of 64ths of the fields spread with green high, summed in 64 bits: blue's and red's
// (at most 1984) at bits 0..10 and 11..21, green's (at most 4032) at 22..33; each over 64.
inline uint16_t RGB565Of64ths(uint64_t m) {
  return static_cast<uint16_t>(((static_cast<uint32_t>(m) >> 6) & 0xF81Fu) |
                               (static_cast<uint32_t>(m >> 23) & 0x7E0u));
}

// The pixel of spread sums of eighths (weights adding up to 8): each field over 8, truncated.
inline uint16_t PackEighths(uint32_t sums) {
  const uint32_t f = (sums >> 3) & kSpread;
  return static_cast<uint16_t>(f | f >> 16);
}

// ScaleWeightLanes(fx, 10) by fx, for runs without planned weight lanes.
constexpr uint32_t kWeightLanes[8] = {
    ScaleWeightLanes(0, 10), ScaleWeightLanes(1, 10), ScaleWeightLanes(2, 10),
    ScaleWeightLanes(3, 10), ScaleWeightLanes(4, 10), ScaleWeightLanes(5, 10),
    ScaleWeightLanes(6, 10), ScaleWeightLanes(7, 10)};

// One output's column (from the run's base) and weight lanes shifted by Shift (10, 12 or 13),
// for the 8-bit fused row, from the kernel's plan (four words an output: the column and the
// lanes by those shifts, planned by PlanScaleTaps) or from the taps' columns and fractions;
// Tap(k) is the pass's output k, Step(m) moves on m.
struct FusedTap {
  int32_t column;
  uint32_t lanes;
};
struct PlannedTaps {
  const uint32_t* at;
  template <typename Shift>
  YUV565_INLINE FusedTap Tap(int32_t k, Shift) const {
    constexpr int kWord = Shift::value == 10 ? 1 : Shift::value == 13 ? 2 : 3;
    return {static_cast<int32_t>(at[4 * k]), at[4 * k + kWord]};
  }
  YUV565_INLINE void Step(int32_t m) { at += 4 * m; }
};
struct TableTaps {
  const int32_t* column;
  const uint8_t* fx;  // taps.weight + 1: fx of output k at fx[2k]
  template <typename Shift>
  YUV565_INLINE FusedTap Tap(int32_t k, Shift) const {
    return {column[k], kWeightLanes[fx[2 * k]] << (Shift::value - 10)};
  }
  YUV565_INLINE void Step(int32_t m) {
    column += m;
    fx += 2 * m;
  }
};

// 8 * p + fx * (q - p): (8 - fx) * p + fx * q, lanes or spread fields alike.
inline uint32_t Eighths(uint32_t p, uint32_t q, uint32_t fx) { return (p << 3) + fx * (q - p); }

// The fused 8-bit outputs of a run that is no point run, n of them from t and b (at the run's
// base) into out, with the taps from cursor. Each tap's two columns as 16-bit lanes, c + 1 |
// c << 16. With fy == 0, the top row's lanes T times ScaleWeightLanes(fx, 13) hold (8 - fx) *
// T[c] + fx * T[c + 1] (at most 2040) in bits 29..39 of the 64-bit product, T[c + 1] * (8 -
// fx) (under 2^11 << 13) below it and T[c] * fx from bit 45: the output, bits 32..39, is the
// low byte of the product's high word, where a store takes it. Otherwise both rows blended
// down, V = (8 - fy) * top + fy * bottom (each lane at most 2040), times ScaleWeightLanes(fx,
// 10) hold (8 - fx) * V[c] + fx * V[c + 1] (at most 16320) in bits 26..39, the output again
// bits 32..39. With fy == 4 that is 4 * (top + bottom): the lane sums (at most 510) times
// ScaleWeightLanes(fx, 12) hold (8 - fx) * S[c] + fx * S[c + 1] (at most 4080) in bits 28..39,
// the same output, for one add in place of two multiplies.
// The column and the weight lanes of the pass's output j come from cursor.Tap(j)
// (the kernel's plan, taps.lanes, or, without one, column[] and a table by fx); out and the
// cursor step once a pass.
template <typename Cursor>
YUV565_INLINE void TapRow8(const uint8_t* t, const uint8_t* b, uint8_t* out, Cursor cursor,
                           int32_t n, int32_t fy) {
  auto step = [&](int32_t m) {
    out += m;
    cursor.Step(m);
  };
  const uint8_t* t1 = Next(t);
  if (fy == 0) {
    ForEachPass<true>(n, [&](int32_t j) {
      const FusedTap tap = cursor.Tap(j, std::integral_constant<int, 13>{});
      const int32_t c = tap.column;
      out[j] = static_cast<uint8_t>((uint64_t{Lanes(t1[c], t[c])} * tap.lanes) >> 32);
    }, step);
    return;
  }
  const uint8_t* b1 = Next(b);
  if (fy == 4) {
    ForEachPass<true>(n, [&](int32_t j) {
      const FusedTap tap = cursor.Tap(j, std::integral_constant<int, 12>{});
      const int32_t c = tap.column;
      const uint32_t v = Lanes(t1[c], t[c]) + Lanes(b1[c], b[c]);
      out[j] = static_cast<uint8_t>((uint64_t{v} * tap.lanes) >> 32);
    }, step);
    return;
  }
  const uint32_t wt = 8 - static_cast<uint32_t>(fy), wb = static_cast<uint32_t>(fy);
  ForEachPass<true>(n, [&](int32_t j) {
    const FusedTap tap = cursor.Tap(j, std::integral_constant<int, 10>{});
    const int32_t c = tap.column;
    const uint32_t v = Lanes(t1[c], t[c]) * wt + Lanes(b1[c], b[c]) * wb;
    out[j] = static_cast<uint8_t>((uint64_t{v} * tap.lanes) >> 32);
  }, step);
}

// A point run's outputs (taps.point k != 0, every fx 0): the sample itself, or its column
// blended down, 8 * a + fy * (b - a) >> 3.
YUV565_INLINE void PointRow8(const uint8_t* t, const uint8_t* b, uint8_t* dst, int32_t n,
                             int32_t k, int32_t fy) {
  if (fy == 0) {
    ForEachOutput(n, [&](int32_t i) { dst[i] = t[i * k]; });
    return;
  }
  ForEachOutput(n, [&](int32_t i) {
    const int32_t a = t[i * k];
    dst[i] = static_cast<uint8_t>(a + ((fy * (b[i * k] - a)) >> 3));
  });
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  const uint8_t* t = top + static_cast<ptrdiff_t>(taps.base);
  const uint8_t* b = bottom + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  if (taps.point != 0) {
    PointRow8(t, b, dst, n, taps.point, fy);
  } else if (taps.lanes != nullptr) {
    TapRow8(t, b, dst, PlannedTaps{taps.lanes}, n, fy);
  } else {
    TapRow8(t, b, dst, TableTaps{taps.column, taps.weight + 1}, n, fy);
  }
}

namespace {

// Calls row(from, to, fy) for each of ScalePlane8StripRows' rows: from the offset of its source row
// sy in a strip, to that of its output row.
template <typename Row>
YUV565_INLINE void EachRow8(ptrdiff_t srcStride, ptrdiff_t dstStride, int32_t rows, int32_t posY,
                            int32_t stepY, int32_t lastRow, Row row) {
  ptrdiff_t to = 0;
  for (int32_t left = rows; left > 0; --left, posY += stepY, to += dstStride) {
    int32_t sy = posY >> 18;
    if (sy == lastRow) sy = lastRow - 1;
    row(sy * srcStride, to, (posY >> 15) & 7);
  }
}

// One row over planned taps, on its own: inlined into the rows' loop, its passes would spill
// that loop's position, strides and count each row.
YUV565_NOINLINE void PlannedRow8(const uint8_t* top, ptrdiff_t srcStride, uint8_t* out,
                                 const PlannedTaps& planned, int32_t n, int32_t fy) {
  TapRow8(top, top + srcStride, out, planned, n, fy);
}

// ScalePlane8StripRows over planned taps, each row by one call of PlannedRow8 (not inlined into
// the point runs' loop, whose registers it would take); with two planes (chroma), both planes'
// rows of a position one after the other, the position paid once for them.
YUV565_NOINLINE void PlannedRows8(const uint8_t* const* strips, uint8_t* const* dsts,
                                  int32_t planes, ptrdiff_t srcStride, ptrdiff_t dstStride,
                                  const ScaleTaps& taps, int32_t rows, int32_t posY,
                                  int32_t stepY, int32_t lastRow) {
  const ptrdiff_t base = static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const PlannedTaps planned{taps.lanes};
  const uint8_t* first = strips[0] + base;
  uint8_t* out = dsts[0];
  if (planes == 2) {
    const uint8_t* second = strips[1] + base;
    uint8_t* secondOut = dsts[1];
    EachRow8(srcStride, dstStride, rows, posY, stepY, lastRow,
             [&](ptrdiff_t from, ptrdiff_t to, int32_t fy) {
               PlannedRow8(first + from, srcStride, out + to, planned, n, fy);
               PlannedRow8(second + from, srcStride, secondOut + to, planned, n, fy);
             });
    return;
  }
  EachRow8(srcStride, dstStride, rows, posY, stepY, lastRow,
           [&](ptrdiff_t from, ptrdiff_t to, int32_t fy) {
             PlannedRow8(first + from, srcStride, out + to, planned, n, fy);
           });
}

}  // namespace

void ScalePlane8StripRows(const uint8_t* const* strips, uint8_t* const* dsts, int32_t planes,
                          ptrdiff_t srcStride, ptrdiff_t dstStride, const ScaleTaps& taps,
                          int32_t rows, int32_t posY, int32_t stepY, int32_t lastRow) {
  if (taps.point == 0 && taps.lanes != nullptr) {
    PlannedRows8(strips, dsts, planes, srcStride, dstStride, taps, rows, posY, stepY, lastRow);
    return;
  }
  const ptrdiff_t base = static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width, k = taps.point;
  for (int32_t p = 0; p < planes; ++p) {
    const uint8_t* strip = strips[p];
    uint8_t* dst = dsts[p];
    if (k == 0) {
      EachRow8(srcStride, dstStride, rows, posY, stepY, lastRow,
               [&](ptrdiff_t from, ptrdiff_t to, int32_t fy) {
                 const uint8_t* top = strip + from;
                 ScalePlane8Row(top, top + srcStride, dst + to, taps, fy);
               });
      continue;
    }
    EachRow8(srcStride, dstStride, rows, posY, stepY, lastRow,
             [&](ptrdiff_t from, ptrdiff_t to, int32_t fy) {
               const uint8_t* top = strip + base + from;
               PointRow8(top, top + srcStride, dst + to, n, k, fy);
             });
  }
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  // Each field placed in the top bits of a byte, weighed in 64ths and shifted back by 9, 8, 9
  // is the field weighed in 64ths and shifted back by 6: with fy == 0 or fx == 0 that is the
  // field weighed in eighths along one axis, over 8.
  const uint16_t* t = top + static_cast<ptrdiff_t>(taps.base);
  const uint16_t* b = bottom + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  const auto wb = static_cast<uint32_t>(fy);
  if (k != 0) {
    if (fy == 0) {
      ForEachOutput(n, [&](int32_t i) { dst[i] = t[i * k]; });
      return;
    }
    ForEachOutput(n, [&](int32_t i) {
      dst[i] = PackEighths(Eighths(Spread(t[i * k]), Spread(b[i * k]), wb));
    });
    return;
  }
  if (fy == 0) {
    // Indexed from the run's end, as the 8-bit row: each output's column offset in bytes and fx
    // from the kernel's plan (PlanScaleRGB565Lanes) or from the taps.
    const int32_t* column = taps.column + n;
    const uint8_t* fx = taps.weight + 1 + 2 * n;
    uint16_t* out = dst + n;
    const uint16_t* t1 = Next(t);
    auto row = [&](auto tapOf) {
      ForEachOutputToEnd<8>(n, [&](int32_t i) {
        const FusedTap tap = tapOf(i);
        out[i] = PackEighths(Eighths(Spread(At(t, tap.column)), Spread(At(t1, tap.column)),
                                     tap.lanes));
      });
    };
    if (taps.lanes != nullptr) {
      const uint32_t* planned = taps.lanes + 2 * n;
      row([planned](int32_t i) {
        return FusedTap{static_cast<int32_t>(planned[2 * i]), planned[2 * i + 1]};
      });
    } else {
      row([column, fx](int32_t i) { return FusedTap{2 * column[i], fx[2 * i]}; });
    }
    return;
  }
  // Both rows summed across in eighths, then down in eighths: 64ths, which need six bits above
  // each field. The pixels spread with green at bit 22 (SpreadGreenHigh): the sums across (blue
  // at most 248 at bits 0..7, red 11..18, green 504 at 22..30) summed down in 64 bits leave
  // blue's and red's 64ths (at most 1984) at bits 0..10 and 11..21 and green's (at most 4032)
  // at 22..33 (RGB565Of64ths). Here t + 1 and b + 1 of their own would cost more registers than
  // the loop has: p[c + 1] it is. Four a pass (ForEachOutput): GCC spills at eight.
  const auto wt = static_cast<uint32_t>(8 - fy);
  ForEachOutput(n, [&](int32_t i) {
    const int32_t c = taps.column[i];
    const uint32_t w1 = taps.weight[2 * i + 1];
    const uint32_t up = Eighths(SpreadGreenHigh(t[c]), SpreadGreenHigh(t[c + 1]), w1);
    const uint32_t down = Eighths(SpreadGreenHigh(b[c]), SpreadGreenHigh(b[c + 1]), w1);
    dst[i] = RGB565Of64ths(uint64_t{up} * wt + uint64_t{down} * wb);
  });
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  const uint8_t* s = src + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  if (k != 0) {
    ForEachOutput(n, [&](int32_t i) { sums[i] = static_cast<uint16_t>(s[i * k] << 3); });
    return;
  }
  if (taps.halves > 0 && Aligned32(sums)) {
    // Half-column runs: outputs 2m and 2m + 1 are 8 * s[m] and 4 * (s[m] + s[m + 1]), one
    // word of two sums a column, each column's sample loaded once.
    uint32_t a = s[0];
    ForEachOutput(taps.halves / 2, [&](int32_t m) {
      const uint32_t b = s[m + 1];
      Store32(sums + 2 * m, (a << (kFirstLane + 3)) | ((a + b) << (kSecondLane + 2)));
      a = b;
    });
    ScalePlane8AcrossFrom(s, sums, taps, taps.halves);
    return;
  }
  const uint8_t* s1 = Next(s);
  TableTaps cursor{taps.column, taps.weight + 1};
  uint16_t* out = sums;
  ForEachPass(n, [&](int32_t j) {
    const int32_t c = cursor.column[j];
    out[j] = static_cast<uint16_t>(Eighths(s[c], s1[c], cursor.fx[2 * j]));
  }, [&](int32_t m) {
    out += m;
    cursor.Step(m);
  });
}

namespace {

// The RGB565 across sums of a run, each output's pixels spread by spread(pixel) and summed in
// eighths, handed to store(i, sums).
template <typename SpreadFn, typename Store>
YUV565_INLINE void RGB565AcrossWith(const uint16_t* src, const ScaleTaps& taps, SpreadFn spread,
                                    Store store) {
  const uint16_t* s = src + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  if (k != 0) {
    ForEachOutput(n, [&](int32_t i) { store(i, spread(s[i * k]) << 3); });
    return;
  }
  int32_t from = 0;
  if (taps.halves > 0) {
    // Half-column runs: outputs 2m and 2m + 1 are 8 * p[m] and 4 * (p[m] + p[m + 1]), each
    // column spread once.
    uint32_t a = spread(s[0]);
    ForEachOutput(taps.halves / 2, [&](int32_t m) {
      const uint32_t b = spread(s[m + 1]);
      store(2 * m, a << 3);
      store(2 * m + 1, (a + b) << 2);
      a = b;
    });
    from = taps.halves;
  }
  const int32_t* column = taps.column;
  const uint8_t* fx = taps.weight + 1;
  ForEachOutput(n - from, [&](int32_t j) {
    const int32_t i = from + j;
    const uint16_t* p = s + column[i];
    store(i, Eighths(spread(p[0]), spread(p[1]), fx[2 * i]));
  });
}

}  // namespace

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  // The spread sums of eighths (at most 248, 504, 248) taken apart.
  RGB565AcrossWith(src, taps, [](uint32_t w) { return Spread(w); }, [&](int32_t i, uint32_t x) {
    sums.red[i] = static_cast<uint16_t>((x >> 11) & 0xFF);
    sums.green[i] = static_cast<uint16_t>(x >> 21);
    sums.blue[i] = static_cast<uint16_t>(x & 0xFF);
  });
}

void ScaleRGB565AcrossSpread(const uint16_t* src, uint32_t* sums, const ScaleTaps& taps) {
  RGB565AcrossWith(src, taps, [](uint32_t w) { return SpreadGreenHigh(w); },
                   [&](int32_t i, uint32_t x) { sums[i] = x; });
}

void ScaleRGB565DownSpread(const uint32_t* up, const uint32_t* down, uint16_t* dst, int32_t width,
                           int32_t fy) {
  if (fy == 0) {
    // Each field over 8: blue at bit 0, red at 11, green at 22, moved to 5.
    ForEachOutput(width, [&](int32_t i) {
      const uint32_t f = (up[i] >> 3) & 0x0FC0F81Fu;
      dst[i] = static_cast<uint16_t>(f | f >> 17);
    });
    return;
  }
  // Summed down in 64 bits (RGB565Of64ths).
  const auto wu = static_cast<uint32_t>(8 - fy), wd = static_cast<uint32_t>(fy);
  ForEachOutput(width, [&](int32_t i) {
    dst[i] = RGB565Of64ths(uint64_t{up[i]} * wu + uint64_t{down[i]} * wd);
  });
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  int32_t i = 0;
  // Words of two sums, four a pass (eight outputs), the loop's step and branch paid once per
  // pass: pair(x) writes outputs x and x + 1.
  auto passes = [&](auto pair) {
    for (; i + 7 < width; i += 8) {
      pair(i);
      pair(i + 2);
      pair(i + 4);
      pair(i + 6);
    }
    for (; i + 1 < width; i += 2) pair(i);
  };
  if (fy == 0) {
    if (Aligned32(up)) {
      passes([&](int32_t x) {
        const uint32_t u = Load32(up + x);
        dst[x] = static_cast<uint8_t>(u >> (kFirstLane + 3));
        dst[x + 1] = static_cast<uint8_t>(u >> (kSecondLane + 3));
      });
    }
    for (; i < width; ++i) dst[i] = static_cast<uint8_t>(up[i] >> 3);
    return;
  }
  const auto wu = static_cast<uint32_t>(8 - fy);
  const auto wd = static_cast<uint32_t>(fy);
  if (Aligned32(up) && Aligned32(down)) {
    // Lanes of (8 - fy) * up + fy * down at most 16320, no carry between them, summed by
    // weights shifted up by 26 (under 2^29) into 64 bits: the high word is the lanes over 64,
    // the first output its byte at kFirstLane, the second at kSecondLane.
    const uint32_t hu = wu << 26, hd = wd << 26;
    passes([&](int32_t x) {
      const auto v = static_cast<uint32_t>(
          (uint64_t{Load32(up + x)} * hu + uint64_t{Load32(down + x)} * hd) >> 32);
      dst[x] = static_cast<uint8_t>(v >> kFirstLane);
      dst[x + 1] = static_cast<uint8_t>(v >> kSecondLane);
    });
  }
  for (; i < width; ++i) dst[i] = static_cast<uint8_t>((wu * up[i] + wd * down[i]) >> 6);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  // The pixel of three field sums, each shifted down by `shift` (its lane's bit, plus 3 for
  // eighths or 6 for 64ths) and cut to its field's width.
  auto pack = [](uint32_t r, uint32_t g, uint32_t b, int shift) {
    return static_cast<uint16_t>(((r >> shift) & 0x1F) << 11 | ((g >> shift) & 0x3F) << 5 |
                                 ((b >> shift) & 0x1F));
  };
  int32_t i = 0;
  if (fy == 0) {
    if (Aligned32(up.red) && Aligned32(up.green) && Aligned32(up.blue)) {
      for (; i + 1 < width; i += 2) {
        const uint32_t r = Load32(up.red + i), g = Load32(up.green + i), b = Load32(up.blue + i);
        dst[i] = pack(r, g, b, kFirstLane + 3);
        dst[i + 1] = pack(r, g, b, kSecondLane + 3);
      }
    }
    for (; i < width; ++i) dst[i] = pack(up.red[i], up.green[i], up.blue[i], 3);
    return;
  }
  const auto wu = static_cast<uint32_t>(8 - fy);
  const auto wd = static_cast<uint32_t>(fy);
  if (Aligned32(up.red) && Aligned32(up.green) && Aligned32(up.blue) && Aligned32(down.red) &&
      Aligned32(down.green) && Aligned32(down.blue)) {
    // Two sums a word: lanes of (8 - fy) * up + fy * down at most 4032, no carry between them.
    for (; i + 1 < width; i += 2) {
      const uint32_t r = Load32(up.red + i) * wu + Load32(down.red + i) * wd;
      const uint32_t g = Load32(up.green + i) * wu + Load32(down.green + i) * wd;
      const uint32_t b = Load32(up.blue + i) * wu + Load32(down.blue + i) * wd;
      dst[i] = pack(r, g, b, kFirstLane + 6);
      dst[i + 1] = pack(r, g, b, kSecondLane + 6);
    }
  }
  auto mean = [wu, wd](uint16_t u, uint16_t d) { return wu * u + wd * d; };
  for (; i < width; ++i) {
    dst[i] = pack(mean(up.red[i], down.red[i]), mean(up.green[i], down.green[i]),
                  mean(up.blue[i], down.blue[i]), 6);
  }
}

void ScalePlane8Rows(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStride,
                     int32_t count, int32_t outputs, const ScaleTaps& taps) {
  ScalePlane8RowsByRow<ScalePlane8Row>(src, srcStep, dst, dstStride, count, outputs, taps);
}

}  // namespace yuv565::scalar
