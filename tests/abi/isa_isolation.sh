#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: isa_isolation.sh NM OBJECTS
# OBJECTS lists the library's object files, one "module path" a line.
# An inline function or template that is not inlined becomes a weak symbol in every object
# that uses it, and the linker keeps one copy for all callers. If an object compiled for
# AVX2 or NEON (a *_avx2, *_sse2 or *_neon source) holds such a copy, the scalar path may end
# up calling AVX2 or NEON code on a CPU without it. Passes when no weak function is defined
# both in an ISA object and in an object built for another ISA (the ISA files keep their
# helpers in an anonymous namespace).
set -eu
nm=$1 objects=$2

while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
done <"$objects"

while read -r module object; do
  case "$object" in
    *_avx2.*) isa=avx2 ;; *_sse2.*) isa=sse2 ;; *_neon.*) isa=neon ;; *) isa=base ;;
  esac
  "$nm" --defined-only "$object" | awk -v isa="$isa" -v where="$module/${object##*/}" \
    '$(NF - 1) == "W" { print $NF, isa, where }'
done <"$objects" | awk '
  {
    isas[$1] = isas[$1] " " $2
    where[$1] = where[$1] " " $3
    if ($2 != "base") special[$1] = 1
    if (!(($1, $2) in seen)) { seen[$1, $2] = 1; kinds[$1]++ }
    n++
  }
  END {
    for (name in special)
      if (kinds[name] > 1) { print "weak function shared across ISAs: " name " in" where[name]; bad = 1 }
    if (!bad) print "no weak function shared between ISA objects (" n + 0 " weak definitions)"
    exit bad
  }'
