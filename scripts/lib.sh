# SPDX-License-Identifier: BSD-3-Clause
# Helpers shared by the build and test scripts (sourced).
YUV565_JOBS=${YUV565_JOBS:-$(nproc)}

stage() { printf '\n=== %s ===\n' "$*"; }

# configure_build <dir> [cmake options...]: configures with Ninja and warnings as errors, builds.
configure_build() {
  local dir=$1; shift
  mkdir -p "$(dirname "$dir")"; cmake -S . -B "$dir" -G Ninja -DYUV565_WERROR=ON "$@" >"$dir.configure.log" 2>&1 ||
    { mkdir -p "$dir"; cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$YUV565_JOBS"
}

run_ctest() { ctest --test-dir "$1" -j "$YUV565_JOBS" --output-on-failure --timeout 600; }
