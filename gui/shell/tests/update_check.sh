# The update check of talvo-gui at start-up, against an update site served
# on loopback: a newer executable at the site (update available, the update
# page in a Viewer), an older one (up to date), the site gone (unable to
# check, the date of the last check kept), and the interval (6 days: no
# check; 7 days: a check), an update found earlier (a start-up note, no
# check), a download's progress bar. The prompt, seeded off, comes back on
# when the preference store is read (its own defaults); its default answer
# checks now. update query compares this program's own executable.
. "$(dirname "$0")/shell_lib.inc"
cls=$(uname -m | sed 's/aarch64/linux.arm64-gui/; s/x86_64/linux.x8664-gui/')
mkdir -p "$out/web/upd/ado" "$out/web/upd/$cls"
printf '1010 upd\n' >"$out/web/talvo.upd"
printf '01 Jan 2001\n' >"$out/web/upd/ado/update"
python3 -u -m http.server --bind 127.0.0.1 --directory "$out/web" 0 >"$out/files.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; [[ -n $KEEP ]] || rm -rf "$out"' EXIT
for _ in $(seq 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$out/files.log" | head -1)
  [[ -n $port ]] && break
  sleep 0.1
done
W=http://127.0.0.1:$port
export TALVO_DOWNLOAD_SITE=$W TALVO_UPDATE_SITE=$W/upd/
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
day() { date -d "$1" '+%-d %b %Y'; }
# A fresh preference file: the prompt off, the last check as given.
seed() {
  mkdir -p "$(dirname "$prefs")"
  { printf 'set_w update_prompt 0\n'; [[ -n $1 ]] && printf 'set_w update_query_date %s\n' "$1"; } | LC_ALL=C sort >"$prefs"
}
pref() { grep "^set_w $1 " "$prefs" | cut -d' ' -f3-; }
printf '@dump results r0.txt\n@dump windows w.txt\n' >"$out/s.txt"
# The Results with the continuation lines of long lines joined.
unwrap() { sed ':a;N;$!ba;s/\n> //g' "$out/r0.txt" >"$out/r.txt"; }

printf '10 Jun 2099\n' >"$out/web/upd/$cls/update"
seed ""
run_gui o1.txt -q || fail "talvo-gui exit $?"
unwrap
expect r.txt "Checking $W for update... update available."
grep -q '^Viewer.*update' "$out/w.txt" || fail "no Viewer with the update page: $(cat "$out/w.txt")"
[[ $(pref update_query_date) == "$(day today)" ]] || fail "update_query_date: $(pref update_query_date)"
[[ $(pref xeqsourcedate) == "10 Jun 2099" ]] || fail "xeqsourcedate: $(pref xeqsourcedate)"

printf '01 Jan 2001\n' >"$out/web/upd/$cls/update"
seed ""
run_gui o2.txt -q || fail "talvo-gui exit $?"
unwrap
expect r.txt "Checking $W for update... Talvo is up to date."

# The interval: 6 days ago no check, 7 days ago a check.
seed "$(day '-6 days')"
run_gui o3.txt -q || fail "talvo-gui exit $?"
unwrap
grep -q '^Checking' "$out/r.txt" && fail "checked 6 days after the last check"
seed "$(day '-7 days')"
run_gui o4.txt -q || fail "talvo-gui exit $?"
unwrap
expect r.txt "Checking $W for update... Talvo is up to date."

# An update found earlier and not installed: a numbered start-up note, and
# no check.
seed ""
printf 'set_w xeqsourcedate 10 Jun 2099\n' >>"$prefs"
LC_ALL=C sort -o "$prefs" "$prefs"
run_gui o6.txt || fail "talvo-gui exit $?"
unwrap
grep -qE '^ +[0-9]+\.  New update available; type -update all-$' "$out/r.txt" || fail "no start-up note: $(head -30 "$out/r.txt")"
grep -q '^Checking' "$out/r.txt" && fail "checked with an update pending"

# update query in this program reports and compares its own class and
# name, not the console's: the newer executable at the site is found.
printf '10 Jun 2099\n' >"$out/web/upd/$cls/update"
seed "$(day today)"
cp "$out/s.txt" "$out/s0.txt"
printf 'update query, class\n@dump results r0.txt\n' >"$out/s.txt"
run_gui o7.txt -q || fail "talvo-gui exit $?"
mv "$out/s0.txt" "$out/s.txt"
unwrap
for l in "    class:                $cls" "    name of file:         talvo-gui" \
         "    latest available:     10 Jun 2099" "    Type -update all-"; do
  expect r.txt "$l"
done

# A fresh installation (no preference file yet): no question and no check
# at its first start, and its date kept as the last check's; the question
# comes once the interval has passed since then.
rm -rf "$out/.config"
run_gui o7.txt -q || fail "talvo-gui exit $?"
unwrap
grep -q '^Checking' "$out/r.txt" && fail "checked at the first start of an installation"
grep -q 'since you last checked' "$out/alerts.txt" 2>/dev/null && fail "asked at the first start: $(cat "$out/alerts.txt")"
[[ $(pref update_query_date) == "$(day today)" ]] || fail "installation date: $(pref update_query_date)"
sed -i "s/^set_w update_query_date .*/set_w update_query_date $(day '-7 days')/" "$prefs"
run_gui o8.txt -q || fail "talvo-gui exit $?"
grep -q 'It has been at least 7 days since you last checked' "$out/alerts.txt" || fail "no question after 7 days"

# A download of announced length: the status line gives way to the
# progress bar, its steps rising to the full 40, and comes back after.
head -c 300000 /dev/zero >"$out/web/big.bin"
printf '@dump status st1.txt\ncopy %s/big.bin got.bin\n@dump status st2.txt\n' "$W" >"$out/s.txt"
rm -f "$out/script.log"
run_gui o9.txt -q || fail "talvo-gui exit $? (download)"
cmp -s "$out/web/big.bin" "$out/got.bin" || fail "the download differs"
steps=$(sed -n 's/^progress //p' "$out/script.log" | paste -sd' ')
awk -v s="$steps" 'BEGIN {n = split(s, v, " "); for (k = 2; k < n; ++k) if (v[k] + 0 <= v[k - 1] + 0) exit 1
  exit !(n >= 3 && v[n - 1] == 40 && v[n] == -1)}' || fail "progress steps: $steps"
# (The toolbar's status line is the dump's last line.)
[[ $(tail -n 1 "$out/st1.txt") == "$out/" && $(tail -n 1 "$out/st2.txt") == "$out/" ]] ||
  fail "status line: $(tail -n 1 "$out/st1.txt") then $(tail -n 1 "$out/st2.txt")"
printf '@dump results r0.txt\n@dump windows w.txt\n' >"$out/s.txt"

# The site gone: the line, and the last check's date kept.
kill $server
wait $server 2>/dev/null
seed "$(day '-30 days')"
run_gui o5.txt -q || fail "talvo-gui exit $?"
unwrap
expect r.txt "Checking $W for update... unable to check for update; verify Internet settings are correct."
[[ $(pref update_query_date) == "$(day '-30 days')" ]] || fail "update_query_date changed: $(pref update_query_date)"
finish
