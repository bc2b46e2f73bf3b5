// SPDX-License-Identifier: BSD-3-Clause
// The pictures a kernel reads and writes, with their row strides. The eight exports fill them
// with the strides their layouts fix; the companion library fills them with the caller's. One
// kernel serves both.
#ifndef YUV565_SRC_COMMON_FRAME_H_
#define YUV565_SRC_COMMON_FRAME_H_

#include <cstddef>
#include <cstdint>

namespace yuv565 {

// One plane of samples of type T: its first row and the distance in bytes from one row to
// the next, a multiple of sizeof(T) (so every row start keeps T's alignment).
template <typename T>
struct Plane {
  T* data;
  ptrdiff_t stride;
  // The stride in samples of T, the unit the kernels walk in.
  constexpr ptrdiff_t Step() const { return stride / static_cast<ptrdiff_t>(sizeof(T)); }
};

// A YUV source: its size in pixels and up to three planes. Planar layouts hold luma, U and V
// in plane[0], plane[1] and plane[2]; packed 4:2:2 holds every sample in plane[0].
struct SourceFrame {
  int32_t width, height;
  Plane<const uint8_t> plane[3];
};

// A source image of 16-bit pixels.
struct SourceImage16 {
  int32_t width, height;
  Plane<const uint16_t> pixels;
};

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_FRAME_H_
