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

# Every installed page is laid out whole, whatever the length of its source
# lines: no directive is left as raw text (odbc, set, xmlsave and _gllamm
# have lines of 250 to 330 bytes).
find "$sysdir/ado" -name '*.tvhlp' -printf 'help %f\n' | sed 's/\.tvhlp$//' | sort >all.do
"$prog" -q <all.do >out 2>err
raw='\{(cmd|cmdab|it|bf|hi|opt|help|p_end|pstd|phang)[:} ]|\{p [0-9]|\{c [^}]*\}'
check "no page shows raw markup" '! grep -E "$raw" out'
check "the long syntax lines of odbc end where they should" \
  'has "                clear lowercase noquote sqlshow allstring datestring" &&
   has "                [create|overwrite|insert quoted sqlshow as(names)"'

# help matrix: each heading of the syntax stands above its own form.
run "help matrix"
below() { grep -A2 -xF -- "$1" out | sed -n 3p; }
check "matrix: list under its heading" '[[ $(below "    List a matrix") == "        matrix list matname "* ]]'
check "matrix: an element under its heading" \
  '[[ $(below "    Change an element, or a block that starts there") == "        matrix name[i,j] = exp" ]]'
check "matrix: score under its heading" \
  '[[ $(below "    Score the observations with a coefficient vector") == "        matrix score "* ]]'
check "matrix: dissimilarity under its heading" \
  '[[ $(below "    Dissimilarities between observations") == "        matrix dissimilarity "* ]]'

# search: a title's line-drawing hyphen is kept (and its words are keywords);
# a title too long for the line beside its entry goes below it, broken
# between words and within column 78.
run "search gauss hermite" 'assert r(matches) == 1'
check "search gauss hermite: the title with its hyphen" \
  'hasre "help    _getquad [ .]* Gauss-Hermite quadrature nodes and weights" && noerr'
run "search labelled numeric variable"
check "a long title below its entry, whole words" \
  'has "help    decode" && has "        Turn a labelled numeric variable into a string variable, and back with" &&
   has "        encode"'
run "search quadrature" "search panel"
check "no search line passes column 78" '! awk "length(\$0) > 78 && !/^\\. /" out | grep -q .'
words=$(grep -h "hline 2" "$sysdir"/ado/base/*/*.tvhlp | sed 's/.*{hline 2} *//; s/{[^}]*}//g' | tr ' ' '\n' | sort -u)
# The title text of the listing: after the dots of an entry line, or a line
# of its own below the entry.
titles() {
  awk '/^help    [^ ]+ +[ .]* [^ .]/ { sub(/^help    [^ ]+ +[ .]* /, ""); print; next }
       /^help    [^ ]+$/ { below = 1; next }
       below && /^        [^ (]/ { sub(/^ +/, ""); print; next }
       { below = 0 }' out
}
check "titles are never cut inside a word" \
  '! titles | tr " " "\n" | grep -v "^\$" | grep -vxF -f <(printf "%s\n" "$words") | grep -q .'
report
