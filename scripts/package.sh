#!/usr/bin/env bash
# Builds the Debian package of the program into build/: orvina_<version>_<arch>.deb.
# Uses the same build folder as scripts/build.sh, so after the tests only the packaging is left.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ORVINA_TARGETS="orvina orvina-cli ovres" ./scripts/build.sh
cd "${ORVINA_BUILD_DIR:-build}"
rm -f orvina_*.deb
cpack -G DEB
ls -1 orvina_*.deb
