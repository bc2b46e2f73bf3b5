// The x86 levels' colour rows: SSE2 for every row, then AVX2 over all of them.
#include "convert/convert_rows.h"

namespace yuv565 {
namespace x86 {

void FillConvertRows(Isa level, ConvertRows* rows) {
  if (level != Isa::kSse2 && level != Isa::kAvx2) return;
  YUV565_CONVERT_ROWS(YUV565_ROW_SET, sse2)
  if (level != Isa::kAvx2) return;
  YUV565_CONVERT_ROWS(YUV565_ROW_SET, avx2)
}

}  // namespace x86
}  // namespace yuv565
