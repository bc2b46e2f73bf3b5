// The row table of the colour converter: one function per layout and output, each a hot loop
// over a run of whole pixel pairs. Kernels pick one table per call and never look inside it.
#ifndef YUV565_SRC_CONVERT_CONVERT_ROWS_H_
#define YUV565_SRC_CONVERT_CONVERT_ROWS_H_

#include <cstdint>

#include "common/cpu.h"
#include "yuv565.h"

namespace yuv565 {

// Every row takes `width`, the even number of pixels of each output row (>= 0), reads width
// luma and width / 2 of each chroma (packed rows: 2 * width bytes) per source row, and writes
// exactly width pixels per output row. Pointers may have any alignment of their type.
// RowPair functions convert an upper and a lower row together; 565 pairs add the 2x2 dither
// (upper row of the pair = upper row of the block), the 4:2:2 planar row adds the 1x2 dither.
struct ConvertRows {
  void (*YUV420toRGB565RowPair)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                                const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,
                                const ConvCoeffs& c);
  void (*YUV420toRGB24RowPair)(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                               const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,
                               const ConvCoeffs& c);
  void (*YUV422toRGB565Row)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                            int32_t width, const ConvCoeffs& c);
  void (*YUV422toRGB24Row)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                           int32_t width, const ConvCoeffs& c);
  void (*YUYVtoRGB565RowPair)(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                              int32_t width, const ConvCoeffs& c);
  void (*UYVYtoRGB565RowPair)(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                              int32_t width, const ConvCoeffs& c);
  void (*VY1UY0toRGB565RowPair)(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                                int32_t width, const ConvCoeffs& c);
  void (*YUYVtoRGB24Row)(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
  void (*UYVYtoRGB24Row)(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
  void (*VY1UY0toRGB24Row)(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
};

// The rows for `level` and these factors, filled in code and returned by value. Factors that
// are not FactorsAreNarrow() get the scalar wide rows at every level.
ConvertRows ConvertRowsFor(Isa level, const ConvCoeffs& coeffs);

namespace scalar {

// The scalar rows. The plain ones need FactorsAreNarrow(c); the Wide ones take any factors and
// give the same bytes wherever the plain ones are valid.
void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                           uint16_t* d0, uint16_t* d1, int32_t width, const ConvCoeffs& c);
void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                          uint8_t* d0, uint8_t* d1, int32_t width, const ConvCoeffs& c);
void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,
                       int32_t width, const ConvCoeffs& c);
void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,
                      int32_t width, const ConvCoeffs& c);
void YUYVtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                         int32_t width, const ConvCoeffs& c);
void UYVYtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                         int32_t width, const ConvCoeffs& c);
void VY1UY0toRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,
                           int32_t width, const ConvCoeffs& c);
void YUYVtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
void UYVYtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);
void VY1UY0toRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);

// The same rows for any 32-bit factors.
ConvertRows WideRows();
// The plain scalar rows.
ConvertRows NarrowRows();

}  // namespace scalar
// The SIMD rows of each level: the scalar rows' contracts, for factors that each fit 16 bits
// (-32768..32767). The x86 rows convert their run in whole vectors, the last one ending with
// the run (it rewrites, with the same values, bytes the one before wrote); a run shorter than a
// vector goes to a narrower row (AVX2 to SSE2) or the scalar row. The NEON rows hand the rest
// of their run to the scalar row. Either way the bytes are the scalar row's.
#define YUV565_CONVERT_SIMD_ROWS                                                                 \
  void YUV420toRGB565RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,             \
                             const uint8_t* v, uint16_t* d0, uint16_t* d1, int32_t width,         \
                             const ConvCoeffs& c);                                               \
  void YUV420toRGB24RowPair(const uint8_t* y0, const uint8_t* y1, const uint8_t* u,              \
                            const uint8_t* v, uint8_t* d0, uint8_t* d1, int32_t width,            \
                            const ConvCoeffs& c);                                                \
  void YUV422toRGB565Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint16_t* d,      \
                         int32_t width, const ConvCoeffs& c);                                    \
  void YUV422toRGB24Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* d,        \
                        int32_t width, const ConvCoeffs& c);                                     \
  void YUYVtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,     \
                           int32_t width, const ConvCoeffs& c);                                  \
  void UYVYtoRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,     \
                           int32_t width, const ConvCoeffs& c);                                  \
  void VY1UY0toRGB565RowPair(const uint8_t* s0, const uint8_t* s1, uint16_t* d0, uint16_t* d1,   \
                             int32_t width, const ConvCoeffs& c);                                \
  void YUYVtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);         \
  void UYVYtoRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);         \
  void VY1UY0toRGB24Row(const uint8_t* s, uint8_t* d, int32_t width, const ConvCoeffs& c);

namespace sse2 {
YUV565_CONVERT_SIMD_ROWS
}  // namespace sse2
namespace avx2 {
YUV565_CONVERT_SIMD_ROWS
}  // namespace avx2
namespace neon {
YUV565_CONVERT_SIMD_ROWS
}  // namespace neon

#undef YUV565_CONVERT_SIMD_ROWS

}  // namespace yuv565

#endif  // YUV565_SRC_CONVERT_CONVERT_ROWS_H_
