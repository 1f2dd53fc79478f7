# Saving, copying and printing a graph window under Xvfb, and the graph
# commands of talvo-gui. The graph is 6 x 4 inches with one diagonal.
# - Save As with each format item of the as-is list: PDF of 432 x 288 points
#   showing the diagonal, bitmaps of the view's size, JPEG at quality 90 and
#   100, the as-is file ending in its close opcode and one more byte 15.
# - Targets that cannot be written (a folder of that name): a critical alert
#   and no file, nor a temporary one, left.
# - The live graph g1: Save types "graph save" into the command loop, a
#   second Save types it with ", replace" without a panel, and after the
#   file went the panel proposes its name; EPS over an existing file types
#   "graph export ... replace"; a name holding a double quote goes in
#   compound quotes.
# - savetobitmap 800 wide with no height keeps the view's height.
# - Copy puts PDF and TIFF on the clipboard; the TIFF has the view's size.
# - Print to a PDF file through the print panel's answer, from the window
#   and by printgr.
gui=$1 px=$2 sysdir=$3 src=$4
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run xclip pdfinfo pdftoppm identify xxd
needs_pil
has() { grep -qxF -- "$2" "$out/$1" || { fail "$1 lacks: $2"; }; }
unset QT_QPA_PLATFORM
cp "$src/tests/script/graph/fixtures/grglobal.class" "$src/gui/graphwin/tests/fixtures/graph.ado" "$out/"
mkdir "$out/d.gph" "$out/d.pdf" "$out/d.png"
: >"$out/g.eps"
cat >"$out/s.txt" <<S
set linesize 200
gdi init 6 4 255 255 255
gdi linergb = 0 0 0
gdi penchange
gdi line 0 0 32000 21333
gdi end
@idle
@dump graphs g0.txt
@export graph: w800.png 800 -1
@answer file=g.pdf filter=1
@perform graph: saveDocumentAs:
@idle
@dump panel p1.txt
@answer file=g.png filter=2
@perform graph: saveDocumentAs:
@idle
@answer file=g.gif filter=3
@perform graph: saveDocumentAs:
@idle
@answer file=h.jpg filter=4
@perform graph: saveDocumentAs:
@idle
@answer file=m.jpg filter=5
@perform graph: saveDocumentAs:
@idle
@answer file=g.tif filter=6
@perform graph: saveDocumentAs:
@idle
@answer file=a.gph filter=0
@perform graph: saveDocumentAs:
@idle
@answer file=d.gph filter=0
@perform graph: saveDocumentAs:
@idle
@answer file=d.pdf filter=1
@perform graph: saveDocumentAs:
@idle
@answer file=d.png filter=2
@perform graph: saveDocumentAs:
@idle
@answer file=pr.pdf
@perform graph: printDocument:
@idle
@answer file=pg.pdf
printgr
display "printgr " _rc
@perform graph: copy:
@idle
@dump windows copied.txt
@wait 4000
@close graph:
._Gr_Global = .grglobal.new
gdi init 6 4 255 255 255, live
gdi end
@idle
@answer file=g.gph filter=0
@perform graph:g1 saveDocumentAs:
@idle
display "saved"
@perform graph:g1 saveDocument:
@idle
display "again"
erase g.gph
@answer cancel
@perform graph:g1 saveDocument:
@idle
@dump panel p2.txt
@answer file=g.eps filter=10
@perform graph:g1 saveDocumentAs:
@idle
@answer file=a"b.eps filter=10
@perform graph:g1 saveDocumentAs:
@idle
display "done"
@dump results res.txt
S
cat >"$out/run.sh" <<'C'
gui=$1 out=$2
(cd "$out" && HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") &
pid=$!
for i in $(seq 300); do [[ -f $out/copied.txt ]] && break; sleep 0.1; done
sleep 0.3
xclip -selection clipboard -o -t TARGETS >"$out/targets.txt" 2>/dev/null
xclip -selection clipboard -o -t image/tiff >"$out/clip.tif" 2>/dev/null
wait $pid
C
SYSDIR_TALVO=$sysdir timeout 200 "${xvfb_run[@]}" bash "$out/run.sh" "$gui" "$out" ||
  fail "talvo-gui exit $?"
[[ -s $out/res.txt ]] || { cat "$out/gui.err" "$out/script.log" 2>/dev/null; echo "FAIL: no output"; exit 1; }
cd "$out"

# The view's size (width:height 3:2 within a pixel).
read -r W H < <(awk -F'\t' 'NR == 1 { print $5 }' g0.txt)
awk -v w="$W" -v h="$H" 'BEGIN { exit !(w > 100 && w / 1.5 - h <= 1 && h - w / 1.5 <= 1) }' || fail "view ${W}x${H}"

# The panel of a graph without a live graph.
has p1.txt $'title\tSave Graph'
has p1.txt $'name\tGraph.gph'
[[ $(grep -c '^item' p1.txt) == 10 ]] || fail "as-is list: $(grep -c '^item' p1.txt) items"
[[ $(sed -n 3p p1.txt) == $'item\tAs-is graph (*.gph)' ]] || fail "item 0: $(sed -n 3p p1.txt)"

# Check 1: the formats.
pdfinfo g.pdf | grep -q '^Page size: *432 x 288 pts' || fail "g.pdf: $(pdfinfo g.pdf 2>&1 | grep -i 'page size')"
pdftoppm -r 72 -png g.pdf gp && read -r pw ph n slope mid < <(/usr/bin/python3 "$src/gui/graphwin/tests/fit_line.py" gp-1.png)
awk -v n="$n" -v s="$slope" -v m="$mid" 'BEGIN { exit !(n > 216 && s < -0.65 && s > -0.68 && m > 142 && m < 145) }' ||
  fail "g.pdf does not show the diagonal: $n $slope $mid"
for f in "g.png PNG" "g.gif GIF" "g.tif TIFF" "h.jpg JPEG" "m.jpg JPEG"; do
  set -- $f
  [[ $(identify -format '%m %w %h' "$1" 2>/dev/null) == "$2 $W $H" ]] || fail "$1: $(identify -format '%m %w %h' "$1" 2>&1)"
done
# savetobitmap with a width and no height: the view's height.
[[ $(identify -format '%m %w %h' w800.png 2>/dev/null) == "PNG 800 $H" ]] || fail "w800.png: $(identify w800.png 2>&1)"
[[ $(identify -format %Q h.jpg) == 90 && $(identify -format %Q m.jpg) == 100 ]] || fail "JPEG qualities"
[[ $(tail -c2 a.gph | xxd -p) == 0f0f ]] || fail "as-is file ends in $(tail -c2 a.gph | xxd -p)"

# Check 2: targets that cannot be written.
grep -qF "Could not save graph '$out/d.gph'!" alerts.txt && grep -qF "Unable to open file for writing." alerts.txt ||
  fail "as-is alert: $(cat alerts.txt)"
for f in d.pdf d.png; do
  grep -F "Could not save graph '$out/$f'!" alerts.txt | grep -qF "Unable to write to file." || fail "$f alert"
done
[[ -z $(find . -maxdepth 2 -name 'd.*.*' -o -maxdepth 2 -path './d.*/*' | head -1) ]] || fail "left: $(ls -d d.* d.*/*)"
grep -q critical alerts.txt || fail "the alerts are not critical"

# Printing: one page, the diagonal inside the margins.
pdfinfo pr.pdf | grep -q '^Pages: *1$' || fail "pr.pdf pages"
pdftoppm -r 72 -png pr.pdf pp && read -r pw ph n slope mid < <(/usr/bin/python3 "$src/gui/graphwin/tests/fit_line.py" pp-1.png)
awk -v n="$n" -v s="$slope" 'BEGIN { exit !(n > 400 && s < -0.65 && s > -0.68) }' || fail "print: $n $slope"

# The logo (prlogo is on for printing): its word inside the 72 x 24 points
# whose lower right corner is 18 points from the paper's right and bottom.
pdftotext -bbox pr.pdf pr.html
awk -F'"' '/>Talvo</ { ok = $2 >= 522 && $6 <= 594 && $4 >= 750 && $8 <= 774 } END { exit !ok }' pr.html ||
  fail "the logo: $(grep -m1 '>Talvo<' pr.html)"

# printgr prints the front graph window and succeeds.
pdfinfo pg.pdf | grep -q '^Pages: *1$' || fail "printgr printed no page"
grep -qx "printgr 0" res.txt || fail "printgr's return code"

# Check 3: the clipboard.
grep -qx application/pdf targets.txt && grep -qx image/tiff targets.txt || fail "targets: $(cat targets.txt)"
[[ $(identify -format '%m %w %h' clip.tif 2>/dev/null) == "TIFF $W $H" ]] || fail "clipboard TIFF: $(identify clip.tif 2>&1)"

# The live graph: typed commands.
has res.txt ". graph save g1 \"$out/g.gph\""
has res.txt ". graph save g1 \"$out/g.gph\", replace"
has p2.txt $'name\tg.gph'
has res.txt ". graph export \"$out/g.eps\", as(eps) preview(off) replace"
has res.txt ". graph export \`\"$out/a\"b.eps\"', as(eps) preview(off)"
has res.txt "graph called: export \`\"$out/a\"b.eps\"', as(eps) preview(off)"
# the second Save came without a panel: the panel dump still shows the first
[[ $(grep -c '^\. graph save' res.txt) == 2 ]] || fail "graph save typed $(grep -c '^\. graph save' res.txt) times"

((fails == 0)) || { cat res.txt; cat gui.err script.log alerts.txt 2>/dev/null; }
finish
