// The row table of the bilinear scalers: one hot loop per sample type over a run of output
// samples between two source rows. Kernels pick one table per call and never look inside it.
#ifndef YUV565_SRC_SCALE_SCALE_ROWS_H_
#define YUV565_SRC_SCALE_SCALE_ROWS_H_

#include <cstdint>

#include "common/cpu.h"

namespace yuv565 {

// Positions are Q18 (18 fraction bits) from the crop's first column. Output sample i of a run
// sits at pos = posX + i * stepX; its column is sx = pos >> 18 and its fraction fx =
// (pos >> 15) & 7 in eighths. A column of lastColumn (the crop's last) reads lastColumn - 1 and
// lastColumn with fx unchanged. With fy the row fraction (0..7) the sample is
//   (wTL * top[sx] + wTR * top[sx + 1] + wBL * bottom[sx] + wBR * bottom[sx + 1]) >> 6,
// weights from bilinear.h, which is exactly
//   ((8 - fx) * ((8 - fy) * top[sx] + fy * bottom[sx])
//      + fx * ((8 - fy) * top[sx + 1] + fy * bottom[sx + 1])) >> 6,
// so a row may blend the two source rows first and interpolate across after.
// Contract of every row: width >= 0 output samples written, exactly; posX >= 0, stepX >= 0,
// every position of the run below lastColumn + 1 in whole columns, lastColumn >= 1 and
// posX + width * stepX < 2^62; reads only columns 0..lastColumn of top and bottom; any
// alignment of the pointers' types.
// The most outputs of one across run with taps.
constexpr int32_t kScaleStrip = 512;

// Where every output of one across run reads and how it weighs, made by a level's AcrossTaps
// row for its own across rows, which read it for every source row of the run. After the run
// come the level's own records (layout 0: none, the across rows walk the positions).
struct ScaleTaps {
  int32_t width;
  int32_t layout;
  int64_t posX;
  int64_t stepX;
  int64_t lastColumn;
  alignas(32) uint8_t data[kScaleStrip * 6 + 256];
};

// The across sums of a run of RGB565 pixels, one 16-bit run per field.
struct FieldSums {
  uint16_t* red;
  uint16_t* green;
  uint16_t* blue;
};

struct ScaleRows {
  // 8-bit samples.
  void (*ScalePlane8Row)(const uint8_t* top, const uint8_t* bottom, uint8_t* dst,
                         int32_t width, int64_t posX, int64_t stepX, int64_t lastColumn,
                         int32_t fy);
  // RGB565 pixels: red, green and blue each interpolated alone, as (field placed in the top
  // bits of a byte) times the weights, then shifted back by 9, 8 and 9; truncated, no clamp.
  void (*ScaleRGB565Row)(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,
                         int32_t width, int64_t posX, int64_t stepX, int64_t lastColumn,
                         int32_t fy);

  // The same sums split in two passes, for kernels that keep a source row's across sums for
  // every output row it serves. AcrossTaps records once where each output of a run reads and
  // how it weighs (the run contract above, width <= kScaleStrip); across then gives, for any
  // source row src, sums[i] = (8 - fx) * src[sx] + fx * src[sx + 1] (at most 2040), reading
  // src as the run contract reads top and bottom. Down: dst[i] = ((8 - fy) * up[i] + fy *
  // down[i]) >> 6; with fy == 0, down is not read.
  void (*ScaleAcrossTaps)(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                          int64_t lastColumn);
  void (*ScalePlane8Across)(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps);
  void (*ScalePlane8Down)(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                          int32_t fy);
  // RGB565: the raw fields (red 0..31, green 0..63, blue 0..31) summed across, one run per
  // field (at most 504); down gives each field's mean, (sum of w * field) >> 6, the same value
  // as the field placed in the top bits of a byte and shifted back by 9, 8 and 9.
  void (*ScaleRGB565Across)(const uint16_t* src, FieldSums sums, const ScaleTaps& taps);
  void (*ScaleRGB565Down)(FieldSums up, FieldSums down, uint16_t* dst, int32_t width,
                          int32_t fy);
};

// The rows for `level`, filled in code and returned by value.
ScaleRows ScaleRowsFor(Isa level);

namespace scalar {

// The reference rows; runs whose positions (and the one after the last) fit 31 bits take a
// 32-bit loop with the same results (the ARMv4 path).
void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy);
void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst, int32_t width,
                    int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy);
void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,
                     int64_t lastColumn);
void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps);
void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,
                     int32_t fy);
void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps);
void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy);

}  // namespace scalar

// SIMD rows: the same contract and results. The AVX2 rows end a run with a whole block that
// overlaps the one before; the SSE2 and NEON rows hand the outputs after their last whole block
// to the scalar row. Steps beyond a row's reach go to the scalar row or a lower level's.
#define YUV565_SCALE_SIMD_ROWS                                                                  \
  void ScalePlane8Row(const uint8_t* top, const uint8_t* bottom, uint8_t* dst, int32_t width,   \
                      int64_t posX, int64_t stepX, int64_t lastColumn, int32_t fy);             \
  void ScaleRGB565Row(const uint16_t* top, const uint16_t* bottom, uint16_t* dst,               \
                      int32_t width, int64_t posX, int64_t stepX, int64_t lastColumn,           \
                      int32_t fy);                                                              \
  void ScaleAcrossTaps(ScaleTaps* taps, int32_t width, int64_t posX, int64_t stepX,             \
                       int64_t lastColumn);                                                     \
  void ScalePlane8Across(const uint8_t* src, uint16_t* sums, const ScaleTaps& taps);            \
  void ScalePlane8Down(const uint16_t* up, const uint16_t* down, uint8_t* dst, int32_t width,   \
                       int32_t fy);                                                             \
  void ScaleRGB565Across(const uint16_t* src, FieldSums sums, const ScaleTaps& taps);           \
  void ScaleRGB565Down(FieldSums up, FieldSums down, uint16_t* dst, int32_t width, int32_t fy);
namespace sse2 {
YUV565_SCALE_SIMD_ROWS
}  // namespace sse2
namespace avx2 {
YUV565_SCALE_SIMD_ROWS
}  // namespace avx2
namespace neon {
YUV565_SCALE_SIMD_ROWS
}  // namespace neon
#undef YUV565_SCALE_SIMD_ROWS

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_ROWS_H_
