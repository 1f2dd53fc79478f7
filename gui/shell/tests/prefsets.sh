# Preference sets and factory settings: Save Preferences... named "test"
# writes test.rc in the preference folder and the set menu lists "test"
# once, also after a second save; a name too long for a set writes nothing,
# alerts with the file and the reason, and leaves the default file open; a
# "tabcopy" outside 1 to 3 is ignored; a set saved into a folder that cannot
# be written alerts; Restore Defaults answered Yes puts the Results colours
# and the windows' frames back to their defaults (Results where a first
# start lays it out); the proxy password never
# enters the preference file.
. "$(dirname "$0")/shell_lib.inc"

dir="$out/.config/Talvo 10 Preferences"
prefs="$dir/Default Preferences"
line() { grep -m1 "^$1 $2 " "$prefs"; }

# A fresh run: the windows' default places.
printf 'display 1\n' >"$out/s.txt"
run_gui o0.txt || fail "fresh run failed"
fresh_x=$(line Command x) fresh_y=$(line Command y)
[[ -n $fresh_x ]] || fail "no Command frame saved"
# Results' frame as "x width top height" (y counts up from the foot).
results_frame() {
  local x y w h
  read -r _ _ x < <(line Results x)
  read -r _ _ y < <(line Results y)
  read -r _ _ w < <(line Results width)
  read -r _ _ h < <(line Results height)
  echo "$x $w $((y + h)) $h"
}
fresh_results=$(results_frame)

# Settings to be kept or refused, colours and places to be restored.
mkdir -p "$dir"
cat >"$prefs" <<P
Command x 7
Command y 7
Results linegap 4
Results schemetype 3
general tabcopy 4
P
long=abcdefghijklmnopqrstuvwxyz0123
cat >"$out/s.txt" <<S
set httpproxyhost proxy.example
set httpproxyuser someone
set httpproxypw s3cret
@answer file=test
@menuitem prefsets Save Preferences...
@answer file=test
@menuitem prefsets Save Preferences...
@dump menu prefsets p1.txt
@answer cancel
@menu File/Preferences/Open Preferences...
@answer file=$long
@menuitem prefsets Save Preferences...
@dump menu prefsets p2.txt
@answer No
@menuitem prefsets Restore Defaults...
display 1
S
run_gui o1.txt || fail "first run failed: $(cat "$out/o1.txt.err")"
[[ -f $dir/test.rc ]] || fail "test.rc not written"
[[ $(grep -c $'^test\t' "$out/p1.txt") == 1 ]] || fail "set menu: $(cat "$out/p1.txt")"
[[ -e $dir/$long.rc ]] && fail "a set with a name too long was written"
grep -qF "$long.rc" "$out/alerts.txt" || fail "no alert names the set too long"
[[ $(grep -c . "$out/p2.txt") == $(grep -c . "$out/p1.txt") ]] || fail "set menu changed by the failed save"
# The default file stayed open: the settings reached it at exit.
grep -qx 'general tabcopy 1' "$prefs" || fail "tabcopy 4 was taken: $(line general tabcopy)"
grep -qx 'Results schemetype 3' "$prefs" || fail "colours changed on No"
grep -qx 'internet httpproxyuser someone' "$prefs" || fail "proxy user not saved"
grep -q 'httpproxy_pw\|s3cret' "$prefs" "$dir/test.rc" && fail "the proxy password reached a preference file"

# Restore Defaults, Yes: colours and places back to the defaults.
cat >"$out/s.txt" <<S
@resize Results 500 300
@answer Yes
@menuitem prefsets Restore Defaults...
display 1
S
run_gui o2.txt || fail "second run failed"
# Results where a first start lays it out (one default layout for both):
# the same left edge, width and top, its height within a line (its page
# sized to whole lines).
read -r fx fw ft fh <<<"$fresh_results"
read -r rx rw rt rh <<<"$(results_frame)"
[[ $rx == "$fx" && $rw == "$fw" && $rt == "$ft" ]] && ((rh > fh - 20 && rh <= fh)) ||
  fail "Results' frame not restored to the first start's: $(results_frame) (fresh: $fresh_results)"
grep -qx 'Results schemetype 0' "$prefs" || fail "Results scheme not restored: $(line Results schemetype)"
grep -qx 'Results linegap 1' "$prefs" || fail "Results line gap not restored"
[[ $(line Command x) == "$fresh_x" && $(line Command y) == "$fresh_y" ]] || fail "Command frame not restored"

# A set that cannot be written (its name taken by a folder): an alert
# naming the file, and the default file still saved at exit.
mkdir -p "$dir/blocked.rc/inside"
cat >"$out/s.txt" <<S
@answer file=blocked
@menuitem prefsets Save Preferences...
display 1
S
rm -f "$out/alerts.txt"
run_gui o3.txt || fail "third run failed"
grep -qF "$dir/blocked.rc" "$out/alerts.txt" || fail "no alert for a set that cannot be written"
grep -qx 'Results schemetype 0' "$prefs" || fail "the default file was not kept open"
finish
