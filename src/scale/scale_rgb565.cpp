// ScaleRGB565 and the RGB565 image exports.
#include <cstdint>

#include "common/cpu.h"
#include "scale/scale.h"
#include "scale/scale_walk.h"
#include "yuv565.h"

namespace yuv565 {

namespace {

// Two strips of across sums, one run per field, for the enlarging walk, and the taps of the
// strip's columns.
struct RGB565Split {
  static constexpr int32_t kStrip = kScaleStrip;
  explicit RGB565Split(const ScaleRows& r) : rows(r) {}
  const ScaleRows& rows;
  ScaleTaps taps;
  alignas(32) uint16_t sums[2][3][kStrip];

  FieldSums Slot(int slot) { return {sums[slot][0], sums[slot][1], sums[slot][2]}; }
  void Begin(int32_t n, int64_t posX, int64_t stepX, int64_t lastColumn) {
    rows.ScaleAcrossTaps(&taps, n, posX, stepX, lastColumn);
  }
  void Across(int slot, const uint16_t* src) { rows.ScaleRGB565Across(src, Slot(slot), taps); }
  void Down(int up, int down, uint16_t* dst, int32_t fy) {
    rows.ScaleRGB565Down(Slot(up), Slot(down), dst, taps.width, fy);
  }
};

}  // namespace

void ScaleRGB565(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                 int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
                 int32_t cropWidth, int32_t cropHeight, const ScaleRows& rows) {
  RGB565Split split(rows);
  ScaleWalk(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, cropX, cropY, cropWidth,
            cropHeight, rows.ScaleRGB565Row, split);
}

}  // namespace yuv565

extern "C" YUV565_API void gScaleRGB565Frame(const uint16_t* src, uint16_t* dst,
                                             int32_t srcWidth, int32_t srcHeight,
                                             int32_t dstWidth, int32_t dstHeight) {
  yuv565::ScaleRGB565(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, srcWidth,
                      srcHeight, yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}

extern "C" YUV565_API void gScaleRGB565CroppedFrame(const uint16_t* src, uint16_t* dst,
                                                    int32_t srcWidth, int32_t srcHeight,
                                                    int32_t dstWidth, int32_t dstHeight,
                                                    int32_t cropX, int32_t cropY,
                                                    int32_t cropWidth, int32_t cropHeight) {
  yuv565::ScaleRGB565(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, cropX, cropY,
                      cropWidth, cropHeight, yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}
