#!/usr/bin/env bash
# Puts the licence tag "SPDX-License-Identifier: BSD-3-Clause" on the first line (after a
# shebang) of every tracked source file that lacks it, in the file's own comment syntax.
# Usage: scripts/spdx.sh [--check] [FILE...]
#   --check: list the files that lack it and exit 1 if any; FILE...: only these (default: every
#   tracked file)
# Source files: C and C++ (// ..., /* ... */ for C and the public headers, which compile as
# C89), CMake, shell, Python, awk and templates (# ...), the version script (/* ... */), the
# module definition file (; ...), and any other file that starts with a shebang.
set -euo pipefail
cd "$(dirname "$0")/.."
tag="SPDX-License-Identifier: BSD-3-Clause"
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi

# comment FILE: the tag line for FILE, or nothing when FILE is not a source file.
comment() {
  case "$1" in
    include/*.h | *.c) echo "/* $tag */" ;;
    *.cpp | *.h | *.inc) echo "// $tag" ;;
    *.map) echo "/* $tag */" ;;
    *.def) echo "; $tag" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.awk | *.in) echo "# $tag" ;;
    *.txt | *.md | *.abi | fuzz/corpus/* | LICENSE | .gitignore) ;;
    *) if [ "$(head -c 2 "$1")" = "#!" ]; then echo "# $tag"; fi ;;
  esac
}

missing=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue
  line=$(comment "$file")
  [ -n "$line" ] || continue
  if head -n 2 "$file" | grep -qF "$tag"; then continue; fi
  missing+=("$file")
  [ "$check" -eq 1 ] && continue
  if [ "$(head -c 2 "$file")" = "#!" ]; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$line"; cat "$file"; } >"$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
done < <(if [ $# -gt 0 ]; then printf '%s\0' "$@"; else git ls-files -z; fi)

if [ "$check" -eq 1 ]; then
  if [ ${#missing[@]} -ne 0 ]; then
    echo "${#missing[@]} source files lack '$tag' (run scripts/spdx.sh):"
    printf '  %s\n' "${missing[@]}"
    exit 1
  fi
  echo "every source file carries '$tag'"
elif [ ${#missing[@]} -ne 0 ]; then
  echo "tagged ${#missing[@]} files"
fi
