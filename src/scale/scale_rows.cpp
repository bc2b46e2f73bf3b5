// The scalers' scalar rows: the reference, the ARMv4 path and the short-run path.
#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>

#include "scale/bilinear.h"

namespace yuv565::scalar {
namespace {

// Calls emit(i, column, fx) for every output of the run: its first column from the run's base
// and its fraction.
template <typename Emit>
inline void ForEachTap(const ScaleTaps& taps, Emit emit) {
  for (int32_t i = 0; i < taps.width; ++i) emit(i, taps.column[i], taps.weight[2 * i + 1]);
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
  FusedRow(top, bottom, dst, taps, fy, Interpolate8);
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                    const ScaleTaps& taps, int32_t fy) {
  FusedRow(top, bottom, dst, taps, fy, InterpolateRGB565);
}

void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  const uint8_t* s = src + static_cast<ptrdiff_t>(taps.base);
  ForEachTap(taps, [&](int32_t i, int32_t c, int32_t fx) {
    sums[i] = static_cast<uint16_t>((8 - fx) * s[c] + fx * s[c + 1]);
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
  if (fy == 0) {
    for (int32_t i = 0; i < width; ++i) dst[i] = static_cast<uint8_t>(up[i] >> 3);
    return;
  }
  for (int32_t i = 0; i < width; ++i) {
    dst[i] = static_cast<uint8_t>(((8 - fy) * up[i] + fy * down[i]) >> 6);
  }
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
