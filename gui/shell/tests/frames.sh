# Window places survive restarts exactly: three runs with one home, the
# first resizing Results and a Viewer; every window's frame (title bar and
# border included) and the Viewer's frame and content are the same at the
# end of the first run and in the two runs after it. Offscreen (where the
# platform puts a 2-pixel frame around each window), and under Xvfb without
# and with a window manager when they are installed. A Viewer opened after
# the defaults were restored is centred once, and frames saved off the
# screen come back on it.
. "$(dirname "$0")/shell_lib.inc"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"

# The runner of a mode: talvo-gui straight, or inside an X server started
# for the run (with a window manager first when one is named).
cat >"$out/x.sh" <<'X'
wm=$1
shift
wmpid=
if [ -n "$wm" ]; then
  $wm >/dev/null 2>&1 &
  wmpid=$!
  sleep 1
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill $wmpid
exit $rc
X
# play MODE N: run N of the mode, its windows in wN.txt sorted by title
# (title and frame), the Viewer's frame and content in vN.txt.
play() {
  local mode=$1 n=$2 wait=300
  [[ $mode != offscreen ]] && wait=800
  {
    echo 'view help merge'
    if ((n == 1)); then
      echo '@resize Results 500 300'
      echo '@resize viewer:#1 600 400'
    fi
    echo "@wait $wait"
    echo "@dump windows all$n.txt"
    echo "@dump frame viewer:#1 v$n.txt"
  } >"$out/s.txt"
  local -a cmd=(timeout 120 "$gui" -q)
  case $mode in
    offscreen) ;;
    xvfb) cmd=(timeout 120 "${xvfb_run[@]}" bash "$out/x.sh" "" "$gui" -q) ;;
    *) cmd=(timeout 120 "${xvfb_run[@]}" bash "$out/x.sh" "$mode" "$gui" -q) ;;
  esac
  local qpa=offscreen
  [[ $mode != offscreen ]] && qpa=xcb
  (cd "$out" && QT_QPA_PLATFORM=$qpa SYSDIR_TALVO=$sysdir HOME=$out XDG_CONFIG_HOME=$out/.config \
    TALVO_GUI_SCRIPT=$out/s.txt "${cmd[@]}" >"$out/stdout.txt" 2>"$out/stderr.txt") ||
    fail "$mode run $n: exit $?"
  # The status bubble of the first run's resizes may still be fading.
  cut -f1,2 "$out/all$n.txt" | grep -v '^Status	' | LC_ALL=C sort >"$out/w$n.txt"
}

check_mode() {
  local mode=$1
  rm -rf "$out/.config"
  play "$mode" 1
  play "$mode" 2
  play "$mode" 3
  for t in Results Command Review Variables Toolbar; do
    grep -q "^$t	" "$out/w1.txt" || fail "$mode: no $t window in $(cat "$out/w1.txt")"
  done
  grep -q '^Viewer width ' "$prefs" || fail "$mode: no Viewer frame saved"
  [[ -s $out/v1.txt ]] || fail "$mode: no Viewer frame"
  for n in 2 3; do
    diff "$out/w1.txt" "$out/w$n.txt" >"$out/d.txt" || fail "$mode: frames moved by run $n: $(cat "$out/d.txt")"
    cmp -s "$out/v1.txt" "$out/v$n.txt" || fail "$mode: Viewer at $(cat "$out/v$n.txt") in run $n, not $(cat "$out/v1.txt")"
  done
}

check_mode offscreen

# After the defaults were restored ("center" 1) the next Viewer opens centred
# on the screen (offscreen: 800 x 800), once: "center" is saved as 0.
rm -rf "$out/.config"
mkdir -p "$(dirname "$prefs")"
printf 'Viewer center 1\n' >"$prefs"
printf 'view help merge\n@wait 300\n@dump frame viewer:#1 c.txt\n' >"$out/s.txt"
(cd "$out" && QT_QPA_PLATFORM=offscreen SYSDIR_TALVO=$sysdir HOME=$out XDG_CONFIG_HOME=$out/.config \
  TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "$gui" -q >"$out/stdout.txt" 2>"$out/stderr.txt") || fail "center: exit $?"
# The frame, then the content: the side borders are equal, the bottom one
# as wide; the title bar makes the frame taller at the top only.
read -r fx fy fw fh cw ch <"$out/c.txt"
b=$(((${fw%.*} - ${cw%.*}) / 2))
((cw > 0 && ${fx%.*} * 2 + ${fw%.*} >= 796 && ${fx%.*} * 2 + ${fw%.*} <= 804 &&
  (${fy%.*} + b) * 2 + ${ch%.*} >= 796 && (${fy%.*} + b) * 2 + ${ch%.*} <= 804)) ||
  fail "center: the Viewer at $(cat "$out/c.txt")"
grep -qx 'Viewer center 0' "$prefs" || fail "center: not cleared: $(grep '^Viewer center' "$prefs")"
# Frames saved for a larger screen (or sized past this one) come back on
# it (the store keeps its entries sorted; offscreen: 800 x 800, all of it visible): the Command window 3000
# tall shrinks to the screen's height, its width and left edge kept;
# Results right of the screen, Review below it, the toolbar left of it and
# a Viewer wider than it move (or shrink) just onto it.
rm -rf "$out/.config"
mkdir -p "$(dirname "$prefs")"
printf '%s\n' 'Command x 218' 'Command y 175' 'Command width 582' 'Command height 3000' \
  'Results x 5000' 'Results y 230' 'Results width 582' 'Results height 449' \
  'Review x 0' 'Review y -2000' 'Review width 214' 'Review height 239' \
  'Toolbar x -900' 'Toolbar y 741' 'Toolbar width 441' 'Toolbar height 59' \
  'Viewer x 216' 'Viewer y 231' 'Viewer width 3000' 'Viewer height 448' | LC_ALL=C sort >"$prefs"
printf 'view help merge\n@wait 300\n@dump windows big.txt\n' >"$out/s.txt"
(cd "$out" && QT_QPA_PLATFORM=offscreen SYSDIR_TALVO=$sysdir HOME=$out XDG_CONFIG_HOME=$out/.config \
  TALVO_GUI_SCRIPT=$out/s.txt timeout 120 "$gui" -q >"$out/stdout.txt" 2>"$out/stderr.txt") || fail "off screen: exit $?"
while IFS=$'\t' read -r title frame _; do
  read -r x y w h <<<"$frame"
  x=${x%.*} y=${y%.*} w=${w%.*} h=${h%.*}
  ((x >= 0 && y >= 0 && x + w <= 800 && y + h <= 800)) || fail "off screen: $title at $frame"
  case $title in
    Command) [[ $frame == '218 0 582 800' ]] || fail "off screen: Command at $frame, not 218 0 582 800" ;;
    Results) [[ $frame == '218 230 582 449' ]] || fail "off screen: Results at $frame, not 218 230 582 449" ;;
    Review) [[ $frame == '0 0 214 239' ]] || fail "off screen: Review at $frame, not 0 0 214 239" ;;
    Toolbar) ((x == 0)) || fail "off screen: Toolbar at $frame" ;;
    Viewer*) ((x == 0 && w > 700)) || fail "off screen: Viewer at $frame" ;;
  esac
done < <(grep -v '^Status	' "$out/big.txt")
for t in Command Results Review Toolbar Viewer; do
  grep -q "^$t" "$out/big.txt" || fail "off screen: no $t window in $(cat "$out/big.txt")"
done
if command -v xvfb-run >/dev/null; then
  check_mode xvfb
  command -v openbox >/dev/null && check_mode openbox
fi
finish
