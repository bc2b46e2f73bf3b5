// SPDX-License-Identifier: BSD-3-Clause
// yuv565_bands: one frame split into horizontal bands, one band per thread, with the exports as
// they are; frames per second on 1, 2, 4 and all threads, and a check that the banded picture
// is the whole-frame picture byte for byte.
//   yuv565_bands [--min-time=SECONDS] [--threads=N,N,...] [--out=FILE]
//
// A band of a 4:2:0 frame is a FrameDesc of its own: plane pointers moved down to the band's
// first row (chroma by half as many rows), the same width, a smaller height. Rows stay the same
// width apart, so the export reads the band exactly as it reads a whole frame. Bands start on
// even rows, where a chroma row starts and the 2x2 dither pattern starts again, so every pixel
// comes out as in the whole-frame call. The rotating converter takes the band as its window
// (srcY, winHeight) and is told where the turned band lands (dstX, dstY).
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_util.h"

namespace yuv565::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Threads that wait for a job and run band k of it; the caller runs band 0 itself.
class Pool {
 public:
  explicit Pool(int threads) : threads_(threads) {
    for (int k = 1; k < threads; ++k) workers_.emplace_back([this, k] { Work(k); });
  }
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      ++generation_;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
  }
  int threads() const { return threads_; }
  // Calls band(k) for every k below threads() at once and returns when all have returned.
  void Run(const std::function<void(int)>& band) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &band;
      pending_ = threads_ - 1;
      ++generation_;
    }
    wake_.notify_all();
    band(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Work(int k) {
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        if (stop_) return;
        job = job_;
      }
      (*job)(k);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
  int threads_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};

// First row of band k of n over height rows: even, so chroma rows and the dither line up.
int BandStart(int height, int k, int n) {
  return k == n ? height : static_cast<int>(int64_t{height} * k / n) & ~1;
}

struct Job {
  const char* name;
  // Converts rows [r0, r1) of the frame into the picture.
  void (*band)(const FrameDesc& frame, uint16_t* dst, int r0, int r1);
};

void ConvertBand(const FrameDesc& f, uint16_t* dst, int r0, int r1) {
  const size_t w = f.width;
  FrameDesc b = f;
  b.plane0 = f.plane0 + static_cast<size_t>(r0) * w;
  b.plane1 = f.plane1 + static_cast<size_t>(r0 / 2) * (w / 2);
  b.plane2 = f.plane2 + static_cast<size_t>(r0 / 2) * (w / 2);
  b.height = static_cast<uint16_t>(r1 - r0);
  gColorConv_YUVtoRGB(&b, dst + static_cast<size_t>(r0) * w, YUV420_PLANAR, RGB565_OUT, nullptr);
}

// A quarter turn clockwise: source row y lands in column height - 1 - y, so the band of rows
// [r0, r1) fills columns [height - r1, height - r0) of the height-wide picture.
void RotateBand(const FrameDesc& f, uint16_t* dst, int r0, int r1) {
  gYUV420toRGB16Rotate(&f, dst, f.height, f.width, f.height - r1, 0, 0, r0, f.width, r1 - r0,
                       ROTATE_90);
}

constexpr Job kJobs[] = {{"gColorConv_YUVtoRGB 4:2:0 to RGB565", ConvertBand},
                         {"gYUV420toRGB16Rotate 90 degrees", RotateBand}};

// The rules docs/bands.md gives, checked on small frames of even and odd height and awkward
// band counts: every layout and output of the colour converter, every turn of the rotating
// converter and of gRotateRGB16. Prints the first case that differs.
bool Verify() {
  const uint32_t layouts[] = {YUV420_PLANAR, YUV422_PLANAR, YVU422_PLANAR, YUYV_PACKED,
                              UYVY_PACKED, VY1UY0_PACKED};
  for (const Size size : {Size{176, 144}, Size{178, 143}}) {
    Scene scene(size);
    const int w = size.w, h = size.h, he = h & ~1;
    const size_t bytes = 3 * static_cast<size_t>(w) * static_cast<size_t>(h);
    Buffer whole(bytes, 1), banded(bytes, 2);
    // Before the bands run, every output byte is made to differ from the whole-frame call's.
    auto invert = [&](size_t outBytes) {
      for (size_t i = 0; i < outBytes; ++i) banded.data()[i] = static_cast<uint8_t>(~whole.data()[i]);
    };
    auto same = [&](const char* what, uint32_t code, uint32_t output, int n, size_t outBytes) {
      if (std::memcmp(whole.data(), banded.data(), outBytes) == 0) return true;
      std::fprintf(stderr, "yuv565_bands: %s %u/%u in %d bands of %dx%d differs\n", what, code,
                   output, n, w, h);
      return false;
    };
    for (const int n : {2, 3, 7}) {
      for (const uint32_t layout : layouts) {
        const bool packed = layout >= YUYV_PACKED;
        const bool is422 = layout == YUV422_PLANAR || layout == YVU422_PLANAR;
        for (const uint32_t output : {uint32_t{RGB565_OUT}, uint32_t{RGB24_OUT}}) {
          FrameDesc f;
          f.plane0 = packed ? scene.packed.data() : scene.y.data();
          f.plane1 = scene.u.data();
          f.plane2 = scene.v.data();
          f.width = static_cast<uint16_t>(w);
          f.height = static_cast<uint16_t>(h);
          const size_t we = static_cast<size_t>(w & ~1), wh = static_cast<size_t>(w / 2);
          const size_t px = output == RGB565_OUT ? 2 : 3;
          const size_t outBytes = px * static_cast<size_t>(w) * static_cast<size_t>(h);
          gColorConv_YUVtoRGB(&f, whole.data(), layout, output, nullptr);
          invert(outBytes);
          for (int k = 0; k < n; ++k) {
            // 4:2:2 planar bands may start on any row: odd starts here.
            const int r0 = is422 ? h * k / n : BandStart(h, k, n);
            const int r1 = is422 ? h * (k + 1) / n : BandStart(h, k + 1, n);
            FrameDesc b = f;
            const size_t r = static_cast<size_t>(r0);
            if (packed) {
              b.plane0 = f.plane0 + r * 2 * we;
            } else {
              b.plane0 = f.plane0 + r * we;
              b.plane1 = f.plane1 + (is422 ? r : r / 2) * wh;
              b.plane2 = f.plane2 + (is422 ? r : r / 2) * wh;
            }
            b.height = static_cast<uint16_t>(r1 - r0);
            gColorConv_YUVtoRGB(&b, banded.data() + r * static_cast<size_t>(w) * px, layout,
                                output, nullptr);
          }
          if (!same("gColorConv_YUVtoRGB", layout, output, n, outBytes)) return false;
        }
      }
      FrameDesc f;
      f.plane0 = scene.y.data();
      f.plane1 = scene.u.data();
      f.plane2 = scene.v.data();
      f.width = static_cast<uint16_t>(w);
      f.height = static_cast<uint16_t>(h);
      for (const uint32_t turn : {uint32_t{ROTATE_0}, uint32_t{ROTATE_90}, uint32_t{ROTATE_180},
                                  uint32_t{ROTATE_270}}) {
        const bool quarter = turn == ROTATE_90 || turn == ROTATE_270;
        const int dw = quarter ? h : w, dh = quarter ? w : h;
        // The rotating converter turns even sizes: bands end at the height rounded down to
        // even, and land by it.
        const size_t outBytes = 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
        // The rotating converter leaves an odd last row or column unwritten: zero in both.
        std::memset(whole.data(), 0, outBytes);
        std::memset(banded.data(), 0, outBytes);
        gYUV420toRGB16Rotate(&f, whole.words(), dw, dh, 0, 0, 0, 0, w, h, turn);
        for (int k = 0; k < n; ++k) {
          const int r0 = BandStart(he, k, n), r1 = BandStart(he, k + 1, n);
          const int dx = turn == ROTATE_90 ? he - r1 : turn == ROTATE_270 ? r0 : 0;
          const int dy = turn == ROTATE_0 ? r0 : turn == ROTATE_180 ? he - r1 : 0;
          gYUV420toRGB16Rotate(&f, banded.words(), dw, dh, dx, dy, 0, r0, w, r1 - r0, turn);
        }
        if (!same("gYUV420toRGB16Rotate", turn, 0, n, outBytes)) return false;
        // gRotateRGB16 copies odd sizes whole, and bands may start on any row.
        gRotateRGB16(scene.rgb565.words(), whole.words(), w, h, 0, 0, w, h, 0, 0, dw, dh, turn);
        invert(outBytes);
        for (int k = 0; k < n; ++k) {
          const int r0 = h * k / n, r1 = h * (k + 1) / n;
          const int dx = turn == ROTATE_90 ? h - r1 : turn == ROTATE_270 ? r0 : 0;
          const int dy = turn == ROTATE_0 ? r0 : turn == ROTATE_180 ? h - r1 : 0;
          gRotateRGB16(scene.rgb565.words(), banded.words(), w, h, 0, r0, w, r1 - r0, dx, dy, dw,
                       dh, turn);
        }
        if (!same("gRotateRGB16", turn, 0, n, outBytes)) return false;
      }
    }
  }
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Main(int argc, char** argv) {
  double minTime = 0.5;
  std::string out;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> counts = {1, 2, 4, cores};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--min-time=", 11) == 0) {
      minTime = std::atof(argv[i] + 11);
    } else if (std::strncmp(argv[i], "--out=", 6) == 0) {
      out = argv[i] + 6;
    } else if (std::strncmp(argv[i], "--threads=", 10) == 0) {
      counts.clear();
      for (const char* p = argv[i] + 10; *p;) {
        char* end;
        const long n = std::strtol(p, &end, 10);
        if (end == p || n < 1) {
          std::fprintf(stderr, "yuv565_bands: bad --threads (N,N,...)\n");
          return 2;
        }
        counts.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
      }
    } else {
      std::fprintf(stderr, "yuv565_bands: unknown argument %s (see the source's first lines)\n",
                   argv[i]);
      return 2;
    }
  }
  if (!Verify()) return 1;
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  FILE* f = out.empty() ? stdout : std::fopen(out.c_str(), "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "{\"cores\": %d, \"results\": [\n", cores);
  bool first = true;
  for (const Size size : {Size{1920, 1080}, Size{3840, 2160}}) {
    Scene scene(size);
    FrameDesc frame;
    frame.plane0 = scene.y.data();
    frame.plane1 = scene.u.data();
    frame.plane2 = scene.v.data();
    frame.width = static_cast<uint16_t>(size.w);
    frame.height = static_cast<uint16_t>(size.h);
    const size_t words = static_cast<size_t>(size.w) * static_cast<size_t>(size.h);
    Buffer whole(2 * words, 1), banded(2 * words, 2);
    for (const Job& job : kJobs) {
      job.band(frame, whole.words(), 0, size.h);
      std::vector<std::unique_ptr<Pool>> pools;
      std::vector<std::vector<double>> times(counts.size());
      std::vector<double> spent(counts.size(), 0.0);
      for (const int n : counts) pools.push_back(std::make_unique<Pool>(n));
      std::vector<std::function<void(int)>> frames;
      for (const int n : counts) {
        frames.push_back([&, n](int k) {
          job.band(frame, banded.words(), BandStart(size.h, k, n), BandStart(size.h, k + 1, n));
        });
      }
      for (size_t i = 0; i < counts.size(); ++i) {
        std::memset(banded.data(), 0, 2 * words);
        pools[i]->Run(frames[i]);
        if (std::memcmp(whole.data(), banded.data(), 2 * words) != 0) {
          std::fprintf(stderr, "yuv565_bands: %s on %d threads differs from the whole frame\n",
                       job.name, counts[i]);
          return 1;
        }
      }
      // Thread counts take turns of about 20 ms until each has min-time of frames.
      for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < counts.size(); ++i) {
          const Clock::time_point turn = Clock::now();
          do {
            const Clock::time_point t0 = Clock::now();
            pools[i]->Run(frames[i]);
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            times[i].push_back(s);
            spent[i] += s;
          } while (std::chrono::duration<double>(Clock::now() - turn).count() < 0.02);
          more = more || spent[i] < minTime;
        }
      }
      pools.clear();
      const double one = Median(times[0]);
      for (size_t i = 0; i < counts.size(); ++i) {
        const double m = Median(times[i]);
        std::fprintf(f, "%s{\"job\": \"%s\", \"size\": \"%dx%d\", \"threads\": %d, "
                        "\"median_ms\": %.3f, \"frames\": %zu}",
                     first ? "" : ",\n", job.name, size.w, size.h, counts[i], 1e3 * m,
                     times[i].size());
        first = false;
        std::fprintf(stderr, "%-40s %dx%d %2d threads: %8.3f ms a frame, %6.1f fps, x%.2f\n",
                     job.name, size.w, size.h, counts[i], 1e3 * m, 1 / m, one / m);
      }
    }
  }
  std::fprintf(f, "\n]}\n");
  if (f != stdout) std::fclose(f);
  return 0;
}

}  // namespace
}  // namespace yuv565::bench

int main(int argc, char** argv) { return yuv565::bench::Main(argc, argv); }
