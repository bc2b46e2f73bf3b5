// SPDX-License-Identifier: BSD-3-Clause
#include "common/cpu.h"

#if defined(YUV565_HAVE_AVX2) && defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
#if defined(YUV565_HAVE_NEON) && defined(__arm__)
#include <sys/auxv.h>
#endif

#if defined(YUV565_TEST_ISA_OVERRIDE)
#include <cstdlib>
#include <cstring>
#endif

#if defined(YUV565_HAVE_AVX2) && defined(YUV565_CPU_MODEL_LIBGCC_S)
// libgcc_s.so.1 (since GCC 4.8) exports the CPU model its own constructor fills at load, but
// only as the non-default version __cpu_model@GCC_4.8.0, which a plain link never binds: name
// that version. The layout is libgcc's; features[0] bit 10 is AVX2, set only when the OS saves
// the YMM registers (libgcc checks XGETBV). A shared library reading this has no constructor
// and imports no C library symbol newer than its memcpy.
extern "C" {
struct GccCpuModel {
  unsigned vendor;
  unsigned type;
  unsigned subtype;
  unsigned features[1];
};
__attribute__((visibility("default"))) extern const GccCpuModel yuv565_gcc_cpu_model;
}
__asm__(".symver yuv565_gcc_cpu_model, __cpu_model@GCC_4.8.0");
#endif

namespace yuv565 {
namespace {

#if defined(YUV565_HAVE_AVX2)
bool HasAvx2() {
#if defined(_WIN32)
  // PF_AVX2_INSTRUCTIONS_AVAILABLE: read from the shared user data page, no system call; true
  // only when the OS saves the YMM registers.
  constexpr DWORD kAvx2Feature = 40;
  return IsProcessorFeaturePresent(kAvx2Feature) != 0;
#elif defined(YUV565_CPU_MODEL_LIBGCC_S)
  constexpr unsigned kGccFeatureAvx2 = 10;
  return ((yuv565_gcc_cpu_model.features[0] >> kGccFeatureAvx2) & 1U) != 0;
#else
  // Static archives and other systems: the compiler's CPU model, which its run-time library
  // fills at the program's start (linked into the program, not into this library).
  return __builtin_cpu_supports("avx2");
#endif
}
#endif

Isa BestLevel() {
#if defined(YUV565_HAVE_AVX2)
  if (HasAvx2()) return Isa::kAvx2;
#endif
#if defined(YUV565_HAVE_SSE2)
  return Isa::kSse2;
#elif defined(YUV565_HAVE_NEON) && defined(__aarch64__)
  return Isa::kNeon;
#elif defined(YUV565_HAVE_NEON) && defined(__arm__)
  constexpr unsigned long kHwcapNeon = 1UL << 12;  // HWCAP_NEON of 32-bit ARM Linux
  return (getauxval(AT_HWCAP) & kHwcapNeon) != 0 ? Isa::kNeon : Isa::kScalar;
#else
  return Isa::kScalar;
#endif
}

#if defined(YUV565_TEST_ISA_OVERRIDE)
// Test builds only: YUV565_ISA=scalar|sse2|avx2|neon caps the level the entries pick, so the
// whole unit suite runs once per level this machine has.
Isa TestCap(Isa best) {
  const char* want = std::getenv("YUV565_ISA");
  if (want == nullptr) return best;
  if (std::strcmp(want, "scalar") == 0) return Isa::kScalar;
  if (std::strcmp(want, "sse2") == 0 && best == Isa::kAvx2) return Isa::kSse2;
  return best;
}
#endif

}  // namespace

Isa CpuLevel() {
#if defined(YUV565_TEST_ISA_OVERRIDE)
  return TestCap(BestLevel());
#else
  return BestLevel();
#endif
}

bool CpuRuns(Isa level) {
  const Isa best = BestLevel();
  switch (level) {
    case Isa::kScalar:
      return true;
    case Isa::kSse2:
    case Isa::kAvx2:
      return (best == Isa::kSse2 || best == Isa::kAvx2) && level <= best;
    case Isa::kNeon:
      return best == Isa::kNeon;
  }
  return false;
}

}  // namespace yuv565
