#!/usr/bin/env bash
# compress_pdf_bytes from the page in the real window: page encode, transfer, native decode,
# work, native encode, page decode. Usage: bench/bridge_call.sh [RUNS]   (after scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" node "$root/bench/bridge_call.mjs" "${1:-3}"
