// The scalar rows of the RGB565-to-YUV converter: the reference, the ARMv4 path and the
// short-run path.
#include "encode/encode_rows.h"

#include "encode/encode_tables.h"

namespace yuv565 {
namespace scalar {

void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width) {
  int32_t x = 0;
  for (; x + 2 <= width; x += 2) {
    y0[x] = YOf(s0[x]);
    y0[x + 1] = YOf(s0[x + 1]);
    y1[x] = YOf(s1[x]);
    y1[x + 1] = YOf(s1[x + 1]);
    u[x / 2] = UOf(s0[x]);
    v[x / 2] = VOf(s0[x]);
  }
  if (x < width) {
    y0[x] = YOf(s0[x]);
    y1[x] = YOf(s1[x]);
  }
}

void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width) {
  for (int32_t x = 0; x < width; ++x) y[x] = YOf(s[x]);
}

}  // namespace scalar
}  // namespace yuv565
