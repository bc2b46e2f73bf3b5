# SPDX-License-Identifier: BSD-3-Clause
# Windows x86-64 with Debian's MinGW-w64 cross compiler (g++-mingw-w64-x86-64-posix: the posix
# thread model, whose libstdc++ has std::thread for the threads test). Builds yuv565.dll with
# the SSE2 and AVX2 rows. ctest runs the tests under wine (Debian's wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(YUV565_TARGET_TRIPLE x86_64-w64-mingw32)
set(YUV565_COMPILER_SUFFIX -posix)
set(YUV565_EMULATOR /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-common.cmake)
set(CMAKE_RC_COMPILER ${YUV565_TARGET_TRIPLE}-windres)
# Programs (the tests) link the C++ runtime statically, so they need no MinGW DLL at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
