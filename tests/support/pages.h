// SPDX-License-Identifier: BSD-3-Clause
// The platform's page calls, for the test buffers: whole pages mapped readable and writable,
// protected afterwards, unmapped. POSIX (mmap); a port to another system replaces this file.
#ifndef YUV565_TESTS_SUPPORT_PAGES_H_
#define YUV565_TESTS_SUPPORT_PAGES_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace yuv565_test {

inline size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

enum class Access { kNone, kRead, kReadWrite };

// `bytes` (a multiple of the page size) of zeroed pages, or null when refused. sparse: no
// swap is reserved, so a mapping of many gigabytes costs only the pages that are touched.
inline uint8_t* MapPages(size_t bytes, bool sparse = false) {
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (sparse ? MAP_NORESERVE : 0);
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
  return m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
}

inline void ProtectPages(uint8_t* at, size_t bytes, Access access) {
  const int prot = access == Access::kNone   ? PROT_NONE
                   : access == Access::kRead ? PROT_READ
                                             : PROT_READ | PROT_WRITE;
  mprotect(at, bytes, prot);
}

inline void UnmapPages(uint8_t* at, size_t bytes) { munmap(at, bytes); }

}  // namespace yuv565_test

#endif  // YUV565_TESTS_SUPPORT_PAGES_H_
