// The x86 levels' scaling rows: SSE2 for every row, then AVX2 over all of them, planned for its
// steps of 16 outputs (the SSE2 rows plan no windows: they gather by columns).
#include "scale/scale_rows.h"

namespace yuv565 {
namespace x86 {

void FillScaleRows(Isa level, ScaleRows* rows) {
  YUV565_FILL_X86_CASCADE(YUV565_SCALE_ROWS, level, rows)
  rows->stepOutputs = 16;
  rows->fusedHalves = true;
}

}  // namespace x86
}  // namespace yuv565
