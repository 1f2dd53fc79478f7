# talvo-gui, Copy as Picture of the Results window: the contextual menu
# offers it only with a selection; it puts the selected lines, at the
# window's visible width and one line height each, on the clipboard as a
# PDF holding their text and a TIFF of the same size.
. "$(dirname "$0")/textwin_offscreen.inc"
show='display "alpha" _n "bravo" _n "charlie"'
printf '%s\n@dump results r1.txt\n@click Results 100 100 right\n@dump popup p0.txt\n' "$show" >"$out/s1.txt"
run_gui "$out/s1.txt"
grep -q $'^Copy as Picture\td' "$out/p0.txt" || fail "Copy as Picture without a selection: $(grep Picture "$out/p0.txt")"
read -r first last < <(/usr/bin/python3 - "$out/r1.txt" <<'P'
import sys
lines = open(sys.argv[1]).read().split("\n")[:-1]
at = {l: i - len(lines) for i, l in enumerate(lines)}
print(at["alpha"], at["charlie"])
P
)
{ printf '%s\n@select Results %s %s\n@click Results 100 100 right\n@dump popup p1.txt\n' "$show" "$first" "$last"
  printf '@choose Copy as Picture\n@dump clipboard application/pdf pic.pdf\n@dump clipboard image/tiff pic.tif\n'
} >"$out/s2.txt"
run_gui "$out/s2.txt"
grep -q $'^Copy as Picture\te' "$out/p1.txt" || fail "Copy as Picture with a selection: $(grep Picture "$out/p1.txt")"
[[ $(head -c 4 "$out/pic.pdf") == "%PDF" ]] || fail "no PDF on the clipboard"
[[ $(pdftotext -layout "$out/pic.pdf" - | tr -s ' \n\f' ' ' | sed 's/^ //; s/ $//') == "alpha bravo charlie" ]] ||
  fail "the PDF's text: $(pdftotext "$out/pic.pdf" - | head -5)"
/usr/bin/python3 - "$out/pic.pdf" "$out/pic.tif" <<'P' || fail "the picture's size"
import re, struct, subprocess, sys
info = subprocess.run(["pdfinfo", sys.argv[1]], capture_output=True, text=True).stdout
w, h = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", info).groups())
t = open(sys.argv[2], "rb").read()
end = "<" if t[:2] == b"II" else ">"
assert t[:2] in (b"II", b"MM"), "not a TIFF"
(ifd,) = struct.unpack(end + "I", t[4:8])
(n,) = struct.unpack(end + "H", t[ifd:ifd + 2])
tags = {}
for k in range(n):
    tag, typ, cnt, val = struct.unpack(end + "HHI4s", t[ifd + 2 + 12 * k:ifd + 14 + 12 * k])
    tags[tag] = struct.unpack(end + ("H" if typ == 3 else "I"), val[:2 if typ == 3 else 4])[0]
tw, th = tags[256], tags[257]
# Three lines of one height, as wide as the window's text.
assert (tw, th) == (round(w), round(h)), f"TIFF {tw}x{th}, PDF {w}x{h}"
assert th % 3 == 0 and 10 <= th // 3 <= 40, f"height {th} for three lines"
assert tw > 300, f"width {tw}"
P
((fails == 0))
