#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds yuv565 and its tests with the Linux toolchain files in cmake/toolchains/ and runs
# the whole suite under qemu-user: ARMv4T soft-float (the ARM9T home, with its instruction-set
# and division checks), ARMv7 with NEON, AArch64, 32-bit big-endian MIPS and RISC-V 64 (both
# scalar, so every suite runs once).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

for target in armv4t-linux-gnueabi armv7-neon-linux-gnueabihf aarch64-linux-gnu \
              mips-linux-gnu riscv64-linux-gnu; do
  stage "$target under emulation"
  start=$SECONDS
  # --fresh: a changed toolchain file takes effect in an existing build directory.
  configure_build "build/$target" --fresh -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
    -DYUV565_BUILD_TOOLS=OFF
  run_ctest "build/$target"
  echo "$target: $((SECONDS - start)) s"
done
