// SPDX-License-Identifier: BSD-3-Clause
// yuv565x_scale: the tests of x_image.h, then the scaling kernel of each plane.
#include <cstdint>

#include "common/cpu.h"
#include "scale/scale.h"
#include "x/x_image.h"
#include "yuv565x.h"

using namespace yuv565;

// Scales each plane by itself from its full source to its full destination size: one call for
// RGB565, luma and then chroma for the 4:2:0 formats. The sizes are free, but the formats must
// match, so src->format decides for both images.
extern "C" YUV565X_API int32_t yuv565x_scale(const yuv565x_image* src, const yuv565x_image* dst) {
  const x::FormatSet formats = x::k420 | x::Formats({YUV565X_RGB565});
  const x::Operation op{formats, formats, true, x::SizeRule::kAny, false};
  const int32_t result = x::CheckImages(src, dst, op, nullptr, false, nullptr, nullptr);
  if (result != YUV565X_OK) return result;
  const ScaleRows rows = ScaleRowsFor(CpuLevel());
  const int32_t sw = src->width, sh = src->height, dw = dst->width, dh = dst->height;
  auto plane = [](const yuv565x_image& image, int p) { return static_cast<uint8_t*>(image.plane[p]); };
  if (src->format == YUV565X_RGB565) {
    ScaleRGB565(static_cast<const uint16_t*>(src->plane[0]), src->stride[0],
                static_cast<uint16_t*>(dst->plane[0]), dst->stride[0], sw, sh, dw, dh, 0, 0, sw,
                sh, rows);
    return YUV565X_OK;
  }
  // The luma step is common to the three 4:2:0 formats; only the chroma layout differs after it.
  ScalePlane8(plane(*src, 0), src->stride[0], plane(*dst, 0), dst->stride[0], sw, sh, dw, dh, 0,
              0, sw, sh, rows);
  // Chroma halves round down, as in the stride test: a luma width of 5 has 2 chroma samples, and a
  // width of 1 has none. For NV12 and NV21 these widths count pairs, not bytes.
  const int32_t csw = sw >> 1, csh = sh >> 1, cdw = dw >> 1, cdh = dh >> 1;
  if (src->format == YUV565X_I420) {
    for (int p = 1; p <= 2; ++p) {
      ScalePlane8(plane(*src, p), src->stride[p], plane(*dst, p), dst->stride[p], csw, csh, cdw,
                  cdh, 0, 0, csw, csh, rows);
    }
  } else {
    // NV12 and NV21 alike: the pairs' two samples are scaled apart, in place.
    ScalePairs8(plane(*src, 1), src->stride[1], plane(*dst, 1), dst->stride[1], csw, csh, cdw,
                cdh, rows);
  }
  return YUV565X_OK;
}
