#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Brisavent need.
# Only packages that are missing are installed; the package lists are refreshed first.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev libegl-dev qt6-webengine-dev
  qt6-l10n-tools qt6-tools-dev-tools
  zlib1g-dev libsqlite3-dev libpq-dev libssl-dev libcpp-httplib-dev
  postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation2 xvfb xauth locales
  qpdf poppler-utils
  python3-pil python3-matplotlib
  dpkg-dev lintian desktop-file-utils appstream shared-mime-info systemd man-db help2man librsvg2-bin
  nginx curl
  python3-ezdxf
)
# The export tests read IFC files with web-ifc under Node: Node and npm from Debian when the
# machine has no node of its own (one that brings its own npm is kept).
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "$(id -u)" -ne 0 ] && [ ${#missing[@]} -gt 0 ]; then
  echo "These packages are missing and need root to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# web-ifc, for the export tests only, into the folder the tests look in (under the build folder
# of scripts/test.sh unless BRISAVENT_NODE_PREFIX names another).
WEB_IFC_VERSION=0.0.81
NODE_PREFIX=${BRISAVENT_NODE_PREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-test/node}
if ! grep -qs "\"version\": \"$WEB_IFC_VERSION\"" "$NODE_PREFIX/node_modules/web-ifc/package.json"; then
  mkdir -p "$NODE_PREFIX"
  npm install --prefix "$NODE_PREFIX" --no-audit --no-fund --no-save "web-ifc@$WEB_IFC_VERSION"
fi

# The number tests run under a comma locale and a point locale.
need_gen=0
for loc in fr_FR.UTF-8 en_US.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc%%.*}.utf-\?8$"; then
    need_gen=1
    if [ -f /etc/locale.gen ]; then
      sed -i "s/^# *${loc} UTF-8/${loc} UTF-8/" /etc/locale.gen
      grep -q "^${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" >> /etc/locale.gen
    fi
  fi
done
if [ "$need_gen" = 1 ] && [ "$(id -u)" -eq 0 ]; then
  locale-gen >/dev/null
fi
