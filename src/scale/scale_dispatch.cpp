#include "scale/scale_rows.h"

namespace yuv565 {

ScaleRows ScaleRowsFor(Isa level) {
  ScaleRows rows{};
  rows.ScalePlane8Row = scalar::ScalePlane8Row;
  rows.ScaleRGB565Row = scalar::ScaleRGB565Row;
  // SIMD rows replace these for the levels that have them; every level runs the scalar ones
  // until then.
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
