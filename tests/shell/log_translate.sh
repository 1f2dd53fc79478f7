#!/usr/bin/env bash
# log translate, html, webhtml and texman: the files they write, the suffix
# rule, the option checks, link addresses that cannot break out of their
# HTML attribute, and a failed write reported as an error.
# usage: log_translate.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_home_workdir

printf '{txt}a < b\n{c TLC}{hline 3}{c TRC}\n{res}42\n' >x.tmcl
run "log html x" "log html x hy, yebf" "log texman x t, yebf" "log translate x y" \
  "log translate x.tmcl" "log translate x z, ll(39)" "log html x, links" "log html x"
has() { grep -qxF -- "$1" out; }
# The file holds exactly the lines given, the last without a line end.
holds() { local f=$1; shift; printf '%s\n' "$@" | head -c -1 | cmp -s - "$f"; }
# A message line followed by its return-code line.
fails() { grep -A1 -xF -- "$1" out | grep -qxF -- "r($2);"; }
check "html written" 'has "(file x.html written)"'
check "html content" 'holds x.html "<pre>" "a &lt; b" "+---+" "42" "</pre>"'
check "yebf html" 'holds hy.html "<pre>" "a &lt; b" "+---+" "<b>42</b>" "</pre>"'
check "yebf tex" 'holds t.log "a < b" "{\\TLC}\\HLI{3}{\\TRC}" "{\\bftt{42}}" ""'
check "plain text" 'holds y.log "a < b" "+---+" "42" ""'
check "suffix rule" 'fails "must specify file to be written if source has .suffix" 198'
check "line length range" 'fails "ll must be between 40 and 255" 198 && [[ ! -e z.log ]]'
check "an option of another kind" 'fails "option links not allowed" 198'
check "existing target" 'fails "file x.html already exists" 602'

# Hostile link text and tag names stay inside their attributes.
printf '{marker a"b<c>}{help reg ress##op&t"x<y>:see}\n{search a b&c"><script>:find}\n' >h.tmcl
run 'log webhtml h, helpcgi(/h?a="b")'
check "webhtml written" 'has "(file h.html written)"'
check "tag escaped" 'grep -qF "<a name=\"a&quot;b&lt;c&gt;\"></a>" h.html'
check "help query encoded" 'grep -qF "<a href=\"/h?a=&quot;b&quot;?reg+ress#op%26t%22x%3Cy%3E\">see</a>" h.html'
check "search query encoded" 'grep -qF "<a href=\"/search.cgi?query=a+b%26c%22%3E%3Cscript%3E\">find</a>" h.html'
check "no script element" '! grep -q "<script" h.html'
if command -v xmllint >/dev/null; then
  check "well-formed HTML" 'xmllint --html --noout h.html 2>xml.err && [[ ! -s xml.err ]]'
fi

# A write that fails (a file-size limit, as on a full disk) is an error,
# not "written"; the partial target stays.
for i in $(seq 1 200); do echo "{res}line $i of a file long enough to pass the limit"; done >big.tmcl
(
  trap '' XFSZ
  ulimit -f 1
  printf '%s\n' "log html big" "log translate big" | exec "$prog" -q 2>/dev/null
) | cat >out
check "html write failure" '[[ $(grep -c "^r(693);" out) -eq 2 ]] && ! grep -q "written)" out'
check "I/O error named" 'grep -q "big.html" out && grep -q "I/O error on write" out && [[ -e big.log ]]'
report
