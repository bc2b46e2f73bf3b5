#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds everything with warnings as errors and runs every suite: the host build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build, then each stage in scripts/ci/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
export YUV565_JOBS=${YUV565_JOBS:-$(nproc)}
source scripts/lib.sh

stage "host build and tests"
configure_build build/host
run_ctest build/host

stage "AddressSanitizer + UndefinedBehaviorSanitizer"
configure_build build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYUV565_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_ctest build/asan

for s in scripts/ci/*.sh; do
  [ -e "$s" ] || continue
  bash "$s"
done
stage "all suites passed"
