// SPDX-License-Identifier: BSD-3-Clause
// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "encode/encode_rows.h"

namespace yuv565 {

EncodeRows EncodeRowsFor(Isa level) {
  EncodeRows table{};
  EncodeRows* rows = &table;
  YUV565_ENCODE_ROWS(YUV565_ROW_SET, scalar)
  YUV565_FILL_ARCH_ROWS(FillEncodeRows, level, rows);
  return table;
}

}  // namespace yuv565
