#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Times every export beside libyuv, libswscale and memcpy over the whole matrix (four sizes,
# every scale ratio, turn, layout and output), the rows per CPU level, and one frame split into
# bands on 1, 2, 4 and all threads; writes docs/benchmarks.md and its chart docs/benchmarks.png.
# About 8 minutes on this project's 15-core EPYC machine. Not part of the test command. The ARM instruction counts in the same page
# come from scripts/bench-arm.sh, and are kept when this script rewrites it.
# Usage: scripts/bench.sh [yuv565_bench options, e.g. --filter=gScaleFrame --min-time=0.1]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

stage "Packages (bench set)"
scripts/setup.sh bench

stage "Release build with the SIMD rows (build/bench)"
configure_build build/bench -DCMAKE_BUILD_TYPE=Release -DYUV565_BUILD_BENCH=ON \
  -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_TOOLS=OFF -DYUV565_BUILD_FUZZERS=OFF
bin=build/bench/bench

stage "The plain implementation writes the exports' bytes"
"$bin/yuv565_icount" --check --sizes=176x144,640x480,1920x1080

stage "Every export beside its peers and memcpy (contenders interleaved, medians)"
# 0.2 s of timed calls per contender and cell keeps the whole matrix near 7 minutes here.
"$bin/yuv565_bench" --min-time=0.2 --out=build/bench/results.json "$@"

stage "Rows per CPU level"
"$bin/yuv565_rows" --benchmark_min_time=0.05 --benchmark_out=build/bench/rows.json \
  --benchmark_out_format=json >/dev/null

stage "One frame in bands on several threads"
"$bin/yuv565_bands" --out=build/bench/bands.json

stage "Report"
version() { dpkg-query -W -f='${Version}' "$1:$(dpkg --print-architecture)" 2>/dev/null || echo unknown; }
YUV565_BENCH_PEERS="libyuv-dev $(version libyuv-dev), libswscale-dev $(version libswscale-dev)"
YUV565_BENCH_REVISION=${YUV565_BENCH_REVISION:-$(git describe --always --dirty 2>/dev/null || echo unknown)}
export YUV565_BENCH_PEERS YUV565_BENCH_REVISION
# Debian's interpreter, the one python3-matplotlib is installed for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/report.py host build/bench/results.json build/bench/bands.json \
  build/bench/rows.json build/bench docs/benchmarks.md docs/benchmarks.png
echo "wrote docs/benchmarks.md and docs/benchmarks.png"
