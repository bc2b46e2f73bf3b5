// SPDX-License-Identifier: BSD-3-Clause
// yuv565x_from_rgb565: the tests of x_image.h, then the RGB565-to-YUV kernel of the format.
#include <cstdint>

#include "common/cpu.h"
#include "encode/encode_nv12.h"
#include "x/x_image.h"
#include "yuv565x.h"

using namespace yuv565;

// Tests the images, then hands the single RGB565 plane to the kernel that writes either three
// planes (I420) or luma and paired chroma (NV12). Sizes must be equal, and no colour is asked for,
// hence the null colour arguments.
extern "C" YUV565X_API int32_t yuv565x_from_rgb565(const yuv565x_image* src,
                                                   const yuv565x_image* dst) {
  const x::Operation op{x::Formats({YUV565X_RGB565}), x::Formats({YUV565X_I420, YUV565X_NV12}),
                        false, x::SizeRule::kSame, false};
  const int32_t result = x::CheckImages(src, dst, op, nullptr, false, nullptr, nullptr);
  if (result != YUV565X_OK) return result;
  // An empty image succeeds without reaching a kernel, but only after the tests, so a null plane
  // or a short stride is still reported for it.
  if (src->width == 0 || src->height == 0) return YUV565X_OK;
  const EncodeRows rows = EncodeRowsFor(CpuLevel());
  const auto* pixels = static_cast<const uint16_t*>(src->plane[0]);
  // Pairs each destination plane with its own stride; plane(2) is asked for only with I420, the
  // one format here that has it.
  auto plane = [&](int p) {
    return EncodePlane{static_cast<uint8_t*>(dst->plane[p]), dst->stride[p]};
  };
  if (dst->format == YUV565X_I420) {
    RGB565toYUV420(pixels, src->stride[0], plane(0), plane(1), plane(2), src->width, src->height,
                   rows);
  } else {
    RGB565toNV12(pixels, src->stride[0], plane(0), plane(1), src->width, src->height, rows);
  }
  return YUV565X_OK;
}
