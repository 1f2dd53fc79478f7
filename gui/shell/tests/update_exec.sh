# update executable in talvo-gui from an update site folder: installed only
# with a matching checksum file beside the archive (missing or wrong: a
# message, r(639), nothing left); an archive with a member outside the new
# folder is refused (r(691), nothing written); a good one is unpacked into
# TALVONEW/ with the instructions. talvo-px keeps refusing.
. "$(dirname "$0")/shell_lib.inc"
cls=$(uname -m | sed 's/aarch64/linux.arm64-gui/; s/x86_64/linux.x8664-gui/')
site=$out/site
mkdir -p "$site/upd/ado" "$site/upd/$cls" "$out/pack/talvo-gui.app" "$out/into"
printf '1010 upd\n' >"$site/talvo.upd"
printf '01 Jan 2001\n' >"$site/upd/ado/update"
printf '10 Jun 2099\n' >"$site/upd/$cls/update"
printf 'program\n' >"$out/pack/talvo-gui.app/talvo-gui"
arch=$site/upd/$cls/talvo-gui.tgz
sum() { cksum "$arch" | awk '{ print 1, $2, $1 }' >"$site/upd/$cls/talvo-gui.sum"; }
cat >"$out/s.txt" <<S
set more off
set linesize 120
update executable, from("$site") into("$out/into") force
@dump results r1.txt
S
# 1. No checksum file.
tar -C "$out/pack" -czf "$arch" talvo-gui.app
run_gui o1.txt -q || fail "talvo-gui exit $?"
expect r1.txt "the checksum file of the new executable is missing; not installed"
expect r1.txt "r(639);"
[[ -z $(ls "$out/into") ]] || fail "left behind without a checksum: $(ls "$out/into")"
# 2. A wrong checksum.
printf '1 12345 99\n' >"$site/upd/$cls/talvo-gui.sum"
run_gui o2.txt -q || fail "talvo-gui exit $?"
expect r1.txt "the new executable does not match its checksum; not installed"
[[ -z $(ls "$out/into") ]] || fail "left behind with a wrong checksum: $(ls "$out/into")"
# 3. A member ../x, with its right checksum.
python3 -c 'import io, sys, tarfile
t = tarfile.open(sys.argv[1], "w:gz")
t.add(sys.argv[2], arcname="talvo-gui.app")
i = tarfile.TarInfo("../x"); d = b"outside\n"; i.size = len(d); t.addfile(i, io.BytesIO(d))' "$arch" "$out/pack/talvo-gui.app"
sum
run_gui o3.txt -q || fail "talvo-gui exit $?"
expect r1.txt "Unable to extract tar gzipped file talvo-gui.tgz"
expect r1.txt "r(691);"
[[ -e $out/x || -e $out/into/x || -e $out/into/TALVONEW ]] && fail "the archive wrote outside or left a folder"
# 4. A good archive.
tar -C "$out/pack" -czf "$arch" talvo-gui.app
sum
run_gui o4.txt -q || fail "talvo-gui exit $?"
expect r1.txt "New executable successfully extracted"
expect r1.txt "    1.  Type update swap"
[[ -f $out/into/TALVONEW/talvo-gui.app/talvo-gui && ! -e $out/into/talvo-gui.tgz ]] || fail "not unpacked: $(find "$out/into")"
grep -q '^r(' "$out/r1.txt" && fail "the good update failed: $(grep '^r(' "$out/r1.txt")"
# The console still refuses.
printf 'update executable, from("%s") force\n' "$site" | (cd "$out" && HOME=$out SYSDIR_TALVO=$sysdir "$px" -q) >"$out/px.txt" 2>&1
expect px.txt "Executable may only be updated from GUI"
finish
