# The proxy password lives in the Secret Service: saved at exit it is found
# by secret-tool and never written to the preference file, and the next
# start reads it back. Runs in a session bus of its own with a keyring
# daemon; skipped (77) when those are not installed.
if [[ -z $TALVO_IN_DBUS ]]; then
  for tool in dbus-run-session gnome-keyring-daemon secret-tool gdbus; do
    command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (dbus, gnome-keyring, libsecret-tools)"; exit 77; }
  done
  TALVO_IN_DBUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/shell_lib.inc"

export XDG_RUNTIME_DIR=$out/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
keyring_home=$out/keyring
mkdir -p "$keyring_home"
printf 'pass\n' | HOME=$keyring_home gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
trap 'kill $daemon 2>/dev/null; [[ -n $KEEP ]] || rm -rf "$out"' EXIT
for _ in $(seq 40); do
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.25
done
HOME=$keyring_home secret-tool store --label=probe talvo probe <<<"x" 2>/dev/null ||
  { echo "SKIP: the keyring daemon does not answer"; exit 77; }

cat >"$out/s.txt" <<S
set httpproxyhost proxy.example
set httpproxyuser someone
set httpproxypw s3cret
display 1
S
run_gui o1.txt || fail "first run failed: $(cat "$out/o1.txt.err")"
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
[[ $(HOME=$keyring_home secret-tool lookup user someone host proxy.example) == s3cret ]] ||
  fail "secret-tool does not find the password"
grep -q 'httpproxy_pw\|s3cret' "$prefs" && fail "the password reached the preference file"

printf 'display "pw `c(httpproxypw)'"'"'"\n@dump results r2.txt\n' >"$out/s.txt"
run_gui o2.txt || fail "second run failed"
expect r2.txt "pw *"
finish
