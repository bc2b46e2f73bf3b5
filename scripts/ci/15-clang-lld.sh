#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds everything with clang and links with lld, warnings as errors: the link flags must
# suit another linker, the code another compiler. Runs the binary checks on that library
# (exports, imports, symbol versions, load-time code); the unit suites ran in the GCC builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

stage "clang and lld"
start=$SECONDS
lld=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld)
CC=clang CXX=clang++ configure_build build/clang-lld --fresh "${lld[@]}" -DYUV565_BUILD_TOOLS=ON
readelf -p .comment build/clang-lld/src/libyuv565.so | grep -q LLD || { echo "not linked by lld"; exit 1; }
ctest --test-dir build/clang-lld --output-on-failure -R '^abi\.|^CpuLevel\.'
echo "clang and lld: $((SECONDS - start)) s"
