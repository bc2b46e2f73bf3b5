#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: armv4t_instructions.sh OBJDUMP READELF OBJECTS [LIBRARY]
# OBJECTS lists the library's object files, one "module path" a line; LIBRARY is the shared
# library, when there is one.
# Passes when the library's code runs on an ARMv4T core without an FPU: every object is
# marked ARMv4T with no FP or SIMD architecture, holds ARM code only (no Thumb), and its
# disassembly has nothing but ARMv4T ARM-mode instructions: data processing, multiplies
# including the long ones, loads and stores of words, bytes and halfwords, block transfers,
# b, bl and bx. So no blx, clz, ldrd/strd, pld, saturating or DSP multiplies, media
# instructions, movw/movt, coprocessor, VFP or NEON instructions. The shared library's whole
# code (with the C library's start files and the PLT linked in) holds the same instructions;
# its own architecture mark is not checked, as the system's start files carry theirs.
set -eu
objdump=$1 readelf=$2 objects=$3 lib=${4:-}

c='(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?'
allowed="^((and|eor|sub|rsb|add|adc|sbc|rsc|orr|bic|mov|mvn|lsl|lsr|asr|ror|rrx|mul|mla|umull|umlal|smull|smlal)s?${c}s?"
allowed="$allowed|(tst|teq|cmp|cmn|adr|b|bl|bx|push|pop|swpb?|mrs|msr|svc|swi)$c"
allowed="$allowed|(ldr|str)$c(b|h|sb|sh|t|bt)?$c|(ldm|stm)$c(ia|ib|da|db|fd|fa|ed|ea)?$c"
allowed="$allowed|nop|udf|\\.word|\\.short|\\.byte)\$"

# check_code FILE LABEL: lists the instructions of FILE outside the ARMv4T set.
check_code() {
  found=$("$objdump" -d --no-show-raw-insn "$1" | awk -F '\t' -v allowed="$allowed" '
    /^[0-9a-f]+ <.*>:$/ { function_name = $0; sub(/^[0-9a-f]+ /, "", function_name); next }
    $1 ~ /^ *[0-9a-f]+:$/ && NF >= 2 {
      if ($2 !~ allowed) print "  " function_name " " $1 " " $2 " " $3
    }')
  [ -z "$found" ] && return 0
  echo "instructions newer than ARMv4T in $2:"
  printf '%s\n' "$found" | head -n 20
  return 1
}

status=0
count=0
while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
  count=$((count + 1))
  where="$module/${object##*/}"

  attributes=$("$readelf" -A "$object")
  if ! printf '%s\n' "$attributes" | grep -q '^ *Tag_CPU_arch: v4T$'; then
    echo "$where is not marked ARMv4T: $(printf '%s\n' "$attributes" | grep 'Tag_CPU_arch:' || echo 'no Tag_CPU_arch')"
    status=1
  fi
  fp=$(printf '%s\n' "$attributes" | grep -E 'Tag_(FP_arch|Advanced_SIMD_arch|WMMX_arch|MVE_arch|DIV_use):' || true)
  if [ -n "$fp" ]; then
    echo "$where is marked for an FPU, SIMD or divide unit:"
    printf '%s\n' "$fp"
    status=1
  fi
  if "$readelf" -sW "$object" | awk '$NF ~ /^\$t(\.|$)/ { found = 1 } END { exit !found }'; then
    echo "$where holds Thumb code; the library is built in ARM mode"
    status=1
  fi

  check_code "$object" "$where" || status=1
done <"$objects"

[ "$count" -gt 0 ] || { echo "no objects listed in $objects"; exit 1; }
if [ -n "$lib" ]; then
  [ -f "$lib" ] || { echo "missing library $lib"; exit 1; }
  check_code "$lib" "${lib##*/}" || status=1
fi
[ "$status" -eq 0 ] && echo "ARMv4T ARM code only in $count objects${lib:+ and in ${lib##*/}}"
exit "$status"
