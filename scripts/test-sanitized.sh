#!/usr/bin/env bash
# Builds the program and its tests with the address and undefined-behaviour sanitizers into
# build-sanitize/ and runs the tests. The services must already run (scripts/test.sh starts them).
# Ends with the line "N passed, M failed", like scripts/test.sh.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVINA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
cd "$root"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# Leaks are reported for our code, in the tests and in the build's own tools (the template database);
# only the database engine's own allocations are suppressed, each with its reason in the file.
# Undefined behaviour fails the test instead of being printed.
# intercept_tls_get_addr=0: this compiler's runtime guesses where a library's dynamic thread-local
# block starts from its address alone; a block that happens to start 16 bytes into a page is taken
# for an old glibc layout, and the leak checker then scans a made-up range and crashes ("Tracer
# caught signal 11") after every test passed. Which program it hits depends on where the heap puts
# the block, so one program failed every time under ctest and never by hand. The blocks stay
# covered without the guess: glibc allocates them on the heap, and they are reached through each
# thread's block list like any other allocation.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

start=$(date +%s)
if [ ! -f "$build/build.ninja" ]; then
  # -O1 with line tables: readable reports at a fraction of the optimised build's compile time.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DORVINA_SANITIZE=ON || { echo "0 passed, 1 failed"; exit 1; }
fi
cmake --build "$build" -j "$(nproc)" || { echo "Sanitizer build failed."; echo "0 passed, 1 failed"; exit 1; }
built=$(date +%s)

echo "Sanitizer build took $((built - start)) s."
source "$root/scripts/run-ctest.sh"
# A program that fails is run up to twice more; a failure that repeats still fails, and the plain
# run has no retries.
run_ctest "$build" 900 --repeat until-pass:3 "$@"
