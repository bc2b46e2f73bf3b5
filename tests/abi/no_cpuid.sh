#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: no_cpuid.sh OBJDUMP OBJECTS [LIBRARY]
# OBJECTS lists the library's object files, one "module path" a line; LIBRARY is the shared
# library, when there is one.
# Passes when no code of the library executes CPUID: the entries ask for the CPU level on every
# call, and CPUID traps to the hypervisor in a virtual machine (microseconds each). The level
# comes from CPU data the C runtime filled at start-up.
set -eu
objdump=$1 objects=$2 lib=${3:-}

status=0
check() {
  found=$("$objdump" -d --no-show-raw-insn "$1" | awk -F '\t' '
    /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
    NF >= 2 && $2 ~ /^cpuid/ { print "  " function_name " " $1 }')
  [ -z "$found" ] && return 0
  echo "CPUID in $2:"
  printf '%s\n' "$found"
  status=1
}
while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
  check "$object" "$module/${object##*/}"
done <"$objects"
[ -z "$lib" ] || check "$lib" "${lib##*/}"
[ "$status" -eq 0 ] && echo "no CPUID in the library's code"
exit "$status"
