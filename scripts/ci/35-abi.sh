#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# Each shared library's ABI against its committed baseline (scripts/abi.sh; abigail-tools).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
stage "ABI against the baselines in tests/abi/baseline"
scripts/abi.sh
