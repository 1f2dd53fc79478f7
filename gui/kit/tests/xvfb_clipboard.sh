# The clipboard as other programs see it on an X server (Xvfb): text offered
# as UTF8_STRING with HTML beside it, byte for byte; PDF and TIFF data under
# their types; text another program owns read back.
. "$(dirname "$0")/probe_lib.inc"
needs xvfb-run xclip
unset QT_QPA_PLATFORM
printf 'plain \xc3\xa9 text' >"$out/a.txt"
printf '<table><tr><td>1</td><td>\xc3\xa9</td></tr></table>\r\n' >"$out/a.html"
printf '%%PDF-1.4 \x00\x01\xff binary' >"$out/a.pdf"
printf 'II*\x00\x08\x00\x00\x00\xff\x00' >"$out/a.tif"
cat >"$out/s.txt" <<S
@copy text/plain=$out/a.txt text/html=$out/a.html
@dump clipboard targets ready1.txt
@wait 8000
@copy application/pdf=$out/a.pdf image/tiff=$out/a.tif
@dump clipboard targets ready2.txt
@wait 8000
@dump clipboard text/plain pasted.txt
S
cat >"$out/check.sh" <<'C'
probe=$1 out=$2
"$probe" "$out/s.txt" 2>/dev/null &
pid=$!
await() { for i in $(seq 100); do [[ -f $out/$1 ]] && return 0; sleep 0.1; done; return 1; }
clip() { xclip -selection clipboard -o "$@" 2>/dev/null; }
await ready1.txt && sleep 0.3
clip -t TARGETS >"$out/targets1.txt"
clip -t text/html >"$out/x.html"
clip -t UTF8_STRING >"$out/x.txt"
await ready2.txt && sleep 0.3
clip -t TARGETS >"$out/targets2.txt"
clip -t application/pdf >"$out/x.pdf"
clip -t image/tiff >"$out/x.tif"
# Another program takes the clipboard: the probe reads its text.
printf 'from \xc3\xa9lsewhere' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
xpid=$!
wait $pid
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit 0
C
TALVO_GUI_OUT=$out timeout 90 "${xvfb_run[@]}" bash "$out/check.sh" "$probe" "$out" || fail "xvfb run"
for t in UTF8_STRING text/html; do grep -qx "$t" "$out/targets1.txt" || fail "targets lack $t: $(tr '\n' ' ' <"$out/targets1.txt")"; done
cmp "$out/a.html" "$out/x.html" || fail "html differs"
cmp "$out/a.txt" "$out/x.txt" || fail "UTF8_STRING differs"
for t in application/pdf image/tiff; do grep -qx "$t" "$out/targets2.txt" || fail "targets lack $t: $(tr '\n' ' ' <"$out/targets2.txt")"; done
grep -qx text/html "$out/targets2.txt" && fail "a new copy keeps the old types"
cmp "$out/a.pdf" "$out/x.pdf" || fail "pdf differs"
cmp "$out/a.tif" "$out/x.tif" || fail "tiff differs"
printf 'from \xc3\xa9lsewhere' | cmp - "$out/pasted.txt" || fail "text of another program: $(cat "$out/pasted.txt")"
finish
