# SPDX-License-Identifier: BSD-3-Clause
# 32-bit Windows (i686) with Debian's MinGW-w64 cross compiler (g++-mingw-w64-i686-posix).
# Scalar rows only. Builds yuv565.dll, whose exports are the eight undecorated cdecl names.
# No emulator is set (Debian's 32-bit wine is another architecture's package): CI builds the
# library and checks its export table.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(YUV565_TARGET_TRIPLE i686-w64-mingw32)
set(YUV565_COMPILER_SUFFIX -posix)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
set(CMAKE_RC_COMPILER ${YUV565_TARGET_TRIPLE}-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
