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
cd "$work" || exit 1
SYSDIR_TALVO=$sysdir HOME=$work "$prog" "${args[@]}" <"$do" >"$work/stdout" 2>"$work/stderr"
status=$?
if [[ $status -ne 0 ]]; then
  echo "talvo-px exited with status $status"; cat "$work/stderr"; exit 1
fi
if ! diff -u "$expected" "$work/stdout"; then
  echo "--- output differs from $expected"; exit 1
fi
