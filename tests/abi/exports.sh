#!/bin/sh
# SPDX-License-Identifier: BSD-3-Clause
# Usage: exports.sh NM LIBRARY [NAMES]
# Passes when the shared library's dynamic symbol table defines exactly the functions listed in
# the file NAMES (exports.txt beside this script, the eight, when not given), as global text
# symbols under their undecorated names (no C++ mangling, no version), and nothing else.
set -eu
nm=$1 lib=$2 names=${3:-$(dirname "$0")/exports.txt}

EXPECTED=$(cat "$names")
export EXPECTED
"$nm" -D --defined-only "$lib" | awk '
  BEGIN { n = split(ENVIRON["EXPECTED"], names, /[ \n]+/); for (i = 1; i <= n; i++) want[names[i]] = 1 }
  NF == 0 { next }
  {
    name = $NF
    if ($(NF - 1) != "T" || name ~ /@/) { print "not a plain global function: " $0; bad = 1 }
    sub(/@.*/, "", name)
    if (name in want) seen[name] = 1
    else { print "exported but not listed: " name; bad = 1 }
  }
  END {
    for (name in want) if (!(name in seen)) { print "not exported: " name; bad = 1 }
    if (!bad) print "exactly the " n " listed exports"
    exit bad
  }'
