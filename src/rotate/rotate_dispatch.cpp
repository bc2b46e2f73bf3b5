// Which rows each CPU level rotates with. The table is filled in code and returned by value,
// so the library holds no table of pointers that would need relocating at load.
#include "rotate/rotate_rows.h"

namespace yuv565 {
namespace {

// Every member of `rows` from namespace `isa`.
#define YUV565_SET_ROTATE_ROWS(rows, isa)                             \
  do {                                                                \
    (rows).YUV420toRGB16RotateRowPair = isa::YUV420toRGB16RotateRowPair; \
    (rows).YUV420toRGB16RotateStrip = isa::YUV420toRGB16RotateStrip;     \
    (rows).RotateRGB16Row = isa::RotateRGB16Row;                         \
    (rows).RotateRGB16Band = isa::RotateRGB16Band;                       \
  } while (0)

}  // namespace

RotateRows RotateRowsFor(Isa level) {
  RotateRows rows = scalar::Rows();
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      YUV565_SET_ROTATE_ROWS(rows, sse2);
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      YUV565_SET_ROTATE_ROWS(rows, avx2);
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      YUV565_SET_ROTATE_ROWS(rows, neon);
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
