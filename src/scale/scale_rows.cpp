// The scalers' scalar rows: the reference, the ARMv4 path and the short-run path.
#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/bilinear.h"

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

// The sum of four weights (64 in all) times samples of 0..255 is at most 255 * 64: the result
// of the shift fits 8 bits without a clamp.
inline uint8_t Interpolate8(const uint8_t* t, const uint8_t* b, size_t k) {
  const int32_t sum =
      WeightTL[k] * t[0] + WeightTR[k] * t[1] + WeightBL[k] * b[0] + WeightBR[k] * b[1];
  return static_cast<uint8_t>(sum >> 6);
}

// Each field in the top bits of a byte (red and blue times 8, green times 4), so the sums are
// at most 248 * 64 and 252 * 64 and the shifts by 9, 8 and 9 give at most 31, 63 and 31.
inline int32_t Red(uint16_t p) { return (p >> 8) & 0xF8; }
inline int32_t Green(uint16_t p) { return (p >> 3) & 0xFC; }
inline int32_t Blue(uint16_t p) { return (p << 3) & 0xFF; }

inline uint16_t InterpolateRGB565(const uint16_t* t, const uint16_t* b, size_t k) {
  const int32_t tl = WeightTL[k], tr = WeightTR[k], bl = WeightBL[k], br = WeightBR[k];
  const int32_t sumR = tl * Red(t[0]) + tr * Red(t[1]) + bl * Red(b[0]) + br * Red(b[1]);
  const int32_t sumG = tl * Green(t[0]) + tr * Green(t[1]) + bl * Green(b[0]) + br * Green(b[1]);
  const int32_t sumB = tl * Blue(t[0]) + tr * Blue(t[1]) + bl * Blue(b[0]) + br * Blue(b[1]);
  return static_cast<uint16_t>((((sumR >> 9) << 6 | (sumG >> 8)) << 5) | (sumB >> 9));
}

// A fused row: dst[i] = interpolate(top + c, bottom + c, weight index fy * 8 + fx).
template <typename Sample, typename Interpolate>
inline void FusedRow(const Sample* top, const Sample* bottom, Sample* dst, const ScaleTaps& taps,
                     int32_t fy, Interpolate interpolate) {
  const Sample* t = top + static_cast<ptrdiff_t>(taps.base);
  const Sample* b = bottom + static_cast<ptrdiff_t>(taps.base);
  const int32_t rowIndex = fy * 8;
  ForEachTap(taps, [&](int32_t i, int32_t c, int32_t fx) {
    dst[i] = interpolate(t + c, b + c, static_cast<size_t>(rowIndex + fx));
  });
}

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
  const int32_t* column = taps.column;
  const uint8_t* fx = taps.weight + 1;
  if (fy == 0) {
    // One row: (8 - fx) * a + fx * c, over 8, is a + (fx * (c - a) >> 3), the shift flooring.
    const uint8_t* t1 = t + 1;
    ForEachOutput(n, [&](int32_t i) {
      const int32_t c = column[i];
      const int32_t a = t[c];
      dst[i] = static_cast<uint8_t>(a + ((fx[2 * i] * (t1[c] - a)) >> 3));
    });
    return;
  }
  // Both rows of a tap summed across at once, as top | bottom << 16: 8 * p + fx * (q - p) of
  // the two columns' words is (8 - fx) * p + fx * q, each lane at most 2040 (a borrow between
  // lanes of q - p cancels in the sum). Times fy | (8 - fy) << 16, the product's high lane is
  // (8 - fy) * top + fy * bottom (at most 16320); the low lane, top * fy, stays under 2^16.
  const auto wy = static_cast<uint32_t>(fy) | static_cast<uint32_t>(8 - fy) << 16;
  const uint8_t* t1 = t + 1;
  const uint8_t* b1 = b + 1;
  ForEachOutput(n, [&](int32_t i) {
    const int32_t c = column[i];
    const uint32_t p = Lanes(t[c], b[c]);
    const uint32_t across = (p << 3) + fx[2 * i] * (Lanes(t1[c], b1[c]) - p);
    dst[i] = static_cast<uint8_t>((across * wy) >> 22);
  });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  FusedRow(top, bottom, dst, taps, fy, InterpolateRGB565);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  const uint8_t* s = src + static_cast<ptrdiff_t>(taps.base);
  const int32_t n = taps.width;
  const int32_t k = taps.point;
  if (k != 0) {
    ForEachOutput(n, [&](int32_t i) { sums[i] = static_cast<uint16_t>(s[i * k] << 3); });
    return;
  }
  const int32_t* column = taps.column;
  const uint8_t* fx = taps.weight + 1;
  const uint8_t* s1 = s + 1;
  // (8 - fx) * a + fx * c as 8 * a + fx * (c - a).
  ForEachOutput(n, [&](int32_t i) {
    const int32_t c = column[i];
    const int32_t a = s[c];
    sums[i] = static_cast<uint16_t>((a << 3) + fx[2 * i] * (s1[c] - a));
  });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  const uint16_t* s = src + static_cast<ptrdiff_t>(taps.base);
  ForEachTap(taps, [&](int32_t i, int32_t c, int32_t fx) {
    const int32_t l = s[c], r = s[c + 1];
    sums.red[i] = static_cast<uint16_t>((8 - fx) * (l >> 11) + fx * (r >> 11));
    sums.green[i] = static_cast<uint16_t>((8 - fx) * ((l >> 5) & 0x3F) + fx * ((r >> 5) & 0x3F));
    sums.blue[i] = static_cast<uint16_t>((8 - fx) * (l & 0x1F) + fx * (r & 0x1F));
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
    for (; i + 1 < width; i += 2) {
      const uint32_t v = Load32(up + i) * wu + Load32(down + i) * wd;
      dst[i] = static_cast<uint8_t>(v >> (kFirstLane + 6));
      dst[i + 1] = static_cast<uint8_t>(v >> (kSecondLane + 6));
    }
  }
  for (; i < width; ++i) dst[i] = static_cast<uint8_t>((wu * up[i] + wd * down[i]) >> 6);
}

void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy) {
  if (fy == 0) {
    for (int32_t i = 0; i < width; ++i) {
      dst[i] = static_cast<uint16_t>((up.red[i] >> 3) << 11 | (up.green[i] >> 3) << 5 |
                                     (up.blue[i] >> 3));
    }
    return;
  }
  auto mean = [fy](uint16_t u, uint16_t d) { return ((8 - fy) * u + fy * d) >> 6; };
  for (int32_t i = 0; i < width; ++i) {
    dst[i] = static_cast<uint16_t>(mean(up.red[i], down.red[i]) << 11 |
                                   mean(up.green[i], down.green[i]) << 5 |
                                   mean(up.blue[i], down.blue[i]));
  }
}

}  // namespace yuv565::scalar
