# The windows of a first start on a small, a middling and a large screen.
# The Variables window's columns fill its width (as the Review window's
# do): the name, type and format columns keep their widths, the label
# column takes what they leave, and the rows reach the window's right
# edge, the scroller standing there only while the rows do not all fit; no
# horizontal scroll bar; with few variables and with more than fit, and
# after the window is sized larger and back to its first-start width. The
# first Viewer opens on the screen, below the toolbar window and above the
# Command window.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
unset QT_QPA_PLATFORM
export TALVO_GUI_OUT=$out
cat >"$out/s.txt" <<'S'
@dump columns Variables c0.txt
@dump windows w.txt
set obs 2
gen a = 1
label variable a "the first variable, with a label longer than its column"
@idle
@dump columns Variables c1.txt
forvalues i = 1/40 {
  gen v`i' = `i'
}
@idle
@dump columns Variables c2.txt
@resize Variables 430 300
@idle
@dump columns Variables c3.txt
@resize Variables 250 240
@idle
@dump columns Variables c4.txt
help regress
@idle
@dump windows v.txt
S
# check FILE BAR: the columns fill the rows' width, the name, type and
# format columns at their widths and the label column taking the rest (at
# least 40 at a first start's width), the table reaching the content's right
# edge, no horizontal bar, and the vertical one shown (1) or not (0).
check() {
  local f=$out/$1
  [[ -s $f ]] || { fail "$screen: no $1"; return; }
  local msg
  msg=$(awk -v bar="$2" -v name="$screen $1" '
    NF == 2 { w[$1] = $2; sum += $2; n++ }
    $1 == "rows" { rows = $2; right = $4; content = $6; h = $8; v = $10 }
    END {
      bad = ""
      if (n != 4) bad = bad " columns:" n
      if (w["name"] != 77 || w["type"] != 50 || w["format"] != 48) bad = bad " name/type/format " w["name"] "/" w["type"] "/" w["format"]
      if (w["label"] != rows - 77 - 50 - 48 || w["label"] < 40) bad = bad " label " w["label"]
      if (sum != rows) bad = bad " columns " sum " in rows " rows
      if (right != content) bad = bad " right edge " right " of content " content
      if (h != 0) bad = bad " horizontal bar"
      if (v != bar) bad = bad " vertical bar " v " (want " bar ")"
      if (bad != "") { print name ":" bad; exit 1 }
    }' "$f") || fail "$msg [$(paste -sd' ' "$f")]"
}
# viewer: the Viewer's frame (y counts up from the screen's foot) against
# the screen's width and the toolbar and Command windows' frames.
viewer() {
  local msg
  msg=$(awk -F'\t' -v sw="${screen%x*}" -v name="$screen" '
    { split($2, f, " "); x[$1] = f[1]; y[$1] = f[2]; w[$1] = f[3]; h[$1] = f[4] }
    $1 ~ /^Viewer/ { v = $1 }
    END {
      if (v == "") { print name ": no Viewer"; exit 1 }
      bad = ""
      if (x[v] < 0 || x[v] + w[v] > sw) bad = bad " off the sides of the screen"
      if (y[v] + h[v] > y["Toolbar"]) bad = bad " over the toolbar window"
      if (y[v] < y["Command"] + h["Command"]) bad = bad " over the Command window"
      if (bad != "") { print name ": the Viewer" bad; exit 1 }
    }' "$out/v.txt") || fail "$msg [$(paste -sd'|' "$out/v.txt")]"
}
for screen in 1024x768 1280x800 1920x1080; do
  # A first start: a home of its own.
  rm -f "$out"/c?.txt "$out/v.txt"
  mkdir -p "$out/$screen"
  xvfb_screen "${screen}x24"
  (cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out/$screen TALVO_GUI_SCRIPT=$out/s.txt \
    timeout 120 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err") ||
    fail "$screen: talvo-gui exit $?"
  check c0.txt 0
  check c1.txt 0
  check c2.txt 1
  check c3.txt 1
  check c4.txt 1
  viewer
done
finish gui.err
