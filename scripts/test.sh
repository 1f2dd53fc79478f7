#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the tree is built and
# tested with the address and undefined-behaviour sanitizers as well.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

run_suite() {
  local build=$1; shift
  "$root/scripts/setup.sh" "$build" "$@"
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
  "$root/scripts/check_symbols.sh" "$build"
}

run_suite "$root/build"
if [[ ${1:-} == --sanitize ]]; then
  # An undefined-behaviour report ends the program like an address report,
  # so that a test whose output is not compared on standard error fails.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  run_suite "$root/build-sanitize" -DTALVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
