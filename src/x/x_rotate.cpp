// SPDX-License-Identifier: BSD-3-Clause
// yuv565x_rotate: the tests of x_image.h, then one copy kernel over the whole image.
#include <cstdint>

#include "common/cpu.h"
#include "rotate/rotate.h"
#include "x/x_image.h"
#include "yuv565x.h"

using namespace yuv565;

// Tests the images, then has the copy kernel for the turn move the full source rectangle to the
// full destination. Both images must share one format, so pixels are moved without a change of
// byte order.
extern "C" YUV565X_API int32_t yuv565x_rotate(const yuv565x_image* src, const yuv565x_image* dst,
                                              uint32_t rotation) {
  const x::Operation op{x::k16Bit, x::k16Bit, true, x::SizeRule::kTurned, false};
  const int32_t result = x::CheckImages(src, dst, op, &rotation, false, nullptr, nullptr);
  if (result != YUV565X_OK) return result;
  const SourceImage16 image{src->width, src->height, x::PlaneOf<const uint16_t>(*src, 0)};
  // The rotation was limited to 0 to 3 above. Both rectangles start at 0, 0, and the destination's
  // sizes are already exchanged for quarter turns.
  KernelForTurn<RotateCopyKernel>(rotation, RotateRGB16By0, RotateRGB16By90, RotateRGB16By180,
                                  RotateRGB16By270)(image, x::PlaneOf<uint16_t>(*dst, 0), 0, 0,
                                                    src->width, src->height, 0, 0, dst->width,
                                                    dst->height, RotateRowsFor(CpuLevel()));
  return YUV565X_OK;
}
