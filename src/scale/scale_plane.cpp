// SPDX-License-Identifier: BSD-3-Clause
// ScalePlane8, the axis clipping both scalers share, and the YUV 4:2:0 frame exports.
#include <cstddef>
#include <cstdint>

#include "common/cpu.h"
#include "scale/scale.h"
#include "scale/scale_walk.h"
#include "yuv565.h"

namespace yuv565 {

bool ClipScaleAxis(int32_t srcSize, int32_t dstSize, int32_t cropOrigin, int32_t cropSize,
                   ScaleAxis* axis) {
  if (dstSize < 2) return false;
  int64_t origin = cropOrigin;
  int64_t size = cropSize;
  if (origin < 0) {
    size += origin;
    origin = 0;
  }
  if (origin + size > srcSize) size = static_cast<int64_t>(srcSize) - origin;
  if (size < 2) return false;
  axis->origin = origin;
  axis->size = size;
  // Under 8192 the 32-bit quotient, the cheaper run-time division on cores without a divider.
  axis->step = size < 8192 ? (static_cast<int32_t>(size) << 18) / dstSize
                           : size * (int64_t{1} << 18) / dstSize;
  return true;
}

template void ScaleSamples(const uint8_t*, ptrdiff_t, uint8_t*, ptrdiff_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const ScaleRows&);
template void ScaleSamplePlanes(const uint8_t* const*, uint8_t* const*, int32_t, ptrdiff_t,
                                ptrdiff_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, const ScaleRows&);

namespace {

// The three planes of a 4:2:0 frame: luma at the frames' sizes and the crop, chroma at each
// of them halved on its own (an odd value loses its remainder); rows as wide as their planes.
// The two chroma planes share each strip's taps; a null one is skipped, the other scaled.
void ScaleFrame420(const FrameDesc& s, const FrameDesc& d, uint32_t cropX, uint32_t cropY,
                   uint32_t cropWidth, uint32_t cropHeight) {
  const ScaleRows rows = ScaleRowsFor(CpuLevel());
  auto i32 = [](uint32_t v) { return static_cast<int32_t>(v); };
  ScalePlane8(s.plane0, s.width, d.plane0, d.width, s.width, s.height, d.width, d.height,
              i32(cropX), i32(cropY), i32(cropWidth), i32(cropHeight), rows);
  const int32_t sw = s.width >> 1, sh = s.height >> 1, dw = d.width >> 1, dh = d.height >> 1;
  const uint8_t* srcs[2];
  uint8_t* dsts[2];
  int32_t planes = 0;
  for (int p = 0; p < 2; ++p) {
    const uint8_t* from = p == 0 ? s.plane1 : s.plane2;
    uint8_t* to = p == 0 ? d.plane1 : d.plane2;
    if (from == nullptr || to == nullptr) continue;
    srcs[planes] = from;
    dsts[planes++] = to;
  }
  ScaleSamplePlanes(srcs, dsts, planes, sw, dw, sw, sh, dw, dh, i32(cropX >> 1), i32(cropY >> 1),
                    i32(cropWidth >> 1), i32(cropHeight >> 1), rows);
}

}  // namespace
}  // namespace yuv565

extern "C" YUV565_API void gScaleFrame(const FrameDesc* srcFrame, const FrameDesc* dstFrame) {
  if (srcFrame == nullptr || dstFrame == nullptr) return;
  yuv565::ScaleFrame420(*srcFrame, *dstFrame, 0, 0, srcFrame->width, srcFrame->height);
}

extern "C" YUV565_API void gScaleCroppedFrame(const FrameDesc* srcFrame,
                                              const FrameDesc* dstFrame, uint32_t cropX,
                                              uint32_t cropY, uint32_t cropWidth,
                                              uint32_t cropHeight) {
  if (srcFrame == nullptr || dstFrame == nullptr) return;
  yuv565::ScaleFrame420(*srcFrame, *dstFrame, cropX & 0xFFFFu, cropY & 0xFFFFu,
                        cropWidth & 0xFFFFu, cropHeight & 0xFFFFu);
}
