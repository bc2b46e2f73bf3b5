#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: constructors.sh READELF OBJECTS
# OBJECTS lists the library's object files, one "module path" a line.
# Passes when no object brings code that runs at load or unload: no .init_array,
# .fini_array, .preinit_array, .ctors, .dtors, .init or .fini section (static constructors,
# destructors of static objects, load hooks).
set -eu
readelf=$1 objects=$2

status=0
count=0
while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
  count=$((count + 1))
  found=$("$readelf" -SW "$object" | sed -n 's/^ *\[ *[0-9]*\] //p' |
    awk '$1 ~ /^\.(init_array|fini_array|preinit_array|ctors|dtors|init|fini)(\.|$)/ { print "  " $1 }')
  if [ -n "$found" ]; then
    echo "load or unload code in $module/$(basename "$object"):"
    printf '%s\n' "$found"
    status=1
  fi
done <"$objects"

[ "$count" -gt 0 ] || { echo "no objects listed in $objects"; exit 1; }
[ "$status" -eq 0 ] && echo "no constructors or destructors in $count objects"
exit "$status"
