#!/usr/bin/env bash
# Sets up, builds and runs every test and the formatting check; exits non-zero on any failure.
# On a slow or busy machine JAZIRA_TEST_TIME_SCALE=2 doubles the time limits of the game runs.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build"
status=0
"$root/scripts/check-format" || status=1
(cd "$root/build" && ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@") || status=1
exit "$status"
