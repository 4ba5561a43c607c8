#!/usr/bin/env bash
# The window benches: a tool screen in the real program under Xvfb, driven as the desktop tests
# drive it, with the native side timed by folvane-timed (built here when missing).
#   bench/window_bench.sh compress [--runs N] [--sizes 20,100] [--presets Lossless,Balanced]
#     the Compress screen, see compress_screen_bench.mjs
#   bench/window_bench.sh convert [--runs N] [--pages 50]
#     the Convert screen, see convert_screen_bench.mjs
#   bench/window_bench.sh organise [--runs N] [--pages 2415]
#     a very large document on the Organise and Merge screens, see organise_screen_bench.mjs
# Needs a configured build (scripts/build.sh, or FOLVANE_BUILD_DIR) and, for convert, pdftoppm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLVANE_BUILD_DIR:-$root/build}
which=${1:?usage: $0 compress|convert|organise [options]}
shift
cmake --build "$build" --target folvane-timed >/dev/null
export FOLVANE_BUILD_DIR=$build GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" node "$root/bench/${which}_screen_bench.mjs" "$@"
