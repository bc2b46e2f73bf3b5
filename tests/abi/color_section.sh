#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: color_section.sh OBJDUMP LIBRARY OBJECTS
# OBJECTS lists the library's object files, one "module path" a line.
# Passes when the shared library has an output section named COLOR that holds the
# YUV-to-RGB kernels and rows: every function of the convert and rotate modules whose own
# name has toRGB565, toRGB24, RGB16Rotate or RowPair in it (the RGB565 rotation,
# RotateRGB16*, is not a YUV-to-RGB path) lies in COLOR in the library's symbol table, and
# no export does.
set -eu
objdump=$1 lib=$2 objects=$3
names=$(cat "$(dirname "$0")/names.awk")

[ -f "$lib" ] || { echo "missing library $lib"; exit 1; }
if ! "$objdump" -h "$lib" | awk '$2 == "COLOR" { found = 1 } END { exit !found }'; then
  echo "no COLOR section in ${lib##*/}"
  exit 1
fi

# objdump -t prints "address flags section<TAB>size [.hidden] name"; flags are 7 columns.
functions='
  {
    split($0, part, "\t")
    n = split(part[1], left, " ")
    section = left[n]
    flags = substr(part[1], length(left[1]) + 2, 7)
    m = split(part[2], right, " ")
    if (flags ~ /F/ && section != "*UND*") print section, right[m]
  }'

while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
done <"$objects"
kernels=$(while read -r module object; do
  case "$module" in convert | rotate) ;; *) continue ;; esac
  "$objdump" -t "$object" | awk "$functions" |
    awk "$names"'{ id = ident($2) }
      id ~ /toRGB565|toRGB24|RGB16Rotate|RowPair/ && id !~ /RotateRGB16|^g[A-Z]/ { print $2 }'
done <"$objects" | LC_ALL=C sort -u)

placed=$("$objdump" -t "$lib" | awk "$functions")
if [ -z "$placed" ]; then
  echo "${lib##*/} has no symbol table (stripped?): cannot place its functions"
  exit 1
fi

KERNELS=$kernels
export KERNELS
printf '%s\n' "$placed" | awk '
  BEGIN {
    n = split(ENVIRON["KERNELS"], names, "\n")
    for (i = 1; i <= n; i++) if (names[i] != "") kernel[names[i]] = 1
    split("gColorConv_YUVtoRGB gYUV420toRGB16Rotate gRotateRGB16 gScaleFrame gScaleCroppedFrame gScaleRGB565Frame gScaleRGB565CroppedFrame gRGB565toYUV420", e, " ")
    for (i in e) export[e[i]] = 1
  }
  $2 in kernel {
    seen[$2] = 1
    if ($1 != "COLOR") { print "kernel or row outside COLOR (in " $1 "): " $2; bad = 1 } else inside++
  }
  $2 in export && $1 == "COLOR" { print "export inside COLOR: " $2; bad = 1 }
  END {
    for (name in kernel) if (!(name in seen)) { print "not in the library symbol table: " name; bad = 1 }
    if (inside == 0 && !bad) { print "no YUV-to-RGB kernel or row found in the convert or rotate objects"; bad = 1 }
    if (!bad) print inside " YUV-to-RGB kernels and rows in COLOR; the exports outside it"
    exit bad
  }'
