# The application's menu bar in the document windows, each with its own
# menus first (the Data Editor's View, a graph window's Graph, Object and
# Play before Tools), and its keys from the Command window: Control-Z and
# Shift-Control-Z undo and redo the typing, Control-A and Control-C copy
# it, Control-plus makes the text bigger, Control-2 brings Results forward
# and Control-1 the Command window back.
. "$(dirname "$0")/shell_lib.inc"
cat >"$out/s.txt" <<'S'
@dump menubar Results mb_results.txt
@type summarize
@dump command c1.txt
@key ctrl+z
@dump command c2.txt
@key ctrl+shift+z
@dump command c3.txt
@key ctrl+a
@key ctrl+c
@dump clipboard clip.txt
@dump commandfont f1.txt
@key ctrl++
@dump commandfont f2.txt
@key ctrl+2
@dump windows w1.txt
@key ctrl+1
@dump windows w2.txt
@key Escape
help regress
@dump menubar viewer:#1 mb_viewer.txt
exuse orchards, clear
@async
browse
@wait 500
@dump menubar editor mb_editor.txt
@close editor
@wait 300
S
run_gui o.txt -q || fail "talvo-gui exit $?"
titles() { cut -f1 "$out/$1" | paste -sd' '; }
app="File Edit Data Graphics Statistics User Tools Window Help"
[[ $(titles mb_results.txt) == "$app" ]] || fail "Results: $(titles mb_results.txt)"
[[ $(titles mb_viewer.txt) == "$app" ]] || fail "Viewer: $(titles mb_viewer.txt)"
[[ $(titles mb_editor.txt) == "File Edit View Data Graphics Statistics User Tools Window Help" ]] ||
  fail "Data Editor: $(titles mb_editor.txt)"
# Every entry shows a menu: the window's own of its title or the
# application's (the menus the base is handed).
empty() { awk -F'\t' '$6 < 1 {print $1}' "$out/$1" | paste -sd' '; }
for f in mb_results.txt mb_viewer.txt mb_editor.txt; do
  [[ -z $(empty $f) ]] || fail "$f: no menu under $(empty $f)"
done
# The entries side by side in their order.
awk -F'\t' 'NR > 1 && $2 < last {bad = 1} {last = $3} END {exit bad}' "$out/mb_results.txt" ||
  fail "the entries overlap: $(cat "$out/mb_results.txt")"
expect c1.txt "summarize"
expect c2.txt ""
expect c3.txt "summarize"
[[ $(cat "$out/clip.txt") == summarize ]] || fail "Control-C copied: $(cat "$out/clip.txt")"
(($(cat "$out/f2.txt") == $(cat "$out/f1.txt") + 1)) || fail "Control-plus: $(cat "$out/f1.txt") then $(cat "$out/f2.txt")"
grep -q $'^Results[^\t]*\t.*\tkey\t' "$out/w1.txt" || fail "Control-2 left: $(grep key "$out/w1.txt")"
grep -q $'^Command\t.*\tkey\t' "$out/w2.txt" || fail "Control-1 left: $(grep key "$out/w2.txt")"
# A graph window: its own menus before Tools.
printf 'exuse orchards, clear\ngraph7 harvest area\n@dump menubar Graph mb_graph.txt\n' >"$out/s.txt"
run_gui o2.txt -q || fail "talvo-gui exit $? (graph)"
[[ $(titles mb_graph.txt) == "File Edit Data Graphics Statistics User Graph Object Play Tools Window Help" ]] ||
  fail "graph window: $(titles mb_graph.txt)"
[[ -z $(empty mb_graph.txt) ]] || fail "graph window: no menu under $(empty mb_graph.txt)"
finish
