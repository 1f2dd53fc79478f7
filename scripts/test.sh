#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize the tree is built and
# the whole suite tested with the address and undefined-behaviour sanitizers
# as well; with --sanitize-core only the tests of the parsers, the dataset
# files and the named-object store run in the sanitizer build (what CI runs,
# with a subset of the window tests, to stay within its time on a two-core
# machine).
#
# The run goes through phases. A phase that fails does not stop the phases
# that do not need it; a phase whose build failed is not run. At the end a
# summary names every phase as passed, failed or not run, and the status is
# non-zero when any failed or did not run.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
mode=${1:-}
case $mode in
  "" | --sanitize | --sanitize-core) ;;
  *) echo "usage: scripts/test.sh [--sanitize | --sanitize-core]" >&2; exit 2 ;;
esac

# The sanitizer subset: parsers and tokenizers, macros and expressions,
# dataset files and file opening, the named-object store, the class store,
# the XML and transport readers (with random mutations of their files), and
# the tests that found memory faults the other builds did not show: Kova
# values freed by kova_clear, the rotation of fewer factors than loadings,
# the graph files of graph7 using and _asis, outsheet's empty first cells.
core_tests='^(Cls|Parser|ParseSyntax|Tokenizer|Options|Varlist|Numlist|Lexical|Macros|MacroCmds|ExprCompile|FvList|Dta|FileOpen|DmStore|script\.(lang|expr|files)\.|script\.data\.(describe|drop_keep|list_basic|list_errors|list_layouts|list_options|dataentry\.sheet_empty_first)$|shell\.dta_|XmlParser|XportIbm|shell\.file_readers_untrusted|script\.kova\.clear_held$|script\.matrix\.rotate_mat$|shell\.graph7_using$)'

# The window tests of the core run: the layer's own (its unit tests and the
# probe scripts: toolbars, windows, controls, panels, menus, timers,
# documents, tables, alerts) and talvo-gui sessions through its toolbar,
# windows and dialogs, some under Xvfb (xvfb-run), one with a window
# manager and real clicks. The sanitizer tree builds talvo-gui
# and, of the windows' unit binaries, only those named here.
gui_unit_tests='^gui\.(tvkit_unit|tvkit_widgets_unit)$'
gui_core_tests='^gui\.(tvkit_unit|tvkit_widgets_unit|probe_[a-z_]+|gui_script_hooks|gui_idle_step|xvfb_screen|shell_startup|shell_window_cmds|shell_frames|shell_desktop|dialogs_dialog_windows|dialogs_dialog_combo_click|doeditor_toolbar_overflow|textwin_results|graph_window)$'

names=() results=()
# phase NAME NEEDS COMMAND...: runs COMMAND as the phase NAME unless the
# phase NEEDS (a name, or "-") did not pass.
phase() {
  local name=$1 needs=$2; shift 2
  if [[ $needs != - ]] && ! passed "$needs"; then
    names+=("$name") results+=("not run ($needs did not pass)")
    return
  fi
  echo "== $name" >&2
  if "$@"; then
    names+=("$name") results+=(passed)
  else
    names+=("$name") results+=(FAILED)
  fi
}
passed() {
  local i
  for i in "${!names[@]}"; do
    [[ ${names[$i]} == "$1" ]] && { [[ ${results[$i]} == passed ]]; return; }
  done
  return 1
}
summary() {
  local i status=0
  echo "== summary of scripts/test.sh${mode:+ $mode}" >&2
  for i in "${!names[@]}"; do
    printf '  %-44s %s\n' "${names[$i]}" "${results[$i]}" >&2
    [[ ${results[$i]} == passed ]] || status=1
  done
  return $status
}

tests() {  # build, ctest filter
  ctest --test-dir "$1" --output-on-failure -j "$jobs" ${2:+-R "$2"}
}
# Nothing the tests of a build started may still run: every test's
# processes carry the build's suite mark (tests/run_limited.py); those left
# are named, ended, and fail the phase.
left_behind() {  # build
  python3 "$root/tests/leftovers.py" --end "TALVO_TEST_SUITE=$1"
}

# The tests of the program with windows (label gui) run offscreen, without
# a display; the one that needs an X server starts its own under xvfb-run
# (-a -s "-screen 0 1280x1024x24").
export QT_QPA_PLATFORM=offscreen
# TALVO_DEBUG_INFO=0 (what CI sets) builds the tree without debug
# information, a quarter less compiling on a small machine; the code is
# optimised alike either way. Both settings are given every time: the tree
# keeps what a run before set.
opt="-O2 -g -DNDEBUG"
[[ ${TALVO_DEBUG_INFO:-1} == 0 ]] && opt="-O2 -DNDEBUG"
phase "set-up and build" - "$root/scripts/setup.sh" "$root/build" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$opt" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$opt"
phase "tests" "set-up and build" tests "$root/build" ""
phase "symbol check" "set-up and build" "$root/scripts/check_symbols.sh" "$root/build"
# The LAPACK tests once more on the reference libraries: the program links
# liblapack64.so.3 and libblas64.so.3, which resolve to OpenBLAS when it is
# installed. They are the GoogleTest suites named *Lapack* or *Linalg* and
# the do-files tests/script/kova/la_*.do and tests/script/matrix/la_*.do.
lapack_tests='(Lapack|Linalg|^script\.(kova|matrix)\.la_)'
ref=/usr/lib/x86_64-linux-gnu
phase "LAPACK tests on the reference libraries" "set-up and build" \
  env LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -R "$lapack_tests"
phase "nothing left behind" "set-up and build" left_behind "$root/build"

if [[ $mode == --sanitize || $mode == --sanitize-core ]]; then
  # An undefined-behaviour report ends the program like an address report,
  # so that a test whose output is not compared on standard error fails.
  # (The leak checker's suppressions come with the tests: tests/lsan.supp.)
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  filter=""; what="all tests"
  # The core run compiles only the unit-test files that hold its suites.
  unit_files=""
  if [[ $mode == --sanitize-core ]]; then
    filter=$core_tests what="core tests"
    suites=$(sed -E 's/^\^\(//; s/\)$//' <<<"$core_tests" | tr '|' '\n' | grep -E '^[A-Z][A-Za-z]*$' | paste -sd'|')
    unit_files=$(grep -lE "^(TEST|TEST_F|TEST_P)\(($suites)[A-Za-z]*," "$root"/tests/unit/*_test.cpp |
                 xargs -n1 basename | sed 's/\./\\./g' | paste -sd'|')
    unit_files="/(${unit_files:-none})\$"
  fi
  # Line tables are all the reports need (-g1 compiles faster than -g); the
  # core run builds of the windows' unit binaries only those it runs. (Both
  # settings are given every time: the tree keeps what a run before set.)
  gui_units=""
  [[ $mode == --sanitize-core ]] && gui_units=$gui_unit_tests
  phase "sanitizer set-up and build" - \
    "$root/scripts/setup.sh" "$root/build-sanitize" -DTALVO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_CXX_FLAGS_DEBUG=-g1" "-DCMAKE_C_FLAGS_DEBUG=-g1" "-DTALVO_UNIT_TEST_FILES=$unit_files" \
    -DTALVO_GUI=ON "-DTALVO_GUI_UNIT_TESTS=$gui_units"
  phase "sanitizer: $what" "sanitizer set-up and build" tests "$root/build-sanitize" "$filter"
  if [[ $mode == --sanitize-core ]]; then
    phase "sanitizer: window tests" "sanitizer set-up and build" tests "$root/build-sanitize" "$gui_core_tests"
  fi
  phase "sanitizer: nothing left behind" "sanitizer set-up and build" left_behind "$root/build-sanitize"
  phase "sanitizer: symbol check" "sanitizer set-up and build" "$root/scripts/check_symbols.sh" "$root/build-sanitize"
fi
summary
