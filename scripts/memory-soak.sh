#!/usr/bin/env bash
# The desktop program over a shift: the demo with the live monitor running and the traffic window
# open (vextor-memsoak, under Xvfb) for MINUTES minutes, its resident memory printed every EVERY
# minutes. After the first twenty minutes (the traffic window's ring of frames is full after about
# eleven) the memory may grow by no more than 2 MiB; the script ends with that verdict.
#   scripts/memory-soak.sh [MINUTES] [EVERY]     (defaults: 120 and 10)
# Builds what it needs in build/ci (configure it first: cmake --preset ci). Not part of the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-120}"
every="${2:-10}"
build=build/ci
cmake --build "$build" --target vextor-memsoak -j2 >/dev/null
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
XDG_CONFIG_HOME="$(mktemp -d)" xvfb-run -a -s "-screen 0 1280x800x24" \
  "$build/bin/vextor-memsoak" --minutes "$minutes" --every "$every" | tee "$out"
awk -v limit=2 '
  $1 ~ /^[0-9.]+$/ && $1 >= 20 { if (base == "") base = $2; last = $2 }
  END {
    if (base == "") { print "memory-soak: the run was shorter than twenty minutes"; exit 1 }
    growth = last - base
    printf "memory-soak: %+.1f MiB from minute 20 to the end (at most %d allowed)\n", growth, limit
    exit growth > limit
  }' "$out"
