// ScaleRGB565 and the RGB565 image exports.
#include <cstdint>

#include "common/cpu.h"
#include "scale/scale.h"
#include "scale/scale_walk.h"
#include "yuv565.h"

namespace yuv565 {

void ScaleRGB565(const uint16_t* src, uint16_t* dst, int32_t srcWidth, int32_t srcHeight,
                 int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
                 int32_t cropWidth, int32_t cropHeight, const ScaleRows& rows) {
  ScaleWalk(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, cropX, cropY, cropWidth,
            cropHeight, rows.ScaleRGB565Row);
}

}  // namespace yuv565

extern "C" void gScaleRGB565Frame(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                  int32_t srcHeight, int32_t dstWidth, int32_t dstHeight) {
  yuv565::ScaleRGB565(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, 0, 0, srcWidth,
                      srcHeight, yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}

extern "C" void gScaleRGB565CroppedFrame(const uint16_t* src, uint16_t* dst, int32_t srcWidth,
                                         int32_t srcHeight, int32_t dstWidth,
                                         int32_t dstHeight, int32_t cropX, int32_t cropY,
                                         int32_t cropWidth, int32_t cropHeight) {
  yuv565::ScaleRGB565(src, dst, srcWidth, srcHeight, dstWidth, dstHeight, cropX, cropY,
                      cropWidth, cropHeight, yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}
