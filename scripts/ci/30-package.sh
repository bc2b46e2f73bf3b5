#!/usr/bin/env bash
# Installs yuv565 into a temporary prefix, then builds and runs a small C program against each
# library (yuv565, yuv565x) twice: through find_package(yuv565 CONFIG) and through pkg-config.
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
