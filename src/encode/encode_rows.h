// SPDX-License-Identifier: BSD-3-Clause
// The row table of the RGB565-to-YUV converter. The kernel picks one table per call and never
// looks inside it; SIMD levels replace the members they have rows for.
#ifndef YUV565_SRC_ENCODE_ENCODE_ROWS_H_
#define YUV565_SRC_ENCODE_ENCODE_ROWS_H_

#include <cstdint>

#include "common/cpu.h"
#include "common/rows.h"
#include "common/tail.h"

namespace yuv565 {

// The rows' types. s0 and s1 are two source rows (upper, lower), y0 and y1 their luma rows, u
// and v the one chroma row of the pair. Every pixel gets its luma; the U and V of the pair of
// columns 2c, 2c + 1 come from its upper-left pixel s0[2c]. width >= 0; reads width pixels of
// each source row, writes width bytes of each luma row and width / 2 of u and v (a lone last
// column has luma only); any alignment of the pointers' types; nothing read or written past
// the run.
using EncodePairFn = void(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1,
                          uint8_t* u, uint8_t* v, int32_t width);
// Luma only, for a last row without a partner: width >= 0 pixels of s read, width bytes of y
// written.
using EncodeLumaFn = void(const uint16_t* s, uint8_t* y, int32_t width);

// The converter's rows: X(arg, Type, name) for each (common/rows.h).
#define YUV565_ENCODE_ROWS(X, arg)               \
  X(arg, EncodePairFn, RGB565toYUV420RowPair)    \
  X(arg, EncodeLumaFn, RGB565toYRow)

// The table, EncodeRowsFor, the rows of each level and each architecture's fill (common/rows.h).
// The scalar rows work by table lookup: two lookups per pixel (a word's high and low byte), whose
// entries hold the byte's parts of all three sums (encode_tables.h), then an addition and a shift
// per sample; U and V for one pixel in four; they are the ARMv4 path and the short-run path.
// The SIMD rows have the same contracts and bytes, formed with exact multiplications
// (encode_simd.h); each steps through the even part of its run with ForEachStep (common/tail.h),
// every step starting on an even column (the chroma phase) and the last ending with it, rewriting
// equal bytes; a lone last column and runs shorter than one step go to the scalar row.
//
// `prefetch` has the kernel convert each row pair in runs of `chunk` columns, each after asking
// the caches for the same columns of the next pair's source rows, for sources of more than
// fromBytes bytes (chunk 0: whole pairs and no hints, the scalar table's choice): at levels
// whose hardware, streaming two source rows and four output rows, falls behind once the frame
// has left the caches (smaller ones only pay the hints).
struct EncodePrefetch {
  int32_t chunk;  // even, at least one step of the level's rows
  int64_t fromBytes;
};
struct EncodeRows {
  YUV565_ENCODE_ROWS(YUV565_ROW_MEMBER, )
  EncodePrefetch prefetch;
};
EncodeRows EncodeRowsFor(Isa level);
YUV565_DECLARE_ROWS(YUV565_ENCODE_ROWS, EncodeRows, FillEncodeRows)

// Defines a SIMD level's two rows from its steps of k columns: pair(s0, s1, y0, y1, u, v, x)
// for columns x..x + k - 1 of a row pair (x even), luma(s, y, x) for those of one row.
#define YUV565_ENCODE_SIMD_ROWS(k, pair, luma)                                                 \
  void RGB565toYUV420RowPair(const uint16_t* s0, const uint16_t* s1, uint8_t* y0, uint8_t* y1, \
                             uint8_t* u, uint8_t* v, int32_t width) {                         \
    if (width < (k)) {                                                                        \
      scalar::RGB565toYUV420RowPair(s0, s1, y0, y1, u, v, width);                             \
      return;                                                                                 \
    }                                                                                         \
    StepThrough<k>(width & ~1, [&](int32_t x) { pair(s0, s1, y0, y1, u, v, x); });            \
    if (width & 1) {                                                                          \
      const int32_t x = width - 1;                                                            \
      scalar::RGB565toYUV420RowPair(s0 + x, s1 + x, y0 + x, y1 + x, u + x / 2, v + x / 2, 1); \
    }                                                                                         \
  }                                                                                           \
  void RGB565toYRow(const uint16_t* s, uint8_t* y, int32_t width) {                           \
    if (!StepThrough<k>(width, [&](int32_t x) { luma(s, y, x); })) {                          \
      scalar::RGB565toYRow(s, y, width);                                                      \
    }                                                                                         \
  }

}  // namespace yuv565

#endif  // YUV565_SRC_ENCODE_ENCODE_ROWS_H_
