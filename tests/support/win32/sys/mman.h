// SPDX-License-Identifier: BSD-3-Clause
// Windows builds of the tests only (on their include path, ahead of the system's): the few
// POSIX memory calls the guarded and sparse buffers make, on VirtualAlloc and VirtualProtect,
// plus sysconf(_SC_PAGESIZE), which MinGW's <unistd.h> lacks. <windows.h> is not included, so
// its macros (near, far, min, max) cannot reach the tests.
#ifndef YUV565_TESTS_SUPPORT_WIN32_SYS_MMAN_H_
#define YUV565_TESTS_SUPPORT_WIN32_SYS_MMAN_H_

#include <cstddef>

extern "C" {
__declspec(dllimport) void* __stdcall VirtualAlloc(void* at, size_t size, unsigned long type,
                                                   unsigned long protect);
__declspec(dllimport) int __stdcall VirtualFree(void* at, size_t size, unsigned long type);
__declspec(dllimport) int __stdcall VirtualProtect(void* at, size_t size, unsigned long protect,
                                                   unsigned long* old);
}

#define PROT_NONE 0
#define PROT_READ 1
#define PROT_WRITE 2
#define MAP_PRIVATE 0x02
#define MAP_ANONYMOUS 0x20
#define MAP_NORESERVE 0x4000
#define MAP_FAILED (reinterpret_cast<void*>(-1))
#define _SC_PAGESIZE 30

namespace yuv565_win32 {
constexpr unsigned long kMemCommit = 0x1000, kMemReserve = 0x2000, kMemRelease = 0x8000;
constexpr unsigned long kPageNoAccess = 0x01, kPageReadOnly = 0x02, kPageReadWrite = 0x04;
}  // namespace yuv565_win32

// Anonymous private memory only (what the tests ask for); pages are committed and zero.
inline void* mmap(void*, size_t size, int, int, int, long) {
  using namespace yuv565_win32;
  void* m = VirtualAlloc(nullptr, size, kMemReserve | kMemCommit, kPageReadWrite);
  return m != nullptr ? m : MAP_FAILED;
}
// Releases the whole mapping made by mmap at `at`.
inline int munmap(void* at, size_t) {
  return VirtualFree(at, 0, yuv565_win32::kMemRelease) != 0 ? 0 : -1;
}
inline int mprotect(void* at, size_t size, int prot) {
  using namespace yuv565_win32;
  unsigned long old = 0;
  const unsigned long protect =
      (prot & PROT_WRITE) != 0 ? kPageReadWrite : (prot & PROT_READ) != 0 ? kPageReadOnly : kPageNoAccess;
  return VirtualProtect(at, size, protect, &old) != 0 ? 0 : -1;
}
// Windows commits and protects memory in pages of 4 KiB on x86.
inline long sysconf(int) { return 4096; }

#endif  // YUV565_TESTS_SUPPORT_WIN32_SYS_MMAN_H_
