// Test buffers that end (or start) at a page the process may not touch, so a read or write one
// byte outside the buffer crashes at once; and a seeded random source for replayable tests.
#ifndef YUV565_TESTS_SUPPORT_GUARDED_H_
#define YUV565_TESTS_SUPPORT_GUARDED_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace yuv565_test {

// `size` bytes placed so that the byte after the last is the first of a PROT_NONE page
// (kAfter), or the byte before the first is the last of one (kBefore). Zero-size buffers get a
// valid pointer right at the guard.
class GuardedBuffer {
 public:
  enum Side { kAfter, kBefore };

  explicit GuardedBuffer(size_t size, Side side = kAfter) : size_(size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t body = (size + page - 1) / page * page;
    mapped_ = body + page;
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(m);
    if (side == kAfter) {
      mprotect(base_ + body, page, PROT_NONE);
      data_ = base_ + body - size;
    } else {
      mprotect(base_, page, PROT_NONE);
      data_ = base_ + page;
    }
  }
  ~GuardedBuffer() { munmap(base_, mapped_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint16_t* words() { return reinterpret_cast<uint16_t*>(data_); }
  size_t size() const { return size_; }

  void Fill(uint8_t value) { std::memset(data_, value, size_); }
  void FillRandom(std::mt19937& rng) {
    for (size_t i = 0; i < size_; ++i) data_[i] = static_cast<uint8_t>(rng());
  }
  std::vector<uint8_t> Copy() const { return std::vector<uint8_t>(data_, data_ + size_); }

 private:
  size_t size_;
  size_t mapped_;
  uint8_t* base_;
  uint8_t* data_;
};

// The seed of a randomized test: YUV565_SEED from the environment to replay, else fixed.
inline uint32_t TestSeed() {
  const char* s = std::getenv("YUV565_SEED");
  return s != nullptr ? static_cast<uint32_t>(std::strtoul(s, nullptr, 0)) : 0x565u;
}

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_GUARDED_H_
