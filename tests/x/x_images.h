// SPDX-License-Identifier: BSD-3-Clause
// Test images for the companion library: planes with a chosen padding after each row, the
// padding filled with a canary, the samples random; and the packed copy of a plane.
#ifndef YUV565_TESTS_X_X_IMAGES_H_
#define YUV565_TESTS_X_X_IMAGES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "yuv565x.h"

namespace yuv565_test {

constexpr uint8_t kCanary = 0xA5;

// Rows and bytes a row of plane p, by the format table of yuv565x.h; `evenLuma` gives luma (and
// packed) rows of the width rounded down to even, as yuv565's converter reads them.
struct PlaneShape {
  size_t rowBytes, rows;
};
inline int PlaneCount(uint32_t format) {
  switch (format) {
    case YUV565X_I420: case YUV565X_I422: case YUV565X_YV16: return 3;
    case YUV565X_NV12: case YUV565X_NV21: return 2;
    default: return 1;
  }
}
inline PlaneShape ShapeOf(uint32_t format, size_t w, size_t h, int p, bool evenLuma) {
  const size_t we = w & ~size_t{1};
  const size_t luma = evenLuma ? we : w;
  switch (format) {
    case YUV565X_I420: return p == 0 ? PlaneShape{luma, h} : PlaneShape{w / 2, h / 2};
    case YUV565X_NV12: case YUV565X_NV21:
      return p == 0 ? PlaneShape{luma, h} : PlaneShape{2 * (w / 2), h / 2};
    case YUV565X_I422: case YUV565X_YV16: return p == 0 ? PlaneShape{luma, h} : PlaneShape{w / 2, h};
    case YUV565X_RGB565: case YUV565X_RGB565_SWAPPED: return {2 * w, h};
    case YUV565X_RGB24: return {3 * w, h};
    default: return {2 * we, h};
  }
}

// An image that owns its planes. Each row of plane p is followed by pad[p] canary bytes
// (the last row too, so a write past a row shows).
class TestImage {
 public:
  TestImage(uint32_t format, int32_t width, int32_t height, size_t pad, bool evenLuma = false)
      : TestImage(format, width, height, {pad, pad, pad}, evenLuma) {}
  TestImage(uint32_t format, int32_t width, int32_t height, std::vector<size_t> pad,
            bool evenLuma)
      : desc_{format, width, height, {nullptr, nullptr, nullptr}, {0, 0, 0}} {
    for (int p = 0; p < PlaneCount(format); ++p) {
      shape_[p] = ShapeOf(format, static_cast<size_t>(width), static_cast<size_t>(height), p,
                          evenLuma);
      const size_t stride = shape_[p].rowBytes + pad[static_cast<size_t>(p)];
      // 2-byte aligned rows for 16-bit formats: strides are even there (pads even).
      store_[p].assign(stride * shape_[p].rows + 2, kCanary);
      desc_.plane[p] = store_[p].data();
      desc_.stride[p] = static_cast<ptrdiff_t>(stride);
    }
  }
  TestImage(const TestImage& other) : desc_(other.desc_) {
    for (int p = 0; p < 3; ++p) {
      store_[p] = other.store_[p];
      shape_[p] = other.shape_[p];
      if (!store_[p].empty()) desc_.plane[p] = store_[p].data();
    }
  }
  TestImage& operator=(const TestImage&) = delete;

  yuv565x_image* desc() { return &desc_; }
  const yuv565x_image* desc() const { return &desc_; }
  uint8_t* Row(int p, size_t r) { return store_[p].data() + r * static_cast<size_t>(desc_.stride[p]); }
  const uint8_t* Row(int p, size_t r) const {
    return store_[p].data() + r * static_cast<size_t>(desc_.stride[p]);
  }
  const PlaneShape& Shape(int p) const { return shape_[p]; }

  void FillRandom(std::mt19937& rng) {
    for (int p = 0; p < PlaneCount(desc_.format); ++p) {
      for (size_t r = 0; r < shape_[p].rows; ++r) {
        for (size_t i = 0; i < shape_[p].rowBytes; ++i) Row(p, r)[i] = static_cast<uint8_t>(rng());
      }
    }
  }
  // The plane's rows without padding, back to back.
  std::vector<uint8_t> Packed(int p) const {
    std::vector<uint8_t> out;
    for (size_t r = 0; r < shape_[p].rows; ++r) {
      out.insert(out.end(), Row(p, r), Row(p, r) + shape_[p].rowBytes);
    }
    return out;
  }
  // Copies packed samples into the plane's rows.
  void SetPacked(int p, const std::vector<uint8_t>& samples) {
    if (shape_[p].rowBytes == 0) return;
    for (size_t r = 0; r < shape_[p].rows; ++r) {
      std::memcpy(Row(p, r), samples.data() + r * shape_[p].rowBytes, shape_[p].rowBytes);
    }
  }
  // Whether every padding byte still holds the canary.
  bool PaddingIntact() const {
    for (int p = 0; p < PlaneCount(desc_.format); ++p) {
      const size_t stride = static_cast<size_t>(desc_.stride[p]);
      for (size_t r = 0; r < shape_[p].rows; ++r) {
        for (size_t i = shape_[p].rowBytes; i < stride; ++i) {
          if (Row(p, r)[i] != kCanary) return false;
        }
      }
    }
    return true;
  }
  // Every plane's bytes, padding included.
  std::vector<uint8_t> All() const {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& s : store_) out.insert(out.end(), s.begin(), s.end());
    return out;
  }

 private:
  yuv565x_image desc_;
  std::vector<uint8_t> store_[3];
  PlaneShape shape_[3] = {};
};

}  // namespace yuv565_test

#endif  // YUV565_TESTS_X_X_IMAGES_H_
