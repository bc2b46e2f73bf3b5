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

#endif  // YUV565_SRC_COMMON_ROWS_H_
