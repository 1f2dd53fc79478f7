# set in talvo-gui: the settings of the program with windows, their errors,
# their confirmations and what lasts to the next start (the preference
# file's section "set_w"); the line end of saved text; query and c();
# httpproxy on with init takes the system's proxy.
. "$(dirname "$0")/shell_lib.inc"
mkdir -p "$out/w"
cat >"$out/s.txt" <<'S'
set more off
set linesize 120
set reventries 4
set reventries 10
set reventries abc
set reventries 0
set update_interval 150
set varwindow nofloat
set varwindow nofloat, permanently
set scrollbufsize 9999
set scrollbufsize 200000
set eolchar unix, permanently
set varlabelpos 7
set varlabelpos 20
set revkeyboard maybe
set update_query maybe
set update_interval 30
set update_query off
set update_prompt off
set dlgcert on
set conren
set odbcmgr iodbc
set httpproxy on, init
display "[" c(httpproxy) "][" c(httpproxyhost) "][" c(httpproxyport) "]"
display "[" c(varlabelpos) "][" c(eolchar) "][" c(varwindow) "][" c(scrollbufsize) "][" c(mode) "]"
set eolchar mac
set obs 2
gen x = _n
outsheet x using mac.txt, nonames
set eolchar unix
outsheet x using unix.txt, nonames
query interface
@dump table Review rv1.txt
@dump results r1.txt
S
http_proxy=http://proxy.local:3128/ run_gui o1.txt -q || fail "talvo-gui exit $? on the settings"
# Errors and confirmations as the settings word them.
while IFS= read -r line; do expect r1.txt "$line"; done <<'E'
-set reventries- must be between 5 and 32000
'abc' found where integer expected
invalid syntax
update_interval must be between 0 and 100
permanently option required
r(100);
(set varwindow preference recorded; restart required to take effect)
scrollbufsize must be between 10000 and 500000
(set scrollbufsize will take effect the next time you launch Talvo)
(set eolchar preference recorded)
varlabelpos must be between 8 and 32
(set varlabelpos preference recorded)
on or off required
'maybe' found where on or off expected
(-set conren- irrelevant in this version of Talvo)
-set odbcmgr- not allowed; 'odbcmgr' not recognized
[20][unix][nofloat][200000][]
[on][proxy.local][3128]
E
# The Review window keeps fewer than reventries rows by dropping the oldest.
n=$(grep -c . "$out/rv1.txt")
((n > 0 && n <= 10)) || fail "the Review window holds $n rows after set reventries 10"
[[ $(grep -cxF 'r(198);' "$out/r1.txt") == 7 ]] || fail "not seven refusals with r(198)"
grep -A2 -xF '. set dlgcert on' "$out/r1.txt" | grep -v '^$' | sed -n 2p | grep -qxF '. set conren' || fail "set dlgcert printed something"
grep -q '^ *set varwindow  *nofloat  *may be float or nofloat$' "$out/r1.txt" || fail "query lacks varwindow"
grep -q '^ *set varlabelpos  *20  *column number$' "$out/r1.txt" || fail "query lacks varlabelpos"
# The line ends of saved text: CR after mac, LF after unix.
[[ $(od -An -c "$out/mac.txt" | tr -s ' ') == " 1 \r 2 \r" ]] || fail "mac.txt: $(od -An -c "$out/mac.txt")"
[[ $(od -An -c "$out/unix.txt" | tr -s ' ') == " 1 \n 2 \n" ]] || fail "unix.txt: $(od -An -c "$out/unix.txt")"
# The recorded values are in "set_w" after the end and back at the next start.
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
for line in "set_w eolchar 1" "set_w varlabelpos 20" "set_w varwindow 0"; do
  grep -qxF "$line" "$prefs" || fail "the preference file lacks $line"
done
cat >"$out/s.txt" <<'S'
display "[" c(varlabelpos) "][" c(eolchar) "][" c(varwindow) "][" c(scrollbufsize) "]"
display "[" c(update_interval) "][" c(update_query) "][" c(update_prompt) "]"
@dump results r2.txt
S
run_gui o2.txt -q || fail "talvo-gui exit $? on the second start"
expect r2.txt "[20][unix][nofloat][200000]"
expect r2.txt "[30][off][off]"
# talvo-px keeps its notice and does not know the GUI-only word.
printf 'set eolchar mac\nset dlgcert on\nset conren\nset httpproxy on, init\n' | (cd "$out/w" && HOME=$out/w SYSDIR_TALVO=$sysdir "$px" -q) >"$out/px.txt" 2>&1
expect px.txt "(-set eolchar- irrelevant in this version of Talvo)"
expect px.txt "-set dlgcert- not allowed; 'dlgcert' not recognized"
expect px.txt "options not allowed"
finish
