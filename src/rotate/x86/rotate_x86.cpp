// The x86 levels' rotation rows: SSE2 for every row, then AVX2 over all of them.
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace x86 {

void FillRotateRows(Isa level, RotateRows* rows) {
  if (level != Isa::kSse2 && level != Isa::kAvx2) return;
  YUV565_ROTATE_ROWS(YUV565_ROW_SET, sse2)
  if (level != Isa::kAvx2) return;
  YUV565_ROTATE_ROWS(YUV565_ROW_SET, avx2)
}

}  // namespace x86
}  // namespace yuv565
