// SPDX-License-Identifier: BSD-3-Clause
// Frames for the colour-converter tests: random frames in guarded planes of exactly the
// documented sizes, and a uniform frame in any layout.
#ifndef YUV565_TESTS_CONVERT_CONVERT_FRAMES_H_
#define YUV565_TESTS_CONVERT_CONVERT_FRAMES_H_

#include <cstdint>
#include <random>
#include <vector>

#include "support/frames.h"
#include "support/guarded.h"
#include "support/models.h"
#include "yuv565.h"

namespace yuv565_test {

inline constexpr uint32_t kAllLayouts[] = {YUV420_PLANAR, YUV422_PLANAR, YVU422_PLANAR,
                                           YUYV_PACKED,   UYVY_PACKED,   VY1UY0_PACKED};

inline bool IsPacked(uint32_t layout) { return layout >= YUYV_PACKED; }

// A random frame whose planes end (or start) at a protected page. Packed frames get null
// chroma pointers, which must not be read. everyRow: see GuardedFrame::ColorConv.
inline GuardedFrame RandomFrame(uint32_t layout, int32_t width, int32_t height, std::mt19937& rng,
                                GuardedBuffer::Side side = GuardedBuffer::kAfter,
                                bool everyRow = false) {
  GuardedFrame frame = GuardedFrame::ColorConv(layout, width, height, side, everyRow);
  frame.FillRandom(rng);
  return frame;
}

// A frame whose every luma is y and every chroma pair (u, v), in plain vectors.
struct UniformFrame {
  UniformFrame(uint32_t layout, int32_t width, int32_t height, uint8_t y, uint8_t u, uint8_t v) {
    const yuv565_model::PlaneBytes s = yuv565_model::ExportPlaneBytes(
        layout, static_cast<size_t>(width), static_cast<size_t>(height));
    if (IsPacked(layout)) {
      const uint8_t yuyv[4] = {y, u, y, v}, uyvy[4] = {u, y, v, y}, vyuy[4] = {v, y, u, y};
      const uint8_t* pair = layout == YUYV_PACKED ? yuyv : (layout == UYVY_PACKED ? uyvy : vyuy);
      for (size_t i = 0; i < s.plane[0]; ++i) p0.push_back(pair[i % 4]);
    } else {
      p0.assign(s.plane[0], y);
      p1.assign(s.plane[1], layout == YVU422_PLANAR ? v : u);
      p2.assign(s.plane[2], layout == YVU422_PLANAR ? u : v);
    }
    desc = FrameDesc{p0.data(), p1.data(), p2.data(), static_cast<uint16_t>(width),
                     static_cast<uint16_t>(height)};
    if (IsPacked(layout)) desc.plane1 = desc.plane2 = nullptr;
  }
  std::vector<uint8_t> p0, p1, p2;
  FrameDesc desc;
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_CONVERT_CONVERT_FRAMES_H_
