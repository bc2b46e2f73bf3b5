// SPDX-License-Identifier: BSD-3-Clause
// Which rows each CPU level rotates with. The table is filled in code and returned by value,
// so the library holds no table of pointers that would need relocating at load.
#include "rotate/rotate_rows.h"

namespace yuv565 {

RotateRows RotateRowsFor(Isa level) {
  RotateRows rows = scalar::Rows();
  YUV565_FILL_ARCH_ROWS(FillRotateRows, level, &rows);
  return rows;
}

}  // namespace yuv565
