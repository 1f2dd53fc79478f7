# Save and Save As with a graph window key are the graph's, not the
# dataset's, by every route: with no variables in memory the File menu
# still offers both while the graph window is key (and offers neither once
# the Results window is key), a user item's "XEQ save" and File > Save As
# each bring the "Save Graph" panel and write the graph file answered.
gui=$1 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
show=(script.log alerts.txt r.txt)
cat >"$out/s.txt" <<'S'
exuse orchards, clear
graph7 harvest area
@idle
clear
wmenu append item tvUser SaveIt "XEQ save"
@dump windows w.txt
@dump menu File f1.txt
@answer file=xeq.gph filter=0
@menuitem user SaveIt
@idle
@dump panel p1.txt
@answer file=saveas.gph filter=0
@action menu:File saveDocumentAs:
@idle
@dump panel p2.txt
@key ctrl+2
@dump windows w2.txt
@dump menu File f2.txt
@dump results r.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "$gui" -q \
  >"$out/o.txt" 2>"$out/o.err") || fail "talvo-gui exit $?"
grep -q $'^Graph\t.*\tkey\t' "$out/w.txt" || fail "the graph window is not key: $(cat "$out/w.txt")"
grep -q $'^Results[^\t]*\t.*\tkey\t' "$out/w2.txt" || fail "Control-2 left: $(grep key "$out/w2.txt")"
# state FILE SELECTOR: enabled or disabled, as the File menu shows the item.
state() { awk -F'\t' -v s="$2" '$4 == s { print $2 }' "$out/$1"; }
for s in saveDocument: saveDocumentAs:; do
  [[ $(state f1.txt $s) == enabled ]] || fail "graph key: $s $(state f1.txt $s)"
  [[ $(state f2.txt $s) == disabled ]] || fail "Results key, no variables: $s $(state f2.txt $s)"
done
for p in p1 p2; do expect $p.txt $'title\tSave Graph'; done
# An as-is graph file ends in its close opcode.
for f in xeq saveas; do
  [[ -s $out/$f.gph && $(tail -c1 "$out/$f.gph" | od -An -tx1 | tr -d ' ') == 0f ]] || fail "$f.gph not written as a graph"
done
finish
