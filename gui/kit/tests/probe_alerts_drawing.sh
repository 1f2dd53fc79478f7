# Alerts answered from the queue and by default, their log with escapes; a
# fill seen in a grab; the font of a stored name.
. "$(dirname "$0")/probe_lib.inc"
run_probe <<'S'
@window B 50 50 64 48
@answer No
@alert critical Sure?|Really.|Yes:1,No:0:esc
@alert warning Two\lines|Tab	here|OK:5
@fill B 255 255 0
@grab B b.png
@font Monaco 12
S
expect probe.log "alert 0"
expect probe.log "alert 5"
expect alerts.txt $'critical\tSure?\tReally.\tYes|No\tNo'
expect alerts.txt $'warning\tTwo\\\\lines\tTab\\there\tOK\tdefault'
if command -v convert >/dev/null; then
  colours=$(convert "$out/b.png" -format %c histogram:info:- | grep -c .)
  convert "$out/b.png" -format %c histogram:info:- | grep -q '(255,255,0)' && [[ $colours == 1 ]] ||
    fail "grab not all yellow"
fi
if command -v fc-match >/dev/null; then
  fam=$(fc-match -f '%{family[0]}' monospace)
  grep -q "^font $fam fixed " "$out/probe.log" || fail "font: $(grep '^font' "$out/probe.log") (fc-match: $fam)"
fi
finish
