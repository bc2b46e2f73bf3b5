#include "scale/scale_rows.h"

namespace yuv565 {

ScaleRows ScaleRowsFor(Isa level) {
  ScaleRows rows{};
  rows.ScalePlane8Row = scalar::ScalePlane8Row;
  rows.ScaleRGB565Row = scalar::ScaleRGB565Row;
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      rows.ScalePlane8Row = sse2::ScalePlane8Row;
      rows.ScaleRGB565Row = sse2::ScaleRGB565Row;
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      rows.ScalePlane8Row = avx2::ScalePlane8Row;
      rows.ScaleRGB565Row = avx2::ScaleRGB565Row;
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      rows.ScalePlane8Row = neon::ScalePlane8Row;
      rows.ScaleRGB565Row = neon::ScaleRGB565Row;
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
