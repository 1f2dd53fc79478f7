# Controls: a toggle's new state when its action runs, nothing from a
# disabled control, exclusive radios, bounded numbers, pop-up choices, and a
# box that gives its controls back their own state.
. "$(dirname "$0")/probe_lib.inc"
run_probe <<'S'
@window D 100 100 300 400
@control D ok button OK
@control D t toggle Bold
@control D c checkbox Wrap
@control D r1 radio One
@control D r2 radio Two
@control D n number
@control D p popup
@control D f field abc
@radios D r1 r2
@press D t
@press D t
@press D ok
@set D c enable no
@press D c
@press D r1
@press D r2
@set D n bounds 1 10
@set D n value 42
@set D p items a,b,c
@set D p select 2
@set D p select 7
@boxed D ok c f
@box D off
@dump controls D off.txt
@box D on
@dump controls D on.txt
S
[[ $(grep '^action' "$out/probe.log" | tr '\n' '|') == "action t on|action t off|action ok OK|action r1 on|action r2 on|" ]] ||
  fail "actions: $(grep '^action' "$out/probe.log" | tr '\n' '|')"
cat >"$out/want_off" <<'W'
ok	disabled	off	OK	0	-1
t	enabled	off	Bold	0	-1
c	disabled	off	Wrap	0	-1
r1	enabled	off	One	0	-1
r2	enabled	on	Two	0	-1
n	enabled	off		10	-1
p	enabled	off	c	0	2
f	disabled	off	abc	0	-1
W
diff "$out/want_off" "$out/off.txt" >&2 || fail "controls in a disabled box"
# Enabled again: the check box disabled before the box stays disabled.
sed -e 's/^ok\tdisabled/ok\tenabled/' -e 's/^f\tdisabled/f\tenabled/' "$out/want_off" | diff - "$out/on.txt" >&2 ||
  fail "controls given back"
finish
