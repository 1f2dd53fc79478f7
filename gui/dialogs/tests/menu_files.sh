# talvo-gui: the menu-definition file read at start-up, from a copy of the
# system folder whose talvo10.mnu each case replaces. Alerts land in
# alerts.txt; the menus are read back with "@dump filemenu".
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=offscreen
xvfb=()
command -v xvfb-run >/dev/null && { unset QT_QPA_PLATFORM; xvfb=("${xvfb_run[@]}"); }
cp -R "$sysdir" "$out/sys"
mnu="$out/sys/ado/base/t/talvo10.mnu"
# run CASE STEPS: talvo-gui with the menu file as it is now.
run() {
  group=$1
  rm -f "$out/alerts.txt" "$out/m.txt" "$out/r.txt"
  printf '@idle\n%s\n@dump results r.txt\n' "$2" >"$out/s.txt"
  (cd "$out" && SYSDIR_TALVO=$out/sys/ HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "${xvfb[@]}" "$gui" -q \
    >/dev/null 2>"$out/err.txt") || fail "$group: talvo-gui exit $?"
}
alert() { grep -qF -- "$1" "$out/alerts.txt" 2>/dev/null || fail "$group: no alert: $1"; }
no_alerts() { [[ ! -s $out/alerts.txt ]] || { fail "$group: alerts:"; cat "$out/alerts.txt" >&2; }; }
has() { grep -qxF -- "$1" "$out/$2" 2>/dev/null || fail "$group: $2 lacks: $1"; }

# The file as shipped is read without an alert and fills the menus with
# the dialogs' items (shipped_dialogs.sh opens them).
run shipped "@dump filemenu Data m.txt
@dump filemenu Statistics s.txt
@dump filemenu Graphics g.txt
@dump filemenu Import i.txt
@dump filemenu Export e.txt"
no_alerts
has $'\tDescribe the data in memory\tDB describe' m.txt
has $'Notes\tnotes_dlg' m.txt
has $'\tLinear regression\tDB regress' s.txt
has $'Histogram\tDB graph7_histogram' g.txt
has $'ODBC data source (odbc load)\tDB odbc_load' i.txt
has $'Dataset (save)\tDB save' e.txt

printf '}\n' >"$mnu"
run brace ""
alert "talvo10.mnu"
alert "line 1"
alert "unmatched braces"

cat >"$mnu" <<'M'
* two items into Data, an unknown tag, a later block still read
"Mine" tvData {
    "First item"    "display 1+1"
    ---
    "Second item"   "display 2"
    "Sub" {
        "Deep"      "display 3"
    }
}
"Bad" tvFoo {
    "Lost"          "display 9"
}
#include [missingmnu]
#if WINDOWS {
    "Windows only"  "display 5"
}
#if UNIX {
"Late" tvStatistics {
    "Stat item"     "display 4"
}
}
M
run items "@dump filemenu Data m.txt
@dump filemenu Statistics s.txt
@filemenu Data > First item
@wait 300
display \"after\""
has $'First item\tdisplay 1+1' m.txt
has '---' m.txt
has $'Sub\tPoPoUt' m.txt
has $'\tDeep\tdisplay 3' m.txt
grep -q 'Lost\|Windows only' "$out/m.txt" "$out/s.txt" && fail "items: a skipped block made items"
has $'Stat item\tdisplay 4' s.txt
alert "addmenu failed"
# The missing include is passed over without an alert of its own.
[[ $(grep -c . "$out/alerts.txt") == 1 ]] || fail "items: more alerts than addmenu's"
grep -qE '^(\. )? *2$' "$out/r.txt" || fail "items: choosing the item did not run its action"

# Ten nested files are read; an #include in the tenth is refused.
printf '#include inc1\n' >"$mnu"
inc="$out/sys/ado/base/i"
mkdir -p "$inc"
for k in $(seq 1 8); do printf '#include inc%d\n' $((k + 1)) >"$inc/inc$k.mnu"; done
printf '"Deep" tvData {\n"x" "display 1"\n}\n#include inc10\n' >"$inc/inc9.mnu"
printf '"More" tvData {\n"y" "display 2"\n}\n' >"$inc/inc10.mnu"
run includes "@dump filemenu Data m.txt"
has $'x\tdisplay 1' m.txt
alert "too may #includes"

# Include names reach nothing outside the ado path.
printf '#include ../x\n' >"$mnu"
run outside ""
alert "syntax error"

finish alerts.txt
