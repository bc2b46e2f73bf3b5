#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: armv4t_division.sh OBJDUMP OBJECTS
# OBJECTS lists the library's object files, one "module path" a line.
# ARMv4T has no divide instruction: a division is a call to the run-time library's routine
# (__aeabi_idiv, __aeabi_ldivmod, __divsi3, ...). Passes when every such call is made by the
# scale module's per-call set-up, never by a row function (a name with "Row" in it) nor by
# another module, and never from inside a loop: following the branches of its function from
# the call never leads back to the call.
set -eu
objdump=$1 objects=$2
names=$(cat "$(dirname "$0")/names.awk")

cond='(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?'
status=0
calls=0
while read -r module object; do
  [ -f "$object" ] || { echo "missing object $object (build the library first)"; exit 1; }
  where="$module/${object##*/}"
  report=$("$objdump" -dr --no-show-raw-insn "$object" | awk -F '\t' -v module="$module" -v cond="$cond" "$names"'
    function hex(s,   i, v) {
      v = 0
      for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return v
    }
    # The instructions that control may pass to from instruction i of the function, in succ[].
    function successors(i,   n, a, conditional) {
      n = 0
      conditional = op[i] ~ /(eq|ne|cs|hs|cc|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le)$/
      if (op[i] ~ ("^b" cond "$")) {
        split(args[i], a, " ")
        if (args[i] ~ ("<" name "(\\+0x[0-9a-f]+)?>") && (hex(a[1]) in index_of))
          succ[++n] = index_of[hex(a[1])]
      } else if (op[i] ~ /^bx/ || (op[i] ~ /^(pop|ldm)/ && args[i] ~ /pc}/) ||
                 (op[i] ~ /^(mov|ldr)/ && args[i] ~ /^pc,/) || op[i] ~ /^\./) {
        # a return, a tail call through a register, or data
      } else {
        conditional = 1
      }
      if (conditional && i < count) succ[++n] = i + 1
      return n
    }
    function in_loop(start,   head, tail, i, j, n, seen) {
      head = tail = 0
      n = successors(start)
      for (j = 1; j <= n; j++) { queue[++tail] = succ[j]; seen[succ[j]] = 1 }
      while (head < tail) {
        i = queue[++head]
        if (i == start) return 1
        n = successors(i)
        for (j = 1; j <= n; j++) if (!(succ[j] in seen)) { seen[succ[j]] = 1; queue[++tail] = succ[j] }
      }
      return 0
    }
    function finish(   k, what) {
      for (k = 1; k <= ncalls; k++) {
        what = "  " name " calls " callee[k] " at 0x" sprintf("%x", addr[callat[k]])
        if (module != "scale") print what ": division outside the scalers"
        else if (ident(name) ~ /Row/) print what ": division in a row function"
        else if (in_loop(callat[k])) print what ": division inside a loop"
        else print "ok " what
      }
      ncalls = count = 0
      split("", index_of)
    }
    /^[0-9a-f]+ <.*>:$/ {
      finish()
      name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
      next
    }
    $1 ~ /^ *[0-9a-f]+:$/ && NF >= 2 {
      at = $1; gsub(/[ :]/, "", at)
      count++; addr[count] = hex(at); op[count] = $2; args[count] = $3
      index_of[addr[count]] = count
      next
    }
    /R_ARM_[A-Z0-9_]+/ {
      sym = $NF
      if (sym ~ /^(__aeabi_u?idiv(mod)?|__aeabi_u?ldivmod|__u?(div|mod)[sd]i3|__u?divmod[sd]i4)$/) {
        reloc = $0; sub(/^[ \t]*/, "", reloc); sub(/:.*/, "", reloc)
        if (hex(reloc) in index_of) { ncalls++; callat[ncalls] = index_of[hex(reloc)]; callee[ncalls] = sym }
        else print "  " name ": reference to " sym " at 0x" reloc " that is not a call"
      }
    }
    END { finish() }')
  if [ -n "$report" ]; then
    calls=$((calls + $(printf '%s\n' "$report" | grep -c '^ok ' || true)))
    if printf '%s\n' "$report" | grep -qv '^ok '; then
      echo "divisions out of place in $where:"
      printf '%s\n' "$report" | grep -v '^ok '
      status=1
    fi
  fi
done <"$objects"

[ "$status" -eq 0 ] && echo "$calls division calls, all in the scalers' per-call set-up"
exit "$status"
