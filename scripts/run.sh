#!/usr/bin/env bash
# Sets everything up, builds Folvane and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "${FOLVANE_BUILD_DIR:-$root/build}/folvane"
