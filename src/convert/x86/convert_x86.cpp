// The x86 levels' colour rows: SSE2 for every row, then AVX2 over all of them but the streaming
// stores, which stay SSE2's.
#include "convert/convert_rows.h"

namespace yuv565 {
namespace x86 {

void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows) {
  if (level != Isa::kSse2 && level != Isa::kAvx2) return;
  YUV565_CONVERT_FILL_FORM(sse2, form);
  rows->stream = StreamStores{sse2::StreamRow, sse2::StoreFence};
  if (level != Isa::kAvx2) return;
  YUV565_CONVERT_FILL_FORM(avx2, form);
}

}  // namespace x86
}  // namespace yuv565
