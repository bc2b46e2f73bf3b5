// The x86 levels' RGB565-to-YUV rows: SSE2 for every row, then AVX2 over all of them.
#include "encode/encode_rows.h"

namespace yuv565 {
namespace x86 {

void FillEncodeRows(Isa level, EncodeRows* rows) {
  YUV565_FILL_X86_CASCADE(YUV565_ENCODE_ROWS, level, rows)
}

}  // namespace x86
}  // namespace yuv565
