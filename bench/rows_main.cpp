// SPDX-License-Identifier: BSD-3-Clause
// yuv565_rows: the row functions of every module at each CPU level this machine runs.
//   yuv565_rows [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include "bench_util.h"

int main(int argc, char** argv) {
  yuv565::bench::RegisterRowBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
