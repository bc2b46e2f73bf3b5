# SPDX-License-Identifier: BSD-3-Clause
# 32-bit big-endian MIPS (o32, MIPS32R2) with Debian's mips-linux-gnu cross compiler. Scalar
# rows only. RGB565 words are in the machine's byte order, so their bytes are swapped against
# x86; the suite shows every export gives the same words. ctest runs the tests under qemu-mips.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(YUV565_TARGET_TRIPLE mips-linux-gnu)
set(YUV565_EMULATOR qemu-mips -L /usr/${YUV565_TARGET_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
