# What the program with windows takes from the system: c(osdtl) is the
# kernel's release as uname reports it (the console leaves it empty).
. "$(dirname "$0")/shell_lib.inc"
cat >"$out/s.txt" <<'S'
display "osdtl [" c(osdtl) "]"
@dump results r.txt
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
expect r.txt "osdtl [$(uname -r)]"
finish
