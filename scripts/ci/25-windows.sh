#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Cross-builds yuv565.dll with MinGW-w64: for x86-64 with the unit suites, run under wine once
# per CPU level (each test program whole, not one wine start per test case), and the DLL's
# binary checks; for i686 the DLL alone and its export table, imports and entry point.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

stage "x86_64-w64-mingw32 under wine"
start=$SECONDS
build=build/x86_64-w64-mingw32
configure_build "$build" --fresh -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
  -DYUV565_BUILD_TOOLS=OFF
export WINEPREFIX=$PWD/build/wine-prefix WINEDEBUG=-all
wine=/usr/lib/wine/wine64
# The prefix is made once (wineboot) and kept in build/; one wine server for every run below.
boot=$SECONDS
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
echo "wine prefix ready: $((SECONDS - boot)) s"
failed=()
for level in scalar sse2 avx2; do
  for program in "$build"/bin/*.exe; do
    printf '%-8s %-24s ' "$level" "${program##*/}"
    if YUV565_ISA=$level "$wine" "$program" --gtest_brief=1 >"$build/wine-$level-${program##*/}.log" 2>&1; then
      tail -n 1 "$build/wine-$level-${program##*/}.log"
    else
      echo FAILED; tail -n 40 "$build/wine-$level-${program##*/}.log"; failed+=("$level/${program##*/}")
    fi
  done
done
ctest --test-dir "$build" --output-on-failure -R '^abi\.'
[ ${#failed[@]} -eq 0 ] || { echo "failed under wine: ${failed[*]}" >&2; exit 1; }

echo "C program against the installed Windows package (find_package), under wine:"
work=$(mktemp -d)
trap 'rm -rf "$work"; /usr/lib/wine/wineserver -k || true' EXIT
toolchain=$PWD/cmake/toolchains/x86_64-w64-mingw32.cmake
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/bin/yuv565.dll" && test -f "$work/prefix/lib/libyuv565.dll.a"
cmake -S tests/package -B "$work/consumer" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$work/prefix" -DCMAKE_C_FLAGS="-Wall -Werror" >"$work/consumer.log" 2>&1 ||
  { cat "$work/consumer.log"; exit 1; }
cmake --build "$work/consumer" >/dev/null
cp "$work/prefix/bin/yuv565.dll" "$work/consumer/"
"$wine" "$work/consumer/consumer.exe"
echo "x86_64-w64-mingw32: $((SECONDS - start)) s"

stage "i686-w64-mingw32: the DLL's exports"
start=$SECONDS
build=build/i686-w64-mingw32
configure_build "$build" --fresh -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake \
  -DYUV565_BUILD_TOOLS=OFF -DYUV565_BUILD_TESTS=OFF
sh tests/abi/pe_dll.sh i686-w64-mingw32-objdump "$build/bin/yuv565.dll"
sh tests/abi/pe_dll.sh i686-w64-mingw32-objdump "$build/bin/yuv565x.dll" tests/abi/exports_x.txt
echo "i686-w64-mingw32: $((SECONDS - start)) s"
