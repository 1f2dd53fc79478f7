# Open and save panels answered by the test hooks: the required extension
# added to a name, another offered one kept, names that would leave the
# folder refused, cancel; a panel with no answer queued is cancelled. Every
# panel is logged to alerts.txt with its answer, as alerts are.
. "$(dirname "$0")/probe_lib.inc"
cd "$out" || exit 1
run_probe <<'S'
@answer file=x filter=1
@panel save Save "TIFF (*.tif)|*.tif" "PDF (*.pdf)|*.pdf"
@answer file=y.TIF filter=1
@panel save Save "TIFF (*.tif)|*.tif" "PDF (*.pdf)|*.pdf"
@answer file=z.txt
@panel save Save "TIFF (*.tif)|*.tif" "PDF (*.pdf)|*.pdf"
@answer file=../y
@panel save Save "PDF (*.pdf)|*.pdf"
@answer file=..
@panel save Save "PDF (*.pdf)|*.pdf"
@answer file=a..b
@panel save Save "PDF (*.pdf)|*.pdf"
@answer cancel
@panel save Save "PDF (*.pdf)|*.pdf"
@answer file=d1.dta,/tmp/d2.dta
@panel open Open
@answer cancel
@panel open Open
@panel open Open
@panel save Save
S
cwd=$(pwd -P)
[[ $(grep '^panel' probe.log) == "panel $cwd/x.pdf 1
panel $cwd/y.TIF 1
panel $cwd/z.txt.tif 0
panel refused: a name cannot hold \"/\"
panel refused: \"..\" is not a file name
panel $cwd/a..b.pdf 0
panel cancel
panel $cwd/d1.dta /tmp/d2.dta
panel cancel
panel cancel
panel cancel" ]] || fail "panel answers"
T=$'\t'
s="save${T}Save${T}${T}Save|Cancel${T}" o="open${T}Open${T}$cwd${T}Open|Cancel${T}"
[[ $(cat alerts.txt 2>/dev/null) == "${s}file=x filter=1
${s}file=y.TIF filter=1
${s}file=z.txt
${s}file=../y
${s}file=..
${s}file=a..b
${s}cancel
${o}file=d1.dta,/tmp/d2.dta
${o}cancel
${o}default
${s}default" ]] || fail "panels logged: $(cat alerts.txt 2>/dev/null)"
finish
