// The scalar rows of the RGB565-to-YUV converter: the reference, the ARMv4 path and the tails.
#include "encode/encode_rows.h"

#include "encode/encode_tables.h"

namespace yuv565 {
namespace scalar {

void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width) {
  for (int32_t x = 0; x < width; x += 4) {
    const int32_t c = x / 2;
    for (int32_t i = 0; i < 4; ++i) {
      y0[x + i] = YOf(s0[x + i]);
      y1[x + i] = YOf(s1[x + i]);
    }
    u[c] = UOf(s0[x]);
    v[c] = VOf(s0[x]);
    u[c + 1] = UOf(s0[x + 2]);
    v[c + 1] = VOf(s0[x + 2]);
  }
}

void RGB565toYUV420RowPairTail(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                               uint8_t* u, uint8_t* v, int32_t width) {
  for (int32_t x = 0; x < width; ++x) {
    y0[x] = YOf(s0[x]);
    y1[x] = YOf(s1[x]);
  }
  if (width >= 2) {
    u[0] = UOf(s0[0]);
    v[0] = VOf(s0[0]);
  }
}

void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width) {
  for (int32_t x = 0; x < width; ++x) y[x] = YOf(s[x]);
}

}  // namespace scalar
}  // namespace yuv565
