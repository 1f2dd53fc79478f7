# A dialog program of 500 lines reading 200 controls (100 check boxes with
# option words, 100 edits as option arguments under if) run 1,000 times in
# talvo-gui offscreen through a child link's callthru "program p", against
# an ado-file program building the same text from the same members with
# local and if, in the same run, and the loop with the link call alone.
# One processor. The program's text is checked against the ado program's.
# Usage: bash dialog_program.sh TALVO-GUI SYSDIR
gui=$(realpath "$1") sysdir=$(realpath "$2")/
out=$(mktemp -d)
trap '[[ -n $KEEP ]] || rm -rf "$out"' EXIT
[[ -n $KEEP ]] && echo "kept: $out"
cd "$out" || exit 1
/usr/bin/python3 - <<'P'
n = 100
with open("pg.dlg", "w") as f:
    f.write("VERSION 10\nPOSITION . . 600 500\nDIALOG main\nBEGIN\n")
    for i in range(1, n + 1):
        f.write(f"CHECKBOX ck{i} 10 10 100 20, option(o{i}) default({i % 2})\n")
        f.write(f"EDIT ed{i} 10 10 100 20, option(e{i})" + (f" default(literal v{i})" if i % 3 else "") + "\n")
    f.write("END\nPROGRAM p\nBEGIN\nput \"regress y x\"\nbeginoptions\n")
    for i in range(1, n + 1):
        f.write(f"option main.ck{i}\n")
    for i in range(1, n + 1):
        f.write(f"if main.ed{i} {{\noptionarg main.ed{i}\n}}\n")
    f.write("endoptions\nput \"\"\nEND\nPROGRAM last\nBEGIN\nput /program p\nEND\n")
with open("build.ado", "w") as f:
    f.write("program build\n  local opts\n")
    for i in range(1, n + 1):
        f.write(f"  if `.pg_dlg.main.ck{i}.value' == 1 local opts `opts' o{i}\n")
    for i in range(1, n + 1):
        f.write(f"  if `\"`.pg_dlg.main.ed{i}.value'\"' != \"\" local opts `opts' e{i}(`.pg_dlg.main.ed{i}.value')\n")
    f.write("  global BUILT `\"regress y x, `:list retokenize opts'\"'\nend\n")
P
cat >s.txt <<'S'
set more off
set processors 1
_dialog create pg
.lnk = .d_child.new
.lnk._dlg_rsrcname = "pg_dlg"
.s = .d_string.new
timer clear
timer on 1
forvalues i = 1/1000 {
  .lnk.callthru "program p"
}
timer off 1
timer on 2
forvalues i = 1/1000 {
  build
}
timer off 2
timer on 3
forvalues i = 1/1000 {
  .lnk.callthru "."
}
timer off 3
file open f using built.txt, write replace
file write f `"$BUILT"' _n
file close f
timer list
@dlgprogram pg_dlg last
@dump results r.txt
S
SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=s.txt QT_QPA_PLATFORM=offscreen "$gui" -q \
  >/dev/null 2>&1
built=$(cat built.txt) made=$(sed -n 's/^dlgprogram 0 |\(.*\)| $/\1/p' script.log)
[[ -n $made && $made == "$built" ]] || echo "the texts differ: |$made| against |$built|"
t1=$(awk '$1 == "1:" { print $2 }' r.txt) t2=$(awk '$1 == "2:" { print $2 }' r.txt) t3=$(awk '$1 == "3:" { print $2 }' r.txt)
echo "dialog program: $t1 s; ado-file program: $t2 s (1,000 runs each, ${#made} characters); the link call alone: $t3 s"
echo "ratio $(echo "scale=2; $t1 / $t2" | bc), without the call $(echo "scale=2; ($t1 - $t3) / ($t2 - $t3)" | bc)"
