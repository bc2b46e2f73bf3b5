#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Counts the instructions per output pixel of every export, at 640x480 and 176x144, in the ARM
# builds under qemu-user: ARMv4T (scalar), ARMv7 scalar and NEON, AArch64 NEON; beside the plain
# implementation (bench/plain/) built for ARMv4T and Debian's arm64 libyuv. Writes the table into
# docs/benchmarks.md (its instruction-count section; the rest is scripts/bench.sh's). Instruction
# counts are not cycles. About 2 minutes. Not part of the test command.
# Needs root once, or an arm64 architecture already added, to fetch Debian's arm64 libyuv.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
out=build/icount

stage "Packages (cross compilers, qemu-user)"
scripts/setup.sh arm

stage "Counting plugin ($out/libicount.so)"
mkdir -p "$out"
cc -O2 -shared -fPIC -o "$out/libicount.so" bench/qemu/icount_plugin.c

stage "Debian's arm64 libyuv, unpacked into build/libyuv-arm64 (not installed)"
libyuv=build/libyuv-arm64
if ! ls "$libyuv"/usr/lib/aarch64-linux-gnu/libyuv.so.0 >/dev/null 2>&1; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "Run once: sudo dpkg --add-architecture arm64 && sudo apt-get update" >&2
      exit 1
    fi
    dpkg --add-architecture arm64
    apt-get update -qq
  fi
  rm -rf "$libyuv" && mkdir -p "$libyuv/debs"
  # libyuv needs libjpeg at run time.
  (cd "$libyuv/debs" && apt-get download -q libyuv0:arm64 libyuv-dev:arm64 libjpeg62-turbo:arm64 2>&1 |
     grep -v "unsandboxed" || true)
  for deb in "$libyuv"/debs/*.deb; do dpkg-deb -x "$deb" "$libyuv"; done
fi
libyuvlib=$(cd "$libyuv/usr/lib/aarch64-linux-gnu" && pwd)
libyuvVersion=$(dpkg-deb -f "$(ls "$libyuv"/debs/libyuv0_*.deb)" Version)

# name toolchain emulator-cpu [cmake options]
builds=(
  "armv4t armv4t-linux-gnueabi arm926"
  "armv7-scalar armv7-neon-linux-gnueabihf cortex-a15 -DYUV565_ARM_NEON=OFF"
  "armv7-neon armv7-neon-linux-gnueabihf cortex-a15 -DYUV565_ARM_NEON=ON"
  "aarch64 aarch64-linux-gnu cortex-a72 -DYUV565_BENCH_LIBYUV_DIR=$(pwd)/$libyuv/usr"
)
declare -A cpuOf tripleOf
for b in "${builds[@]}"; do
  read -r name toolchain cpu options <<<"$b"
  stage "$name build ($out/$name)"
  # --fresh: a changed toolchain file or option takes effect in an existing build directory.
  configure_build "$out/$name" --fresh -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DYUV565_BUILD_BENCH=ON -DYUV565_BUILD_TESTS=OFF \
    -DYUV565_BUILD_TOOLS=OFF ${options:-}
  cpuOf[$name]=$cpu
  tripleOf[$name]=$(sed -n 's/^set(YUV565_TARGET_TRIPLE \(.*\))$/\1/p' "cmake/toolchains/$toolchain.cmake")
done

# emulate <build> [qemu options...] -- <driver arguments...>
emulate() {
  local name=$1; shift
  local triple=${tripleOf[$name]} qemu=qemu-arm opts=()
  # The AArch64 driver also loads the unpacked libyuv and its libjpeg.
  [ "$triple" = aarch64-linux-gnu ] && qemu=qemu-aarch64 opts=(-E "LD_LIBRARY_PATH=$libyuvlib")
  while [ "$1" != -- ]; do opts+=("$1"); shift; done; shift
  "$qemu" -cpu "${cpuOf[$name]}" -L "/usr/$triple" "${opts[@]}" "$out/$name/bench/yuv565_icount" "$@"
}

stage "The plain implementation writes the exports' bytes, in every build"
for b in "${builds[@]}"; do
  read -r name _ <<<"$b"
  printf '%s: ' "$name"
  emulate "$name" -- --check
done

stage "Instruction counts"
# run <file name> <build> <contender>
count() {
  emulate "$2" -plugin "$out/libicount.so,out=$out/$1.marks" -- --count="$3" \
    --sizes=640x480,176x144 >"$out/$1.cells"
  echo "$1: $(wc -l <"$out/$1.cells") calls counted"
}
pids=()
count armv4t armv4t yuv565 & pids+=($!)
count plain-armv4t armv4t plain & pids+=($!)
count armv7-scalar armv7-scalar yuv565 & pids+=($!)
count armv7-neon armv7-neon yuv565 & pids+=($!)
count aarch64 aarch64 yuv565 & pids+=($!)
count libyuv-aarch64 aarch64 libyuv & pids+=($!)
for p in "${pids[@]}"; do wait "$p"; done

stage "Report"
{
  echo "revision=$(git describe --always --dirty 2>/dev/null || echo unknown)"
  echo "compilers=$(arm-linux-gnueabi-g++ -dumpfullversion) (arm-linux-gnueabi, arm-linux-gnueabihf, aarch64-linux-gnu)"
  echo "qemu=$(qemu-arm --version | head -1)"
  echo "libyuv=libyuv0:arm64 $libyuvVersion"
} >"$out/meta.txt"
python3 bench/report.py arm "$out" docs/benchmarks.md
echo "wrote the instruction counts into docs/benchmarks.md"
