# SPDX-License-Identifier: BSD-3-Clause
# AArch64 (ARMv8-A, NEON always present) with Debian's aarch64-linux-gnu cross compiler.
# ctest runs the tests under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(YUV565_TARGET_TRIPLE aarch64-linux-gnu)
set(YUV565_EMULATOR qemu-aarch64 -L /usr/${YUV565_TARGET_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
