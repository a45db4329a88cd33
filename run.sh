#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to the game (./run.sh --shots runs the tour).
# ./run.sh --web [PORT] builds the browser version too and serves it, printing the address.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
if [ "${1:-}" = "--web" ]; then
  "$root/scripts/build"
  "$root/scripts/build-web"
  exec node "$root/web/serve.js" "$root/build-web/site" "${2:-8080}"
fi
# Playing needs neither the browser build's tools nor its test.
JAZIRA_WEB_TESTS="${JAZIRA_WEB_TESTS:-0}" "$root/scripts/build"
exec "$root/build/jazira" "$@"
