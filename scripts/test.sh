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

if [ "${FOLVANE_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== fuzz targets (libFuzzer under ASan and UBSan), a short run over each corpus"
  # clang 16 is the oldest clang that compiles the code against libstdc++ 12 (std::expected).
  if ! command -v clang++-16 >/dev/null || ! command -v clang-16 >/dev/null; then
    echo "(clang-16 is not installed: fuzz targets skipped; see scripts/packages.txt)"
  else
    fuzz="$build-fuzz"
    cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLVANE_FUZZ=ON \
      -DFOLVANE_BUILD_APP=OFF -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
    cmake --build "$fuzz" --parallel "$jobs" --target folvane-fuzz
    for corpus in "$root"/tests/fuzz/corpus/*/; do
      target=$(basename "$corpus")
      # New inputs go to a scratch folder; the kept corpus only seeds the run.
      found=$(mktemp -d "${TMPDIR:-/tmp}/folvane-fuzz-$target.XXXXXX")
      echo "$target"
      if ! ASAN_OPTIONS=detect_leaks=0 "$fuzz/fuzz/$target" -max_total_time="${FOLVANE_FUZZ_SECONDS:-20}" \
           -rss_limit_mb=2560 -artifact_prefix="$found/" "$found" "$corpus" >"$found.log" 2>&1; then
        tail -n 60 "$found.log"
        echo "fuzz target $target failed; the input is kept in $found, its log in $found.log" >&2
        exit 1
      fi
      rm -rf "$found" "$found.log"
    done
  fi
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
