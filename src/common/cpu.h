// SPDX-License-Identifier: BSD-3-Clause
// The instruction-set levels a row table exists for, and the best one this CPU runs.
#ifndef YUV565_SRC_COMMON_CPU_H_
#define YUV565_SRC_COMMON_CPU_H_

namespace yuv565 {

enum class Isa : int {
  kScalar = 0,  // plain C++: the reference, the ARMv4 path and the short-run path
  kSse2 = 1,    // x86-64 baseline
  kAvx2 = 2,    // x86-64 with AVX2 usable by the OS
  kNeon = 3,    // ARMv7 with NEON, AArch64
};

// The best level this build has rows for and this CPU runs. Cheap enough to call per call and
// keeps no state: a constant on AArch64 and in scalar builds; on x86-64 a read of CPU data the
// C runtime filled before any of our code runs (libgcc's CPU model on Linux, the system's
// processor features on Windows), never a CPUID; the auxiliary vector on 32-bit ARM.
Isa CpuLevel();

// Whether rows of `level` may run here: every level up to CpuLevel() on the same family.
bool CpuRuns(Isa level);

// Every level this build has rows for, the scalar reference first: the one list that tests,
// the kernel checker, the benchmarks and the fuzz targets walk (each keeps those CpuRuns()).
inline constexpr Isa kBuiltLevels[] = {
    Isa::kScalar,
#if defined(YUV565_HAVE_SSE2)
    Isa::kSse2,
#endif
#if defined(YUV565_HAVE_AVX2)
    Isa::kAvx2,
#endif
#if defined(YUV565_HAVE_NEON)
    Isa::kNeon,
#endif
};

// The level's name as YUV565_ISA and the test names spell it: scalar, sse2, avx2, neon.
constexpr const char* IsaName(Isa level) {
  return level == Isa::kSse2   ? "sse2"
         : level == Isa::kAvx2 ? "avx2"
         : level == Isa::kNeon ? "neon"
                               : "scalar";
}

}  // namespace yuv565

#endif  // YUV565_SRC_COMMON_CPU_H_
