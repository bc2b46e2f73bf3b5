// Which rows each CPU level converts with. Tables are filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "encode/encode_rows.h"

namespace yuv565 {

EncodeRows EncodeRowsFor(Isa level) {
  EncodeRows rows{};
  rows.RGB565toYUV420RowPair = scalar::RGB565toYUV420RowPair;
  rows.RGB565toYUV420RowPairTail = scalar::RGB565toYUV420RowPairTail;
  rows.RGB565toYRow = scalar::RGB565toYRow;
  // Each level replaces the members it has SIMD rows for; the rest stay scalar.
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      rows.RGB565toYUV420RowPair = sse2::RGB565toYUV420RowPair;
      rows.RGB565toYRow = sse2::RGB565toYRow;
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      rows.RGB565toYUV420RowPair = avx2::RGB565toYUV420RowPair;
      rows.RGB565toYRow = avx2::RGB565toYRow;
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      rows.RGB565toYUV420RowPair = neon::RGB565toYUV420RowPair;
      rows.RGB565toYRow = neon::RGB565toYRow;
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
