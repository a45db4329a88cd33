#!/usr/bin/env bash
# Sets up, builds and starts the game; arguments go to the game (./run.sh --shots runs the tour).
# ./run.sh --web [PORT] builds the browser version too and serves it, printing the address.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
"$root/scripts/build"
if [ "${1:-}" = "--web" ]; then
  "$root/scripts/build-web"
  exec node "$root/web/serve.js" "$root/build-web/site" "${2:-8080}"
fi
exec "$root/build/jazira" "$@"
