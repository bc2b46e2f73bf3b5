// Buffers, frames and registration helpers shared by the benchmark sources.
#ifndef YUV565_BENCH_BENCH_UTIL_H_
#define YUV565_BENCH_BENCH_UTIL_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace yuv565::bench {

// A cache-line aligned byte buffer filled with reproducible noise, every page touched before
// any timing starts.
class Buffer {
 public:
  Buffer() = default;
  explicit Buffer(size_t bytes, uint64_t seed) : bytes_(bytes) {
    const size_t rounded = (bytes + 63) / 64 * 64 + 64;
    data_.reset(static_cast<uint8_t*>(std::aligned_alloc(64, rounded)));
    uint64_t s = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (size_t i = 0; i < rounded; i += 8) {
      s += 0x9E3779B97F4A7C15ULL;
      uint64_t z = s;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      z ^= z >> 31;
      std::memcpy(data_.get() + i, &z, 8);
    }
  }
  uint8_t* data() const { return data_.get(); }
  uint16_t* words() const { return reinterpret_cast<uint16_t*>(data_.get()); }
  size_t size() const { return bytes_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
  size_t bytes_ = 0;
};

// One benchmarked call: set up by a case for a source size, then run once per iteration.
using Run = std::function<void()>;

// The source and destination images every case of one size draws from. Sources hold noise;
// chroma planes sit in their own buffers as a caller's decoder would lay them out.
struct Scene {
  Scene(int width, int height);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int w, h;                 // source size
  int sw = 1280, sh = 720;  // scaled size
  Buffer y, u, v;           // planar source: w x h luma, chroma w/2 wide and h rows (4:2:2 room)
  Buffer packed;            // YUYV source, 2 * w bytes a row
  Buffer rgb565;            // RGB565 source, w x h words
  Buffer dst, dst2, dst3;   // destinations and scratch, room for 4 bytes a pixel of either size
  std::vector<std::function<void()>> cleanups;  // peer contexts to free
};

// One way of doing a case's work: ours, a peer equivalent or memcpy.
struct Impl {
  std::string name;                 // "yuv565", "libyuv_I420ToRGB565", ...
  std::function<Run(Scene&)> make;  // builds the call on a scene
};

// A task every implementation of which does the same work.
struct Case {
  std::string name;    // "I420toRGB565"
  std::string symbol;  // our export, for instruction counts
  bool scaled;         // destination is the scaled size rather than the source size
  std::function<size_t(int w, int h)> bytesRead;     // of our call
  std::function<size_t(int w, int h)> bytesWritten;  // of our call
  std::vector<Impl> impls;                           // ours first
};

std::vector<Case> ExportCases();

// Row functions per CPU level, registered directly.
void RegisterRowBenchmarks();

// memcpy moving as many bytes in total as our call reads and writes: (read + written) / 2.
Impl MemcpyImpl(const Case& c);

}  // namespace yuv565::bench

#endif  // YUV565_BENCH_BENCH_UTIL_H_
