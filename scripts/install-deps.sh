#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvina needs.
# Idempotent: packages already present are skipped, so a second run costs a few seconds.
set -euo pipefail

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config git
  # the Debian package (scripts/package.sh: dpkg-shlibdeps; its manual page and completion are
  # written by a Python script; scripts/check-package.sh: lintian)
  dpkg-dev python3 lintian
  # Qt 6 (widgets, printing, multimedia, translations, resource compiler)
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n qt6-multimedia-dev libgl-dev libxkbcommon-dev
  # Firebird 3: client library, embedded engine, utilities, server for the multi-user mode
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server libib-util
  # libraries
  libxml2-dev libssl-dev openssl libcurl4-openssl-dev curl zlib1g-dev libzip-dev libmspack-dev libshp-dev
  libkainjow-mustache-dev
  # tests
  libgtest-dev libgmock-dev googletest python3 xvfb xauth poppler-utils
  # proxy for the transfer tests (started on loopback by scripts/services.d/tinyproxy.sh)
  tinyproxy
  # code lists and fonts for rendering
  iso-codes fonts-dejavu-core
  # print fonts with the widths of the forms' fonts
  fonts-liberation2
  # a print queue for the printing tests (scripts/services.d/cups.sh)
  cups
  printer-driver-cups-pdf
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
