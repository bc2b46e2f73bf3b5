// SPDX-License-Identifier: BSD-3-Clause
// Address space for images of several gigabytes without the memory: a mapping with no swap
// reserved, whose pages are zero until touched. Only the pages a test writes or a call reads
// become real.
#ifndef YUV565_TESTS_SUPPORT_SPARSE_H_
#define YUV565_TESTS_SUPPORT_SPARSE_H_

#include <cstddef>
#include <cstdint>

#include "support/pages.h"

namespace yuv565_test {

class SparseBuffer {
 public:
  explicit SparseBuffer(uint64_t size) : size_(size) {
    if (sizeof(void*) < 8 || size > SIZE_MAX / 2) return;
    data_ = size == 0 ? nullptr : MapPages(static_cast<size_t>(size), true);
  }
  ~SparseBuffer() {
    if (data_ != nullptr) UnmapPages(data_, static_cast<size_t>(size_));
  }
  SparseBuffer(const SparseBuffer&) = delete;
  SparseBuffer& operator=(const SparseBuffer&) = delete;

  bool ok() const { return data_ != nullptr; }
  uint8_t* data() { return data_; }
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data_); }

 private:
  uint64_t size_;
  uint8_t* data_ = nullptr;
};

// 65535 x 65535, the largest frame: an 8-bit plane of it is just under 2^32 bytes, an RGB565
// image of it over 2^33.
constexpr int64_t kSide = 65535;

}  // namespace yuv565_test

#define YUV565_SPARSE_OR_SKIP(buf)                                                \
  do {                                                                            \
    if (!(buf).ok()) GTEST_SKIP() << "no room for a sparse mapping of that size"; \
  } while (0)

#endif  // YUV565_TESTS_SUPPORT_SPARSE_H_
