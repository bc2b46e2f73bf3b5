// Frames for the colour-converter tests: planes in guarded buffers of exactly the documented
// sizes, and a uniform frame in any layout.
#ifndef YUV565_TESTS_CONVERT_CONVERT_FRAMES_H_
#define YUV565_TESTS_CONVERT_CONVERT_FRAMES_H_

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "convert_model.h"
#include "support/guarded.h"
#include "yuv565.h"

namespace yuv565_test {

inline constexpr uint32_t kAllLayouts[] = {YUV420_PLANAR, YUV422_PLANAR, YVU422_PLANAR,
                                           YUYV_PACKED,   UYVY_PACKED,   VY1UY0_PACKED};

inline bool IsPacked(uint32_t layout) { return layout >= YUYV_PACKED; }

// A random frame whose planes end (or start) at a protected page. Packed frames get null
// chroma pointers, which must not be read.
class GuardedFrame {
 public:
  // everyRow: packed planes hold all height rows, not only the even number the entry reads
  // (a window kernel may start on an odd row).
  GuardedFrame(uint32_t layout, int32_t width, int32_t height, std::mt19937& rng,
               GuardedBuffer::Side side = GuardedBuffer::kAfter, bool everyRow = false)
      : layout_(layout), width_(width), height_(height) {
    PlaneSizes s = FramePlaneSizes(layout, static_cast<size_t>(width), static_cast<size_t>(height));
    if (everyRow && IsPacked(layout))
      s.p0 = 2 * static_cast<size_t>(width & ~1) * static_cast<size_t>(height);
    p0_ = std::make_unique<GuardedBuffer>(s.p0, side);
    p0_->FillRandom(rng);
    if (!IsPacked(layout)) {
      p1_ = std::make_unique<GuardedBuffer>(s.p1, side);
      p2_ = std::make_unique<GuardedBuffer>(s.p2, side);
      p1_->FillRandom(rng);
      p2_->FillRandom(rng);
    }
  }

  FrameDesc Desc() const {
    return FrameDesc{p0_->data(), p1_ ? p1_->data() : nullptr, p2_ ? p2_->data() : nullptr,
                     static_cast<uint16_t>(width_), static_cast<uint16_t>(height_)};
  }
  ModelSource Model() const {
    const FrameDesc d = Desc();
    return ModelSource{layout_, width_, height_, d.plane0, d.plane1, d.plane2};
  }

 private:
  uint32_t layout_;
  int32_t width_, height_;
  std::unique_ptr<GuardedBuffer> p0_, p1_, p2_;
};

// A frame whose every luma is y and every chroma pair (u, v), in plain vectors.
struct UniformFrame {
  UniformFrame(uint32_t layout, int32_t width, int32_t height, uint8_t y, uint8_t u, uint8_t v) {
    const PlaneSizes s =
        FramePlaneSizes(layout, static_cast<size_t>(width), static_cast<size_t>(height));
    if (IsPacked(layout)) {
      const uint8_t yuyv[4] = {y, u, y, v}, uyvy[4] = {u, y, v, y}, vyuy[4] = {v, y, u, y};
      const uint8_t* pair = layout == YUYV_PACKED ? yuyv : (layout == UYVY_PACKED ? uyvy : vyuy);
      for (size_t i = 0; i < s.p0; ++i) p0.push_back(pair[i % 4]);
    } else {
      p0.assign(s.p0, y);
      p1.assign(s.p1, layout == YVU422_PLANAR ? v : u);
      p2.assign(s.p2, layout == YVU422_PLANAR ? u : v);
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
