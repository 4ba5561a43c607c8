#!/usr/bin/env bash
# Start-up time and idle memory of the built program under Xvfb, then the cost of serving each
# embedded asset. Usage: bench/startup.sh [RUNS]   (after scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLVANE_BUILD_DIR:-$root/build}
export FOLVANE_PROGRAM=$build/folvane GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" node "$root/bench/startup.mjs" "${1:-5}"
# Serving: every request decodes its file anew.
"$build/bench/folvane-bench" assets 200
