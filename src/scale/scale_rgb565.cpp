// SPDX-License-Identifier: BSD-3-Clause
// ScaleRGB565 and the RGB565 image exports.
#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "scale/scale.h"
#include "scale/scale_walk.h"
#include "yuv565.h"

namespace yuv565 {

template void ScaleSamples(const uint16_t*, ptrdiff_t, uint16_t*, ptrdiff_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const ScaleRows&);

namespace {

// The images' row strides in bytes: 2 * width. Computed in 64 bits, since a width refused
// later may be any int32_t; a width the walk accepts has rows that exist, so the stride fits.
ptrdiff_t RowBytes(int32_t width) { return static_cast<ptrdiff_t>(int64_t{2} * width); }

}  // namespace

}  // namespace yuv565

extern "C" YUV565_API void gScaleRGB565Frame(const uint16_t* src, uint16_t* dst,
                                             int32_t srcWidth, int32_t srcHeight,
                                             int32_t dstWidth, int32_t dstHeight) {
  yuv565::ScaleRGB565(src, yuv565::RowBytes(srcWidth), dst, yuv565::RowBytes(dstWidth), srcWidth,
                      srcHeight, dstWidth, dstHeight, 0, 0, srcWidth, srcHeight,
                      yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}

extern "C" YUV565_API void gScaleRGB565CroppedFrame(const uint16_t* src, uint16_t* dst,
                                                    int32_t srcWidth, int32_t srcHeight,
                                                    int32_t dstWidth, int32_t dstHeight,
                                                    int32_t cropX, int32_t cropY,
                                                    int32_t cropWidth, int32_t cropHeight) {
  yuv565::ScaleRGB565(src, yuv565::RowBytes(srcWidth), dst, yuv565::RowBytes(dstWidth), srcWidth,
                      srcHeight, dstWidth, dstHeight, cropX, cropY, cropWidth, cropHeight,
                      yuv565::ScaleRowsFor(yuv565::CpuLevel()));
}
