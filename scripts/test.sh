#!/usr/bin/env bash
# Installs what is missing, builds, starts the services the tests need and runs every test.
# Ends with the line "N passed, M failed".
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVINA_BUILD_DIR:-$root/build}"
cd "$root"

"$root/scripts/install-deps.sh" || { echo "0 passed, 1 failed"; exit 1; }
"$root/scripts/build.sh" || { echo "Build failed."; echo "0 passed, 1 failed"; exit 1; }

# Services: every script in scripts/services.d is started here (a Firebird server, ...).
for service in "$root"/scripts/services.d/*.sh; do
  [ -e "$service" ] || continue
  bash "$service" || echo "warning: $(basename "$service") could not start its service"
done

source "$root/scripts/run-ctest.sh"
run_ctest "$build" 600 "$@"
