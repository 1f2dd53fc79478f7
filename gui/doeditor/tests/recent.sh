# The editor's recent documents and window menu in talvo-gui: eleven saved
# files leave the last ten in "dorecent", newest first; a deleted file
# vanishes from the menu at the next reading and from the stored list;
# "dowindows" gains a separator and an item with the first document and
# loses both with the last. A document already open, chosen from the
# recent menu or named by doedit, comes to the front and to the top of the
# list.
. "$(dirname "$0")/doedit_lib.inc"

{
  echo "@dump menu dowindows w0.txt"
  for i in $(seq 1 11); do
    echo "doedit r$i"
    [[ $i == 1 ]] && echo "@dump menu dowindows w1.txt"
    echo "@type display $i"
    echo "@key ctrl+s"
  done
  for i in $(seq 1 11); do echo "@close doedit:r$i.do"; done
  echo "@wait 100"
  echo "display 0"
  echo "@dump menu dowindows w2.txt"
  echo "@dump menu dorecent m1.txt"
  echo "shell rm $out/r11.do"
  echo "@dump menu dorecent m2.txt"
} >"$out/s.txt"
run_gui o.txt -q || fail "talvo-gui exit $?"
T=$'\t'
titles() { grep -v '^---' "$out/$1" | cut -f1 | tr '\n' '|'; }
[[ $(titles w0.txt) == "New Do-file|" ]] || fail "window menu at start: $(titles w0.txt)"
[[ $(cat "$out/w1.txt" | cut -f1 | tr '\n' '|') == "New Do-file|---|r1.do|" ]] || fail "window menu with one document: $(cut -f1 "$out/w1.txt" | tr '\n' '|')"
[[ $(cut -f1 "$out/w2.txt" | tr '\n' '|') == "New Do-file|" ]] || fail "window menu after the last closed: $(cut -f1 "$out/w2.txt" | tr '\n' '|')"
want=""
for i in $(seq 11 -1 2); do want+="$out/r$i.do|"; done
[[ $(titles m1.txt) == "${want}Clear Menu|" ]] || fail "recent menu: $(titles m1.txt)"
grep -c '^---' "$out/m1.txt" | grep -qx 1 || fail "no separator above Clear Menu"
want=""
for i in $(seq 10 -1 2); do want+="$out/r$i.do|"; done
[[ $(titles m2.txt) == "${want}Clear Menu|" ]] || fail "a deleted file stayed: $(titles m2.txt)"
grep -qF "$out/r11.do" "$out/.config/Talvo 10 Preferences/Default Preferences" && fail "the stored list keeps the deleted file"
grep -qF "$out/r10.do" "$out/.config/Talvo 10 Preferences/Default Preferences" || fail "the stored list lost r10.do"

# Both ways of naming a.do while b.do is on top of the list, each in a
# fresh run.
for way in "doedit a" "@menu dorecent/$out/a.do"; do
  rm -rf "$out/.config" "$out"/*.txt "$out"/*.do
  {
    for f in a b; do
      echo "doedit $f"
      echo "@type display 1"
      echo "@key ctrl+s"
    done
    echo "$way"
    echo "@dump windows w3.txt"
    echo "@dump menu dorecent m3.txt"
  } >"$out/s.txt"
  run_gui o2.txt -q || fail "talvo-gui exit $?"
  [[ $(cut -f1,4 "$out/w3.txt" | head -1) == "a.do${T}key" ]] || fail "$way: a.do not in front: $(head -2 "$out/w3.txt")"
  [[ $(titles m3.txt) == "$out/a.do|$out/b.do|Clear Menu|" ]] || fail "$way: recent menu $(titles m3.txt)"
done
finish
