// SPDX-License-Identifier: BSD-3-Clause
// The scalers' scalar rows: the reference, the ARMv4 path and the short-run path.
#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>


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
// and branch are paid once per pass. Sixteen suit the small bodies (the 8-bit across row and
// fused row with fy == 0); the 8-bit fused row with fy != 0 and the RGB565 row with fy == 0
// spill at sixteen and take eight.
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

// The same with each pass written out whole, for a body GCC would otherwise loop over eight
// times: the RGB565 fused row's, where the inner loop's count, compare and branch cost a tenth.
template <typename F>
YUV565_INLINE void ForEachOutputToEndUnrolled(int32_t n, F f) {
  int32_t i = -n;
  for (; i <= -8; i += 8) {
#if defined(__GNUC__)
#pragma GCC unroll 8
#endif
    for (int32_t k = 0; k < 8; ++k) f(i + k);
  }
  for (; i < 0; ++i) f(i);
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

// Whether a run of sums starts on a word, and the word of the two sums at p (so aligned), the
// first sum in the lane at bit kFirstLane, the second at kSecondLane.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr int kFirstLane = 16, kSecondLane = 0;
#else
constexpr int kFirstLane = 0, kSecondLane = 16;
#endif
inline bool Aligned32(const uint16_t* p) { return (reinterpret_cast<uintptr_t>(p) & 3) == 0; }
inline uint32_t Load32(const uint16_t* p) {
  uint32_t w;
#if defined(__GNUC__)
  std::memcpy(&w, __builtin_assume_aligned(p, 4), sizeof(w));
#else
  std::memcpy(&w, p, sizeof(w));
#endif
  return w;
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

// 8 * p + fx * (q - p): (8 - fx) * p + fx * q, lanes or spread fields alike.
inline uint32_t Eighths(uint32_t p, uint32_t q, uint32_t fx) { return (p << 3) + fx * (q - p); }

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, const ScaleTaps& taps,
                    int32_t fy) {
  const uint8_t* t = top + static_cast<ptrdiff_t>(taps.base);
  const uint8_t* b = bottom + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  if (k != 0) {
    // Every fx 0: the sample itself, or its column blended down, 8 * a + fy * (b - a) >> 3.
    if (fy == 0) {
      ForEachOutput(n, [&](int32_t i) { dst[i] = t[i * k]; });
      return;
    }
    ForEachOutput(n, [&](int32_t i) {
      const int32_t a = t[i * k];
      dst[i] = static_cast<uint8_t>(a + ((fy * (b[i * k] - a)) >> 3));
    });
    return;
  }
  // Indexed from the run's end: column[i], fx[2i] and dst[i] for i = -n .. -1.
  const int32_t* column = taps.column + n;
  const uint8_t* fx = taps.weight + 1 + 2 * n;
  uint8_t* out = dst + n;
  const uint8_t* t1 = Next(t);
  // Each tap's two columns as 16-bit lanes, c + 1 | c << 16. With fy == 0, the top row's lanes
  // T times ScaleWeightLanes(fx, 13) hold (8 - fx) * T[c] + fx * T[c + 1] (at most 2040) in
  // bits 29..39 of the 64-bit product, T[c + 1] * (8 - fx) (under 2^11 << 13) below it and
  // T[c] * fx from bit 45: the output, bits 32..39, is the low byte of the product's high word,
  // where a store takes it. Otherwise both rows blended down, V = (8 - fy) * top + fy * bottom
  // (each lane at most 2040), times ScaleWeightLanes(fx, 10) hold (8 - fx) * V[c] + fx * V[c +
  // 1] (at most 16320) in bits 26..39, the output again bits 32..39. The weight lanes come from
  // the kernel's plan (taps.lanes) or, without one, from a table by fx.
  auto rows = [&](int32_t shift, auto lanesOf) {
    if (fy == 0) {
      ForEachOutputToEnd(n, [&](int32_t i) {
        const int32_t c = column[i];
        out[i] = static_cast<uint8_t>((uint64_t{Lanes(t1[c], t[c])} * lanesOf(i, 13)) >> 32);
      });
      return;
    }
    const uint32_t wt = 8 - static_cast<uint32_t>(fy), wb = static_cast<uint32_t>(fy);
    const uint8_t* b1 = Next(b);
    ForEachOutputToEnd<8>(n, [&](int32_t i) {
      const int32_t c = column[i];
      const uint32_t v = Lanes(t1[c], t[c]) * wt + Lanes(b1[c], b[c]) * wb;
      out[i] = static_cast<uint8_t>((uint64_t{v} * lanesOf(i, shift)) >> 32);
    });
  };
  if (taps.lanes != nullptr) {
    const uint32_t* lanes = taps.lanes + (fy == 0 ? kScaleStrip : 0) + n;
    rows(10, [lanes](int32_t i, int32_t) { return lanes[i]; });
    return;
  }
  rows(10, [fx](int32_t i, int32_t shift) { return kWeightLanes[fx[2 * i]] << (shift - 10); });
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
  // Indexed from the run's end, as the 8-bit row.
  const int32_t* column = taps.column + n;
  const uint8_t* fx = taps.weight + 1 + 2 * n;
  uint16_t* out = dst + n;
  if (fy == 0) {
    const uint16_t* t1 = Next(t);
    ForEachOutputToEnd<8>(n, [&](int32_t i) {
      const int32_t c = column[i];
      out[i] = PackEighths(Eighths(Spread(t[c]), Spread(t1[c]), fx[2 * i]));
    });
    return;
  }
  // Both rows summed across in eighths, then down in eighths: 64ths, which need six bits above
  // each field. The pixels spread with green at bit 22 (SpreadGreenHigh): the sums across (blue
  // at most 248 at bits 0..7, red 11..18, green 504 at 22..30) summed down in one word leave
  // blue's and red's 64ths (at most 1984: bits 0..10 and 11..21) under green's multiples of
  // 2^22, whatever those add beyond the word; green, taken out of each sum across, is summed
  // down on its own. Each sum is two products by the weights, 8 - fx and fx, 8 - fy and fy.
  // Here t + 1 and b + 1 of their own would cost more registers than the loop has: p[c + 1] it
  // is.
  const auto wt = static_cast<uint32_t>(8 - fy);
  ForEachOutputToEndUnrolled(n, [&](int32_t i) {
    const int32_t c = column[i];
    const uint32_t w1 = fx[2 * i], w0 = 8 - w1;
    const uint32_t up = SpreadGreenHigh(t[c]) * w0 + SpreadGreenHigh(t[c + 1]) * w1;
    const uint32_t down = SpreadGreenHigh(b[c]) * w0 + SpreadGreenHigh(b[c + 1]) * w1;
    const uint32_t rb = up * wt + down * wb;
    const uint32_t g = (up >> 22) * wt + (down >> 22) * wb;
    out[i] = static_cast<uint16_t>(((rb >> 6) & 0xF81Fu) | (g & 0xFC0u) >> 1);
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
  const int32_t* column = taps.column + n;
  const uint8_t* fx = taps.weight + 1 + 2 * n;
  uint16_t* out = sums + n;
  const uint8_t* s1 = Next(s);
  ForEachOutputToEnd(n, [&](int32_t i) {
    const int32_t c = column[i];
    out[i] = static_cast<uint16_t>(Eighths(s[c], s1[c], fx[2 * i]));
  });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  const uint16_t* s = src + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  const int32_t* column = taps.column;
  const uint8_t* fx = taps.weight + 1;
  // The spread sums of eighths (at most 248, 504, 248) taken apart.
  auto store = [&](int32_t i, uint32_t x) {
    sums.red[i] = static_cast<uint16_t>((x >> 11) & 0xFF);
    sums.green[i] = static_cast<uint16_t>(x >> 21);
    sums.blue[i] = static_cast<uint16_t>(x & 0xFF);
  };
  if (k != 0) {
    ForEachOutput(n, [&](int32_t i) { store(i, Spread(s[i * k]) << 3); });
    return;
  }
  ForEachOutput(n, [&](int32_t i) {
    const uint16_t* p = s + column[i];
    store(i, Eighths(Spread(p[0]), Spread(p[1]), fx[2 * i]));
  });
}

void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy) {
  int32_t i = 0;
  if (fy == 0) {
    if (Aligned32(up)) {
      for (; i + 1 < width; i += 2) {
        const uint32_t u = Load32(up + i);
        dst[i] = static_cast<uint8_t>(u >> (kFirstLane + 3));
        dst[i + 1] = static_cast<uint8_t>(u >> (kSecondLane + 3));
      }
    }
    for (; i < width; ++i) dst[i] = static_cast<uint8_t>(up[i] >> 3);
    return;
  }
  const auto wu = static_cast<uint32_t>(8 - fy);
  const auto wd = static_cast<uint32_t>(fy);
  if (Aligned32(up) && Aligned32(down)) {
    // Two sums a word: lanes of (8 - fy) * up + fy * down at most 16320, no carry between them.
    // Two words a pass, the loop's step and branch paid once per four outputs.
    auto pair = [&](int32_t x) {
      const uint32_t v = Load32(up + x) * wu + Load32(down + x) * wd;
      dst[x] = static_cast<uint8_t>(v >> (kFirstLane + 6));
      dst[x + 1] = static_cast<uint8_t>(v >> (kSecondLane + 6));
    };
    for (; i + 3 < width; i += 4) {
      pair(i);
      pair(i + 2);
    }
    if (i + 1 < width) {
      pair(i);
      i += 2;
    }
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
