#!/usr/bin/env bash
# Builds the Debian package of the program into build/: orvina_<version>-<revision>_<arch>.deb.
# Uses the same build folder as scripts/build.sh, so after the tests only the packaging is left.
# scripts/check-package.sh then checks it (lintian, an installation into an empty root).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/install-deps.sh
ORVINA_TARGETS="orvina orvina-cli ovres orvina_package_docs" ./scripts/build.sh
cd "${ORVINA_BUILD_DIR:-build}"
rm -f orvina_*.deb
cpack -G DEB
ls -1 "$PWD"/orvina_*.deb
