#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the tree is built and
# the whole suite tested with the address and undefined-behaviour sanitizers
# as well; with --sanitize-core only the tests of the parsers, the dataset
# files and the named-object store run in the sanitizer build (what CI runs,
# to stay within its time on a two-core machine).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# The sanitizer subset: parsers and tokenizers, macros and expressions,
# dataset files and file opening, the named-object store, the class store,
# the XML and transport readers (with random mutations of their files).
core_tests='^(Cls|Parser|ParseSyntax|Tokenizer|Options|Varlist|Numlist|Lexical|Macros|MacroCmds|ExprCompile|FvList|Dta|FileOpen|DmStore|script\.(lang|expr|files)\.|script\.data\.(describe|drop_keep|list_basic|list_errors|list_layouts|list_options)$|shell\.dta_|XmlParser|XportIbm|shell\.file_readers_untrusted)'

run_suite() {
  local build=$1 filter=$2; shift 2
  "$root/scripts/setup.sh" "$build" "$@"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" ${filter:+-R "$filter"}
  "$root/scripts/check_symbols.sh" "$build"
}

run_suite "$root/build" ""
# The LAPACK tests once more on the reference libraries: the program links
# liblapack64.so.3 and libblas64.so.3, which resolve to OpenBLAS when it is
# installed. They are the GoogleTest suites named *Lapack* or *Linalg* and
# the do-files tests/script/kova/la_*.do and tests/script/matrix/la_*.do.
lapack_tests='(Lapack|Linalg|^script\.(kova|matrix)\.la_)'
ref=/usr/lib/x86_64-linux-gnu
LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -R "$lapack_tests"
if [[ ${1:-} == --sanitize || ${1:-} == --sanitize-core ]]; then
  # An undefined-behaviour report ends the program like an address report,
  # so that a test whose output is not compared on standard error fails.
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  filter=""; [[ $1 == --sanitize-core ]] && filter=$core_tests
  run_suite "$root/build-sanitize" "$filter" -DTALVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
fi
