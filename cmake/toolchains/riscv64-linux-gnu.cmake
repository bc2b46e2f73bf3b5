# SPDX-License-Identifier: BSD-3-Clause
# RISC-V 64 (RV64GC, LP64D) with Debian's riscv64-linux-gnu cross compiler. Scalar rows only.
# ctest runs the tests under qemu-riscv64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(YUV565_TARGET_TRIPLE riscv64-linux-gnu)
set(YUV565_EMULATOR qemu-riscv64 -L /usr/${YUV565_TARGET_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
