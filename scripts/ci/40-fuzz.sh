#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs each for a few seconds from its committed seed corpus. The corpus is copied to a temp
# dir first, so new inputs never land in the tree. A crash fails the stage; the input is left
# in the temp dir (printed) to be fixed and added to fuzz/corpus/<target>/.
# The library is static here: clang links the sanitizer runtimes into executables only.
# YUV565_FUZZ_SECONDS sets the time per target (default 6).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

seconds=${YUV565_FUZZ_SECONDS:-6}
build=build/fuzz
stage "fuzz targets (${seconds}s each)"
CC=clang CXX=clang++ configure_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DYUV565_BUILD_FUZZERS=ON -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_BENCH=OFF \
  -DYUV565_BUILD_TOOLS=ON -DBUILD_SHARED_LIBS=OFF -DYUV565_SANITIZE=address,undefined

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=()
while read -r target; do
  [ -n "$target" ] || continue
  corpus="$work/$target"
  mkdir -p "$corpus" "$work/artifacts-$target"
  if [ -d "fuzz/corpus/$target" ]; then cp -R "fuzz/corpus/$target/." "$corpus/"; fi
  # The tool reads files of at most 4 KB here: no single allocation may pass 64 MB.
  limit=()
  case "$target" in fuzz_y4m | fuzz_tool_args) limit=(-malloc_limit_mb=64) ;; esac
  printf '%-28s ' "$target"
  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
     "$PWD/$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       "${limit[@]}" -max_len=4096 -print_final_stats=1 \
       -artifact_prefix="$work/artifacts-$target/" "$corpus" >"$work/$target.log" 2>&1; then
    grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" |
      sed 's/.*: */runs /' || echo ok
  else
    echo FAILED
    tail -n 40 "$work/$target.log"
    keep=$(mktemp -d /tmp/yuv565-fuzz-XXXX)
    cp -R "$work/artifacts-$target/." "$keep/"
    echo "crash inputs kept in $keep"
    failed+=("$target")
  fi
done <"$build/fuzz/fuzzers.txt"

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz targets failed: ${failed[*]}" >&2
  exit 1
fi
