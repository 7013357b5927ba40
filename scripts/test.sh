#!/usr/bin/env bash
# Installs what is missing, checks the install list against what the configure step loaded,
# builds everything with -Werror and runs the whole test suite.
#   scripts/test.sh [PRESET]   ci (the default), default, asan, tsan or clang-asan
# The clang-asan build (clang with ASan and UBSan, so code that only one of the two compilers accepts
# fails, and the suite runs once under the sanitizers) then runs every fuzz target a few seconds from
# its seeds, with a fixed random seed and number of runs so that a tree's result does not change from
# run to run (scripts/fuzz.sh --ci). Each phase prints how long it took. The clang-asan suite leaves
# out what only waits out time-outs of the line on code the rest of it already runs (the fault soak,
# the long fault-injection rounds of vextorctl, the network bridge's event read) and the Debian
# package. CI (.ci/run) runs this with no argument, then with clang-asan.
set -euo pipefail
cd "$(dirname "$0")/.."

phase() {
  local name="$1" start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name: $((SECONDS - start)) s" >&2
}

suite() {
  local preset="$1"
  phase "$preset: configure" cmake --preset "$preset" >/dev/null
  scripts/check-deps.sh "build/$preset/CMakeCache.txt"
  phase "$preset: build" cmake --build --preset "$preset"
  # Four at a time on two cores: most tests wait on the line's time-outs and pauses on a
  # pseudo-terminal rather than compute.
  phase "$preset: tests" ctest --preset "$preset" -j4
}

phase "install-deps" scripts/install-deps.sh
preset="${1:-ci}"
suite "$preset"
if [ "$preset" = clang-asan ]; then
  phase "fuzz" scripts/fuzz.sh --ci
fi
