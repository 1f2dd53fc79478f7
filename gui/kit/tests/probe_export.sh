# Images and PDF pages written through the layer: formats and sizes, the
# pixels kept, JPEG quality (clamped to 0...1), GIF quantising and its
# transparent index, and every failure reported with its reason, a target
# cut short never left behind.
. "$(dirname "$0")/probe_lib.inc"
command -v identify >/dev/null && command -v convert >/dev/null || { echo "SKIP: imagemagick not installed"; exit 77; }
# A folder no file can be made in (root writes anywhere: then a file stands
# where the folder should be).
ro=$out/ro
if [[ $(id -u) == 0 ]]; then : >"$ro"; else mkdir "$ro" && chmod 555 "$ro"; fi
run_probe <<S
@window P 0 0 10 10
@fill P 255 0 0
@dot P 2 3 0 0 255
@image P p.png png
@image P p.gif gif
@image P t.gif gif transparent
@image P p.tif tiff
@manycolours m.gif 64 64
@manycolours mt.gif 64 64 transparent
@image P $ro/x.png png
@image P $ro/x.gif gif
@image P /dev/full gif
@image P /dev/full tiff
@image P p95.jpg jpeg 0.95
@image P p50.jpg jpeg 0.5
@image P over.jpg jpeg 7
@image P one.jpg jpeg 1
@image P under.jpg jpeg -3
@image P zero.jpg jpeg 0
@image P p.bmp bmp
@image P $out/none/x.png png
@image P /dev/full png
@window V 0 0 432 288
@fill V 0 128 255
@pdf V v.pdf
@pdf V /dev/full
S
expect probe.log "wrote p.png"
for f in p.png:PNG p95.jpg:JPEG p50.jpg:JPEG p.gif:GIF p.tif:TIFF; do
  [[ $(identify -format '%m %wx%h' "$out/${f%:*}") == "${f#*:} 10x10" ]] || fail "$f: $(identify "$out/${f%:*}")"
done
# PNG, GIF and TIFF hold exactly the two colours, the blue pixel 3 up from
# the foot.
for f in p.png p.gif p.tif; do
  [[ $(convert "$out/$f" -format '%k' info:) == 2 ]] || fail "$f colours"
  convert "$out/$f" txt:- | grep -q '^2,6: (0,0,255' || fail "blue pixel of $f"
done
if /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  # Read by an independent decoder: the colours of each picture, the GIF's
  # transparent index a slot no pixel uses and whose colour none has; more
  # than 256 colours quantised to 256, never cut to the first ones.
  /usr/bin/python3 - "$out" >"$out/pil.txt" 2>&1 <<'P' || fail "pil: $(cat "$out/pil.txt")"
import sys
from PIL import Image
d = sys.argv[1]
def colours(f):
    return set(Image.open(f"{d}/{f}").convert("RGB").getdata())
for f in ("p.gif", "p.tif", "t.gif"):
    assert colours(f) == {(255, 0, 0), (0, 0, 255)}, (f, colours(f))
    assert Image.open(f"{d}/{f}").convert("RGB").getpixel((2, 6)) == (0, 0, 255), f
for f, n in (("t.gif", 2), ("mt.gif", 255)):
    im = Image.open(f"{d}/{f}")
    t = im.info.get("transparency")
    assert t is not None, f + ": no transparent index"
    idx = set(im.getdata())
    assert t not in idx, (f, "a pixel has the transparent index")
    pal = im.getpalette()
    assert tuple(pal[3 * t:3 * t + 3]) not in colours(f), (f, "the transparent slot's colour is used")
    assert len(idx) == n, (f, len(idx))
assert "transparency" not in Image.open(f"{d}/p.gif").info
m = Image.open(f"{d}/m.gif")
assert len(set(m.getdata())) == 256, len(set(m.getdata()))
# Quantised, not truncated: the corners keep their colours within reach.
rgb = m.convert("RGB")
for (x, y) in ((0, 0), (63, 0), (0, 63), (63, 63)):
    yd = 63 - y  # the drawing counts y from the foot
    want = (x * 255 // 64, yd * 255 // 64, (x + yd) % 256)
    got = rgb.getpixel((x, y))
    assert max(abs(a - b) for a, b in zip(got, want)) <= 48, ((x, y), got, want)
P
fi
# JPEG: near the colours away from the edge; quality shrinks the file and is
# clamped, never passed on out of range.
px=$(convert "$out/p95.jpg" -format '%[fx:int(255*p{7,2}.r)] %[fx:int(255*p{7,2}.g)] %[fx:int(255*p{7,2}.b)]' info:)
read -r r g b <<<"$px"
((r >= 247 && g <= 8 && b <= 8)) || fail "jpeg red away from the edge: $px"
(($(stat -c %s "$out/p50.jpg") < $(stat -c %s "$out/p95.jpg"))) || fail "quality 0.5 is not smaller"
cmp -s "$out/over.jpg" "$out/one.jpg" || fail "quality 7 not clamped to 1"
cmp -s "$out/under.jpg" "$out/zero.jpg" || fail "quality -3 not clamped to 0"
grep -q '^failed p.bmp: unknown image format bmp$' "$out/probe.log" || fail "an unknown format"
grep -q "^failed $out/none/x.png: open: " "$out/probe.log" || fail "a missing folder"
[[ $(grep -c '^failed /dev/full: write: ' "$out/probe.log") == 4 ]] || fail "a full device"
[[ $(grep -c "^failed $ro/x.\(png\|gif\): open: " "$out/probe.log") == 2 ]] || fail "a folder that cannot be written"
ls "$out/none" 2>/dev/null && fail "a folder was made"
ls "$out" | grep -E '\.(png|jpg|gif|tif|pdf)\.[A-Za-z0-9]{6}$' && fail "a temporary file was left"
# A PDF page of the view's size, one point per pixel.
grep -aq 'MediaBox \[0 0 432\(\.0*\)\? 288\(\.0*\)\?\]' "$out/v.pdf" || fail "pdf page size"
if command -v pdftoppm >/dev/null; then
  pdftoppm -r 72 -png -singlefile "$out/v.pdf" "$out/v"
elif command -v gs >/dev/null; then
  gs -q -sDEVICE=png16m -r72 -o "$out/v.png" "$out/v.pdf"
fi
if [[ -f $out/v.png ]]; then
  [[ $(identify -format '%wx%h' "$out/v.png") == 432x288 ]] || fail "pdf page in pixels"
  convert "$out/v.png" txt:- | grep -q '^216,144: (0,128,255)' || fail "pdf fill at the centre"
fi
finish
