#!/usr/bin/env bash
# cpack -G DEB builds a package that holds the three programs, the menu entry and the icon, the
# copyright file, the changelog, the manual pages and the bash completion, declares the libraries
# the desktop program loads, passes lintian without an error or a warning that has no override, and
# whose programs answer --version and --help from the unpacked package with no display.
#   package-test.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
(cd "$out" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null)
deb=("$out"/vextor-configurator_*.deb)
[ -f "${deb[0]}" ] || { echo "no package built in $out"; exit 1; }
contents="$(dpkg-deb -c "${deb[0]}")"
doc=./usr/share/doc/vextor-configurator
for f in ./usr/bin/vextor-configurator ./usr/bin/vextorctl ./usr/bin/vextor-sim \
         ./usr/share/applications/vextor-configurator.desktop \
         ./usr/share/icons/hicolor/scalable/apps/vextor-configurator.svg \
         $doc/copyright $doc/changelog.Debian.gz ./usr/share/lintian/overrides/vextor-configurator \
         ./usr/share/man/man1/vextor-configurator.1.gz ./usr/share/man/man1/vextorctl.1.gz \
         ./usr/share/man/man1/vextor-sim.1.gz ./usr/share/bash-completion/completions/vextorctl; do
  grep -q " $f\$" <<<"$contents" || { echo "missing from the package: $f"; exit 1; }
done
depends="$(dpkg-deb -f "${deb[0]}" Depends)"
for lib in libqt6core6 libqt6widgets6 libqt6charts6 libqt6gui6 qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
# The menu entry starts the installed program under the icon the package brings.
desktop="$(dpkg-deb --fsys-tarfile "${deb[0]}" | tar -xO ./usr/share/applications/vextor-configurator.desktop)"
grep -qx 'Exec=vextor-configurator' <<<"$desktop"
grep -qx 'Icon=vextor-configurator' <<<"$desktop"

# Debian's policy checks: no error and no warning (an override in the package says why it stands).
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/install-deps.sh installs it)"; exit 1; }
report="$(lintian --fail-on error,warning "${deb[0]}" 2>&1)" || {
  echo "lintian:"
  echo "$report"
  exit 1
}

# The programs as installed, with no display.
dpkg-deb -x "${deb[0]}" "$out/root"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
for p in vextor-configurator vextorctl vextor-sim; do
  got="$("$out/root/usr/bin/$p" --version 2>&1)" || { echo "$p --version failed: $got"; exit 1; }
  [ "$got" = "$p $version" ] || { echo "$p --version printed \"$got\""; exit 1; }
  "$out/root/usr/bin/$p" --help >/dev/null 2>&1 || { echo "$p --help failed"; exit 1; }
done
echo "ok: ${deb[0]##*/}"
