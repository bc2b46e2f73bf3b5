#include "scale/scale_rows.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "scale/bilinear.h"

namespace yuv565::scalar {
namespace {

// Walks one run: Pos is int32_t when every position of the run, the one after it and
// lastColumn fit 31 bits, otherwise int64_t; both give the same columns and fractions.
// emit(i, top + sx, bottom + sx, k) makes output i from its columns and weight index k.
template <typename Pos, typename Sample, typename Emit>
inline void WalkRow(const Sample* top, const Sample* bottom, int32_t width, Pos pos, Pos step,
                    Pos lastColumn, int32_t fy, Emit emit) {
  const int32_t rowIndex = fy * 8;
  for (int32_t i = 0; i < width; ++i) {
    Pos sx = pos >> 18;
    if (sx == lastColumn) sx = lastColumn - 1;
    const auto k = static_cast<size_t>(rowIndex + static_cast<int32_t>((pos >> 15) & 7));
    const auto column = static_cast<ptrdiff_t>(sx);
    emit(i, top + column, bottom + column, k);
    pos += step;
  }
}

template <typename Sample, typename Emit>
inline void ScaleRow(const Sample* top, const Sample* bottom, int32_t width, int64_t posX,
                     int64_t stepX, int64_t lastColumn, int32_t fy, Emit emit) {
  if (width <= 0) return;
  constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
  // The loop adds one step after the last output too: that position must fit as well.
  const int64_t endPos = posX + static_cast<int64_t>(width) * stepX;
  if (endPos <= kMax32 && lastColumn <= kMax32) {
    WalkRow<int32_t>(top, bottom, width, static_cast<int32_t>(posX),
                     static_cast<int32_t>(stepX), static_cast<int32_t>(lastColumn), fy, emit);
  } else {
    WalkRow<int64_t>(top, bottom, width, posX, stepX, lastColumn, fy, emit);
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
  ScaleRow(top, bottom, width, posX, stepX, lastColumn, fy,
           [dst](int32_t i, const uint8_t* t, const uint8_t* b, size_t k) {
             dst[i] = Interpolate8(t, b, k);
           });
}

void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy) {
  ScaleRow(top, bottom, width, posX, stepX, lastColumn, fy,
           [dst](int32_t i, const uint16_t* t, const uint16_t* b, size_t k) {
             dst[i] = InterpolateRGB565(t, b, k);
           });
}

// No records: the across rows walk the positions of the run.
void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                     int64_t lastColumn) {
  taps->width = width;
  taps->layout = 0;
  taps->posX = posX;
  taps->stepX = stepX;
  taps->lastColumn = lastColumn;
}

// With fy = 0 the weight index is fx.
void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps) {
  ScaleRow(src, src, taps.width, taps.posX, taps.stepX, taps.lastColumn, 0,
           [sums](int32_t i, const uint8_t* s, const uint8_t*, size_t fx) {
             const auto x = static_cast<int32_t>(fx);
             sums[i] = static_cast<uint16_t>((8 - x) * s[0] + x * s[1]);
           });
}

void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps) {
  ScaleRow(src, src, taps.width, taps.posX, taps.stepX, taps.lastColumn, 0,
           [sums](int32_t i, const uint16_t* s, const uint16_t*, size_t fx) {
             const auto x = static_cast<int32_t>(fx);
             const int32_t l = s[0], r = s[1];
             sums.red[i] = static_cast<uint16_t>((8 - x) * (l >> 11) + x * (r >> 11));
             sums.green[i] =
                 static_cast<uint16_t>((8 - x) * ((l >> 5) & 0x3F) + x * ((r >> 5) & 0x3F));
             sums.blue[i] = static_cast<uint16_t>((8 - x) * (l & 0x1F) + x * (r & 0x1F));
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
