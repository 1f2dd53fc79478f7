# Printing through the layer to PDF files: a view cut into pages of the
# printable height with its footer hook on each page, a page range and a
# cancelled print panel, direct sessions, page set-up, and every failure
# reported with its reason.
. "$(dirname "$0")/probe_lib.inc"
for p in pdfinfo pdftotext; do command -v $p >/dev/null || { echo "SKIP: $p not installed"; exit 77; }; done
ro=$out/ro
if [[ $(id -u) == 0 ]]; then : >"$ro"; else mkdir "$ro" && chmod 555 "$ro"; fi
run_probe <<S
@print Job out.pdf 3
@answer pages=2-3
@print Job range.pdf 3
@answer cancel
@print Job cancelled.pdf 1
@answer pages=4-5
@print Job past.pdf 3
@print Job half.pdf 1.5
@session s.pdf 2
@session none.pdf 0
@session /dev/full 1
@session $ro/x.pdf 1
@print Job $ro/y.pdf 1
@print Job queue:no-such-queue 1
@answer paper=432,288 margins=36,36,36,36
@pagesetup
@print Small small.pdf 2
@answer margins=300,300,0,0
@pagesetup
@answer cancel
@pagesetup
S
for f in out.pdf range.pdf half.pdf s.pdf small.pdf; do expect probe.log "wrote $f"; done
pages() { pdfinfo "$out/$1" | sed -n 's/^Pages: *//p'; }
# on PDF PAGE: the text of one page, lines joined by "|".
on() { pdftotext -f "$2" -l "$2" "$out/$1" - | grep -v '^$' | tr '\n\f' '|' | sed 's/|*$//'; }
[[ $(pages out.pdf) == 3 ]] || fail "pages of out.pdf: $(pages out.pdf)"
# Each page: the header, the view's slice drawn for that page, the footer;
# the range's first page is known while drawing.
for k in 1 2 3; do
  [[ $(on out.pdf $k) == "Job|body of page $k from 1|Page $k of 3" ]] || fail "page $k: $(on out.pdf $k)"
done
[[ $(pages range.pdf) == 2 && $(on range.pdf 1) == "Job|body of page 2 from 2|Page 2 of 3" ]] ||
  fail "a page range: $(pages range.pdf) pages, $(on range.pdf 1)"
# A view one and a half printable heights tall takes two pages.
[[ $(pages half.pdf) == 2 && $(on half.pdf 2) == *"Page 2 of 2" ]] || fail "a part page: $(on half.pdf 2)"
expect probe.log "borders 3"
expect probe.log "failed cancelled.pdf: cancelled"
expect probe.log "failed past.pdf: open: no page of the range 4-5 among 3"
[[ -e $out/past.pdf ]] && fail "a range past the last page wrote its file"
[[ -e $out/cancelled.pdf ]] && fail "a cancelled print wrote its file"
[[ $(pages s.pdf) == 2 && $(on s.pdf 1) == "page 1" && $(on s.pdf 2) == "page 2" ]] ||
  fail "session: $(on s.pdf 1) / $(on s.pdf 2)"
grep -qx $'print\t3 pages\t\tPrint|Cancel\tdefault' "$out/alerts.txt" || fail "the print panel is not logged"
# Failures with their reasons; nothing left behind.
expect probe.log "failed none.pdf: write: a document of no pages"
grep -q '^failed /dev/full: write: ' "$out/probe.log" || fail "a full device"
grep -q "^failed $ro/x.pdf: open: " "$out/probe.log" || fail "a session into a folder that cannot be written"
grep -q "^failed $ro/y.pdf: open: " "$out/probe.log" || fail "a print into a folder that cannot be written"
grep -q '^failed queue:no-such-queue: spool: ' "$out/probe.log" || fail "a missing printer queue"
[[ -e $out/none.pdf ]] && fail "an empty session wrote its file"
ls "$out" | grep -E '\.pdf\.[A-Za-z0-9]{6}$' && fail "a temporary file was left"
# Page set-up: paper and margins answered; margins leaving no printable width
# and a cancel keep what was set.
expect probe.log "pagesetup ok 432 288 36 36 36 36"
[[ $(grep -c '^pagesetup cancel 432 288 36 36 36 36$' "$out/probe.log") == 2 ]] || fail "page set-up refused or cancelled"
pdfinfo "$out/small.pdf" | grep -q '^Page size: *432 x 288 pts' || fail "paper of page set-up: $(pdfinfo "$out/small.pdf" | grep size)"
[[ $(pages small.pdf) == 2 ]] || fail "pages at 216 points printable: $(pages small.pdf)"
finish
