#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to the game (./run.sh --shots runs the tour).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build"
exec "$root/build/jazira" "$@"
