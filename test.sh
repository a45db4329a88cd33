#!/usr/bin/env bash
# Sets up, builds and runs every test; exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build"
cd "$root/build"
ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
