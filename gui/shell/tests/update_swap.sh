# update swap in talvo-gui: without a new program in TALVONEW/ it stops
# (601); with one, the running installation folder is put aside, the
# program ends, its backup started with -u moves the new folder into place,
# removes TALVONEW/ and launches the new program.
. "$(dirname "$0")/shell_lib.inc"
cls=$(uname -m | sed 's/aarch64/linux.arm64-gui/; s/x86_64/linux.x8664-gui/')
site=$out/site inst=$out/inst
mkdir -p "$site/upd/ado" "$site/upd/$cls" "$out/pack/talvo-gui.app" "$inst/talvo-gui.app"
printf '1010 upd\n' >"$site/talvo.upd"
printf '01 Jan 2001\n' >"$site/upd/ado/update"
printf '10 Jun 2099\n' >"$site/upd/$cls/update"
printf '#!/bin/sh\necho new\n' >"$out/pack/talvo-gui.app/talvo-gui"
chmod +x "$out/pack/talvo-gui.app/talvo-gui"
tar -C "$out/pack" -czf "$site/upd/$cls/talvo-gui.tgz" talvo-gui.app
cksum "$site/upd/$cls/talvo-gui.tgz" | awk '{ print 1, $2, $1 }' >"$site/upd/$cls/talvo-gui.sum"
# The installed program: its folder holds (a link to) this build.
ln -s "$(realpath "$gui")" "$inst/talvo-gui.app/talvo-gui"
gui=$inst/talvo-gui.app/talvo-gui
# Nothing downloaded into the system folder: the swap stops.
cat >"$out/s.txt" <<S
set more off
set linesize 120
update swap
@dump results r1.txt
S
run_gui o1.txt -q || fail "talvo-gui exit $?"
grep -qF "TALVONEW/talvo-gui.app was not found, aborting swap." "$out/r1.txt" && grep -qxF "r(601);" "$out/r1.txt" ||
  fail "swap without a new program: $(cat "$out/r1.txt")"
[[ -L $inst/talvo-gui.app/talvo-gui && ! -e $inst/talvo-gui-old.app ]] || fail "a refused swap changed the folder"
cat >"$out/s.txt" <<S
set more off
set linesize 120
update executable, from("$site") into("$inst") force
update swap
S
run_gui o2.txt -q
[[ $(cat "$inst/talvo-gui.app/talvo-gui" 2>/dev/null) == *"echo new"* ]] || fail "the new program is not in place: $(ls -R "$inst")"
[[ -L $inst/talvo-gui-old.app/talvo-gui ]] || fail "the running program was not kept aside"
[[ -e $inst/TALVONEW ]] && fail "TALVONEW left behind"
grep -qF "launch	$inst/talvo-gui.app/talvo-gui" "$out/script.log" || fail "the new program was not launched: $(cat "$out/script.log")"
finish
