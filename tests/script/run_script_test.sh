#!/usr/bin/env bash
# Runs one script test: feeds the do-file to talvo-px on standard input and
# compares standard output with the expected output beside it.
# usage: run_script_test.sh TALVO-PX DOFILE SYSDIR
set -u
prog=$1 do=$2 sysdir=$3
expected=${do%.do}.out
args=(-q)
first=$(head -n 1 "$do")
if [[ $first == '*! args:'* ]]; then
  read -r -a args <<<"${first#'*! args:'}"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Files a test reads (do-files, ado-files) live in fixtures/ beside it.
fixtures=$(dirname "$do")/fixtures
if [[ -d $fixtures ]]; then cp -R "$fixtures" "$work/" || exit 1; fi
# A fixture named NAME.in is copied as NAME, so that fixture do-files
# (x.do.in) are not taken for tests themselves.
if [[ -d $work/fixtures ]]; then
  while IFS= read -r -d '' f; do mv "$f" "${f%.in}"; done < <(find "$work/fixtures" -type f -name '*.in' -print0)
fi
cd "$work" || exit 1
SYSDIR_TALVO=$sysdir HOME=$work "$prog" "${args[@]}" <"$do" >"$work/stdout" 2>"$work/stderr"
status=$?
if [[ $status -ne 0 ]]; then
  echo "talvo-px exited with status $status"; cat "$work/stderr"; exit 1
fi
if ! diff -u "$expected" "$work/stdout"; then
  echo "--- output differs from $expected"; exit 1
fi
