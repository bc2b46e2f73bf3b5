// SPDX-License-Identifier: BSD-3-Clause
// The macros that turn a module's row list into its table, its declarations and its fills.
// A module's list is one macro, YUV565_<MODULE>_ROWS(X, arg), that calls X(arg, Type, name) for
// every row: Type is the row's function type (a `using` alias in <module>_rows.h) and name the
// row's name, the same in the table and in every ISA namespace. The list then drives the table
// members, each namespace's declarations, the fills, the kernel checker, the row benchmarks and
// the fuzz targets, so a row's name and signature are written once.
#ifndef YUV565_SRC_COMMON_ROWS_H_
#define YUV565_SRC_COMMON_ROWS_H_

// A table member: Type* name;
#define YUV565_ROW_MEMBER(arg, Type, name) Type* name;
// A declaration of the row in the enclosing namespace: Type name;
#define YUV565_ROW_DECLARE(arg, Type, name) Type name;
// In a fill: sets member `name` of `*rows` to the row of namespace `isa`.
#define YUV565_ROW_SET(isa, Type, name) rows->name = isa::name;

// The declarations of a module's rows, from its list: the scalar rows and each SIMD level's in
// their namespaces, and each architecture's fill, void fill(Isa level, Rows* rows), which sets
// the rows of `level` that its levels improve (the rest stay).
#define YUV565_DECLARE_ROWS(LIST, Rows, fill)   \
  namespace scalar {                            \
  LIST(YUV565_ROW_DECLARE, )                    \
  }                                             \
  namespace sse2 {                              \
  LIST(YUV565_ROW_DECLARE, )                    \
  }                                             \
  namespace avx2 {                              \
  LIST(YUV565_ROW_DECLARE, )                    \
  }                                             \
  namespace neon {                              \
  LIST(YUV565_ROW_DECLARE, )                    \
  }                                             \
  namespace x86 {                               \
  void fill(Isa level, Rows* rows);             \
  }                                             \
  namespace arm {                               \
  void fill(Isa level, Rows* rows);             \
  }

// A module's table of only its rows, struct Rows, its Rows RowsFor(Isa level) (the rows for
// `level`, filled in code and returned by value) and the declarations above.
#define YUV565_DECLARE_ROW_TABLE(LIST, Rows, RowsFor, fill) \
  struct Rows {                                               \
    LIST(YUV565_ROW_MEMBER, )                                 \
  };                                                          \
  Rows RowsFor(Isa level);                                    \
  YUV565_DECLARE_ROWS(LIST, Rows, fill)

// In a module's RowsFor: the fill of this build's architecture, if it has SIMD levels.
#if defined(YUV565_HAVE_SSE2)
#define YUV565_FILL_ARCH_ROWS(fill, level, rows) x86::fill(level, rows)
#elif defined(YUV565_HAVE_NEON)
#define YUV565_FILL_ARCH_ROWS(fill, level, rows) arm::fill(level, rows)
#else
#define YUV565_FILL_ARCH_ROWS(fill, level, rows) static_cast<void>(level)
#endif

// The x86 tier cascade of a fill, for modules whose AVX2 level improves every row: SSE2's rows
// for both levels, then AVX2's over them.
#define YUV565_FILL_X86_CASCADE(LIST, level, rows)          \
  if ((level) != Isa::kSse2 && (level) != Isa::kAvx2) return; \
  LIST(YUV565_ROW_SET, sse2)                                 \
  if ((level) != Isa::kAvx2) return;                         \
  LIST(YUV565_ROW_SET, avx2)

// The ARM fill of a module whose NEON level improves every row.
#define YUV565_FILL_ARM_NEON(LIST, level, rows) \
  if ((level) != Isa::kNeon) return;            \
  LIST(YUV565_ROW_SET, neon)

// The whole fill of an architecture, void fill(Isa level, Rows* rows), for a module whose SIMD
// levels improve every row: the cascade above; `top` (may be empty) is what the top level
// (AVX2, NEON) sets besides its rows.
#define YUV565_DEFINE_FILL(arch, cascade, LIST, Rows, fill, top) \
  namespace arch {                                                 \
  void fill(Isa level, Rows* rows) {                               \
    cascade(LIST, level, rows)                                     \
    top                                                            \
  }                                                                \
  }
#define YUV565_DEFINE_X86_FILL(LIST, Rows, fill, top) \
  YUV565_DEFINE_FILL(x86, YUV565_FILL_X86_CASCADE, LIST, Rows, fill, top)
#define YUV565_DEFINE_ARM_FILL(LIST, Rows, fill, top) \
  YUV565_DEFINE_FILL(arm, YUV565_FILL_ARM_NEON, LIST, Rows, fill, top)

#endif  // YUV565_SRC_COMMON_ROWS_H_
