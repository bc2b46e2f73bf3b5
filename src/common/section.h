// SPDX-License-Identifier: BSD-3-Clause
// Placement of the YUV-to-RGB kernels and rows in their own code section, COLOR, apart from
// the entries and the other routines (so a system can place or lock that code on its own).
#ifndef YUV565_SRC_COMMON_SECTION_H_
#define YUV565_SRC_COMMON_SECTION_H_

#if defined(__GNUC__) && defined(__ELF__)
#define YUV565_COLOR __attribute__((section("COLOR")))
#else
#define YUV565_COLOR
#endif

// GCC drops section("COLOR") from function templates and inline functions (each instance gets
// a section of its own), so the templates and helpers behind the kernels and rows are forced
// inline into the non-template functions that carry YUV565_COLOR, and their code lands there.
// The ISA helper headers (common/x86/, common/arm/) also give everything internal linkage, so
// each object built with an ISA's flags keeps its own copy: an inline function shared with an
// object built for another level could be kept by the linker for both.
// YUV565_INLINE_LAMBDA, after a lambda's parameter list, does the same for a row's step that
// the walk (common/tail.h) calls in two places, which the compiler would otherwise keep as a
// function of its own when the step is large.
#if defined(__GNUC__)
#define YUV565_INLINE __attribute__((always_inline)) inline
#define YUV565_INLINE_LAMBDA __attribute__((always_inline))
#else
#define YUV565_INLINE inline
#define YUV565_INLINE_LAMBDA
#endif

// A function kept out of its callers, so its stack frame stays its own (the scalers' budget).
#if defined(__GNUC__)
#define YUV565_NOINLINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define YUV565_NOINLINE __declspec(noinline)
#else
#define YUV565_NOINLINE
#endif

#endif  // YUV565_SRC_COMMON_SECTION_H_
