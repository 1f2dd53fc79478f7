# A keyring that answers but holds the proxy password's store on a prompt
# nobody answers (a keyring daemon whose keyring must be made or unlocked,
# its prompter never coming up) holds the program's end for a few seconds
# at most: the end goes on, saying on the error output where the password
# was not stored, and the password never reaches the preference file.
# While the end waits, SIGTERM still ends the program at once. Skipped (77)
# without dbus-daemon and gnome-keyring-daemon.
for tool in dbus-daemon gnome-keyring-daemon gdbus; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
. "$(dirname "$0")/shell_lib.inc"
. "$(dirname "$0")/private_bus.inc"

# A bus of its own; its prompters start and never take their names.
mkdir -p "$out/services" "$out/keyring"
for p in SystemPrompter PrivatePrompter; do
  printf '[D-BUS Service]\nName=org.gnome.keyring.%s\nExec=/bin/sleep 60\n' $p >"$out/services/$p.service"
done
private_bus
export XDG_RUNTIME_DIR=$out/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# No keyring yet and none unlocked: a store asks the prompter.
HOME=$out/keyring gnome-keyring-daemon --foreground --components=secrets >/dev/null 2>&1 &
bus_extra=$!
for _ in $(seq 40); do
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.25
done

cat >"$out/s.txt" <<S
set httpproxyuser someone
set httpproxypw s3cret
display "set"
@dump results r.txt
S
t0=$SECONDS
run_gui o.txt || fail "run failed ($?): $(cat "$out/o.txt.err")"
took=$((SECONDS - t0))
((took < 15)) || fail "the end waited $took s for the keyring"
grep -qF "the HTTP proxy password was not stored in the desktop's keyring" "$out/o.txt.err" ||
  fail "no word of the password not stored: $(cat "$out/o.txt.err")"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
[[ -f $prefs ]] || fail "no preference file written"
grep -q 's3cret\|httpproxy_pw' "$prefs" && fail "the password reached the preference file"

# SIGTERM while the end waits: the program ends at once, as the signal
# would end it.
rm -f "$out/r.txt"
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$out/s.txt exec "$gui" </dev/null >"$out/o2.txt" 2>&1) &
gui_pid=$!
for _ in $(seq 200); do [[ -e $out/r.txt ]] && break; sleep 0.05; done
sleep 1.5  # the end is in the keyring's wait now
kill -TERM $gui_pid
t0=$(date +%s%N)
for _ in $(seq 100); do kill -0 $gui_pid 2>/dev/null || break; sleep 0.05; done
ms=$((($(date +%s%N) - t0) / 1000000))
if kill -0 $gui_pid 2>/dev/null; then
  fail "SIGTERM did not end the program in the keyring's wait"
  kill -KILL $gui_pid
fi
wait $gui_pid
rc=$?
((rc == 143)) || fail "SIGTERM in the keyring's wait: exit $rc"
((ms < 2000)) || fail "SIGTERM took $ms ms to end the program"
finish
