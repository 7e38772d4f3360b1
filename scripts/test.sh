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

mkdir -p "$build/screenshots"
log="$build/ctest.log"
start=$(date +%s)
( cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@" ) 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
end=$(date +%s)

total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | tail -n1 | grep -Eo '[0-9]+$' || echo 0)
failed=$(grep -Eo '[0-9]+ tests failed out of' "$log" | tail -n1 | grep -Eo '^[0-9]+' || echo 0)
[ -n "$total" ] || total=0
[ -n "$failed" ] || failed=0
passed=$((total - failed))
echo "Test run took $((end - start)) s."
if [ "$total" -eq 0 ]; then
  echo "0 passed, 1 failed"
  exit 1
fi
echo "$passed passed, $failed failed"
exit $status
