#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for the given number of seconds
# (default 60) on its corpus. Prints per target: executions, final coverage (cov/ft) and crashes.
# ORVINA_FUZZ_ONLY="dbf_table reldp_xml" limits the run to those targets.
# New inputs go to build-fuzz/fuzz/run/<target>/corpus, crashes to build-fuzz/fuzz/run/<target>/;
# a crash that is fixed belongs in fuzz/corpus/<target>/, where the tests replay it.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVINA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DORVINA_FUZZ=ON -DORVINA_BUILD_TESTS=OFF || exit 1
fi
cmake --build "$build" -j "$(nproc)" --target orvina_fuzz || { echo "Build failed."; exit 1; }

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen

summary=()
total_crashes=0
while read -r name corpus dict; do
  [ -n "$name" ] || continue
  if [ -n "${ORVINA_FUZZ_ONLY:-}" ] && [[ " $ORVINA_FUZZ_ONLY " != *" $name "* ]]; then
    continue
  fi
  work="$build/fuzz/run/$name"
  mkdir -p "$work/corpus"
  log="$work/fuzz.log"
  : >"$log"
  options=(-print_final_stats=1 -timeout=10 -rss_limit_mb=2048 "-artifact_prefix=$work/")
  [ -n "$dict" ] && options+=("-dict=$dict")
  before=$(ls "$work" | grep -Ec '^(crash|leak|timeout|oom|slow-unit)-' || true)
  # A crash ends a run; the next run goes on with the time left, up to a few crashes per target.
  start=$(date +%s)
  executions=0
  for attempt in 1 2 3 4 5; do
    left=$((seconds - ($(date +%s) - start)))
    [ "$left" -gt 0 ] || break
    "$build/fuzz/bin/fuzz_$name" "${options[@]}" "-max_total_time=$left" "$work/corpus" "$corpus" >"$work/last.log" 2>&1
    status=$?
    cat "$work/last.log" >>"$log"
    runs=$(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$work/last.log" | tail -n1 | grep -Eo '[0-9]+$' || true)
    executions=$((executions + ${runs:-0}))
    [ "$status" -eq 0 ] && break
  done
  after=$(ls "$work" | grep -Ec '^(crash|leak|timeout|oom|slow-unit)-' || true)
  crashes=$((after - before))
  total_crashes=$((total_crashes + crashes))
  last=$(grep -E '^#[0-9]+' "$log" | grep -E 'cov: ' | tail -n1)
  cov=$(grep -Eo 'cov: [0-9]+' <<<"$last" | grep -Eo '[0-9]+' || echo 0)
  ft=$(grep -Eo 'ft: [0-9]+' <<<"$last" | grep -Eo '[0-9]+' || echo 0)
  corpus_size=$(ls "$work/corpus" | wc -l) # found by all runs so far
  line=$(printf '%-18s %6ss %12s executions  cov: %-6s ft: %-7s new inputs %-5s crashes: %s' \
    "$name" "$seconds" "$executions" "${cov:-0}" "${ft:-0}" "$corpus_size" "$crashes")
  echo "$line"
  summary+=("$line")
  if [ "$crashes" -gt 0 ]; then
    ls -t "$work" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' | head -n "$crashes" | sed "s|^|    $work/|"
  fi
done <"$build/fuzz/targets.txt"

echo
echo "Fuzzing summary ($seconds s per target):"
printf '%s\n' "${summary[@]}"
[ "$total_crashes" -eq 0 ]
