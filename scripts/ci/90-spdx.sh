#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Every tracked source file carries the licence tag (scripts/spdx.sh adds it where missing).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
stage "licence tag in every source file"
scripts/spdx.sh --check
