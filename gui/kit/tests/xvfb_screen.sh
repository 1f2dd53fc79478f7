# On an X server (Xvfb, no window manager): a content rectangle lands where
# the bottom-left origin puts it (its top 400 pixels above the screen's
# foot: 624 on the default 1280x1024), its fill is on the screen, an alert
# outside test mode ends with Escape; under openbox the content stays.
. "$(dirname "$0")/probe_lib.inc"
needs xvfb-run xwininfo xdotool import convert
unset QT_QPA_PLATFORM
top=$((screen_h - 400))
cat >"$out/s.txt" <<'S'
@window A 100 100 400 300
@fill A 255 255 0
@pass 200
@dump windows w.txt
@wait 4000
S
cat >"$out/check.sh" <<'C'
probe=$1 out=$2 wm=$3 top=$4
wmpid=
[ -n "$wm" ] && { $wm >/dev/null 2>&1 & wmpid=$!; sleep 1; }
"$probe" "$out/s.txt" 2>/dev/null &
pid=$!
for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.3; xwininfo -name A >/dev/null 2>&1 && break; done
sleep 0.5
xwininfo -name A >"$out/xwininfo$wm.txt"
import -window root -crop 400x300+100+$top "$out/screen$wm.png"
wait $pid
[ -n "$wmpid" ] && kill $wmpid
exit 0
C
TALVO_GUI_OUT=$out timeout 60 "${xvfb_run[@]}" bash "$out/check.sh" "$probe" "$out" "" "$top" || fail "xvfb run"
grep -q 'Absolute upper-left X: *100$' "$out/xwininfo.txt" && grep -q "Absolute upper-left Y: *$top\$" "$out/xwininfo.txt" &&
  grep -q 'Width: 400$' "$out/xwininfo.txt" && grep -q 'Height: 300$' "$out/xwininfo.txt" || { cat "$out/xwininfo.txt"; fail "geometry"; }
expect w.txt $'A\t100 100 400 300\t400 300\tkey\tmain'
hist=$(convert "$out/screen.png" -format %c histogram:info:-)
[[ $(grep -c . <<<"$hist") == 1 && $hist == *"(255,255,0)"* ]] || fail "screen not all yellow: $hist"

if command -v openbox >/dev/null; then
  TALVO_GUI_OUT=$out timeout 60 "${xvfb_run[@]}" bash "$out/check.sh" "$probe" "$out" openbox "$top" || fail "openbox run"
  grep -q "Absolute upper-left Y: *$top\$" "$out/xwininfoopenbox.txt" || { cat "$out/xwininfoopenbox.txt"; fail "content moved under openbox"; }
fi

# Outside test mode an alert is a real dialog; Escape picks the escape button.
rm -f "$out/probe.log"
printf '@alert critical Sure?|Really.|Yes:1,No:0:esc\n' >"$out/alert.txt"
cat >"$out/alert.sh" <<'C'
cd "$2" && "$1" "$2/alert.txt" 2>/dev/null &
pid=$!
for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.3; xdotool search --name 'Sure' >/dev/null 2>&1 && break; done
xdotool search --name 'Sure' windowfocus --sync key Escape 2>/dev/null || xdotool key Escape
wait $pid
C
(unset TALVO_GUI_OUT; timeout 60 "${xvfb_run[@]}" bash "$out/alert.sh" "$probe" "$out") || fail "alert run"
grep -qx 'alert 0' "$out/probe.log" || fail "alert under X: $(cat "$out/probe.log" 2>/dev/null)"
finish
