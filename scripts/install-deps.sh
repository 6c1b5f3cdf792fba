#!/usr/bin/env bash
# Installs what building, running and testing gmv need on a Debian 12 machine (run as root).
set -euo pipefail
packages=(
    g++ make cmake pkg-config binutils
    qt6-base-dev libqt6svg6 libqt6svg6-dev qt6-translations-l10n libcups2-dev
    postgresql libpq-dev
    libsqlite3-dev sqlite3 zlib1g-dev
    fonts-liberation2 fonts-dejavu-core
    poppler-utils
    cups printer-driver-cups-pdf cups-filters ghostscript
    iproute2 util-linux
    clang libclang-rt-14-dev # the fuzz targets (scripts/fuzz.sh)
    xvfb x11-apps # looking at the windows at a chosen screen size (xvfb-run, xwd)
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
