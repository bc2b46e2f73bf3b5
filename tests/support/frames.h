// SPDX-License-Identifier: BSD-3-Clause
// The one guarded YUV frame of the tests: each plane a guarded buffer of exactly the bytes an
// export reads, so a read past a plane crashes at once.
#ifndef YUV565_TESTS_SUPPORT_FRAMES_H_
#define YUV565_TESTS_SUPPORT_FRAMES_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>

#include "support/guarded.h"
#include "support/model_convert.h"
#include "yuv565.h"

namespace yuv565_test {

class GuardedFrame {
 public:
  // One plane per entry of planeBytes: a single plane is packed data, whose chroma pointers
  // stay null. The planes start zeroed.
  GuardedFrame(int32_t width, int32_t height, std::initializer_list<size_t> planeBytes,
               GuardedBuffer::Side side = GuardedBuffer::kAfter) {
    int i = 0;
    for (size_t bytes : planeBytes) planes_[i++] = std::make_unique<GuardedBuffer>(bytes, side);
    desc = FrameDesc{planes_[0]->data(), planes_[1] ? planes_[1]->data() : nullptr,
                     planes_[2] ? planes_[2]->data() : nullptr, static_cast<uint16_t>(width),
                     static_cast<uint16_t>(height)};
  }

  // Planar 4:2:0 as the rotating and scaling exports read it: Y rows of width bytes, U and V
  // of width / 2 x height / 2.
  static GuardedFrame Planar420(int32_t width, int32_t height,
                                GuardedBuffer::Side side = GuardedBuffer::kAfter) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    return GuardedFrame(width, height, {w * h, w / 2 * (h / 2), w / 2 * (h / 2)}, side);
  }

  // A frame in `layout` as gColorConv_YUVtoRGB reads it. everyRow: packed data holds all
  // height rows, not only the even number the export reads (a window kernel may start on an
  // odd row).
  static GuardedFrame ColorConv(uint32_t layout, int32_t width, int32_t height,
                                GuardedBuffer::Side side = GuardedBuffer::kAfter,
                                bool everyRow = false) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    const yuv565_model::PlaneBytes b = yuv565_model::ExportPlaneBytes(layout, w, h);
    if (!(layout == YUV420_PLANAR || yuv565_model::IsPlanar422(layout))) {
      const size_t packed = everyRow ? 2 * (w & ~size_t{1}) * h : b.plane[0];
      return GuardedFrame(width, height, {packed}, side);
    }
    return GuardedFrame(width, height, {b.plane[0], b.plane[1], b.plane[2]}, side);
  }

  void FillRandom(std::mt19937& rng) {
    for (const auto& p : planes_) {
      if (p) p->FillRandom(rng);
    }
  }

  GuardedBuffer& plane(int i) { return *planes_[i]; }
  const GuardedBuffer& plane(int i) const { return *planes_[i]; }
  GuardedBuffer& y() { return *planes_[0]; }
  GuardedBuffer& u() { return *planes_[1]; }
  GuardedBuffer& v() { return *planes_[2]; }

  FrameDesc desc{};

 private:
  std::unique_ptr<GuardedBuffer> planes_[3];
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_FRAMES_H_
