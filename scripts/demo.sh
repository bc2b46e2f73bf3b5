#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Builds the library and the yuv565 tool, then runs the demo on its built-in pictures.
# Usage: scripts/demo.sh [output folder]   (default yuv565-demo/)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh demo
source scripts/lib.sh
mkdir -p build
cmake -S . -B build/demo -G Ninja -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_TOOLS=ON >build/demo.configure.log 2>&1 ||
  { cat build/demo.configure.log; exit 1; }
cmake --build build/demo -j "$YUV565_JOBS" >/dev/null
build/demo/tools/yuv565 demo "${1:-yuv565-demo}"
