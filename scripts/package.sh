#!/usr/bin/env bash
# Builds the Debian package brisavent_<version>_amd64.deb into the project's folder: a Release
# build with Debian's hardening flags (dpkg-buildflags), then CPack.
#
#   bash scripts/package.sh [--check] [BUILD_FOLDER]
#
# BUILD_FOLDER (default build-package) may be an existing build folder: it is reused as it is
# configured, with the package's files added, and only the programs are built.
# --check then checks the package: lintian (no errors; the warnings it may give are listed below
# with the reason), the desktop files, the service unit and the manual pages with Debian's tools,
# and the programs run from the package unpacked into a temporary folder (dpkg-deb -x), which
# shows a missing library or data file.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

check=0
build=build-package
for arg in "$@"; do
  case "$arg" in
  --check) check=1 ;;
  -*) echo "usage: $0 [--check] [BUILD_FOLDER]" >&2; exit 2 ;;
  *) build=$arg ;;
  esac
done

bash scripts/install-deps.sh

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DBRISAVENT_PACKAGING=ON >/dev/null
else
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISAVENT_PACKAGING=ON \
    -DBRISAVENT_BUILD_TESTS=OFF -DBRISAVENT_BUILD_BENCH=OFF
fi
cmake --build "$build" --parallel "$(nproc)" --target brisavent brisavent-cli brisavent-server package_files
rm -f "$build"/brisavent_*.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls "$build"/brisavent_*_amd64.deb)
cp "$deb" "$ROOT/"
deb="$ROOT/$(basename "$deb")"
echo "$deb"
[ "$check" = 1 ] || exit 0

# lintian: no errors. The one warning it gives, and why it stays:
#   non-standard-file-perm 0600 != 0644 [etc/brisavent-server/pgpass]: the service's database
#   password file, which only root may read (systemd hands it to the service as a credential).
lintian --fail-on error --display-info "$deb"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/brisavent-deb.XXXXXX")
server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$tmp/root"
r=$tmp/root
bash packaging/check.sh desktop "$r/usr/share/applications/com.delmaro.brisavent.desktop" \
  "$r/usr/share/metainfo/com.delmaro.brisavent.metainfo.xml" "$r/usr/share/mime/packages/brisavent.xml"
bash packaging/check.sh unit "$r/lib/systemd/system/brisavent-server.service" "$r/usr/bin/brisavent-server"
bash packaging/check.sh manpages "$r/usr/bin"
bash packaging/check.sh completion "$r/usr/share/bash-completion/completions/brisavent-cli" "$r/usr/bin/brisavent-cli"
for page in man1/brisavent.1.gz man1/brisavent-cli.1.gz man8/brisavent-server.8.gz; do
  [ -f "$r/usr/share/man/$page" ] || { echo "the package lacks the manual page $page" >&2; exit 1; }
done
for size in 16 24 32 48 64 128 256; do
  [ -f "$r/usr/share/icons/hicolor/${size}x${size}/apps/com.delmaro.brisavent.png" ] \
    || { echo "the package lacks the ${size} x ${size} icon" >&2; exit 1; }
done

# The programs as the package holds them.
"$r/usr/bin/brisavent-cli" --help >/dev/null
"$r/usr/bin/brisavent-server" --help >/dev/null
"$r/usr/bin/brisavent" --help >/dev/null
QT_QPA_PLATFORM=offscreen "$r/usr/bin/brisavent-cli" render --surface 0 tests/data/rooms/swirl-office.json --png "$tmp/office.png" >/dev/null \
  || { echo "brisavent-cli from the package cannot draw a room" >&2; exit 1; }
# The server seeds from the package's catalogue and answers.
"$r/usr/bin/brisavent-server" --data "$tmp/server" --plain-http --seed --catalogue "$r/usr/share/brisavent/catalogue" \
  >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$tmp/server.out" ] && break
  sleep 0.1
done
url=$(head -n 1 "$tmp/server.out")
[ -n "$url" ] || { cat "$tmp/server.err" >&2; exit 1; }
grep -q 'seeded [0-9]* records into Tbl_Product' "$tmp/server.err" \
  || { echo "the server did not seed the package's catalogue:" >&2; cat "$tmp/server.err" >&2; exit 1; }
curl -sf "$url/customer/account/forgotpassword/" >/dev/null || { echo "the server from the package does not answer" >&2; exit 1; }
echo "package checked: $deb"
