// SPDX-License-Identifier: BSD-3-Clause
// Which rows each CPU level scales with. The table is filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "scale/scale_rows.h"

namespace yuv565 {

ScaleRows ScaleRowsFor(Isa level) {
  ScaleRows table{};
  ScaleRows* rows = &table;
  YUV565_SCALE_ROWS(YUV565_ROW_SET, scalar)
  table.stepOutputs = 0;
  table.fusedHalves = false;
  table.windows = kScaleWindows;
  table.windowsRGB565 = kScaleWindows;
  table.stream = nullptr;
  table.fence = nullptr;
  table.wholeRowPoints = 0;
  table.rowSteps = false;
  table.streamDown = nullptr;
  table.streamDownRGB565 = nullptr;
  YUV565_FILL_ARCH_ROWS(FillScaleRows, level, rows);
  return table;
}

}  // namespace yuv565
