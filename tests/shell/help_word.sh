#!/usr/bin/env bash
# help and search as a user types them, with piped input (no keyboard: the
# page is printed, not paged) and in batch mode (the page goes into the log):
# a topic and its abbreviations, the contents page, an unknown topic, return
# codes, and the keyword database made from the help files.
# usage: help_word.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1") sysdir=$(realpath "$2")
enter_home_workdir
export SYSDIR_TALVO=$sysdir/
has() { grep -qxF -- "$1" out; }
hasre() { grep -qx -- "$1" out; }
noerr() { ! grep -q '^r([0-9]*);' out; }

# A topic, and the abbreviations a command is typed by, reach the same page.
for t in regress reg regr REGRESS; do
  run "help $t"
  check "help $t: the page of regress" 'has "    regress -- Linear regression" && has "Examples" && noerr'
done
for t in search lookup look; do
  run "help $t"
  check "help $t: the page of search (an alias file names it for lookup)" 'has "    search -- Find help files by keywords" && noerr'
done
for t in chelp man; do
  run "help $t"
  check "help $t: the page of help" 'has "    help -- Show the help of a command or topic" && noerr'
done

# Words that are not names: the shell escape reaches the shell page; the
# matrix command's one-letter abbreviation reaches the matrix page.
run "help !"
check "help !: the page of shell" 'has "    shell -- Run an operating-system command" && noerr'
run "help m"
check "help m: the page of matrix" 'has "    matrix -- Named matrices with row and column names" && noerr'

# help alone and help contents: the contents page, grouped by area.
for t in "" contents "Contents"; do
  run "help $t"
  check "help $t: the contents" 'has "Contents" && has "Estimation" && has "Data management" &&
    has "    regress -- Linear regression" && has "    exuse -- Load an example dataset shipped with the system" && noerr'
done
run "help"
check "contents: estimation before programming" '[[ $(grep -n -x -m1 Estimation out | cut -d: -f1) -lt $(grep -n -x -m1 Programming out | cut -d: -f1) ]]'

# An unknown topic says so, suggests search, and is no error; an abbreviation reaches the full name.
run "help nosuch" 'display "rc=" _rc'
check "help nosuch: not found" 'has "help for nosuch not found" && has "try help contents or search nosuch" && noerr'
run "help su"
check "help su: the full name is looked for" 'has "    summarize -- Summary statistics" && noerr'

# Return codes, written as printed after an error or as rc #.
for t in "r(111)" "r( 111 )" "rc 111"; do
  run "help $t"
  check "help $t: the page of the code" 'has "Return code 111" && hasre " *Syntax and names: something required is missing (100), a name is not" && noerr'
done
run "help r(677)"
check "help r(677): its standard message" 'has "remote connection failed -- see help r(677) for troubleshooting" && hasre " *Files: .*"'
run "help r(601)"
check "help r(601): no standard message" 'hasre " *It has no standard message: the command that returns it says what went"'
run "help r(1)"
check "help r(1): a break" 'hasre " *The command was stopped by a break.*"'
run "help rc x"
check "help rc x: a topic, not a code" 'has "help for rc_x not found"'

# Batch mode: the page is written into the log.
printf 'help regress\n' >job.do
"$prog" -q -b do job.do </dev/null >/dev/null 2>&1
check "batch: the page in the log" 'grep -qxF "    regress -- Linear regression" job.log && ! grep -q "^r([0-9]*);" job.log'

# search: the database made from the help files' titles and keywords.
run "search regression" 'assert r(matches) >= 4'
check "search regression: regress, ivreg, qreg and logit with their titles" \
  'hasre "help    regress [ .]* Linear regression" && hasre "help    logit [ .]* Logistic regression" &&
   hasre "help    ivreg [ .]* Instrumental-variables (two-stage least-squares) regression" &&
   hasre "help    qreg [ .]* Quantile (median) regression" && noerr'
run "search odds ratio" 'assert r(matches) == 1'
check "search odds ratio: a declared keyword" 'hasre "help    logit [ .]* Logistic regression" && noerr'
run "search nosuchword" 'assert r(matches) == 0'
check "search nosuchword: nothing found" 'has "no entries found" && has "(end of search)" && noerr'
report
