# talvo-gui end to end: the Review window (numbers, failed commands in red,
# a drag, Copy, Save All, clicks typing rows, a double click running a row
# again, sorting by a clicked column, Send to Do-file Editor, Clear All, a
# failed save shown in an alert, keys going to the
# Command window), the Variables window (hidden sample marker left out,
# reload after a label changes, a drag, the contextual menu, Drop...
# through a typed command) and Copy Table / Copy
# Table as HTML of a regression table in the Results window, checked with
# Python's csv and html.parser.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
needs /usr/bin/python3
# Under the X server, whatever platform the suite chose for the others.
unset QT_QPA_PLATFORM
export TALVO_GUI_OUT=$out
run_gui() {  # script file
  rm -f "$out/script.log"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$1 \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "talvo-gui exit $? on $1"
}
# same FILE TEXT: the file holds exactly the text (printf form).
same() {
  local want
  want=$(printf "$2"; printf x)
  [[ "$(cat "$out/$1"; printf x)" == "$want" ]] || fail "$1 is [$(cat -A "$out/$1" 2>/dev/null)], not [$2]"
}

printf '@dump windows w.txt\n' >"$out/probe.txt"
run_gui "$out/probe.txt"
grep -q '^Review	' "$out/w.txt" 2>/dev/null || { echo "talvo-gui has no Review window"; exit 77; }
# A drag from the first row (under a header of about 23 pixels; y counts
# up from the foot of the window's content) up across three rows.
row1() { awk -F'\t' -v t="$1" '$1 == t { split($3, s, " "); print s[2] - 33 }' "$out/w.txt"; }
rdrag="@drag Review 60 $(row1 Review) 60 $(($(row1 Review) - 54))"
vdrag="@drag Variables 60 $(row1 Variables) 60 $(($(row1 Variables) - 55))"

# --- the Review window --------------------------------------------------------------------
# A folder named like the chosen file makes the save fail.
mkdir "$out/blocked.do"
sed "s/^@DRAG\$/$rdrag/" >"$out/review.txt" <<'S'
display 1
frobnicate
* note
@dump table Review r1.txt
@dump results res1.txt
@DRAG
@dump dragboard text/plain drag.txt
@answer file=all.do
@click Review 60 20 right
@choose Save All...
@select Review 3
@dump command c3.txt
@select Review 1 2
@dump command c12.txt
@dump table Review r2.txt
@click Review 60 20 right
@choose Copy
@dump clipboard text/plain copy.txt
@select Review 1 double
@idle
@dump table Review r3.txt
@header Review command
@dump table Review s1.txt
@header Review command
@dump table Review s2.txt
display 5
@dump table Review s3.txt
@select Review 3 1
@click Review 60 20 right
@choose Send to Do-file Editor
@dump doedit doedit:Untitled de.txt
@answer file=blocked.do
@click Review 60 20 right
@choose Save All...
@click Review 60 20 right
@choose Clear All
display 2
@dump table Review r4.txt
S
run_gui "$out/review.txt"
same r1.txt '1\tdisplay 1\n2\tfrobnicate\tred\n3\t* note\n'
grep -qx 'unrecognized command:  frobnicate' "$out/res1.txt" || fail "no unrecognized-command message"
same all.do 'display 1\nfrobnicate\n* note\n'
same drag.txt 'display 1\n'
same r2.txt '*1\tdisplay 1\n*2\tfrobnicate\n3\t* note\n'
same c3.txt '* note\n'
same c12.txt '\n'
same copy.txt 'display 1\nfrobnicate'
same r3.txt '*1\tdisplay 1\n2\tfrobnicate\tred\n3\t* note\n4\tdisplay 1\n'
same r4.txt '1\tdisplay 2\n'
# A click on the command column's header sorts by the commands, a second
# one the other way; the next command puts the running numbers' order back.
# The selection follows its rows.
same s1.txt '3\t* note\n*1\tdisplay 1\n4\tdisplay 1\n2\tfrobnicate\tred\n'
same s2.txt '2\tfrobnicate\tred\n*1\tdisplay 1\n4\tdisplay 1\n3\t* note\n'
same s3.txt '*1\tdisplay 1\n2\tfrobnicate\tred\n3\t* note\n4\tdisplay 1\n5\tdisplay 5\n'
# Send to Do-file Editor: a new document holding the selected commands in
# the rows' order (ascending), each with its line end.
[[ "$(cut -f1 "$out/de.txt" 2>/dev/null | tail -n +2 | tr '\n' '|')" == "display 1|* note|" ]] ||
  fail "the Do-file Editor got [$(cat "$out/de.txt" 2>/dev/null)]"
grep -q 'blocked.do' "$out/alerts.txt" 2>/dev/null || fail "no alert names the file of the failed save: $(cat "$out/alerts.txt" 2>/dev/null)"
[ -d "$out/blocked.do" ] || fail "the folder in the way was replaced"

# A user item's "XEQ save" with the Review window key saves its rows.
cat >"$out/xeq.txt" <<'S'
display 7
wmenu append item tvUser SaveIt "XEQ save"
@focus Review
@answer file=xeq.do
@menuitem user SaveIt
S
run_gui "$out/xeq.txt"
same xeq.do 'display 7\nwmenu append item tvUser SaveIt "XEQ save"\n'

# With the Review keyboard setting off a key typed there goes to the
# Command window.
mkdir -p "$out/.config/Talvo 10 Preferences"
printf 'Review revkeyboard 0\n' >"$out/.config/Talvo 10 Preferences/Default Preferences"
cat >"$out/keys.txt" <<'S'
display 3
@focus Review
@type d
@dump command cmd.txt
S
run_gui "$out/keys.txt"
[[ $(cat "$out/cmd.txt") == d ]] || fail "typing d in the Review window: Command window holds [$(cat "$out/cmd.txt")]"
rm -rf "$out/.config"

# With no row selected, Down selects a list's first row and Up its last;
# a space then types the chosen name into the Command window.
cat >"$out/arrows.txt" <<'S'
set obs 2
gen alpha = 1
gen beta = 2
@focus Variables
@key Down
@dump table Variables va.txt
@key Space
@dump command vc.txt
@focus Review
@key Up
@dump table Review ra.txt
S
run_gui "$out/arrows.txt"
[[ $(grep '^\*' "$out/va.txt" 2>/dev/null | cut -f1) == "*alpha" ]] ||
  fail "Down in the Variables window with nothing selected: [$(cat "$out/va.txt" 2>/dev/null)]"
[[ $(tr -d ' ' <"$out/vc.txt" 2>/dev/null) == alpha ]] || fail "a space after Down typed [$(cat "$out/vc.txt" 2>/dev/null)]"
[[ $(grep -n '^\*' "$out/ra.txt" 2>/dev/null | cut -d: -f1) == "$(wc -l <"$out/ra.txt")" ]] ||
  fail "Up in the Review window with nothing selected: [$(cat "$out/ra.txt" 2>/dev/null)]"

# --- the Variables window -------------------------------------------------------------------
# Two variables and a regression (its hidden sample marker).
fixture='set more off
clear
set obs 5
gen a = _n
gen b = a^2
regress b a'
{ echo "$fixture"; cat <<'S'
@dump table Variables v1.txt
label variable b "Bee"
@dump table Variables v2.txt
@select Variables 1 2
@DRAG
@dump dragboard text/plain vdrag.txt
@click Variables 60 20 right
@dump popup vmenu.txt
@answer Yes
@choose Drop...
@idle
@dump table Variables v3.txt
@dump results vres.txt
@dump table Review vrev.txt
S
} | sed "s/^@DRAG\$/$vdrag/" >"$out/vars.txt"
run_gui "$out/vars.txt"
same v1.txt 'a\t\tfloat\t%%9.0g\nb\t\tfloat\t%%9.0g\n'
same v2.txt 'a\t\tfloat\t%%9.0g\nb\tBee\tfloat\t%%9.0g\n'
same vdrag.txt 'a b'
grep -q $'^Rename...\tdisabled' "$out/vmenu.txt" || fail "Rename... enabled with two variables"
grep -q $'^Drop...\tenabled' "$out/vmenu.txt" || fail "Drop... disabled"
grep -q 'Are you sure you want to drop 2 variables?' "$out/alerts.txt" || fail "no drop question"
grep -qx '. drop a b' "$out/vres.txt" || fail "no echoed drop"
[ -s "$out/v3.txt" ] && fail "variables left after the drop: $(cat "$out/v3.txt")"
grep -q $'\tdrop a b$' "$out/vrev.txt" || fail "the drop is not in the Review window"

# --- Copy Table and Copy Table as HTML of a regression table --------------------------------
printf '@resize Results 900 500\n%s\n@dump results reg1.txt\n' "$fixture" >"$out/reg.txt"
run_gui "$out/reg.txt"
read -r first last < <(/usr/bin/python3 - "$out/reg1.txt" <<'P'
import sys
lines = open(sys.argv[1]).read().split("\n")[:-1]
rules = [i - len(lines) for i, l in enumerate(lines) if l.startswith("-----") and "+" not in l]
print(rules[0], rules[-1])
P
)
{ cat "$out/reg.txt"
  printf '@select Results %s %s\n@click Results 100 100 right\n@choose Copy Table\n' "$first" "$last"
  printf '@dump clipboard text/plain table.txt\n'
  printf '@click Results 100 100 right\n@choose Copy Table as HTML\n@dump clipboard text/html table.html\n'
} >"$out/reg2.txt"
run_gui "$out/reg2.txt"
/usr/bin/python3 - "$out" "$first" "$last" <<'P' || fail "copied tables"
import csv, io, sys
from html.parser import HTMLParser
out, first, last = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
bad = []
shown = open(f"{out}/reg1.txt").read().split("\n")[:-1][first:last + 1 or None]
text = open(f"{out}/table.txt", newline="").read()
if not text.endswith("\n"): bad.append("no final line end")
rows = list(csv.reader(io.StringIO(text), delimiter="\t"))
if len(rows) != len(shown): bad.append(f"{len(rows)} rows for {len(shown)} lines")
widths = {len(r) for r in rows}
if len(widths) != 1: bad.append(f"cells per row differ: {widths}")
if any("|" in c for r in rows for c in r): bad.append("a cell holds |")
for r, l in zip(rows, shown):
    if l.startswith("---") and any(r): bad.append(f"rule line {l[:20]} gives {r}")
cons = [r for r in rows if r and r[0] == "_cons"]
want = [l for l in shown if l.split()[:1] == ["_cons"]]
if len(cons) != 1 or len(want) != 1: bad.append("no _cons row")
elif [c for c in cons[0][1:] if c] != [w for w in want[0].split()[1:] if w != "|"]:
    bad.append(f"_cons cells {cons[0]} for {want[0]}")

html = open(f"{out}/table.html", "rb").read().decode("utf-8")
if not html.startswith("Version:0.9\r\nStartHTML:0000000105\r\n"): bad.append("header " + repr(html[:40]))
head = dict(l.split(":", 1) for l in html.split("\r\n")[:5])
at = lambda k: int(head[k])
if not html[at("StartHTML"):].startswith("<HTML>"): bad.append("StartHTML")
if not html[at("StartFragment"):].startswith("<TABLE"): bad.append("StartFragment")
if not html[at("EndFragment"):].startswith("<!--EndFragment-->"): bad.append("EndFragment")
if at("EndHTML") != len(html.encode("utf-8")): bad.append("EndHTML")
class Cells(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows = []
    def handle_starttag(self, tag, attrs):
        if tag == "tr": self.rows.append(0)
        if tag == "td": self.rows[-1] += 1
p = Cells()
p.feed(html[at("StartHTML"):])
if p.rows != [len(r) for r in rows]: bad.append(f"HTML cells per row {p.rows}")
for b in bad: print("FAIL:", b)
sys.exit(1 if bad else 0)
P

[ "$fails" -eq 0 ] || { cat "$out/script.log" "$out/gui.err" 2>/dev/null | tail -20; exit 1; }
echo "all checks passed"
