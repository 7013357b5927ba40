#!/usr/bin/env bash
# The three programs answer --version with the one version of the build, and --help with their
# options, with no display at all: no X or Wayland display and no Qt platform chosen.
#   version-help-test.sh BIN_DIR VERSION
set -euo pipefail
bin="$1"
version="$2"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
for p in vextor-configurator vextorctl vextor-sim; do
  got="$("$bin/$p" --version 2>&1)" || { echo "$p --version failed: $got"; exit 1; }
  [ "$got" = "$p $version" ] || { echo "$p --version printed \"$got\", not \"$p $version\""; exit 1; }
done
help="$("$bin/vextor-configurator" --help 2>&1)" || { echo "vextor-configurator --help failed: $help"; exit 1; }
for want in --demo PROJECT.prj -platform --version; do
  grep -q -- "$want" <<<"$help" || { echo "vextor-configurator --help lacks $want:"; echo "$help"; exit 1; }
done
help="$("$bin/vextorctl" --help 2>&1)" || { echo "vextorctl --help failed"; exit 1; }
grep -q -- "--version" <<<"$help" || { echo "vextorctl --help lacks --version"; exit 1; }
help="$("$bin/vextor-sim" --help 2>&1)" || { echo "vextor-sim --help failed"; exit 1; }
grep -q -- "--version" <<<"$help" || { echo "vextor-sim --help lacks --version"; exit 1; }
echo "ok: $version"
