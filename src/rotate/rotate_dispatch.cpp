// Which rows each CPU level rotates with. The table is filled in code and returned by value,
// so the library holds no table of pointers that would need relocating at load.
#include "rotate/rotate_rows.h"

namespace yuv565 {

RotateRows RotateRowsFor(Isa level) {
  RotateRows rows = scalar::Rows();
  // Each level replaces the members it has SIMD rows for; the rest stay scalar.
  switch (level) {
    case Isa::kScalar:
    case Isa::kSse2:
    case Isa::kAvx2:
    case Isa::kNeon:
      break;
  }
  return rows;
}

}  // namespace yuv565
