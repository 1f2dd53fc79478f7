# _dialog create of a generated worst-case dialog file (15 pages of 200
# controls of every kind, 300 LIST blocks of 150 items, 10 PROGRAMs of 500
# lines) in talvo-gui offscreen: the first build and a re-create that reuses
# the objects; and menupop over a 5,000-line menu file (start-up with it
# against start-up with the shipped file). Peer in the same run: a do-file
# that declares the same objects and members with .Declare, run by
# talvo-px. Then the value copy of the dialog (a backup) against the class
# system's own copy .c = .big_dlg. One processor (parsing is sequential).
# Usage: bash dialog_build.sh TALVO-GUI TALVO-PX SYSDIR
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/
out=$(mktemp -d)
trap '[[ -n $KEEP ]] || rm -rf "$out"' EXIT
[[ -n $KEEP ]] && echo "kept: $out"
cd "$out" || exit 1
/usr/bin/python3 - <<'P'
kinds = [("CHECKBOX", ", label(Check) default(1) onclickon(script s) option(opt)"),
         ("EDIT", ", label(Edit) default(literal hello) max(20) onchange(script s)"),
         ("RADIO", ", first label(Radio) default(0)"),
         ("TEXT", ", label(Text) center"),
         ("SPINNER", ", label(Spin) min(1) max(20) default(5)"),
         ("COMBOBOX", ", label(Combo) contents(l1) values(l2) dropdown"),
         ("LISTBOX", ", label(List) contents(l3) values(l4)"),
         ("VARLIST", ", label(Vars) allowts"),
         ("BROWSE", ", label(File) filter(All|*.*) save"),
         ("COLOR", ", label(Colour) default(0 0 255)"),
         ("BUTTON", ", label(Push) onpush(script s)"),
         ("GROUPBOX", ", label(Group)"),
         ("EXP", ", label(Exp) dialogtitle(Build)"),
         ("FRAME", ", label(Frame)"),
         ("TEXTBOX", ", label(Some longer text here)")]
with open("big.dlg", "w") as f:
    f.write("VERSION 10\nPOSITION . . 600 500\nOK ok1\nCANCEL can1\nSUBMIT sub1\nHELP hlp1\nRESET res1\nCOPY cop1\n")
    for p in range(15):
        f.write(f"DIALOG p{p}, tabtitle(Page {p})\nBEGIN\n")
        for c in range(200):
            k, opts = kinds[c % len(kinds)]
            f.write(f"  {k} c{c} 10 @ 100 20{opts}\n")
        f.write("END\n")
    for l in range(300):
        f.write(f"LIST l{l+1}\nBEGIN\n" + "".join(f"  item {i}\n" for i in range(150)) + "END\n")
    f.write("SCRIPT s\nBEGIN\n  p0.c1.setoption x\nEND\n")
    for g in range(10):
        f.write(f"PROGRAM g{g}\nBEGIN\n" + "".join(f"  put \"line {i}\"\n" for i in range(500)) + "END\n")
# The peer: the same objects and members declared with the class language.
with open("peer.class", "w") as f:
    f.write("class peer {\n}\n")
with open("peer.do", "w") as f:
    f.write("set more off\ntimer clear\ntimer on 1\n.r = .peer.new\n")
    for p in range(15):
        f.write(f".r.Declare peer p{p}\n.r.p{p}.Declare string label = \"\"\n")
        for c in range(200):
            f.write(f".r.p{p}.Declare peer c{c}\n")
            for m in ("label", "error", "default", "altvalue", "tooltip", "onchange"):
                f.write(f".r.p{p}.c{c}.Declare string {m} = \"{m}\"\n")
            for m in ("value", "disabled", "hidden", "nomemory"):
                f.write(f".r.p{p}.c{c}.Declare double {m} = 0\n")
    for l in range(300):
        f.write(f".r.Declare array l{l+1} = {{" + ", ".join(f'"item {i}"' for i in range(150)) + "}\n")
    for g in range(10):
        f.write(f".r.Declare array g{g} = {{" + ", ".join(f'"put line {i}"' for i in range(500)) + "}\n")
    f.write("timer off 1\ntimer list 1\n")
with open("big.mnu", "w") as f:
    n = 0
    while n < 5000:
        f.write('"Block" tvData {\n'); n += 1
        for i in range(48):
            f.write(f'  "Item {n}"  "display {n}"\n'); n += 1
        f.write("}\n"); n += 1
P
cat >create.txt <<'S'
set more off
set processors 1
timer clear
timer on 1
_dialog create big
timer off 1
timer on 2
_dialog create big
timer off 2
timer on 3
.c = .big_dlg
timer off 3
@dlgcopy big_dlg
timer list
@dump results r.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=create.txt QT_QPA_PLATFORM=offscreen \
  "$gui" -q >/dev/null 2>&1
first=$(awk '$1 == "1:" { print $2 }' r.txt)
again=$(awk '$1 == "2:" { print $2 }' r.txt)
SYSDIR_TALVO=$sysdir HOME=$out "$px" -b do peer.do >/dev/null 2>&1
peer=$(awk '$1 == "1:" { print $2 }' peer.log)
echo "_dialog create: first ${first} s, again ${again} s; peer (.Declare in talvo-px) ${peer} s"
copy=$(awk '$1 == "3:" { print $2 }' r.txt)
echo "copy of the dialog: value copy $(awk '$1 == "dlgcopy" { printf "%.3f", $3 / 1e6 }' script.log) s; the class system's .c = .big_dlg ${copy} s"
# menupop: start-up with the long menu file against the shipped one.
cp -R "$sysdir" sys
printf '@dump filemenu Data dm.txt\n' >m.txt.script
startup() {  # seconds of a start-up of talvo-gui with the copied system folder
  SYSDIR_TALVO=$out/sys/ HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=m.txt.script QT_QPA_PLATFORM=offscreen \
    /usr/bin/time -o t.txt -f "%e" "$gui" -q >/dev/null 2>&1
  cat t.txt
}
t0=$(startup)
cp big.mnu sys/ado/base/t/talvo10.mnu
t1=$(startup)
echo "start-up: shipped menu file ${t0} s, 5,000-line menu file ${t1} s ($(grep -c "" dm.txt) items in Data)"
