#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# The benchmarks are never run here, but they call the internal row tables, so they are built
# to catch a row signature that changed under them.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
scripts/setup.sh bench-build
stage "benchmarks build (not run)"
configure_build build/bench-check -DYUV565_BUILD_BENCH=ON -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_TOOLS=OFF
