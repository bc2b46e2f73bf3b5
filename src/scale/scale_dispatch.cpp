// Which rows each CPU level scales with. The table is filled in code and returned by value, so
// the library holds no table of pointers that would need relocating at load.
#include "scale/scale_rows.h"

namespace yuv565 {
namespace {

// Every member of `rows` from namespace `isa`.
#define YUV565_SET_SCALE_ROWS(rows, isa)                \
  do {                                                  \
    (rows).ScalePlane8Row = isa::ScalePlane8Row;        \
    (rows).ScaleRGB565Row = isa::ScaleRGB565Row;        \
    (rows).ScaleAcrossTaps = isa::ScaleAcrossTaps;      \
    (rows).ScalePlane8Across = isa::ScalePlane8Across;  \
    (rows).ScalePlane8Down = isa::ScalePlane8Down;      \
    (rows).ScaleRGB565Across = isa::ScaleRGB565Across;  \
    (rows).ScaleRGB565Down = isa::ScaleRGB565Down;      \
  } while (0)

}  // namespace

ScaleRows ScaleRowsFor(Isa level) {
  ScaleRows rows{};
  YUV565_SET_SCALE_ROWS(rows, scalar);
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      YUV565_SET_SCALE_ROWS(rows, sse2);
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      YUV565_SET_SCALE_ROWS(rows, avx2);
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      YUV565_SET_SCALE_ROWS(rows, neon);
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
