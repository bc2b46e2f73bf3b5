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
  return YOf(b.high, b.low);
}

}  // namespace

namespace scalar {

void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width) {
  for (const uint16_t* const end = s0 + (width & ~1); s0 != end; s0 += 2, s1 += 2) {
    const WordBytes b = BytesOf(s0);
    *u++ = UOf(b.high, b.low);
    *v++ = VOf(b.high, b.low);
    *y0++ = YOf(b.high, b.low);
    *y0++ = LumaOf(s0 + 1);
    *y1++ = LumaOf(s1);
    *y1++ = LumaOf(s1 + 1);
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
