#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: pe_dll.sh OBJDUMP DLL [NAMES]
# Passes when the Windows DLL is what a host that loads it by name expects: its export table
# holds exactly the functions of NAMES (default exports.txt, the eight) under their undecorated
# names (no leading underscore, no @N on i686); it imports nothing but memcpy, memmove and memset from the C
# runtime and IsProcessorFeaturePresent from KERNEL32 (no allocator, no C runtime start-up);
# it has no writable data or thread-local sections of its own; and its entry point is DllMain
# returning TRUE at once (mov $1,%eax; ret).
set -eu
objdump=$1 dll=$2 names=${3:-$(dirname "$0")/exports.txt}

[ -f "$dll" ] || { echo "missing library $dll"; exit 1; }
EXPECTED=$(cat "$names")
export EXPECTED
headers=$("$objdump" -p "$dll")
status=0

printf '%s\n' "$headers" | awk '
  BEGIN { n = split(ENVIRON["EXPECTED"], names, /[ \n]+/); for (i = 1; i <= n; i++) if (names[i] != "") want[names[i]] = 1 }
  /^\[Ordinal\/Name Pointer\] Table/ { table = 1; next }
  table && /^\t\[ *[0-9]+\] / { name = $NF; if (name in want) seen[name] = 1; else { print "exported but not listed: " name; bad = 1 }; next }
  table && !/^\t/ { table = 0 }
  /DLL Name:/ { dll = tolower($3); next }
  dll != "" && /^\t[0-9a-f]+\t/ {
    name = $NF
    ok = dll == "kernel32.dll" ? name == "IsProcessorFeaturePresent" : \
         (dll == "msvcrt.dll" || dll ~ /^api-ms-win-crt-/ || dll == "ucrtbase.dll") && name ~ /^mem(cpy|move|set)$/
    if (!ok) { print "imports " name " from " dll; bad = 1 } else imports++
  }
  END {
    for (name in want) if (!(name in seen)) { print "not exported: " name; bad = 1 }
    if (!bad) print "exactly the listed exports; " imports " imports, all memory copies or the CPU feature query"
    exit bad
  }' || status=1

sections=$("$objdump" -h "$dll" | awk '$1 ~ /^[0-9]+$/ { print $2 }' |
  grep -Ev '^\.(text|rdata|pdata|xdata|eh_fram|edata|idata|reloc|buildid)$' || true)
if [ -n "$sections" ]; then
  echo "sections other than code, constants, unwind, import, export and relocation data:"
  printf '  %s\n' $sections
  status=1
fi

base=$(printf '%s\n' "$headers" | awk '/^ImageBase/ { print $2 }')
entry=$(printf '%s\n' "$headers" | awk '/^AddressOfEntryPoint/ { print $2 }')
start=$(printf '0x%x' $((0x$base + 0x$entry)))
code=$("$objdump" -d --no-show-raw-insn --start-address="$start" --stop-address=$((start + 8)) "$dll" |
  awk -F '\t' 'NF >= 2 && $1 ~ /^ *[0-9a-f]+:$/ { gsub(/ +/, " ", $2); sub(/ $/, "", $2); print $2 }' | head -n 2 | tr '\n' ';')
case "$code" in
  "mov \$0x1,%eax;ret;" | "mov \$0x1,%eax;ret \$0xc;")
    echo "entry point returns TRUE and does nothing else" ;;
  *) echo "entry point at $start is not 'return TRUE': $code"; status=1 ;;
esac
exit "$status"
