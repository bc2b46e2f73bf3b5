# SPDX-License-Identifier: BSD-3-Clause
# ARMv7-A, hard-float EABI, with Debian's arm-linux-gnueabihf cross compiler. The library is
# built for the VFPv3-D16 baseline that every ARMv7-A hard-float system has; only the NEON
# rows are compiled with -mfpu=neon (YUV565_ARM_NEON), and the entries pick them at run time
# from the auxiliary vector. So the scalar rows stay free of NEON code (a -mfpu=neon baseline
# would let the compiler vectorise them) and the library runs on ARMv7 cores without NEON.
# ctest runs the tests under qemu-arm, whose CPU has NEON.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)
set(YUV565_TARGET_TRIPLE arm-linux-gnueabihf)
set(YUV565_EMULATOR qemu-arm -L /usr/${YUV565_TARGET_TRIPLE})
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard")

set(YUV565_ARM_NEON ON CACHE BOOL "Build the NEON rows for 32-bit ARM")
