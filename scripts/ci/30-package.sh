#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Installs yuv565 into a temporary prefix, then builds and runs a small C program against each
# library (yuv565, yuv565x) through find_package(yuv565 CONFIG) and through pkg-config; builds
# the yuv565 program for AArch64 against an AArch64 install (the toolchain file finding the
# package under the consumer's CMAKE_FIND_ROOT_PATH); and builds a parent project that takes
# yuv565 in with add_subdirectory and checks its own settings, targets and install rules are
# untouched.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh

stage "install and consume the package"
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

mkdir -p build
configure_build build/package -DYUV565_BUILD_TESTS=OFF -DYUV565_BUILD_TOOLS=ON >build/package.build.log 2>&1 ||
  { cat build/package.build.log; exit 1; }
cmake --install build/package --prefix "$prefix" >/dev/null
test -x "$prefix/bin/yuv565"
"$prefix/bin/yuv565" --version
for f in share/man/man1/yuv565.1 share/doc/yuv565/README.md share/doc/yuv565/LICENSE \
         share/doc/yuv565/CHANGELOG.md; do
  test -s "$prefix/$f" || { echo "not installed: $f"; exit 1; }
done
grep -q '^\.SH "COMMAND CONVERT"' "$prefix/share/man/man1/yuv565.1" ||
  { echo "the man page lacks the commands' sections"; exit 1; }
echo "man page and share/doc/yuv565 installed"

echo "consumer through find_package(yuv565 CONFIG):"
cmake -S tests/package -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Werror" >"$work/cmake.log" 2>&1 || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"
"$work/cmake/consumer_x"

echo "consumer through pkg-config:"
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name yuv565.pc)")
pkg-config --exists yuv565
# shellcheck disable=SC2046
cc -std=c89 -Wall -Werror tests/package/consumer.c -o "$work/consumer-pc" \
  $(pkg-config --cflags --libs yuv565)
LD_LIBRARY_PATH="$(pkg-config --variable=libdir yuv565)" "$work/consumer-pc"
# shellcheck disable=SC2046
cc -std=c89 -Wall -Werror tests/package/consumer_x.c -o "$work/consumer-x-pc" \
  $(pkg-config --cflags --libs yuv565x)
LD_LIBRARY_PATH="$(pkg-config --variable=libdir yuv565x)" "$work/consumer-x-pc"

echo "static libyuv565.a through pkg-config, with only the C compiler's own libraries:"
configure_build build/package-static -DBUILD_SHARED_LIBS=OFF -DYUV565_BUILD_TESTS=OFF \
  -DYUV565_BUILD_TOOLS=OFF >/dev/null
cmake --install build/package-static --prefix "$work/static" >/dev/null
# shellcheck disable=SC2046
cc -std=c89 -Wall -Werror tests/package/consumer.c -o "$work/consumer-static" \
  $(PKG_CONFIG_PATH="$work/static/lib/pkgconfig" pkg-config --static --cflags --libs yuv565)
"$work/consumer-static"

echo "AArch64 consumer of an AArch64 install, under qemu:"
toolchain=cmake/toolchains/aarch64-linux-gnu.cmake
arm=build/aarch64-linux-gnu
if [ ! -f "$arm/CMakeCache.txt" ]; then
  arm=build/package-aarch64
  configure_build "$arm" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DYUV565_BUILD_TESTS=OFF \
    -DYUV565_BUILD_TOOLS=OFF >/dev/null
fi
cmake --build "$arm" --target yuv565 >/dev/null
cmake --install "$arm" --prefix "$work/aarch64" >/dev/null
cmake -S tests/package -B "$work/cmake-aarch64" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
  -DCMAKE_FIND_ROOT_PATH="$work/aarch64" -DCMAKE_C_FLAGS="-Wall -Werror" >"$work/cmake-aarch64.log" 2>&1 ||
  { cat "$work/cmake-aarch64.log"; exit 1; }
cmake --build "$work/cmake-aarch64" >/dev/null
qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH="$work/aarch64/lib" "$work/cmake-aarch64/consumer"

stage "yuv565 as a subproject (add_subdirectory)"
cmake -S tests/package/subproject -B "$work/parent" -G Ninja -DYUV565_SOURCE_DIR="$PWD" \
  >"$work/parent.log" 2>&1 || { cat "$work/parent.log"; exit 1; }
grep 'left the parent' "$work/parent.log"
cmake --build "$work/parent" >/dev/null
"$work/parent/consumer"
built=$(find "$work/parent" \( -name '*yuv565_internal*' -o -name 'libgtest*' -o -name 'test_*' \) \
  -not -path '*/CMakeFiles/*')
[ -z "$built" ] || { echo "internal targets built by the parent's 'all':"; echo "$built"; exit 1; }
cmake --install "$work/parent" --prefix "$work/parent-prefix" >/dev/null
installed=$(cd "$work/parent-prefix" && find . -type f | sort)
[ "$installed" = "./bin/consumer" ] || { echo "the parent's install holds more than its own:"; echo "$installed"; exit 1; }
echo "the parent's 'all' and install hold only its own targets and yuv565's library"
