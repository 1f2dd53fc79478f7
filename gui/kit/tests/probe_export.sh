# Images and PDF pages written through the layer: formats and sizes, the
# pixels kept, JPEG quality (clamped to 0...1), and every failure reported
# with its reason, a target cut short never left behind.
. "$(dirname "$0")/probe_lib.inc"
command -v identify >/dev/null && command -v convert >/dev/null || { echo "SKIP: imagemagick not installed"; exit 77; }
run_probe <<S
@window P 0 0 10 10
@fill P 255 0 0
@dot P 2 3 0 0 255
@image P p.png png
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
for f in p.png p95.jpg p50.jpg; do
  [[ $(identify -format '%m %wx%h' "$out/$f") == "$( [[ $f == *.png ]] && echo PNG || echo JPEG) 10x10" ]] ||
    fail "$f: $(identify "$out/$f")"
done
# The PNG holds exactly the two colours, the blue pixel 3 up from the foot.
[[ $(convert "$out/p.png" -format '%k' info:) == 2 ]] || fail "png colours"
convert "$out/p.png" txt:- | grep -q '^2,6: (0,0,255)' || fail "blue pixel of the png"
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
[[ $(grep -c '^failed /dev/full: write: ' "$out/probe.log") == 2 ]] || fail "a full device"
ls "$out/none" 2>/dev/null && fail "a folder was made"
ls "$out" | grep -E '\.(png|jpg|pdf)\.[A-Za-z0-9]{6}$' && fail "a temporary file was left"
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
