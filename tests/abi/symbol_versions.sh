#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: symbol_versions.sh OBJDUMP LIBRARY MAX_GLIBC
# Passes when the shared library loads on every C library from MAX_GLIBC on: no imported
# symbol has a GLIBC_ version newer than MAX_GLIBC (2.17 on x86-64, the manylinux2014
# baseline), none a GCC_ version newer than 4.8.0 (libgcc_s of GCC 4.8, 2013), and none comes
# from the C++ runtime (GLIBCXX_, CXXABI_). Prints the highest version of each kind.
set -eu
objdump=$1 lib=$2 max=$3

[ -f "$lib" ] || { echo "missing library $lib"; exit 1; }
"$objdump" -T "$lib" | awk -v max="$max" '
  # newer(a, b): whether dotted version a is above b.
  function newer(a, b,   x, y, n, i) {
    n = split(a, x, "."); split(b, y, ".")
    for (i = 1; i <= n || i in y; i++) if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
    return 0
  }
  $0 ~ /\*UND\*/ {
    if (!match($0, /\(?[A-Z][A-Z_]*_[0-9][0-9.]*\)?/)) { next }
    tag = substr($0, RSTART, RLENGTH); gsub(/[()]/, "", tag)
    name = $NF
    kind = tag; sub(/_[0-9].*$/, "", kind)
    version = substr(tag, length(kind) + 2)
    limit = kind == "GLIBC" ? max : kind == "GCC" ? "4.8.0" : ""
    if (limit == "") { print "imports " name " from " tag " (not the C library or libgcc_s)"; bad = 1 }
    else if (newer(version, limit)) { print "imports " name "@" tag ", newer than " kind "_" limit; bad = 1 }
    if (!(kind in highest) || newer(version, highest[kind])) highest[kind] = version
  }
  END {
    for (kind in highest) line = line " " kind "_" highest[kind]
    if (!bad) print "highest imported versions:" (line == "" ? " none" : line) " (limit GLIBC_" max ")"
    exit bad
  }'
