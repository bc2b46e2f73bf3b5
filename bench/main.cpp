// yuv565_bench: every export beside its peers and memcpy at three frame sizes, and the row
// functions at every CPU level this machine runs.
//   yuv565_bench [Google Benchmark flags]
//   yuv565_bench --icount-cases             lists "case symbol" for instruction counting
//   yuv565_bench --icount=<case>            calls our export for <case> once at 640x480
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_util.h"

namespace yuv565::bench {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {640, 480}, {176, 144}};
constexpr Size kCountSize = {640, 480};

size_t Items(const Case& c, const Scene& s) {
  return c.scaled ? static_cast<size_t>(s.sw) * static_cast<size_t>(s.sh)
                  : static_cast<size_t>(s.w) * static_cast<size_t>(s.h);
}

void RegisterExportBenchmarks() {
  for (const Case& c : ExportCases()) {
    std::vector<Impl> impls = c.impls;
    impls.push_back(MemcpyImpl(c));
    for (const Impl& impl : impls) {
      for (const Size size : kSizes) {
        const std::string name =
            c.name + "/" + impl.name + "/" + std::to_string(size.w) + "x" + std::to_string(size.h);
        benchmark::RegisterBenchmark(name.c_str(), [c, impl, size](benchmark::State& state) {
          Scene scene(size.w, size.h);
          Run run = impl.make(scene);
          run();  // first touch outside the timing
          for (auto _ : state) {
            run();
            benchmark::ClobberMemory();
          }
          state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                                  static_cast<int64_t>(Items(c, scene)));
          state.SetBytesProcessed(
              static_cast<int64_t>(state.iterations()) *
              static_cast<int64_t>(c.bytesRead(size.w, size.h) + c.bytesWritten(size.w, size.h)));
        })->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

// One call of our export, for callgrind to count with --toggle-collect=<symbol>.
int CountOnce(const std::string& caseName) {
  for (const Case& c : ExportCases()) {
    if (c.name != caseName || c.impls.empty() || c.impls.front().name != "yuv565") continue;
    Scene scene(kCountSize.w, kCountSize.h);
    Run run = c.impls.front().make(scene);
    run();
    std::printf("%s %zu\n", c.name.c_str(), Items(c, scene));
    return 0;
  }
  std::fprintf(stderr, "yuv565_bench: no export case '%s'\n", caseName.c_str());
  return 2;
}

}  // namespace
}  // namespace yuv565::bench

int main(int argc, char** argv) {
  using namespace yuv565::bench;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--icount-cases") == 0) {
      for (const Case& c : ExportCases()) {
        if (!c.impls.empty() && c.impls.front().name == "yuv565")
          std::printf("%s %s\n", c.name.c_str(), c.symbol.c_str());
      }
      return 0;
    }
    if (std::strncmp(argv[i], "--icount=", 9) == 0) return CountOnce(argv[i] + 9);
  }
  RegisterExportBenchmarks();
  RegisterRowBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
