#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: writable_data.sh NM READELF OBJECTS
# OBJECTS lists the library's object files, one "module path" a line.
# Passes when no object holds writable data: no data or bss symbol (nm types b, d, g and
# their globals) and no allocated writable section of non-zero size (.data, .bss,
# .data.rel.ro, thread-local data...). The library's only data are constant tables; a table
# of function pointers in static storage would show up here as .data.rel.ro. Constructor
# arrays are the business of constructors.sh.
set -eu
nm=$1 readelf=$2 objects=$3

status=0
count=0
while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
  count=$((count + 1))
  where="$module/$(basename "$object")"
  sections=$("$readelf" -SW "$object" | sed -n 's/^ *\[ *[0-9]*\] //p' | awk '
    $1 ~ /^\.(init_array|fini_array|preinit_array|ctors|dtors)/ { next }
    $7 ~ /A/ && $7 ~ /W/ && $5 !~ /^0+$/ { print "  section " $1 " (0x" $5 " bytes)" }')
  symbols=$("$nm" --defined-only "$object" | awk '$(NF - 1) ~ /^[bBdDgG]$/ { print "  symbol " $NF " (" $(NF - 1) ")" }')
  if [ -n "$sections$symbols" ]; then
    echo "writable data in $where:"
    [ -z "$sections" ] || printf '%s\n' "$sections"
    [ -z "$symbols" ] || printf '%s\n' "$symbols"
    status=1
  fi
done <"$objects"

[ "$count" -gt 0 ] || { echo "no objects listed in $objects"; exit 1; }
[ "$status" -eq 0 ] && echo "no writable data in $count objects"
exit "$status"
