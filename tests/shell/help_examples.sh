#!/usr/bin/env bash
# Every example of every installed help file runs without an error. The
# examples of a help file are the lines of its Examples section that begin,
# after their paragraph directives, with {cmd:; the ". " prompt is taken off
# and {c -(} and {c )-} give braces. Lines without the prompt continue the
# block opened above them (the body of a program define). A line that also
# carries {* not run} is only shown: it needs what no test machine has (a
# database, a site). The lines of one file run in order in a fresh program,
# in a folder of their own, starting with no data; any "r(#);" fails the file.
# usage: help_examples.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1") sysdir=$(realpath "$2")
enter_home_workdir
export SYSDIR_TALVO=$sysdir/

# The example lines of help file $1.
examples() {
  awk '
    /^\{title:/ { inex = ($0 ~ /^\{title:Examples?\}/); next }
    !inex || /\{\* not run\}/ { next }
    /^(\{[a-z0-9 ]+\})*\{cmd:/ {
      t = $0
      sub(/^(\{[a-z0-9 ]+\})*\{cmd:/, "", t)
      sub(/\{p_end\}[ \t]*$/, "", t)
      sub(/\}[ \t]*$/, "", t)
      gsub(/\{c -\(\}/, "{", t)
      gsub(/\{c \)-\}/, "}", t)
      sub(/^\. /, "", t)
      print t
    }' "$1"
}

files=0 runs=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  name=${f#"$sysdir"/}
  dir=$work/ex$files
  mkdir -p "$dir"
  examples "$f" >"$dir/ex.do"
  [[ -s $dir/ex.do ]] || continue
  runs=$((runs + 1))
  (cd "$dir" && "$prog" -q <ex.do >out 2>err); st=$?
  ok=1
  [[ $st -eq 0 ]] && ! grep -q '^r([0-9]*);' "$dir/out" || ok=0
  check "$name: its examples run" "[[ $ok -eq 1 ]]"
  [[ $ok -eq 1 ]] || grep -B 6 '^r([0-9]*);' "$dir/out" | head -40
done < <(find "$sysdir/ado" -name '*.tvhlp' -print0 | sort -z)
check "help files found" "[[ $files -gt 0 ]]"
check "examples found" "[[ $runs -gt 0 ]]"
report
