#!/bin/bash
# talvo-gui offscreen: list boxes, the three combo forms, variable lists,
# colour wells, file fields and the expression builder in a dialog window:
# values from the selection, the actions in the order they run, names from
# the Variables window, colour picks, file panels and the builder's text.
. "$(dirname "$0")/dialogs_lib.inc"

cat >"$out/l.dlg" <<'EOF'
VERSION 10
POSITION . . 500 400
OK ok1
CANCEL can1
DIALOG main
BEGIN
LISTBOX lb 10 10 120 80, contents(lab) values(val) multiselect onselchange(log.append S)
LISTBOX ls 10 100 120 80, contents(five) onselchangelist(acts)
LISTBOX lz 10 190 120 80, contents(lab) values(val)
COMBOBOX cp 140 10 120 ., contents(lev) values(levv) dropdownlist default(2) onselchange(log.append C)
COMBOBOX cr 140 40 120 100, contents(lev) values(levv) onselchange(log.append R)
COMBOBOX cd 140 150 120 ., contents(lev) values(levv) dropdown onselchange(log.append D)
COMBOBOX ca 140 180 120 ., contents(lev) dropdown append onselchange(log.append A)
VARLIST vl 270 10 200 40
VARNAME vn 270 40 200 .
COLOR co1 270 80 60 ., default(0 128 255) onchange(log.append K)
FILE fs 270 110 200 ., save defext(.dta) onchange(log.append F) label(Save)
FILE fo 270 140 200 ., multiselect label(Open)
EXP ex 270 170 200 ., onchange(log.append X) label(Create)
END
LIST lab
BEGIN
Alpha
Beta
Gamma
END
LIST val
BEGIN
a
b
c
END
LIST lev
BEGIN
Low
Medium
High
END
LIST levv
BEGIN
1
2
3
END
LIST five
BEGIN
p
q
r
s
t
END
LIST acts
BEGIN
log.append X1
log.append X2
log.append X3
END
PROGRAM command
BEGIN
put "display 42"
END
EOF
for i in $(seq 1 150); do echo "$out/f$i.txt"; done >"$out/many.txt"

show='display "[`.l_dlg.log.value'"'"'] lb=`.l_dlg.main.lb.value'"'"' ls=`.l_dlg.main.ls.value'"'"' cp=`.l_dlg.main.cp.value'"'"' cr=`.l_dlg.main.cr.value'"'"' cd=`.l_dlg.main.cd.value'"'"'"'
run lists <<S
clear
set obs 1
generate price = 1
generate weight = 2
generate mpg = 3
_dialog create l
.l_dlg.create STRING log
_dialog run l_dlg
$show
@press dialog:l_dlg main.lb/row/1
@press dialog:l_dlg main.lb/row/3 ctrl
@press dialog:l_dlg main.ls/row/5
@press dialog:l_dlg main.cp/item/3
$show
.l_dlg.log.setvalue ""
capture noisily .l_dlg.main.cp.append x
display "append rc " _rc " cp=\`.l_dlg.main.cp.value'"
@focus dialog:l_dlg main.cr
@paste Medium
$show
@key ctrl+a
@paste Other
$show
.l_dlg.log.setvalue ""
.l_dlg.main.cd.setvalue "High"
$show
.l_dlg.log.setvalue ""
@press dialog:l_dlg main.ca/item/2
@press dialog:l_dlg main.ca/item/3
display "append combo [\`.l_dlg.log.value'] [\`.l_dlg.main.ca.value']"
.l_dlg.main.vl.setvalue "weight"
.l_dlg.main.vn.setvalue "mpg"
@press dialog:l_dlg main.vl/list
@press dialog:l_dlg main.vn/list
@press dialog:l_dlg main.ca/list
@dump controls dialog:l_dlg lo.txt
@press dialog:l_dlg main.vl/item/3
@press dialog:l_dlg main.vn/item/1
display "chosen vl=[\`.l_dlg.main.vl.value'] vn=[\`.l_dlg.main.vn.value']"
.l_dlg.main.vl.setvalue ""
.l_dlg.main.vn.setvalue ""
.l_dlg.main.lz.clearlist
.l_dlg.main.lz.additem Zed
display "additem rc " _rc " lz=\`.l_dlg.main.lz.value'"
@dump controls dialog:l_dlg c1.txt
@focus dialog:l_dlg main.vl
@press Variables row/2
@press Variables row/1
@focus dialog:l_dlg main.vn
@press Variables row/3
@press Variables row/1
display "vl=[\`.l_dlg.main.vl.value'] vn=[\`.l_dlg.main.vn.value']"
@grab dialog:l_dlg g.png
.l_dlg.log.setvalue ""
.l_dlg.main.co1.setvalue 10 20 30
display "co1=[\`.l_dlg.main.co1.value'] [\`.l_dlg.log.value']"
.l_dlg.main.co1.setvalue 10 300 30
display "co1=[\`.l_dlg.main.co1.value']"
.l_dlg.main.co1.value = "1  2 3"
@answer color=0,0,0
@press dialog:l_dlg main.co1
display "co1=[\`.l_dlg.main.co1.value'] [\`.l_dlg.log.value']"
@answer color=255,255,255
@press dialog:l_dlg main.co1
display "co1=[\`.l_dlg.main.co1.value'] [\`.l_dlg.log.value']"
.l_dlg.log.setvalue ""
@answer file=results
@press dialog:l_dlg main.fs/button
@wait 100
display "fs=[\`.l_dlg.main.fs.value']"
@answer file=results.
@press dialog:l_dlg main.fs/button
@wait 100
display "fs=[\`.l_dlg.main.fs.value']"
@answer file=results.csv
@press dialog:l_dlg main.fs/button
@wait 100
display "fs=[\`.l_dlg.main.fs.value'] [\`.l_dlg.log.value']"
@answer files=many.txt
@press dialog:l_dlg main.fo/button
@wait 100
@dump controls dialog:l_dlg c2.txt
@answer cancel
@press dialog:l_dlg main.fo/button
@wait 100
@dump controls dialog:l_dlg c3.txt
.l_dlg.log.setvalue ""
@press dialog:l_dlg main.ex/button
display "builder [\`.l_dlg.log.value']"
@dump windows ws1.txt
@press exp functions/row/28 double
@dump exp e1.txt
@press exp cancel
display "ex=[\`.l_dlg.main.ex.value'] [\`.l_dlg.log.value']"
@press dialog:l_dlg main.ex/button
@press exp categories/row/3
@press exp functions/row/1 double
@dump exp e2.txt
@press exp categories/row/9
@press exp functions/row/1 double
@dump exp e3.txt
@press exp keypad/( )
@dump exp e4.txt
.l_dlg.log.setvalue ""
@press exp ok
display "ex=[\`.l_dlg.main.ex.value'] [\`.l_dlg.log.value']"
@dump windows ws2.txt
@press dialog:l_dlg main.ex/button
@press dialog:l_dlg can1
@dump windows ws3.txt
@press Variables row/1
display "after close"
S
expect "[X1CRRDDAA] lb= ls=p cp=2 cr= cd="
expect "[X1CRRDDAASSX3C] lb=a c ls=t cp=3 cr= cd="
expect "append rc 0 cp=3"
expect "[R] lb=a c ls=t cp=3 cr=2 cd="
expect "[RR] lb=a c ls=t cp=3 cr=Other cd="
expect "[DD] lb=a c ls=t cp=3 cr=Other cd=3"
expect "append combo [AA] [Medium High]"
# A list opened and closed leaves every field of a combo as it was; a name
# chosen goes after the names of a variable list, replaces a variable name.
for c in "vl$T.*${T}weight" "vn$T.*${T}mpg" "ca$T.*${T}Medium High"; do
  grep -q "^main.$c$T" "$out/lo.txt" || fail "a list opened changed main.${c%%$T*}: $(grep "^main.${c%%$T*}" "$out/lo.txt")"
done
expect "chosen vl=[weight mpg] vn=[price]"
expect "additem rc 0 lz=a"
grep -qx $'main.lb\tlistbox\t10 11 120 79\tenabled\tshown\t\t1 3' "$out/c1.txt" || fail "list box in the dump: $(grep main.lb "$out/c1.txt")"
grep -q $'^main.cp\tcombobox\t.*\tHigh\t3$' "$out/c1.txt" || fail "pop-up in the dump: $(grep main.cp "$out/c1.txt")"
grep -q $'^main.lz\tlistbox\t.*\t1$' "$out/c1.txt" || fail "additem after clearlist: $(grep main.lz "$out/c1.txt")"
grep -q $'^main.vl\tvarlist\t270 10 200 22\t' "$out/c1.txt" || fail "varlist frame: $(grep main.vl "$out/c1.txt")"
expect "vl=[weight price] vn=[price]"
expect "co1=[10 20 30] []"
expect "co1=[10 20 30]"
expect "co1=[0 0 0] [K]"
expect "co1=[255 255 255] [KK]"
expect "fs=[$out/results.dta]"
expect "fs=[$out/results.csv] []"
expect "builder [X]"
expect "ex=[] [X]"
printf ' round(x,y) \t7\t1\tCategories: Mathematical\tx rounded to units of y.\n' | cmp -s - "$out/e1.txt" || fail "round(x,y): $(cat -A "$out/e1.txt")"
grep -q $'^ runiform() \t12\t0\tCategories: Random numbers\t' "$out/e2.txt" || fail "runiform(): $(cat -A "$out/e2.txt")"
grep -q $'^ runiform()  > \t15\t0\tCategories: Operators\tGreater than$' "$out/e3.txt" || fail "operator: $(cat -A "$out/e3.txt")"
grep -q $'^ runiform()  > ( )\t16\t1\t' "$out/e4.txt" || fail "keypad ( ): $(cat -A "$out/e4.txt")"
expect "ex=[ runiform()  > ( )] [X]"
# The builder is a sheet on its dialog (untitled): centred on it at its
# top, gone after OK, and gone with the dialog when that closes under it.
awk -F'\t' '{ split($2, f, " ") } $1 == "Expression Builder" { bx = f[1]; bw = f[3]; btop = f[2] + f[4] }
  $1 == "" { dx = f[1]; dw = f[3]; dtop = f[2] + f[4] }
  END { exit !(bw > 0 && dw > 0 && (bx + bw / 2 - dx - dw / 2) ^ 2 <= 16 && (btop - dtop) ^ 2 <= 16) }' "$out/ws1.txt" ||
  fail "the builder is not a sheet on its dialog: $(cat "$out/ws1.txt")"
for f in ws2 ws3; do grep -q '^Expression Builder' "$out/$f.txt" && fail "the builder is still shown ($f): $(cat "$out/$f.txt")"; done
expect "after close"
# 150 files chosen: the first 100, each quoted, single blanks between.
want=$(for i in $(seq 1 100); do printf '"%s" ' "$out/f$i.txt"; done)
grep -qF $'main.fo\tbrowse\t270 141 200 19\tenabled\tshown\t'"${want% }" "$out/c2.txt" || fail "many files: $(grep main.fo "$out/c2.txt" | cut -c1-200)"
cmp -s <(grep main.fo "$out/c2.txt") <(grep main.fo "$out/c3.txt") || fail "a cancelled panel changed the field"
# The well's centre shows the colour of the value at opening (the PNG read
# with the standard library: 8-bit RGB or RGBA rows and their filters).
px=$(python3 - "$out/g.png" 300 90 <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat = 8, b""
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b"IHDR":
        w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
    elif kind == b"IDAT":
        idat += body
    pos += 12 + n
bpp = {2: 3, 6: 4}[ctype]
raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
for y in range(h):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        p = a + b - c
        pred = [0, a, b, (a + b) // 2, a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)][f]
        line[i] = (line[i] + pred) & 255
    rows.append(line)
    prev = line
x, y = int(sys.argv[2]), int(sys.argv[3])
print(*rows[y][x * bpp:x * bpp + 3])
PY
)
[[ $px == "0 128 255" ]] || fail "well centre pixel: $px"

# Two dialogs with variable lists: the target follows the window made key
# again while its field has the keyboard, not only a new focus.
printf 'VERSION 10\nPOSITION . . 300 120\nOK ok1\nCANCEL can1\nDIALOG main\nBEGIN\nVARLIST vl 10 10 200 .\nEND\n' >"$out/v1.dlg"
cp "$out/v1.dlg" "$out/v2.dlg"
run keyed <<'S'
clear
set obs 1
generate price = 1
generate weight = 2
_dialog create v1
_dialog run v1_dlg
_dialog create v2
_dialog run v2_dlg
@focus dialog:v1_dlg main.vl
@wait 100
@focus dialog:v2_dlg main.vl
@wait 100
@press Variables row/1
@focus dialog:v1_dlg
@wait 200
@press Variables row/2
display "v1=[`.v1_dlg.main.vl.value'] v2=[`.v2_dlg.main.vl.value']"
S
expect "v1=[weight] v2=[price]"
finish
