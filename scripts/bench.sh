#!/usr/bin/env bash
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

stage "Scalar build (build/bench-scalar) and instruction counts at 640x480"
configure_build build/bench-scalar "${common[@]}" -DYUV565_SIMD=OFF
counts=build/bench-scalar/icounts.txt
: >"$counts"
bin=build/bench-scalar/bench/yuv565_bench
while read -r name symbol; do
  out=build/bench-scalar/callgrind.$name
  pixels=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
             --toggle-collect="$symbol" "$bin" --icount="$name" 2>/dev/null | awk '{print $2}')
  ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
  echo "$name $symbol $pixels $ir" | tee -a "$counts"
done < <("$bin" --icount-cases)

stage "Report"
mkdir -p docs
version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
YUV565_BENCH_PEERS="libyuv-dev $(version libyuv-dev), libswscale-dev $(version libswscale-dev)"
export YUV565_BENCH_PEERS
python3 bench/report.py build/bench/results.json "$counts" build/bench docs/benchmarks.md
echo "wrote docs/benchmarks.md"
