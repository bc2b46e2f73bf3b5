#include "scale/scale_rows.h"

namespace yuv565 {

ScaleRows ScaleRowsFor(Isa level) {
  ScaleRows rows{};
  rows.ScalePlane8Row = scalar::ScalePlane8Row;
  rows.ScaleRGB565Row = scalar::ScaleRGB565Row;
  rows.ScaleAcrossTaps = scalar::ScaleAcrossTaps;
  rows.ScalePlane8Across = scalar::ScalePlane8Across;
  rows.ScalePlane8Down = scalar::ScalePlane8Down;
  rows.ScaleRGB565Across = scalar::ScaleRGB565Across;
  rows.ScaleRGB565Down = scalar::ScaleRGB565Down;
  switch (level) {
    case Isa::kScalar:
      break;
    case Isa::kSse2:
#if defined(YUV565_HAVE_SSE2)
      rows.ScalePlane8Row = sse2::ScalePlane8Row;
      rows.ScaleRGB565Row = sse2::ScaleRGB565Row;
      rows.ScaleAcrossTaps = sse2::ScaleAcrossTaps;
      rows.ScalePlane8Across = sse2::ScalePlane8Across;
      rows.ScalePlane8Down = sse2::ScalePlane8Down;
      rows.ScaleRGB565Across = sse2::ScaleRGB565Across;
      rows.ScaleRGB565Down = sse2::ScaleRGB565Down;
#endif
      break;
    case Isa::kAvx2:
#if defined(YUV565_HAVE_AVX2)
      rows.ScalePlane8Row = avx2::ScalePlane8Row;
      rows.ScaleRGB565Row = avx2::ScaleRGB565Row;
      rows.ScaleAcrossTaps = avx2::ScaleAcrossTaps;
      rows.ScalePlane8Across = avx2::ScalePlane8Across;
      rows.ScalePlane8Down = avx2::ScalePlane8Down;
      rows.ScaleRGB565Across = avx2::ScaleRGB565Across;
      rows.ScaleRGB565Down = avx2::ScaleRGB565Down;
#endif
      break;
    case Isa::kNeon:
#if defined(YUV565_HAVE_NEON)
      rows.ScalePlane8Row = neon::ScalePlane8Row;
      rows.ScaleRGB565Row = neon::ScaleRGB565Row;
      rows.ScaleAcrossTaps = neon::ScaleAcrossTaps;
      rows.ScalePlane8Across = neon::ScalePlane8Across;
      rows.ScalePlane8Down = neon::ScalePlane8Down;
      rows.ScaleRGB565Across = neon::ScaleRGB565Across;
      rows.ScaleRGB565Down = neon::ScaleRGB565Down;
#endif
      break;
  }
  return rows;
}

}  // namespace yuv565
