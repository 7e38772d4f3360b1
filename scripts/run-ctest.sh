# Sourced by the test scripts. run_ctest <build folder> <timeout per test> [ctest arguments...]
# runs the tests of that build, keeps the log in <build>/ctest.log and ends with the line
# "N passed, M failed"; non-zero when a test failed or none ran.
run_ctest() {
  local build="$1" timeout="$2" log="$1/ctest.log" start status total failed
  shift 2
  mkdir -p "$build/screenshots"
  start=$(date +%s)
  ( cd "$build" && ctest -j "$(nproc)" --output-on-failure --timeout "$timeout" "$@" ) 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  echo "Test run took $(($(date +%s) - start)) s."
  total=$(grep -Eo 'tests failed out of [0-9]+' "$log" | tail -n1 | grep -Eo '[0-9]+$' || true)
  failed=$(grep -Eo '[0-9]+ tests failed out of' "$log" | tail -n1 | grep -Eo '^[0-9]+' || true)
  if [ -z "$total" ] || [ "$total" -eq 0 ]; then
    echo "0 passed, 1 failed"
    return 1
  fi
  echo "$((total - ${failed:-0})) passed, ${failed:-0} failed"
  return "$status"
}
