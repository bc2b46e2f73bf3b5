#include "common/cpu.h"

#if defined(YUV565_HAVE_AVX2)
#if defined(__clang__)
// glibc's header spells its flag type as C's _Bool, which only GCC takes in C++.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif
#if defined(YUV565_HAVE_NEON) && defined(__arm__)
#include <sys/auxv.h>
#endif

#if defined(YUV565_TEST_ISA_OVERRIDE)
#include <cstdlib>
#include <cstring>
#endif

namespace yuv565 {
namespace {

Isa BestLevel() {
#if defined(YUV565_HAVE_AVX2)
  // glibc fills its CPU model before any library code runs; CPU_FEATURE_ACTIVE also checks
  // that the OS saves the YMM registers.
  if (CPU_FEATURE_ACTIVE(AVX2)) return Isa::kAvx2;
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
