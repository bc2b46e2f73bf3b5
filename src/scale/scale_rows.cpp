#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "scale/bilinear.h"

namespace yuv565::scalar {
namespace {

// Walks one run: Pos is int32_t when every position of the run and lastColumn fit 31 bits,
// otherwise int64_t; both give the same columns and fractions.
template <typename Pos, typename Sample, typename Interpolate>
inline void WalkRow(const Sample* top, const Sample* bottom, Sample* dst, int32_t width, Pos pos,
                    Pos step, Pos lastColumn, int32_t fy, Interpolate interpolate) {
  const int32_t rowIndex = fy * 8;
  for (int32_t i = 0; i < width; ++i) {
    Pos sx = pos >> 18;
    if (sx == lastColumn) sx = lastColumn - 1;
    const auto k = static_cast<size_t>(rowIndex + static_cast<int32_t>((pos >> 15) & 7));
    const auto column = static_cast<ptrdiff_t>(sx);
    dst[i] = interpolate(top + column, bottom + column, k);
    pos += step;
  }
}

template <typename Sample, typename Interpolate>
inline void ScaleRow(const Sample* top, const Sample* bottom, Sample* dst, int32_t width,
                     int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy,
                     Interpolate interpolate) {
  if (width <= 0) return;
  constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
  const int64_t lastPos = posX + static_cast<int64_t>(width - 1) * stepX;
  if (lastPos <= kMax32 && stepX <= kMax32 && lastColumn <= kMax32) {
    WalkRow<int32_t>(top, bottom, dst, width, static_cast<int32_t>(posX),
                     static_cast<int32_t>(stepX), static_cast<int32_t>(lastColumn), fy,
                     interpolate);
  } else {
    WalkRow<int64_t>(top, bottom, dst, width, posX, stepX, lastColumn, fy, interpolate);
  }
}

// The sum of four weights (64 in all) times samples of 0..255 is at most 255 * 64: the result
// of the shift fits 8 bits without a clamp.
inline uint8_t Interpolate8(const uint8_t* t, const uint8_t* b, size_t k) {
  const int32_t sum = WeightTL[k] * t[0] + WeightTR[k] * t[1] + WeightBL[k] * b[0] +
                      WeightBR[k] * b[1];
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
  const int32_t sumG =
      tl * Green(t[0]) + tr * Green(t[1]) + bl * Green(b[0]) + br * Green(b[1]);
  const int32_t sumB = tl * Blue(t[0]) + tr * Blue(t[1]) + bl * Blue(b[0]) + br * Blue(b[1]);
  return static_cast<uint16_t>((((sumR >> 9) << 6 | (sumG >> 8)) << 5) | (sumB >> 9));
}

}  // namespace

void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  ScaleRow(top, bottom, dst, width, posX, stepX, lastColumn, fy,
           [](const uint8_t* t, const uint8_t* b, size_t k) { return Interpolate8(t, b, k); });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  ScaleRow(top, bottom, dst, width, posX, stepX, lastColumn, fy,
           [](const uint16_t* t, const uint16_t* b, size_t k) {
             return InterpolateRGB565(t, b, k);
           });
}

}  // namespace yuv565::scalar
