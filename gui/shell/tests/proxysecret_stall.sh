# A secret store that the session bus starts but that never comes up (a
# keyring daemon failing on a home it cannot write) holds the program's
# start for a few seconds at most, not for the bus's whole call timeout:
# the proxy password is then kept for the session only. Skipped (77) without
# dbus-daemon.
for tool in dbus-daemon; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
. "$(dirname "$0")/shell_lib.inc"
. "$(dirname "$0")/private_bus.inc"

# A bus of its own whose only activatable service is a secret store that
# starts and never takes its name.
mkdir -p "$out/services"
cat >"$out/services/org.freedesktop.secrets.service" <<S
[D-BUS Service]
Name=org.freedesktop.secrets
Exec=/bin/sleep 60
S
private_bus

cat >"$out/s.txt" <<S
set httpproxyuser someone
set httpproxypw s3cret
display "pw \`c(httpproxypw)'"
@dump results r.txt
S
t0=$SECONDS
run_gui o.txt || fail "run failed: $(cat "$out/o.txt.err")"
took=$((SECONDS - t0))
((took < 15)) || fail "the start waited $took s for the secret store"
expect r.txt "pw *"
finish
