# update executable in talvo-gui from an update site folder: kept only when
# the signature beside the archive verifies with the update key (missing,
# made with another key or over other bytes: the reason, the failed
# download's line, r(601) or r(639), nothing left); an archive with a member
# outside the new folder is refused (r(691), nothing written); a good one is
# unpacked into TALVONEW/ with the instructions, its archive and signature
# beside it. talvo-px keeps refusing.
. "$(dirname "$0")/shell_lib.inc"
cls=$(uname -m | sed 's/aarch64/linux.arm64-gui/; s/x86_64/linux.x8664-gui/')
site=$out/site
mkdir -p "$site/upd/ado" "$site/upd/$cls" "$out/pack/talvo-gui.app" "$out/into"
printf '1010 upd\n' >"$site/talvo.upd"
printf '01 Jan 2001\n' >"$site/upd/ado/update"
printf '10 Jun 2099\n' >"$site/upd/$cls/update"
printf 'program\n' >"$out/pack/talvo-gui.app/talvo-gui"
arch=$site/upd/$cls/talvo-gui.tgz
script() {  # the update_key setting's line (or none)
  { printf 'set more off\nset linesize 120\n%s\n' "$1"
    printf 'update executable, from("%s") into("%s") force\n@dump results r1.txt\n' "$site" "$out/into"; } >"$out/s.txt"
}
empty() { [[ -z $(ls "$out/into") ]] || fail "left behind $1: $(ls "$out/into")"; }
# 1. No signature.
tar -C "$out/pack" -czf "$arch" talvo-gui.app
script "set update_key $out/test.key"
run_gui o1.txt -q || fail "talvo-gui exit $?"
expect r1.txt "the signature file $arch.sig could not be fetched"
expect r1.txt "$arch not copied"
expect r1.txt "r(601);"
empty "without a signature"
# 2. Signed with the test key but checked with the shipped one.
sign "$arch"
script ""
run_gui o2.txt -q || fail "talvo-gui exit $?"
expect r1.txt "the signature does not verify with the update key ${sysdir%/}/ado/base/u/update_key.maint"
expect r1.txt "r(639);"
empty "with the shipped key"
# 3. A signature over other bytes.
printf 'other\n' >"$out/other" && sign "$out/other" && cp "$out/other.sig" "$arch.sig"
script "set update_key $out/test.key"
run_gui o3.txt -q || fail "talvo-gui exit $?"
expect r1.txt "r(639);"
empty "with a signature over other bytes"
# 4. A member ../x, signed.
python3 -c 'import io, sys, tarfile
t = tarfile.open(sys.argv[1], "w:gz")
t.add(sys.argv[2], arcname="talvo-gui.app")
i = tarfile.TarInfo("../x"); d = b"outside\n"; i.size = len(d); t.addfile(i, io.BytesIO(d))' "$arch" "$out/pack/talvo-gui.app"
sign "$arch"
run_gui o4.txt -q || fail "talvo-gui exit $?"
expect r1.txt "Unable to extract tar gzipped file talvo-gui.tgz"
expect r1.txt "r(691);"
[[ -e $out/x || -e $out/into/x || -e $out/into/TALVONEW ]] && fail "the archive wrote outside or left a folder"
empty "after a refused archive"
# 5. A good archive.
tar -C "$out/pack" -czf "$arch" talvo-gui.app
sign "$arch"
run_gui o5.txt -q || fail "talvo-gui exit $?"
expect r1.txt "New executable successfully extracted"
expect r1.txt "    1.  Type update swap"
[[ -f $out/into/TALVONEW/talvo-gui.app/talvo-gui && ! -e $out/into/talvo-gui.tgz &&
   -f $out/into/TALVONEW/talvo-gui.tgz.sig ]] || fail "not unpacked: $(find "$out/into")"
grep -q '^r(' "$out/r1.txt" && fail "the good update failed: $(grep '^r(' "$out/r1.txt")"
# The console still refuses.
printf 'update executable, from("%s") force\n' "$site" | (cd "$out" && HOME=$out SYSDIR_TALVO=$sysdir "$px" -q) >"$out/px.txt" 2>&1
expect px.txt "Executable may only be updated from GUI"
finish
