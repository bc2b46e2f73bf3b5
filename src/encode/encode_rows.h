// The row table of the RGB565-to-YUV converter. The kernel picks one table per call and never
// looks inside it; SIMD levels replace the members they have rows for.
#ifndef YUV565_SRC_ENCODE_ENCODE_ROWS_H_
#define YUV565_SRC_ENCODE_ENCODE_ROWS_H_

#include <cstdint>

#include "common/cpu.h"

namespace yuv565 {

// s0 and s1 are two source rows (upper, lower), y0 and y1 their luma rows, u and v the one
// chroma row of the pair. Every pixel gets its luma; the U and V of a pair of columns come
// from its upper-left pixel. Any alignment of the pointers' types; nothing is read or written
// past the run.
struct EncodeRows {
  // Whole groups of four columns: width a multiple of 4 (>= 0). Reads width pixels of s0 and
  // s1; writes width bytes of y0 and y1 and width / 2 bytes of u and v.
  void (*RGB565toYUV420RowPair)(const uint16_t* s0, const uint16_t* s1, uint8_t* y0,
                                uint8_t* y1, uint8_t* u, uint8_t* v, int32_t width);
  // The last 1 to 3 columns of a pair, after the whole groups: width in 0..3. Reads width
  // pixels of s0 and s1; writes width bytes of y0 and y1 and width / 2 bytes of u and v (a
  // lone last column has luma only). Scalar at every level.
  void (*RGB565toYUV420RowPairTail)(const uint16_t* s0, const uint16_t* s1, uint8_t* y0,
                                    uint8_t* y1, uint8_t* u, uint8_t* v, int32_t width);
  // Luma only, for a last row without a partner: width >= 0 pixels of s read, width bytes of y
  // written.
  void (*RGB565toYRow)(const uint16_t* s, uint8_t* y, int32_t width);
};

// The rows for `level`, filled in code and returned by value.
EncodeRows EncodeRowsFor(Isa level);

namespace scalar {

// The reference rows, by table lookup: three lookups, two additions, a shift and an offset per
// sample; U and V computed for one pixel in four.
void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width);
void RGB565toYUV420RowPairTail(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                               uint8_t* u, uint8_t* v, int32_t width);
void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width);

}  // namespace scalar

// The SIMD rows: whole vectors in SIMD, the rest of the run through the scalar row, so every
// level gives the scalar result. The pair tail stays scalar at every level.
namespace sse2 {
void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width);
void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width);
}  // namespace sse2

namespace avx2 {
void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width);
void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width);
}  // namespace avx2

namespace neon {
void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                           uint8_t* u, uint8_t* v, int32_t width);
void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width);
}  // namespace neon
}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_ROWS_H_
