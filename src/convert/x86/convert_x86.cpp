// SPDX-License-Identifier: BSD-3-Clause
// The x86 levels' colour rows: SSE2 for every row, then AVX2 over all of them but the streaming
// stores, which stay SSE2's; the exports' rows, or every row of a form in the companion's part.
// The stream row pairs are AVX2's alone, for the exports' form.
#include "common/rows.h"
#include "convert/convert_rows.h"

namespace yuv565 {
namespace x86 {

#if !defined(YUV565_COMPANION_PART)
void FillConvertRows(Isa level, ConvertRows* rows) {
  if (level != Isa::kSse2 && level != Isa::kAvx2) return;
  rows->stream = StreamStores{sse2::StreamRow, sse2::StoreFence, kStreamOutputBytes};
  YUV565_FILL_X86_CASCADE(YUV565_CONVERT_EXPORT_ROWS, level, rows)
  // AVX2 only: the cascade has returned at SSE2.
  YUV565_CONVERT_STREAM_ROWS(YUV565_ROW_SET, avx2)
}
#else
void FillConvertRows(Isa level, ConvertForm form, ConvertRows* rows) {
  if (level != Isa::kSse2 && level != Isa::kAvx2) return;
  rows->stream = StreamStores{sse2::StreamRow, sse2::StoreFence, kStreamOutputBytes};
  YUV565_CONVERT_FILL_FORM(sse2, form);
  if (level != Isa::kAvx2) return;
  YUV565_CONVERT_FILL_FORM(avx2, form);
  if (!form.limited && !form.swapped) {
    YUV565_CONVERT_STREAM_ROWS(YUV565_ROW_SET, avx2)
  }
}
#endif

}  // namespace x86
}  // namespace yuv565
