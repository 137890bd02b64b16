#!/usr/bin/env bash
# The Debian package, built by CPack from the build tree, installed with dpkg
# into a scratch root and removed again:
#
#   package_check.sh <CPack configuration> <version>
#
# The scratch root's package database starts as a copy of this machine's, so
# that dpkg checks the package's dependencies against what is installed here
# (the program in the scratch root runs on this machine's libraries). From
# the scratch root, `daubery --version` answers the version, and a headless
# start through the installed launcher opens the easel and ends by itself
# with status 0. Purged, the package leaves no file behind.
#
# dpkg installs as root only; without root (and without fakeroot) the test
# is skipped (status 77).
set -euo pipefail
# shellcheck source=headless_home.sh
source "$(dirname "$0")/headless_home.sh"
config="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v fakeroot >/dev/null; then
    echo "package: dpkg needs root or fakeroot; skipped"
    exit 77
  fi
  as_root=(fakeroot)
fi

cpack --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" || {
  cat "$work/cpack.log" >&2
  exit 1
}
debs=("$work"/out/daubery_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package: ${debs[*]}" >&2; exit 1; }
deb="${debs[0]}"
[ "$(basename "$deb")" = "daubery_${version}_$(dpkg --print-architecture).deb" ] ||
  { echo "FAIL: the package is named $(basename "$deb")" >&2; exit 1; }

# What the package says of itself: dependencies read from the linked
# libraries, among them SDL and cairo.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2-2.0-0 libcairo2 libc6; do
  [[ "$depends" == *"$library"* ]] || { echo "FAIL: no dependency on $library: $depends" >&2; exit 1; }
done

root="$work/root"
admin="$root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status"
touch "$admin/available"
dpkg_root=("${as_root[@]}" dpkg --root="$root" --log=/dev/null)

"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  echo "FAIL: dpkg -i" >&2
  exit 1
}
[ "$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' daubery)" = \
  "install ok installed $version" ] || { echo "FAIL: not installed" >&2; exit 1; }
for file in usr/bin/daubery usr/lib/daubery/Daubery.app/Contents/MacOS/daubery \
            usr/lib/daubery/Daubery.app/Contents/Resources/Daubery.qvk \
            usr/share/applications/daubery.desktop usr/share/icons/hicolor/256x256/apps/daubery.png; do
  [ -e "$root/$file" ] || { echo "FAIL: the package installed no $file" >&2; exit 1; }
done
grep -qx "Exec=daubery %F" "$root/usr/share/applications/daubery.desktop" ||
  { echo "FAIL: the desktop entry does not start daubery" >&2; exit 1; }

answer="$("$root/usr/bin/daubery" --version)"
[ "$answer" = "Daubery $version" ] || { echo "FAIL: --version answered '$answer'" >&2; exit 1; }

# A headless start in a home of its own that logs in without the dialog.
headless_home "$work/home"
status=0
timeout -s KILL 120 "${headless_env[@]}" DAUBERY_AUDIO=null "$root/usr/bin/daubery" >"$work/start.log" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "easel: open, canvas" "$work/start.log"; then
  tail -40 "$work/start.log" >&2
  echo "FAIL: the installed program's headless start (status $status)" >&2
  exit 1
fi

"${dpkg_root[@]}" --purge daubery >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  echo "FAIL: dpkg --purge" >&2
  exit 1
}
left="$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
          -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')"
[ -z "$left" ] || { echo "FAIL: the purged package left behind:" >&2; echo "$left" >&2; exit 1; }
! ls "$admin/info/" | grep -q '^daubery\.' || { echo "FAIL: dpkg still lists the package's files" >&2; exit 1; }
! dpkg-query --admindir="$admin" -W daubery >/dev/null 2>&1 ||
  { echo "FAIL: dpkg still knows the package" >&2; exit 1; }
echo "package: $(basename "$deb") installed, started and purged"
