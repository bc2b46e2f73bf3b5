// SPDX-License-Identifier: BSD-3-Clause
// The one guard-page buffer of the tests, the kernel checker, the benchmarks' checks and the fuzz
// targets: a read or write one byte outside the buffer crashes at once. Also the seed of the
// randomized tests.
#ifndef YUV565_TESTS_SUPPORT_GUARDED_H_
#define YUV565_TESTS_SUPPORT_GUARDED_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "support/pages.h"

namespace yuv565_test {

// `size` bytes between two PROT_NONE pages, touching one of them: the byte after the last is
// the first of the upper guard (kAfter), or the byte before the first is the last of the lower
// one (kBefore). The bytes between the buffer and the other guard hold kSlack, which
// SlackIntact() checks. A zero-size buffer still has a valid, non-null address, right at the
// guard. After MakeReadOnly() any write faults.
class GuardedBuffer {
 public:
  enum Side { kAfter, kBefore };
  static constexpr uint8_t kSlack = 0xA7;

  explicit GuardedBuffer(size_t size, Side side = kAfter) : size_(size) {
    page_ = PageSize();
    body_ = size == 0 ? page_ : (size + page_ - 1) / page_ * page_;
    mapped_ = body_ + 2 * page_;
    base_ = MapPages(mapped_);
    if (base_ == nullptr) std::abort();
    ProtectPages(base_, page_, Access::kNone);
    ProtectPages(base_ + page_ + body_, page_, Access::kNone);
    std::memset(base_ + page_, kSlack, body_);
    data_ = side == kAfter ? base_ + page_ + body_ - size : base_ + page_;
  }
  ~GuardedBuffer() { UnmapPages(base_, mapped_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data_); }
  const uint16_t* words() const { return reinterpret_cast<const uint16_t*>(data_); }
  size_t size() const { return size_; }

  void Fill(uint8_t value) { std::memset(data_, value, size_); }
  void FillRandom(std::mt19937& rng) {
    for (size_t i = 0; i < size_; ++i) data_[i] = static_cast<uint8_t>(rng());
  }
  std::vector<uint8_t> Copy() const { return std::vector<uint8_t>(data_, data_ + size_); }
  void CopyFrom(const GuardedBuffer& other) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_ < other.size_ ? size_ : other.size_);
  }
  bool SameAs(const GuardedBuffer& other) const {
    return size_ == other.size_ && (size_ == 0 || std::memcmp(data_, other.data_, size_) == 0);
  }
  // Whether every byte of the buffer's pages outside the buffer still holds kSlack.
  bool SlackIntact() const {
    for (const uint8_t* p = base_ + page_; p < base_ + page_ + body_; ++p) {
      if ((p < data_ || p >= data_ + size_) && *p != kSlack) return false;
    }
    return true;
  }
  void MakeReadOnly() { ProtectPages(base_ + page_, body_, Access::kRead); }

 private:
  size_t size_;
  size_t page_;
  size_t body_;
  size_t mapped_;
  uint8_t* base_;
  uint8_t* data_;
};

// The seed of a randomized test: YUV565_SEED from the environment to replay, else fixed.
inline uint32_t TestSeed() {
  const char* s = std::getenv("YUV565_SEED");
  return s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 0)) : 0x565u;
}

// `count` random 16-bit words.
inline std::vector<uint16_t> RandomWords(size_t count, std::mt19937& rng) {
  std::vector<uint16_t> words(count);
  for (uint16_t& w : words) w = static_cast<uint16_t>(rng());
  return words;
}

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_GUARDED_H_
