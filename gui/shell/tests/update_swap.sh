# update swap in talvo-gui: without a new program in TALVONEW/ it stops
# (601), and with one whose archive's signature does not verify (a bundle
# planted there, or a signature of another key) it stops with nothing
# changed (639); with a signed one, the running installation folder is put
# aside, the program ends, its backup started with -u unpacks the program
# afresh from the archive, moves it into place, removes TALVONEW/ and
# launches the new program.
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
sign "$site/upd/$cls/talvo-gui.tgz"
# The installed program: its folder holds (a link to) this build.
ln -s "$(realpath "$gui")" "$inst/talvo-gui.app/talvo-gui"
gui=$inst/talvo-gui.app/talvo-gui
# swap_refused NAME TEXT CODE [LINES...]: the lines, then update swap; the
# results hold TEXT and r(CODE), and the installation is as it was.
swap_refused() {
  local name=$1 text=$2 code=$3
  shift 3
  { printf 'set more off\nset linesize 120\n'; printf '%s\n' "$@" "update swap" "@dump results r1.txt"; } >"$out/s.txt"
  run_gui "$name.txt" -q || fail "talvo-gui exit $?"
  grep -qF "$text" "$out/r1.txt" && grep -qxF "r($code);" "$out/r1.txt" || fail "$name: $(cat "$out/r1.txt")"
  [[ -L $inst/talvo-gui.app/talvo-gui && ! -e $inst/talvo-gui-old.app ]] || fail "$name: a refused swap changed the folder"
}
# Nothing downloaded into the system folder: the swap stops.
swap_refused nothing "TALVONEW/talvo-gui.app was not found, aborting swap." 601
# A bundle planted in TALVONEW beside an archive it did not come from, the
# archive signed with another key: refused, nothing changed.
mkdir -p "$inst/TALVONEW/talvo-gui.app"
printf '#!/bin/sh\necho planted\n' >"$inst/TALVONEW/talvo-gui.app/talvo-gui"
cp "$site/upd/$cls/talvo-gui.tgz" "$inst/TALVONEW/"
openssl genpkey -algorithm ed25519 -out "$out/other.pem" 2>/dev/null
openssl pkeyutl -sign -inkey "$out/other.pem" -rawin -in "$inst/TALVONEW/talvo-gui.tgz" | hexbytes \
  >"$inst/TALVONEW/talvo-gui.tgz.sig"
swap_refused unverified "the signature does not verify with the update key $out/test.key" 639 \
  "set update_key $out/test.key" "capture update ado, from(\"$site\") into(\"$inst\")"
rm -rf "$inst/TALVONEW"
cat >"$out/s.txt" <<S
set more off
set linesize 120
set update_key $out/test.key
update executable, from("$site") into("$inst") force
update swap
S
run_gui o2.txt -q
[[ $(cat "$inst/talvo-gui.app/talvo-gui" 2>/dev/null) == *"echo new"* ]] || fail "the new program is not in place: $(ls -R "$inst")"
[[ -L $inst/talvo-gui-old.app/talvo-gui ]] || fail "the running program was not kept aside"
[[ -e $inst/TALVONEW ]] && fail "TALVONEW left behind"
grep -qF "launch	$inst/talvo-gui.app/talvo-gui" "$out/script.log" || fail "the new program was not launched: $(cat "$out/script.log")"
finish
