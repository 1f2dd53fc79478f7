# talvo-gui offscreen: the values of created dialogs (control defaults and
# memory, control member programs), dialog properties and their member
# programs, and an action run by a property's withvalue.
. "$(dirname "$0")/dialogs_lib.inc"

long=$(printf 'n%.0s' $(seq 100))
cat >"$out/dk.dlg" <<EOF2
VERSION 10
POSITION . . 400 300
DIALOG main
BEGIN
CHECKBOX ck1 10 10 100 20, default(1)
EDIT ed1 10 30 100 20, default(global myname)
EDIT ed2 10 50 100 20, default(e(depvar))
EDIT ed3 10 70 100 20, default(literal hello)
EDIT ed4 10 90 100 20, default(class main.ed3.value)
COLOR co1 10 110 100 20
COLOR co2 10 130 100 20, default(300 0 0)
SPINNER sp1 10 150 100 20, default(r(N)) min(1) max(20)
EDIT ed5 10 170 100 20, default(e($long))
TEXT tx 10 190 100 20
END
EOF2
sed 's/default(1)$/default(1) nomemory/' "$out/dk.dlg" >"$out/dk2.dlg"

# 1. Defaults, and what a second create keeps.
run defaults <<'S'
global myname Ann
clear
set obs 10
gen x = _n
gen y = x + mod(_n, 3)
regress y x
summarize x
_dialog create dk
foreach c in ck1 ed1 ed2 ed3 ed4 co1 co2 sp1 ed5 {
  display "`c' [`.dk_dlg.main.`c'.value']"
}
display "defaultval `.dk_dlg.main.ck1.defaultval'"
.dk_dlg.main.ck1.value = 0
_dialog create dk
display "again `.dk_dlg.main.ck1.value'"
_dialog create dk2
.dk2_dlg.main.ck1.value = 0
_dialog create dk2
display "nomemory `.dk2_dlg.main.ck1.value'"
S
expect "ck1 [1]"
expect "defaultval 1"
expect "ed1 [Ann]"
expect "ed2 [y]"
expect "ed3 [hello]"
expect "ed4 [hello]"
expect "co1 [255 0 0]"
expect "co2 [255 0 0]"
expect "sp1 [10]"
expect "ed5 []"
expect "again 0"
expect "nomemory 1"

# 2. Control member programs.
run members <<'S'
_dialog create dk
.dk_dlg.main.ed3.setoption myopt
display "alt `.dk_dlg.main.ed3.altvalue'"
set debug on
cap noi .dk_dlg.main.ck1.setdefault "3"
display "setdefault rc " _rc
cap noi .dk_dlg.main.ck1.withvalue abc
display "withvalue rc " _rc
.dk_dlg.main.ed2.value = "changed"
cap noi .dk_dlg.main.ck1.withvalue main.ed1.setoption @
display "nowindow rc " _rc " [`.dk_dlg.main.ed1.altvalue']"
set debug off
cap noi .dk_dlg.main.tx.setdefault x
display "text rc " _rc
S
expect "alt myopt"
expect "control_setdefault quoted string found where numeric literal expected"
expect "setdefault rc 198"
expect "control_withvalue subtitution character not found"
expect "withvalue rc 111"
expect "nowindow rc 0 []"
expect "text rc 111"

# 3, 4. Properties made with .new.
run properties <<'S'
.v = .d_svector.new
.v.store 3 "x"
display "size `.v.size' [`.v.values[1]'][`.v.values[2]'][`.v.values[3]']"
cap noi .v.store 0 "y"
display "store0 " _rc
cap noi .v.store 1001 "y"
display "store1001 " _rc
.w = .d_svector.new
.w.store 1 "a"
.w.store 2 "b"
.w.store 3 "a"
.w.findstr "a"
display "find a `.w.position'"
.w.findstr "c"
display "find c `.w.position'"
.w.store 2 ""
.w.store 3 "b"
.s = .d_string.new
.w.copyToString s
display "copyToString [`.s.value']"
.s.value = "1/3 10"
.s.expandNumlist
display "numlist [`.s.value']"
.s.value = "x"
.s.expandNumlist
display "numlist x [`.s.value']"
.arr = {}
.s.value = `"a "b c" d"'
.s.tokenize arr
display "tokenize `.arr.arrnels' [`.arr[1]'][`.arr[2]'][`.arr[3]']"
.s.value = ""
.s.append "ab"
.s.append "cd"
display "append [`.s.value']"
.q = {"a", "b c"}
.s.storeClsArrayToQuotedStr q
display `"quoted [`.s.value']"'
.q1 = {"x"}
.s.storeClsArrayToQuotedStr q1
display "one [`.s.value']"
.q2 = {"a(1)"}
.s.storeClsArrayToQuotedStr q2
display `"compound [`.s.value']"'
local long : di _dup(200) "x"
.big = {}
forvalues i = 1/30 {
  .big.Arrpush `long'
}
.s.value = "kept"
cap noi .s.storeClsArrayToQuotedStr big
display "too long rc " _rc " [`.s.value']"
clear
set obs 10
gen x = _n
.d = .d_double.new
summarize x
.d.setvalue r(N)
display "r(N) `.d.value'"
.d.increment
display "increment `.d.value'"
.d.setvalue literal abc
display "literal [`.d.value']"
.d.setvalue e(nosuch)
display "e [`.d.value']"
cap noi .d.setvalue "5"
display "quoted rc " _rc
.sx = .d_string.new
.sx.value = "3"
.d.setvalue class sx.value
display "class `.d.value'"
S
expect "size 3 [][][x]"
expect "store0 198"
expect "store1001 198"
expect "find a 1"
expect "find c 0"
expect "copyToString [a b]"
expect "numlist [1 2 3 10 ]"
expect "numlist x []"
expect "tokenize 3 [a][b c][d]"
expect "append [abcd]"
expect 'quoted ["a" "b c"]'
expect "one [x]"
expect "compound [\`\"a(1)\"']"
expect "too long rc 912 [kept]"
expect "r(N) 10"
expect "increment 11"
expect "literal [.]"
expect "e [.]"
expect "quoted rc 198"
expect "class 3"

# 7. Actions: a property's withvalue runs a dialog member call; scripts run
# every line, refuse extra words and stop nesting after 21 levels.
cat >"$out/sc.dlg" <<'EOF2'
VERSION 10
POSITION . . 400 300
DIALOG main
BEGIN
EDIT ed1 10 10 100 20
EDIT ed2 10 30 100 20
END
SCRIPT s3
BEGIN
main.nosuch.setoption x
main.ed1.setoption two
main.ed2.setoption three
END
SCRIPT rec
BEGIN
cnt.increment
script rec
END
EOF2
run actions <<'S'
_dialog create sc
.sc_dlg.Declare d_double cnt
.lnk = .d_child.new
.lnk._dlg_rsrcname = "sc_dlg"
.lnk.callthru "script s3"
display "s3 [`.sc_dlg.main.ed1.altvalue'][`.sc_dlg.main.ed2.altvalue']"
.sc_dlg.main.ed1.altvalue = ""
.lnk.callthru "script s3 extra"
display "extra [`.sc_dlg.main.ed1.altvalue']"
.lnk.callthru "script rec"
display "nested `.sc_dlg.cnt.value'"
.dd = .d_double.new
.dd.value = 2.5
.dd.Declare string _parent = "sc_dlg"
set debug on
.dd.withvalue main.ed1.setoption @
set debug off
display "altvalue `.sc_dlg.main.ed1.altvalue'"
S
expect "s3 [two][three]"
expect "extra []"
expect "nested 21"
expect "double_withvalue calling |gaction main.ed1.setoption 2.5|"
expect "handle_message { : gaction main.ed1.setoption 2.5"
expect "} end handle_message"
expect "altvalue 2.5"

finish
