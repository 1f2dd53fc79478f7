# Where the Preferences window opens: centred on the screen, its frame
# (title bar, toolbar and border) wholly on it, for each pane it opens on;
# a taller pane shown in it afterwards keeps it on the screen. On a screen
# too short for the tallest pane its top stays on the screen. Offscreen,
# at a wide, a middling and a short screen.
. "$(dirname "$0")/shell_lib.inc"
cat >"$out/s.txt" <<'S'
@action app runWithPreferenceIndex: 0
@dump windows open0.txt
@action Preferences toggleActivePreferenceView: 1
@dump windows switch1.txt
@action Preferences cancelAction:
@action app runWithPreferenceIndex: 1
@dump windows open1.txt
@action Preferences cancelAction:
@action app runWithPreferenceIndex: 2
@dump windows open2.txt
@action Preferences cancelAction:
@action app runWithPreferenceIndex: 3
@dump windows open3.txt
@action Preferences cancelAction:
S
# check SCREEN FILE CENTRED: the key window's frame (x and y from the
# screen's foot) on the screen W x H, and centred on it when asked (the
# title bar a window manager adds is allowed for above the frame).
check() {
  local msg
  msg=$(awk -F'\t' -v scr="$1" -v f="$2" -v centred="$3" '
    BEGIN { split(scr, s, "x"); W = s[1]; H = s[2] }
    $4 == "key" { split($2, r, " "); x = r[1]; y = r[2]; w = r[3]; h = r[4]; title = $1; n++ }
    END {
      if (n != 1) { print scr " " f ": no key window"; exit 1 }
      bad = ""
      if (x < 0 || x + w > W) bad = bad " off the sides"
      if (y + h > H) bad = bad " top off the screen"
      if (h <= H && y < 0) bad = bad " foot off the screen"
      if (centred && (x + w / 2 - W / 2 > 2 || W / 2 - x - w / 2 > 2)) bad = bad " not centred across"
      if (centred && h + 40 <= H && (y + h / 2 - H / 2 > 20 || H / 2 - y - h / 2 > 20)) bad = bad " not centred up and down"
      if (bad != "") { print scr " " f " " title " " x " " y " " w " " h ":" bad; exit 1 }
    }' "$out/$2") || fail "$msg"
}
for screen in 1920x1080 1024x768 1024x600; do
  printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}\n' \
    "${screen%x*}" "${screen#*x}" >"$out/screen.json"
  rm -rf "$out"/open?.txt "$out/switch1.txt" "$out/.config"
  QT_QPA_PLATFORM=offscreen:configfile=$out/screen.json run_gui "o.txt" -q || fail "$screen: talvo-gui exit $?"
  for p in 0 1 2 3; do check "$screen" open$p.txt 1; done
  check "$screen" switch1.txt 0
done
finish
