// SPDX-License-Identifier: BSD-3-Clause
// The benchmark matrix and what every benchmark source shares: buffers, source frames, the cells
// (one export's job at one size, ratio or turn) and the contenders that do each cell's job.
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

#include "yuv565.h"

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

struct Size {
  int w, h;
};

// Frame sizes of the matrix, and the one the instruction counts also use.
constexpr Size kSizes[] = {{176, 144}, {640, 480}, {1920, 1080}, {3840, 2160}};

// "WxH,WxH,...", or empty when malformed.
std::vector<Size> ParseSizes(const char* text);

// A scale ratio, across and down.
struct Ratio {
  const char* name;
  int numX, denX, numY, denY;
};
constexpr Ratio kRatios[] = {
    {"1/8", 1, 8, 1, 8}, {"1/4", 1, 4, 1, 4}, {"1/3", 1, 3, 1, 3}, {"1/2", 1, 2, 1, 2},
    {"2/3", 2, 3, 2, 3}, {"3/2", 3, 2, 3, 2}, {"2", 2, 1, 2, 1},   {"3", 3, 1, 3, 1},
    {"8", 8, 1, 8, 1},
    // 16:9 onto 4:3, as 1920x1080 onto 640x480: a third across, four ninths down.
    {"1/3 x 4/9", 1, 3, 4, 9}};

// The source planes of one frame size. Chroma planes sit in their own buffers, as a decoder
// lays them out, with room for 4:2:2.
struct Scene {
  explicit Scene(Size size);
  Size size;
  Buffer y, u, v;  // w x h luma; chroma w / 2 wide and h rows
  Buffer packed;   // 4:2:2 packed, 2 * w bytes a row
  Buffer rgb565;   // w x h words
};

enum class Kind { kConvert, kConvertRotate, kRotate, kScale, kScaleCropped, kScale565,
                  kScale565Cropped, kEncode };

// The part of a frame a cropped scaler reads.
struct Crop {
  int x, y, w, h;
};

// One export's job at one source size: what the contenders must all produce.
struct Cell {
  Kind kind;
  std::string table;    // the report table it belongs to
  std::string name;     // "I420toRGB565", "gScaleFrame", ...
  std::string symbol;   // our export
  std::string variant;  // the ratio or the turn, or empty
  uint32_t layout = 0, output = 0, rotation = 0;
  Size src{0, 0};  // source frame
  Size dst{0, 0};  // output picture (turned for quarter turns; the scaled size for scalers)
  Crop crop{0, 0, 0, 0};  // the region the scalers read
  size_t outBytes = 0;    // bytes our call writes
  std::string Id() const;  // "name/variant/WxH"
};

// Every cell of the matrix at one source size. Scales whose output would pass maxScaledPixels
// are left out.
std::vector<Cell> Cells(Size src, int64_t maxScaledPixels);

// A contender's buffers for one cell: the output and two intermediates for peers that take
// more than one pass, each room for 4 bytes a pixel of the larger of source and output.
struct Target {
  Target(Scene& scene, const Cell& cell);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  Scene& s;
  const Cell& c;
  Buffer dst, tmp, tmp2;
  std::vector<std::function<void()>> cleanups;  // peer contexts to free
};

// One benchmarked call, set up outside the timing.
using Run = std::function<void()>;

// One way of doing a cell's job: ours, the plain implementation, a peer, memcpy.
struct Impl {
  std::string name;
  std::function<Run(Target&)> make;
};

Impl OursImpl(const Cell& c);
Impl PlainImpl(const Cell& c);
// A memcpy of as many bytes as our call writes.
Impl MemcpyImpl(const Cell& c);
// The equivalents in libyuv and libswscale, the closest job first; none when the
// library has no way to do the job.
std::vector<Impl> LibyuvImpls(const Cell& c);
std::vector<Impl> SwscaleImpls(const Cell& c);

// Row functions per CPU level, registered with Google Benchmark.
void RegisterRowBenchmarks();

}  // namespace yuv565::bench

#endif  // YUV565_BENCH_BENCH_UTIL_H_
