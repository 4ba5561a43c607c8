#!/usr/bin/env bash
# Sets everything up and runs every test suite: native (CTest, also under ASan/UBSan),
# the page's unit tests (Vitest), browser tests (Chromium) and desktop tests (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FOLVANE_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# A test that hangs fails after the bound instead of holding the whole run; one that timed
# out runs once more, so a stall of the machine alone does not fail the run.
ctest_bounds=(--timeout 300 --repeat after-timeout:2)

echo "== native and desktop tests"
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "${ctest_bounds[@]}"

if [ "${FOLVANE_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  asan="$build-asan"
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFOLVANE_SANITIZE=ON -DFOLVANE_BUILD_APP=OFF >/dev/null
  cmake --build "$asan" --parallel "$jobs"
  ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$asan" --output-on-failure --parallel "$jobs" -L unit "${ctest_bounds[@]}"
fi

echo "== page unit tests"
cd "$root/web"
if find src -name '*.test.ts' -o -name '*.test.tsx' | grep -q .; then
  npm test
else
  echo "(the page has no unit tests yet)"
fi

if npm run | grep -q 'test:browser'; then
  echo "== page browser tests"
  npm run test:browser
fi
