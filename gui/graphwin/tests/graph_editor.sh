# The Graph Editor's command bridge and its start and stop under Xvfb, with
# the fixture class programs of fixtures/ge (each member program prints "GE",
# its name and its arguments in brackets): _gedi's refusals and return
# codes, _gedi() read back, a preference kept in the preference file, the
# editor state the plot, marker-label, toolbar and extent subcommands store,
# nothing at all once the graph's window is closed; the editor refused on an
# unnamed graph and while a command runs, started (open commands, title,
# the editor-time size at the graph's shape, the Command window hidden) and
# stopped (size back, the editor-time size remembered, the Command window
# back).
source "$4/gui/graphwin/tests/ge_lib.inc"
cat >"$out/s.txt" <<S
set graphics on
quietly cd "$fix"
._Gr_Global = .grglobal.new
gdi init 6 4 255 255 255
gdi end
@idle
@tool graph: Edit Graph
display "unnamed done"
.g1 = .gefix.new
._Gr_Global.current_graph = "g1"
gdi init 6 4 255 255 255, live
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
@idle
_gedi debug 5
_gedi debug
_gedi mode 0
_gedi mode 7
_gedi mode 3
display "\`_gedi(mode)'"
_gedi frobnicate
_gedi cursor sideways
_gedi dragable word
display "\`_gedi(dragable)'"
_gedi recording 1 stray
display "\`_gedi(recording)'"
_gedi recording 0
_gedi pref Axis color red
display "\`_gedi(pref Axis color)'"
_gedi plotextent 1 foo 3 1 2 0 1 0 1 4
@dump editstate graph:g1 e1.txt
_gedi plotextent 1 foo 3 x 2 0 1 0 1 4
@dump editstate graph:g1 e1b.txt
_gedi mlabelextent 2 5 1 2 0 1 0 1 0.5 7
@dump editstate graph:g1 e2.txt
_gedi toolbar key_legend .g1.legend 3
@dump editstate graph:g1 e3.txt
_gedi toolbar frobnicate .g1
_gedi toolbar graph .nosuch
_gedi showdialog nosuchdlg .g1 a b
_gedi showdialog nosuchdlg .nosuch
_gedi extent "" "" 1 2 3 4
@dump editstate graph:g1 e4.txt
local t : display _dup(40) "a"
_gedi extent \`t' "" 1 2 3 4
local n bbbbbbbbbb
forvalues i = 1/6 {
local n \`n'\`n'
}
_gedi extent line .\`n' 1 2 3 4
_gedi toolbar graph .\`n'
_gedi browser selected .\`n'
@dump editstate graph:g1 e5.txt
@async
sleep 20000
@wait 300
@tool graph:g1 Edit Graph
@menu Tools/Break
@idle
display "busy done"
@dump windows w0.txt
@dump menubar graph:g1 mb0.txt
wmenu append item tvUser Answer "display 42"
quietly cd "$out"
_dialog show ged
quietly cd "$fix"
@tool graph:g1 Edit Graph
display "started"
@dump windows w1.txt
@dump menu user u0.txt
@dump controls dialog:ged_dlg gc1.txt
@tool graph:g1 Edit Graph
display "stopped"
@dump windows w2.txt
@dump controls dialog:ged_dlg gc2.txt
_gedi debug 1
@tool graph:g1 Edit Graph
display "again"
@dump menu user u1.txt
@dump windows w5.txt
@dump controls dialog:ged_dlg gc3.txt
@press dialog:ged_dlg can1
_gedi debug 0
.g1.dirty = 1
@answer Cancel
@close graph:g1
@wait 500
display "cancel close"
@dump windows w3.txt
@answer Don't Save
@close graph:g1
@wait 500
display "closed"
@dump windows w4.txt
_gedi mode 3
display _rc
_gedi frobnicate
display _rc
@dump results res.txt
S
printf 'VERSION 10\nPOSITION . . 200 100\nCANCEL can1\nDIALOG main\nBEGIN\nEND\n' >"$out/ged.dlg"
run_ge s.txt env
cd "$out"
# "after" LINE NEXT: the line right after the first LINE is NEXT.
after() { awk -v a="$1" -v b="$2" 'found { exit !($0 == b) } $0 == a { found = 1 } END { if (!found) exit 1 }' res.txt ||
  fail "after '$1' no '$2'"; }
after ". _gedi debug 5" "5 not allowed"
after "5 not allowed" "r(101);"
after ". _gedi debug" ""
after ". _gedi mode 0" "0 not allowed"
after ". _gedi mode 7" "7 not allowed"
after ". display \"\`_gedi(mode)'\"" "3"
after ". _gedi frobnicate" "r(199);"
after ". _gedi cursor sideways" "r(199);"
after ". display \"\`_gedi(dragable)'\"" "0"
# the flag is set before the end-of-line check fails
grep -A2 -xF ". _gedi recording 1 stray" res.txt | grep -q "^r(101);" || fail "recording 1 stray"
after ". display \"\`_gedi(recording)'\"" "1"
after ". display \"\`_gedi(pref Axis color)'\"" "red"
after ". _gedi plotextent 1 foo 3 x 2 0 1 0 1 4" "r(198);"
after ". _gedi toolbar frobnicate .g1" "frobnicate not allowed"
after ". _gedi toolbar graph .nosuch" ".nosuch not allowed"
# showdialog goes to the dialog system, whose code it returns (601: no
# such dialog file); a bad object is refused first
after ". _gedi showdialog nosuchdlg .g1 a b" "r(601);"
after ". _gedi showdialog nosuchdlg .nosuch" ".nosuch not allowed"
# field TAB value lines of the editor state
want() { grep -qxF "$2	$3" "$1" || fail "$1: $2 is not '$3' ($(grep "^$2	" "$1"))"; }
for f in "et 2" "xvar 0" "yvar 1" "xvar2 -1" "yvar2 -1" "serset_index -1" "serset_id 3" "msz 4" "e_objname foo" \
  "hasselection 1"; do want e1.txt $f; done
cmp -s e1.txt e1b.txt || fail "a bad plotextent field changed the state"
for f in "posdex 6" "xoffset 0.5" "yoffset 0" "serset_index -1" "serset_id 5" "et 7" "e_objname markerlabel" \
  "xvar2 -1"; do want e2.txt $f; done
for f in "iskey 1" "iskey2 0" "k_objname .g1.legend" "t_objname .g1.legend.view" "t_objindex 3" "t_objtype legend" \
  "tbt 14"; do want e3.txt $f; done
for f in "hasselection 0" "serset_id -1"; do want e4.txt $f; done
want e4.txt ep1 "0 0"
want e4.txt ep2 "0 0"
# over-long type words and object names are refused whole
for c in "extent \`t'" "extent line" "toolbar graph" "browser selected"; do
  grep -A1 -F ". _gedi $c" res.txt | grep -qx "r(198);" || fail "no r(198) for $c"
done
cmp -s e4.txt e5.txt || fail "an over-long word changed the state"
# start and stop
printf '%s\n' $'critical\tThis is not a "live" graph and therefore cannot be edited.\t\tOK\tdefault' \
  $'critical\tThe Graph Editor cannot be started at this time because Talvo is busy.\tWait until Talvo has completed the current command and make sure all "more" conditions have been cleared.\tOK\tdefault' \
  >alerts.want
head -2 alerts.txt | diff alerts.want - || fail "alerts"
grep -q "GE OpenEditor\[\]$" res.txt || fail "no OpenEditor"
grep -qx "GE BrowserOpen\[\]" res.txt || fail "no BrowserOpen"
[[ $(grep -c "GE OpenEditor" res.txt) == 2 ]] || fail "the editor was not opened twice"
size() { awk -F'\t' -v t="$2" '$1 == t { print $3 }' "$1"; }
# The first size: the width of the whole menu bar (its last entry's right
# end and the margin of 6 the bar has at its left), the height at the
# graph's 6:4 (550 by 400 would be 565 by 377, Help cut off).
bar=$(awk -F'\t' 'END { print $3 + 6 }' mb0.txt)
first="$bar $(((bar * 2 + 2) / 3))"
[[ $(size w0.txt "Graph (g1)") == "$first" ]] || fail "first size $(cat w0.txt), not $first"
# 800 x 600 fitted to 6:4 by its height, the toolbars counted as chrome:
# the view 600 - 27 = 573 high and 859.5 wide, the window 859.5 + 64 + 1
# wide (rounded)
[[ $(size w1.txt "Graph Editor (g1)") == "925 600" ]] || fail "editor size $(cat w1.txt)"
[[ $(size w2.txt "Graph (g1)") == "$first" ]] || fail "size after stop $(cat w2.txt)"
grep -qx "graph_editor width 925" ".config/Talvo 10 Preferences/Default Preferences" || fail "editor width not kept"
grep -qx "graph_editor height 600" ".config/Talvo 10 Preferences/Default Preferences" || fail "editor height not kept"
grep -qx "gedi_Axis color red" ".config/Talvo 10 Preferences/Default Preferences" || fail "the pref not kept"
# while the editor runs the application is modal (the Command window's
# input hidden, a User item disabled), unless the editor was started at a
# debug level other than 0; the input comes back when the editor stops
grep -q "^Command	" w1.txt && fail "the Command window shown while editing: $(cat w1.txt)"
grep -q "^Command	" w2.txt || fail "the Command window not back after the editor: $(cat w2.txt)"
grep -q "^Command	" w5.txt || fail "the Command window hidden at debug level 1: $(cat w5.txt)"
grep -q $'^Answer\tdisabled' u0.txt || fail "user item while editing: $(cat u0.txt)"
grep -q $'^Answer\tenabled' u1.txt || fail "user item at debug level 1: $(cat u1.txt)"
# a dialog window is disabled with it, and enabled at debug level 1
[[ $(awk -F'\t' '$1 == "can1" { print $4 }' gc1.txt gc2.txt gc3.txt | tr '\n' ' ') == "disabled enabled enabled " ]] ||
  fail "the dialog window while editing: $(cat gc1.txt gc2.txt gc3.txt)"
# a changed graph asks before the editor stops: Cancel keeps window and
# editor, Don't Save stops the editor and closes the window
grep -qF 'The graph "g1" has been changed but not saved.' alerts.txt || fail "no save-graph question"
grep -q "^Graph Editor (g1)	" w3.txt || fail "Cancel: $(cat w3.txt)"
grep -q "(g1)" w4.txt && fail "Don't Save left a window: $(cat w4.txt)"
# no graph window: every subcommand does nothing
[[ $(tail -8 res.txt | grep -c "^0$") == 2 ]] || fail "after close: $(tail -8 res.txt)"

# talvo-px: _gedi is a no-op, _gedi() empty, gdi resetregsinit not there
printf '_gedi frobnicate\ndisplay "[`_gedi(mode)'"'"']" _rc\ngdi resetregsinit\n' >px.do
SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <px.do >px.txt 2>&1
grep -qx "\[\]0" px.txt || fail "talvo-px _gedi: $(cat px.txt)"
grep -qx "gdi subcommand resetregsinit not recognized" px.txt || fail "talvo-px gdi resetregsinit: $(cat px.txt)"

finish
