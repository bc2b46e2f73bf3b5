#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: imports.sh NM OBJECTS [LIBRARY]
# OBJECTS lists the library's object files, one "module path" a line; LIBRARY is the shared
# library, when there is one.
# Passes when nothing of the library allocates, uses floating point, keeps static state or
# throws: no such routine is referenced by an object (undefined symbol), imported by the
# shared library, or linked into it from the compiler's run-time library (its symbol table).
set -eu
nm=$1 objects=$2 lib=${3:-}

while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
done <"$objects"
[ -z "$lib" ] || [ -f "$lib" ] || { echo "missing library $lib"; exit 1; }

{
  while read -r module object; do
    "$nm" -u "$object" | awk -v where="$module/${object##*/}" '{ print $NF, where }'
  done <"$objects"
  if [ -n "$lib" ]; then
    "$nm" -D --undefined-only "$lib" | awk -v where="${lib##*/} (import)" '{ print $NF, where }'
    # A stripped library has no symbol table; its imports above still count.
    "$nm" --defined-only "$lib" 2>/dev/null | awk -v where="${lib##*/} (linked in)" '{ print $NF, where }'
  fi
} | awk '
  {
    name = $1
    sub(/@.*/, "", name)
    where = substr($0, length($1) + 2)
    kind = ""
    if (name ~ /^(malloc|calloc|realloc|reallocarray|free|cfree|memalign|posix_memalign|aligned_alloc|valloc|pvalloc|strdup|strndup|mmap|mmap64|munmap|sbrk|brk)$/ ||
        name ~ /^_Z(nw|na|dl|da)/ || name ~ /^__cxa_(allocate|free)_exception$/)
      kind = "allocation"
    else if (name ~ /^__aeabi_([fd][a-z0-9]+|u?[il]2[fd]|ul2[fd]|h2f|f2h|d2h)$/ ||
             name ~ /^__[a-z]*(sf|df|tf|xf|hf|bf)[a-z0-9]*$/ ||
             name ~ /^(sqrt|cbrt|floor|ceil|round|lround|llround|rint|lrint|llrint|nearbyint|trunc|fabs|fmod|remainder|remquo|pow|exp|exp2|expm1|log|log2|log10|log1p|sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|hypot|frexp|ldexp|scalbn|modf|fmin|fmax|fma|strtod|strtof|atof)[fl]?$/)
      kind = "floating point"
    else if (name ~ /^(atexit|__cxa_atexit|__cxa_thread_atexit|__cxa_guard_(acquire|release|abort)|__cxa_throw|__cxa_rethrow|__cxa_begin_catch|__cxa_end_catch|__gxx_personality_v0|__tls_get_addr)$/ ||
             name ~ /^pthread_/)
      kind = "static state or exceptions"
    if (kind != "") { print kind ": " name " in " where; bad = 1 }
    n++
  }
  END {
    if (!bad) print "no allocation, floating point, static state or exceptions among " n " symbols"
    exit bad
  }'
