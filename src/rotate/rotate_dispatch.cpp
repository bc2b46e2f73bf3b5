// Which rows each CPU level rotates with. The table is filled in code and returned by value,
// so the library holds no table of pointers that would need relocating at load.
#include "rotate/rotate_rows.h"

namespace yuv565 {

RotateRows RotateRowsFor(Isa level) {
  RotateRows rows = scalar::Rows();
#if defined(YUV565_HAVE_SSE2)
  x86::FillRotateRows(level, &rows);
#elif defined(YUV565_HAVE_NEON)
  arm::FillRotateRows(level, &rows);
#else
  static_cast<void>(level);
#endif
  return rows;
}

}  // namespace yuv565
