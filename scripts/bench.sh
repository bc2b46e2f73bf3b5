#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Measures every export against libyuv, libswscale and memcpy, counts the instructions per pixel
# of the scalar path, and writes docs/benchmarks.md. Not part of the test command.
# Usage: scripts/bench.sh [extra Google Benchmark flags, e.g. --benchmark_filter=Scale]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

stage "Packages (bench set)"
scripts/setup.sh bench

common=(-DCMAKE_BUILD_TYPE=Release -DYUV565_BUILD_BENCH=ON -DYUV565_BUILD_TESTS=OFF
        -DYUV565_BUILD_TOOLS=OFF -DYUV565_BUILD_FUZZERS=OFF)

stage "Release build with SIMD rows (build/bench)"
configure_build build/bench "${common[@]}"

stage "Benchmarks (one run, three interleaved repetitions)"
build/bench/bench/yuv565_bench --benchmark_repetitions=3 \
  --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
  --benchmark_out=build/bench/results.json --benchmark_out_format=json "$@" 2>build/bench/peers.log

stage "Scalar builds and instruction counts at 640x480"
# build/bench-scalar as configured; build/bench-scalar-novec also without auto-vectorisation.
configure_build build/bench-scalar "${common[@]}" -DYUV565_SIMD=OFF
configure_build build/bench-scalar-novec "${common[@]}" -DYUV565_SIMD=OFF \
  -DCMAKE_CXX_FLAGS=-fno-tree-vectorize
count() {  # count <binary> <case> <export>: prints "pixels instructions"
  local out=$1.callgrind.$2 pixels
  pixels=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
             --toggle-collect="$3" "$1" --icount="$2" </dev/null 2>/dev/null | awk '{print $2}')
  echo "$pixels $(awk '/^(summary|totals):/ {print $2; exit}' "$out")"
}
counts=build/bench-scalar/icounts.txt
: >"$counts"
bin=build/bench-scalar/bench/yuv565_bench
novec=build/bench-scalar-novec/bench/yuv565_bench
while read -r name symbol; do
  read -r pixels ir < <(count "$bin" "$name" "$symbol")
  read -r _ irNovec < <(count "$novec" "$name" "$symbol")
  echo "$name $symbol $pixels $ir $irNovec" | tee -a "$counts"
done < <("$bin" --icount-cases)

stage "Report"
mkdir -p docs
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
YUV565_BENCH_PEERS="libyuv-dev $(version libyuv-dev), libswscale-dev $(version libswscale-dev)"
export YUV565_BENCH_PEERS
revision=$(git describe --always --dirty 2>/dev/null || echo unknown)
YUV565_BENCH_REVISION=${YUV565_BENCH_REVISION:-$revision}
export YUV565_BENCH_REVISION
python3 bench/report.py build/bench/results.json "$counts" build/bench docs/benchmarks.md
echo "wrote docs/benchmarks.md"
