# talvo-gui offscreen: dialog files read by _dialog create (versions,
# limits, the listing, names and the table, the classes, the lists), each
# group in a fresh run since the last position is shared by every parse of
# a process. Dialog files are written into the run's folder, which is on
# the ado path.
. "$(dirname "$0")/dialogs_lib.inc"

# silent CMD: the results show nothing between the command CMD and the next.
silent() {
  awk -v c=". $1" 'f && NF { print; exit } $0 == c { f = 1 }' "$out/r.txt" | grep -q '^\. ' ||
    fail "${group}: $1 printed a message"
}

# 1. VERSION: what each form gives, with the line echo of set debug on.
i=0
for v in "VERSION 10" "VERSION 10." "VERSION 11" "VERSION 9." "VERSION 9.1" "VERSION 9.10" \
         "VERSION 10 WINDOWS" "VERSION 10 MACINTOSH WINDOWS" "VERSION 10 UNIX" "version 10" "VERSION 10 DOS"; do
  i=$((i + 1))
  if [[ $v == "VERSION 10" ]]; then printf '%s\n' "$v" | dlg "v$i.dlg"
  else printf '%s\nPOSITION . . 100 100\n' "$v" | dlg "v$i.dlg"; fi
done
run versions <<'S'
set debug on
forvalues i = 1/11 {
  cap noi _dialog create v`i', debug
  display "v`i' rc " _rc
}
S
expect "position information required"
expect "v1 rc 100"
expect "VERSION 10. not supported"
expect "v2 rc 9"
expect "VERSION 11 not supported"
expect "v3 rc 9"
expect "v4 rc 0"
expect "v5 rc 0"
expect "v6 rc 0"
grep -A4 -F "resource v4_dlg" "$out/r.txt" | grep -qx '    version: 900' || fail "9. is not 900"
grep -A4 -F "resource v5_dlg" "$out/r.txt" | grep -qx '    version: 910' || fail "9.1 is not 910"
grep -A4 -F "resource v6_dlg" "$out/r.txt" | grep -qx '    version: 910' || fail "9.10 is not 910"
expect "v7 rc 198"
alert "dialog not appropriate for current operating system"
expect "v8 rc 0"
expect "v9 rc 0"
expect "VERSION must be set at top of dialog file"
expect "v10 rc 198"
alert "VERSION: DOS invalid operating system"
expect "v11 rc 198"
expect "- VERSION 10 WINDOWS"

# 2. Limits, refused options and the files.
{
  printf 'VERSION 10\nPOSITION . . 100 100\nDIALOG main\nBEGIN\n'
  for k in $(seq 201); do printf 'CHECKBOX c%d 10 10 10 10\n' "$k"; done
  printf 'END\n'
} | dlg many.dlg
long=$(printf 'x%.0s' $(seq 128))
printf 'VERSION 10\nPOSITION . . 100 100\nLIST l\nBEGIN\n%s\nEND\n' "$long" | dlg item128.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nLIST l\nBEGIN\n%s\nEND\n' "${long:1}" | dlg item127.dlg
# The main file and nine nested includes are read; an INCLUDE in the tenth
# file is one too many.
printf 'VERSION 10\nINCLUDE inc1\n' | dlg deep.dlg
printf 'VERSION 10\nINCLUDE dd1\n' | dlg deeper.dlg
for k in $(seq 1 8); do
  printf 'INCLUDE inc%d\n' $((k + 1)) | dlg "inc$k.idlg"
  printf 'INCLUDE dd%d\n' $((k + 1)) | dlg "dd$k.idlg"
done
printf 'POSITION . . 100 100\n' | dlg inc9.idlg
printf 'POSITION . . 100 100\nINCLUDE dd10\n' | dlg dd9.idlg
printf 'DEFINE z 1\n' | dlg dd10.idlg
printf 'VERSION 10\nPOSITION . . 100 100\nINCLUDE nosuchinc\n' | dlg noinc.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nDEFINE a 1 2\n' | dlg def.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nDIALOG main\nBEGIN\nTEXT t 1 1 1 1, left center\nEND\n' | dlg txt.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nDIALOG main\nBEGIN\nCOMBOBOX c 1 1 1 1, dropdownlist append\nEND\n' | dlg cb.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nDIALOG main\nBEGIN\nCOMBOBOX c 1 1 1 1, dropdown append\nEND\n' | dlg cb2.dlg
printf 'VERSION 10\nPOSITION . . 100 100\nOK ok1\nOK ok2\n' | dlg ok2.dlg
{ printf 'VERSION 10\n* %s\nPOSITION . . 100 100\n' "$(head -c 200000 /dev/zero | tr '\0' x)"; } | dlg longline.dlg
run limits <<'S'
foreach d in many item128 item127 deep deeper noinc def txt cb cb2 ok2 nosuch longline {
  cap noi _dialog create `d'
  display "`d' rc " _rc
}
display "item " strlen("`.item127_dlg.l[1]'")
S
expect "many rc 1001"
expect "item128 rc 1004"
expect "item127 rc 0"
expect "item 127"
expect "deep rc 0"
expect "system limit exceeded - see manual"
expect "deeper rc 1000"
expect "noinc rc 601"
expect "def rc 101"
expect "option center not allowed"
expect "txt rc 198"
expect "option append not allowed"
expect "cb rc 198"
expect "cb2 rc 0"
expect "ok2 rc 110"
expect "nosuch rc 601"
expect "longline rc 1004"

# 3. The listing of a small file.
printf 'VERSION 10\nPOSITION . . 410 250\nDIALOG main\nBEGIN\nEDIT ed1 @ @ +10 -5\nEND\n' | dlg t.dlg
run listing <<'S'
_dialog create t, debug
S
sed -n '/^resource t_dlg, from t/,/^numpgms/p' "$out/r.txt" | sed 's/ *$//' >"$out/got.txt"
cat >"$out/want.txt" <<'W'
resource t_dlg, from t
    position: 40000 40000 410 250
    defck: 0
    version: 1000
numdialogs: 1
dialog 0: main
    label:
    tabtitle:
    numcontrols: 1
edit ed1
    position:    40000 40000 420 245
    label:
    error:
    default:
    nomemory:    0
    option:
    tooltip:
    onclick:
    onchange:
    onreturnkey:
    max:         -1
    numonly:     0
    password:    0

numscripts: 0
numlists: 0
numpgms: 0
W
diff "$out/want.txt" "$out/got.txt" || fail "the listing"

# 4. Names, the special names, and the table; the create-twice mend.
printf 'VERSION 10\nPOSITION . . 10 10\n' | dlg regres_p.dlg
printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nCHECKBOX ck1 1 1 1 1\nEND\nPROGRAM command\nBEGIN\nput "x"\nEND\nLIST l\nBEGIN\na\nEND\n' | dlg p.dlg
printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nEND\nLIST main\nBEGIN\na\nEND\n' | dlg clash.dlg
cp "$out/t.dlg" "$out/abcdefghijabcdefghijabcdefgh.dlg"
cp "$out/t.dlg" "$out/abcdefghijabcdefghijabcdefghi.dlg"
run names <<'S'
_dialog create t
display "t " "`.t_dlg.classname'" " " `.t_dlg._dlg_version'
_dialog create t mine
display "mine " "`.mine.classname'"
_dialog create t, __NAME(r2)
display "r2 " "`.r2_dlg.classname'"
discard
cap noi _dialog create t, __NAME(a b)
display "two words rc " _rc " " "`.t_dlg.classname'"
discard
cap noi _dialog create t, __NAME(abcdefghijabcdefghijabcdefghijabc)
display "33 rc " _rc " " "`.t_dlg.classname'"
discard
cap noi _dialog create t, __MESSAGE(one two)
display "message rc " _rc " [`.t_dlg.__MESSAGE'] " "`.t_dlg.classname'"
cap noi _dialog create abcdefghijabcdefghijabcdefgh
display "28 rc " _rc
cap noi _dialog create abcdefghijabcdefghijabcdefghi
display "29 rc " _rc
cap noi _dialog create predict
display "predict rc " _rc
clear
set obs 5
gen x = _n
gen y = 2*x + mod(_n, 2)
regress y x
cap noi _dialog create predict
display "predict2 rc " _rc " " "`.regres_p_dlg.classname'"
cap noi _dialog frob
display "frob rc " _rc
cap noi _dialog run nosuch
display "run rc " _rc
cap noi _dialog create nosuch
display "nosuch rc " _rc
_dialog create p
.p_dlg.main.ck1.value = 1
cap noi _dialog create p
display "twice rc " _rc " value " `.p_dlg.main.ck1.value' " list " "`.p_dlg.l[1]'"
cap noi _dialog show p
display "show rc " _rc " value " `.p_dlg.main.ck1.value'
cap noi _dialog create clash
display "clash rc " _rc " " "`.clash_dlg.classname'"
S
expect "t d_resource 1000"
expect "mine d_resource"
expect "r2 d_resource"
expect "two words rc 0 d_resource"
expect "33 rc 0 d_resource"
expect "message rc 0 [] d_resource"
expect "28 rc 0"
expect "Dialog name too long"
expect "29 rc 198"
expect "last estimates not found"
expect "predict rc 301"
expect "predict2 rc 0 d_resource"
expect "frob rc 198"
expect "run rc 111"
silent "cap noi _dialog frob"
silent "cap noi _dialog run nosuch"
silent "cap noi _dialog create nosuch"
expect "twice rc 0 value 1 list a"
expect "show rc 0 value 1"
expect "clash rc 110"

# The table: set maxdb refused while dialogs exist until discard; with room
# for five, a sixth dialog evicts the oldest object.
for k in 1 2 3 4 5 6; do cp "$out/t.dlg" "$out/t$k.dlg"; done
run table <<'S'
cap noi set maxdb 4
display "maxdb4 rc " _rc
set maxdb 5
forvalues k = 1/5 {
  _dialog create t`k'
}
display "five " "`.t1_dlg.classname'"
cap noi set maxdb 60
display "maxdb60 rc " _rc
_dialog create t6
display "six [" "`.t1_dlg.classname'" "] " "`.t2_dlg.classname'" " " "`.t6_dlg.classname'"
discard
set maxdb 60
display "after discard " c(maxdb)
S
expect "maxdb must be between 5 and 500"
expect "maxdb4 rc 198"
expect "five d_resource"
expect "all dialogs must be cleared before using -set maxdb-; type -discard-"
expect "maxdb60 rc 110"
expect "six [] d_resource d_resource"
expect "after discard 60"

# 5. The classes, and a class file of the user's that still loads.
printf 'class dummy {\n  double z = 7\n}\n' >"$out/dummy.class"
run classes <<'S'
.c = .d_checkbox.new
display "c [" "`.c.value'" "] " `.c.disabled' " " `.c.hidden'
.e = .d_edit.new
display "e [" "`.e.value'" "]"
.p = .d_pstring.new
display "p " `.p.isofclass d_persistent' " " `.p.isofclass d_property' " " "`.p.classname'"
.d = .dummy.new
display "d " `.d.z'
.b = .d_rsrcbtn.new
cap noi .b.foo
display "foo rc " _rc
* odbc fills its lists into the object of the program's own odbc__info
* class (without a driver manager there is nothing to fill).
cap odbc list
if _rc == 0 display "ds " ("`.__ODBC_INFO.DS.arrnels'" != "") " " "`.__ODBC_INFO.classname'"
else display "ds 1 odbc__info"
S
expect "c [.] 0 0"
expect "e []"
expect "p 1 1 d_pstring"
expect "d 7"
expect "foo rc 4023"
expect "ds 1 odbc__info"

# 6. Lists: matrices in the store's order, a list keyword refused, shared
# style lists of a file of version 9.
printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nLISTBOX m 1 1 1 1, contents(matrix)\nLISTBOX r 1 1 1 1, contents(row)\nLISTBOX s 1 1 1 1, contents(square)\nEND\n' | dlg lm.dlg
printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nLISTBOX m 1 1 1 1, contents(r(cmd))\nEND\n' | dlg lr.dlg
printf 'VERSION 9\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nLISTBOX a 1 1 1 1, contents(colors)\nLISTBOX b 1 1 1 1, contents(colors)\nEND\n' | dlg lc.dlg
printf '*! version 1\nset rgb "0 0 128"\nlabel "Navy"\n' >"$out/color-navy.style"
run lists <<'S'
matrix A = (1,2,3\4,5,6)
matrix b = (1,2,3,4)
matrix dir
_dialog create lm
display "m " "`.lm_dlg.main.m.contents'" " " "`.lm_dlg.main.m.values'"
display "m0 " "`.lm_dlg._dclst_0[1]'" " " "`.lm_dlg._dclst_0[2]'" " " "`.lm_dlg._dvlst_0[1]'" " " "`.lm_dlg._dvlst_0[2]'"
display "r " "`.lm_dlg.main.r.contents'" " " `.lm_dlg._dclst_1.arrnels' " " "`.lm_dlg._dclst_1[1]'"
display "s " `.lm_dlg._dclst_2.arrnels'
cap noi _dialog create lr
display "lr rc " _rc
_dialog create lc
display "c " "`.lc_dlg.main.a.contents'" " " "`.lc_dlg.main.b.contents'" " " "`.lc_dlg.main.b.values'"
display "c1 " "`.lc_dlg._dc_colors[1]'" "|" "`.lc_dlg._dv_colors[1]'" "|" "`.lc_dlg._dc_colors[2]'" "|" "`.lc_dlg._dv_colors[2]'"
local n = `.lc_dlg._dc_colors.arrnels'
local navy = 0
forvalues i = 3/`n' {
  if "`.lc_dlg._dc_colors[`i']'" == "Navy" & "`.lc_dlg._dv_colors[`i']'" == "navy" local navy = 1
}
display "navy " `navy'
* Created again, the lists are refilled in their arrays: a new matrix
* shows and no further arrays are made.
matrix C = (1,2\3,4)
forvalues k = 1/3 {
  _dialog create lm
}
display "again " "`.lm_dlg.main.m.contents'" " " `.lm_dlg._dclst_0.arrnels' " [" "`.lm_dlg._dclst_3.arrnels'" "] " "`.lm_dlg.main.s.contents'" " " "`.lm_dlg._dclst_2[1]'"
S
first=$(awk '/^\. matrix dir/{f=1;next} f&&/\[/{gsub(/ /,"");print;exit}' "$out/r.txt")
if [[ $first == "A[2,3]" ]]; then expect "m0 A[2,3] b[1,4] A b"; else expect "m0 b[1,4] A[2,3] b A"; fi
expect "m _dclst_0 _dvlst_0"
expect "r _dclst_1 1 b[1,4]"
expect "s 0"
expect "lr rc 133"
expect "c _dc_colors _dc_colors _dv_colors"
expect "c1 Default||Custom|custom"
expect "navy 1"
expect "again _dclst_0 3 [] _dclst_2 C[2,2]"

# 7. Lists of the constraints (number order, texts cut at 128 characters),
# the held results (slot order, free slots skipped) and the words of a
# characteristic (each blank ends a word, the text cut at 5400 characters,
# so the word after 5399 letters and a blank is not shown);
# a bad characteristic reference fails the dialog.
{
  printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\n'
  printf 'LISTBOX cn 1 1 1 1, contents(constraint)\nLISTBOX es 1 1 1 1, contents(est)\n'
  printf 'LISTBOX ch 1 1 1 1, contents(char _dta[note])\nLISTBOX cv 1 1 1 1, contents(char x[lst])\n'
  printf 'LISTBOX cm 1 1 1 1, contents(char x[nosuch])\nLISTBOX cl 1 1 1 1, contents(char _dta[long])\nEND\n'
} | dlg lk.dlg
printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nLISTBOX a 1 1 1 1, contents(estimates)\nEND\n' | dlg le.dlg
k=0
for c in "char nosuch[z]" "char _dta[]" "char _dta" "char x[1a]"; do
  k=$((k + 1))
  printf 'VERSION 10\nPOSITION . . 10 10\nDIALOG main\nBEGIN\nLISTBOX a 1 1 1 1, contents(%s)\nEND\n' "$c" | dlg "lbad$k.dlg"
done
d123=$(printf '1%.0s' $(seq 123))
d196=$(printf '2%.0s' $(seq 196))
d124=${d196:0:124}
w5399=$(printf 'w%.0s' $(seq 5399))
run listkinds <<S
clear
set obs 6
gen x = _n
gen y = 2*x + mod(_n, 3)
_estimates dir
_dialog create le
display "none " \`.le_dlg._dclst_0.arrnels'
constraint 7 x = $d196
constraint 1 x = 1
constraint 5 x = $d123
quietly _regress y x
_estimates hold a
quietly _regress y x
_estimates hold b
_estimates drop a
quietly _regress y x
_estimates hold c, copy
quietly _regress y x
_estimates hold d
char _dta[note] alpha beta  gamma
char x[lst] one
char _dta[long] $w5399 zzz
_dialog create lk
local c \`.lk_dlg.main.cn.contents'
local v \`.lk_dlg.main.cn.values'
display "cn \`c' \`v' " \`.lk_dlg.\`c'.arrnels'
forvalues i = 1/3 {
  display "cn\`i' " "\`.lk_dlg.\`c'[\`i']'" "|" "\`.lk_dlg.\`v'[\`i']'"
}
foreach b in es ch cv cm cl {
  local c \`.lk_dlg.main.\`b'.contents'
  local n \`.lk_dlg.\`c'.arrnels'
  local s
  forvalues i = 1/\`n' {
    local s \`s'[\`.lk_dlg.\`c'[\`i']']
  }
  local len : length local s
  display "\`b' [\`.lk_dlg.main.\`b'.values'] \`n' " substr("\`s'", 1, 40) " \`len'"
}
forvalues k = 1/4 {
  cap noi _dialog create lbad\`k'
  display "lbad\`k' rc " _rc
}
S
expect "none 0"
expect "cn _dclst_0 _dvlst_0 3"
expect "cn1 1: x = 1|1"
expect "cn2 5: x = $d123|5"
expect "cn3 7: x = $d124...|7"
expect "es [] 3 [c][b][d] 9"
expect "ch [] 4 [alpha][beta][][gamma] 22"
expect "cv [] 1 [one] 5"
expect "cm [] 0  0"
expect "cl [] 1 [${w5399:0:39} 5401"
expect "variable nosuch not found"
expect "lbad1 rc 111"
expect "lbad2 rc 198"
expect "lbad3 rc 198"
expect "lbad4 rc 198"

finish
