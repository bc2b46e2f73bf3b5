#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the library and the threads test with ThreadSanitizer in a build dir of its own and
# runs only that test, once per CPU level the build has.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

build=build/tsan
stage "ThreadSanitizer: every export at once on many threads"
mkdir -p build
cmake -S . -B "$build" -G Ninja -DYUV565_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DYUV565_SANITIZE=thread -DYUV565_BUILD_TOOLS=OFF -DYUV565_BUILD_BENCH=OFF \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$YUV565_JOBS" --target yuv565 test_threads
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir "$build" -j "$YUV565_JOBS" --output-on-failure --timeout 600 -R '^Threads\.'
