// The ARM level's RGB565-to-YUV rows: NEON for every row. Built without the NEON flags, since
// it runs on 32-bit cores before the level is known to have NEON.
#include "encode/encode_rows.h"

namespace yuv565 {
namespace arm {

void FillEncodeRows(Isa level, EncodeRows* rows) {
  YUV565_FILL_ARM_NEON(YUV565_ENCODE_ROWS, level, rows)
}

}  // namespace arm
}  // namespace yuv565
