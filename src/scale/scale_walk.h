// The walk both scalers share, over any sample type: rows by Q18 position, the step-back on
// the crop's last row, the copies of the last column and row.
#ifndef YUV565_SRC_SCALE_SCALE_WALK_H_
#define YUV565_SRC_SCALE_SCALE_WALK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/scale.h"

namespace yuv565 {

// Row has the signature of the ScaleRows members for Sample.
template <typename Sample, typename Row>
void ScaleWalk(const Sample* src, Sample* dst, int32_t srcWidth, int32_t srcHeight,
               int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
               int32_t cropWidth, int32_t cropHeight, Row row) {
  if (src == nullptr || dst == nullptr) return;
  ScaleAxis ax{}, ay{};
  if (!ClipScaleAxis(srcWidth, dstWidth, cropX, cropWidth, &ax) ||
      !ClipScaleAxis(srcHeight, dstHeight, cropY, cropHeight, &ay)) {
    return;
  }
  const ptrdiff_t srcStride = srcWidth;
  const ptrdiff_t dstStride = dstWidth;
  const Sample* cropStart =
      src + static_cast<ptrdiff_t>(ay.origin) * srcStride + static_cast<ptrdiff_t>(ax.origin);
  const int64_t lastRow = ay.size - 1;
  const int64_t lastColumn = ax.size - 1;
  Sample* out = dst;
  int64_t posY = 1;
  for (int32_t j = 0; j < dstHeight - 1; ++j) {
    int64_t sy = posY >> 18;
    if (sy == lastRow) sy = lastRow - 1;
    const auto fy = static_cast<int32_t>((posY >> 15) & 7);
    const Sample* top = cropStart + static_cast<ptrdiff_t>(sy) * srcStride;
    row(top, top + srcStride, out, dstWidth - 1, 1, ax.step, lastColumn, fy);
    out[dstWidth - 1] = out[dstWidth - 2];
    out += dstStride;
    posY += ay.step;
  }
  std::memcpy(out, out - dstStride, static_cast<size_t>(dstWidth) * sizeof(Sample));
}

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_WALK_H_
