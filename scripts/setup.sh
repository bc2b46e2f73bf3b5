#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs what the build needs on Debian 12.
# Usage: scripts/setup.sh [demo|test|bench|bench-build|arm]...
#   bench: what scripts/bench.sh needs (the peers, Google Benchmark, the chart's matplotlib);
#   bench-build: only what building the benchmarks needs (CI); arm: cross compilers and
#   qemu-user (scripts/bench-arm.sh).
# Installs only the missing packages; as root it runs apt-get, otherwise it prints the command.
set -euo pipefail

base=(cmake ninja-build g++ pkg-config libpng-dev)
arm=(g++-arm-linux-gnueabi g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user python3)
test=(libgtest-dev googletest clang libclang-rt-14-dev lld binutils help2man abigail-tools
      "${arm[@]}" g++-mips-linux-gnu g++-riscv64-linux-gnu g++-mingw-w64-x86-64-posix
      g++-mingw-w64-i686-posix wine64)
bench_build=(libbenchmark-dev libyuv-dev libswscale-dev)
bench=("${bench_build[@]}" python3-matplotlib)

want=("${base[@]}")
for set in "$@"; do
  case "$set" in
    demo) ;;
    test) want+=("${test[@]}") ;;
    bench) want+=("${bench[@]}") ;;
    bench-build) want+=("${bench_build[@]}") ;;
    arm) want+=("${arm[@]}") ;;
    *) echo "setup.sh: unknown package set '$set' (demo, test, bench, bench-build, arm)" >&2
       exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
