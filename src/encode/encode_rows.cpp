// SPDX-License-Identifier: BSD-3-Clause
// The scalar rows of the RGB565-to-YUV converter: the reference, the ARMv4 path and the
// short-run path.
#include "encode/encode_rows.h"

#include "common/section.h"
#include "encode/encode_tables.h"

namespace yuv565 {
namespace {

// The high and low byte of an RGB565 word: read as two bytes where the byte order is known at
// compile time, else split from the word.
struct WordBytes {
  uint32_t high, low;
};
YUV565_INLINE WordBytes BytesOf(const uint16_t* p) {
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__) && defined(__ORDER_BIG_ENDIAN__)
  constexpr int kHigh = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 0 : 1;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
  return {b[kHigh], b[1 - kHigh]};
#else
  return {static_cast<uint32_t>(*p) >> 8, static_cast<uint32_t>(*p) & 0xFFu};
#endif
}

YUV565_INLINE uint8_t LumaOf(const uint16_t* p) {
  const WordBytes b = BytesOf(p);
  return LumaOfLanes(kHighByteLanes.entry[b.high], kLowByteLanes.entry[b.low]);
}

// Columns 2k and 2k + 1 of a row pair: four lumas, and U and V from the upper-left pixel.
YUV565_INLINE void Block(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                         uint8_t* u, uint8_t* v, int32_t k) {
  const WordBytes b = BytesOf(s0 + 2 * k);
  const Samples s = SamplesOfLanes(kHighByteLanes.entry[b.high], kLowByteLanes.entry[b.low]);
  y0[2 * k] = s.y;
  u[k] = s.u;
  v[k] = s.v;
  y0[2 * k + 1] = LumaOf(s0 + 2 * k + 1);
  y1[2 * k] = LumaOf(s1 + 2 * k);
  y1[2 * k + 1] = LumaOf(s1 + 2 * k + 1);
}

}  // namespace

namespace scalar {

// Four blocks a pass after the width / 2 % 4 blocks one at a time: one step of each pointer and
// one end test per eight columns.
void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width) {
  for (int32_t n = (width >> 1) & 3; n > 0; --n) {
    Block(s0, s1, y0, y1, u, v, 0);
    s0 += 2, s1 += 2, y0 += 2, y1 += 2, ++u, ++v;
  }
  for (int32_t n = width >> 3; n > 0; --n) {
    for (int32_t k = 0; k < 4; ++k) Block(s0, s1, y0, y1, u, v, k);
    s0 += 8, s1 += 8, y0 += 8, y1 += 8, u += 4, v += 4;
  }
  if (width & 1) {
    *y0 = LumaOf(s0);
    *y1 = LumaOf(s1);
  }
}

void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width) {
  for (const uint16_t* const end = s + width; s != end; ++s) *y++ = LumaOf(s);
}

}  // namespace scalar
}  // namespace yuv565
