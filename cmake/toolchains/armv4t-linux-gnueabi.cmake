# SPDX-License-Identifier: BSD-3-Clause
# ARMv4T (ARM9T-class, no FPU), ARM mode, soft-float EABI, with Debian's arm-linux-gnueabi
# cross compiler. Scalar rows only. ctest runs the tests under qemu-arm: Debian's armel C and
# C++ libraries need ARMv5TE, so the emulated CPU is an ARM926; that the library's own code is
# ARMv4T is proved by the disassembly tests in tests/abi, not by the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv4t)
set(YUV565_TARGET_TRIPLE arm-linux-gnueabi)
set(YUV565_EMULATOR qemu-arm -cpu arm926 -L /usr/${YUV565_TARGET_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
set(CMAKE_C_FLAGS_INIT "-march=armv4t -marm -mfloat-abi=soft")
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -marm -mfloat-abi=soft")

# No SIMD rows on this core. tests/abi adds its instruction-set checks for an armv4t processor.
set(YUV565_SIMD OFF CACHE BOOL "Build the SSE2/AVX2/NEON rows (scalar rows only when OFF)" FORCE)
