#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The ABI of each shared library against its committed baseline, with libabigail: builds the
# libraries with debug information (build/abi), describes each with abidw (the functions,
# records and types reachable from the public headers in include/) and compares it with
# tests/abi/baseline/lib<name>.abi by abidiff. Any difference fails: within 1.x the exports,
# their arguments and the records' layouts stay as they are.
# Usage: scripts/abi.sh            compare every library that has a baseline
#        scripts/abi.sh update [NAME...]   rewrite the baselines (NAME: yuv565, ...; default:
#                                  every library that has one), e.g. after a major version
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
baselines=tests/abi/baseline
build=build/abi

mode=check
if [ "${1:-}" = update ]; then mode=update; shift; fi
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$baselines"/lib*.abi; do [ -e "$f" ] && names+=("$(basename "$f" .abi | sed 's/^lib//')"); done
fi
[ ${#names[@]} -gt 0 ] || { echo "no baselines in $baselines; run: scripts/abi.sh update yuv565" >&2; exit 1; }

mkdir -p build
{ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON \
    -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_TOOLS=OFF -DYUV565_BUILD_BENCH=OFF &&
  cmake --build "$build" -j "$YUV565_JOBS"; } >"$build.log" 2>&1 || { cat "$build.log"; exit 1; }

# describe LIBRARY OUT: the ABI description, with the checkout's own path taken out.
describe() {
  abidw --headers-dir include --drop-private-types --no-corpus-path --no-comp-dir-path \
    --no-show-locs --type-id-style hash --out-file "$2.tmp" "$1"
  sed "s|$PWD/||g" "$2.tmp" >"$2" && rm "$2.tmp"
}

status=0
for name in "${names[@]}"; do
  lib=$(find "$build" -name "lib$name.so" -not -path '*/CMakeFiles/*' | head -n 1)
  [ -n "$lib" ] || { echo "lib$name.so not built in $build" >&2; status=1; continue; }
  current="$build/lib$name.abi"
  describe "$lib" "$current"
  if [ "$mode" = update ]; then
    mkdir -p "$baselines"
    cp "$current" "$baselines/lib$name.abi"
    echo "wrote $baselines/lib$name.abi"
  elif abidiff "$baselines/lib$name.abi" "$current" >"$build/lib$name.abidiff"; then
    echo "lib$name: ABI as in $baselines/lib$name.abi"
  else
    echo "lib$name: ABI differs from $baselines/lib$name.abi:"
    cat "$build/lib$name.abidiff"
    status=1
  fi
done
exit "$status"
