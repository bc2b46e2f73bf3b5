// The walk both scalers share, over any sample type: rows by Q18 position, the step-back on
// the crop's last row, the copies of the last column and row. Rows shrunk by two or more take
// one fused row per output row; otherwise each source row is summed across once per strip of
// columns and every output row blended down from the two kept strips: the same sums
// regrouped.
#ifndef YUV565_SRC_SCALE_SCALE_WALK_H_
#define YUV565_SRC_SCALE_SCALE_WALK_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scale/scale.h"

namespace yuv565 {

// Row has the signature of the fused ScaleRows members for Sample. Split keeps two strips of
// across sums (slots 0 and 1) and has Begin(n, posX, stepX, lastColumn) for the columns of a
// strip, Across(slot, sourceRow) and Down(upSlot, downSlot, out, fy) over its rows, and
// kStrip, the most outputs a strip takes.
template <typename Sample, typename Row, typename Split>
void ScaleWalk(const Sample* src, Sample* dst, int32_t srcWidth, int32_t srcHeight,
               int32_t dstWidth, int32_t dstHeight, int32_t cropX, int32_t cropY,
               int32_t cropWidth, int32_t cropHeight, Row row, Split& split) {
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
  auto rowAt = [&](int64_t posY, int64_t* sy, int32_t* fy) {
    *sy = posY >> 18;
    if (*sy == lastRow) *sy = lastRow - 1;
    *fy = static_cast<int32_t>((posY >> 15) & 7);
  };
  if (ay.step >= (int64_t{2} << 18)) {
    // Rows shrunk by two or more: no source row serves two output rows; one fused pass each.
    Sample* out = dst;
    int64_t posY = 1;
    for (int32_t j = 0; j < dstHeight - 1; ++j, out += dstStride, posY += ay.step) {
      int64_t sy = 0;
      int32_t fy = 0;
      rowAt(posY, &sy, &fy);
      const Sample* top = cropStart + static_cast<ptrdiff_t>(sy) * srcStride;
      row(top, top + srcStride, out, dstWidth - 1, 1, ax.step, lastColumn, fy);
    }
  } else {
    // Otherwise output rows share source rows: in strips of columns, each source row is summed
    // across once and kept in a slot while output rows use it.
    for (int64_t x0 = 0; x0 < dstWidth - 1; x0 += Split::kStrip) {
      const auto n = static_cast<int32_t>(std::min<int64_t>(Split::kStrip, dstWidth - 1 - x0));
      const int64_t posX = 1 + x0 * ax.step;
      split.Begin(n, posX, ax.step, lastColumn);
      int64_t held[2] = {-1, -1};
      auto across = [&](int slot, int64_t sy) {
        split.Across(slot, cropStart + static_cast<ptrdiff_t>(sy) * srcStride);
        held[slot] = sy;
      };
      Sample* out = dst + x0;
      int64_t posY = 1;
      for (int32_t j = 0; j < dstHeight - 1; ++j, out += dstStride, posY += ay.step) {
        int64_t sy = 0;
        int32_t fy = 0;
        rowAt(posY, &sy, &fy);
        int up = held[0] == sy ? 0 : held[1] == sy ? 1 : -1;
        if (up < 0) {
          up = held[0] == sy + 1 ? 1 : 0;
          across(up, sy);
        }
        const int down = 1 - up;
        if (fy != 0 && held[down] != sy + 1) across(down, sy + 1);
        split.Down(up, down, out, fy);
      }
    }
  }
  Sample* out = dst;
  for (int32_t j = 0; j < dstHeight - 1; ++j, out += dstStride) {
    out[dstWidth - 1] = out[dstWidth - 2];
  }
  std::memcpy(out, out - dstStride, static_cast<size_t>(dstWidth) * sizeof(Sample));
}

}  // namespace yuv565

#endif  // YUV565_SRC_SCALE_SCALE_WALK_H_
