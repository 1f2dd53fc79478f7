#!/usr/bin/env bash
# Files that the text and archive commands write, read by independent
# programs, and files those programs write, read by the commands: binary
# fields of the file command (Python struct), filefilter on random binary
# files (Python bytes.replace), zip archives (Info-ZIP unzip/zipinfo and
# Python zipfile, both ways, with and without a password), unsafe entry
# names, and outfile's comma output (R read.csv).
# usage: text_io_interop.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
py=/usr/bin/python3

# --- binary fields, both byte orders
run "file open b using b.bin, write binary replace" \
    "file write b %2bu (-5) %2bu (70000) %1b (.) %1bs (200) %4bs (-7) %8z (0.1) %4z (1.5)" \
    "file set b byteorder hilo" \
    "file write b %2b (-3) %4b (.z) %8z (-2.5e-300) %4z (.) %5s \"abcdefg\" %5s \"ab\"" \
    "file close b"
check "binary fields as Python's struct reads them" '$py - <<"EOF"
import struct
d = open("b.bin", "rb").read()
lo = struct.unpack("<HHbbidf", d[:22])
hi = struct.unpack(">hid", d[22:36])
assert lo[:5] == (0, 65535, 101, 127, -7), lo
assert lo[5] == 0.1 and lo[6] == 1.5, lo
assert hi[0] == -3 and hi[1] == 2147483621 + 26 and hi[2] == -2.5e-300, hi
assert struct.unpack(">I", d[36:40])[0] == 0x7f000000, d[36:40].hex()
assert d[40:] == b"abcdeab\0\0\0", d[40:]
EOF'

# --- filefilter against bytes.replace on random files
$py - <<"EOF"
import random
random.seed(7)
cases = [
    (b"\r\n", b"\n"),            # shrinking
    (b"ab", b"x" * 1000),        # a long to()
    (b"a", b"aaaa"),              # growing, dense
    (bytes([0, 255, 7]), b""),   # deletion
]
for k, (f, t) in enumerate(cases):
    alphabet = list(f) + [random.randrange(256) for _ in range(3)]
    data = bytes(random.choice(alphabet) for _ in range(50000 + 3072 * k + 1))
    # an occurrence straddling each 3072-byte block boundary
    data = bytearray(data)
    for p in range(3071, len(data) - len(f), 3072):
        data[p:p + len(f)] = f
    open(f"in{k}.bin", "wb").write(bytes(data))
    open(f"want{k}.bin", "wb").write(bytes(data).replace(f, t))
    open(f"count{k}.txt", "w").write(str(bytes(data).count(f)))
EOF
run "filefilter in0.bin out0.bin, from(\\W) to(\\U)" "display r(occurrences)" \
    "filefilter in1.bin out1.bin, from(ab) to(\"$(printf 'x%.0s' $(seq 1000))\")" "display r(occurrences)" \
    "filefilter in2.bin out2.bin, from(a) to(aaaa)" "display r(occurrences)" \
    "filefilter in3.bin out3.bin, from(\\000d\\255d\\007d) to()" "display r(occurrences)"
for k in 0 1 2; do
  check "filefilter case $k equals bytes.replace" "cmp -s out$k.bin want$k.bin"
  check "filefilter case $k counts as bytes.count" "grep -qx \"\$(cat count$k.txt)\" out"
done
# A decoded zero byte ends the sequence: from() is then "" and the file is copied.
check "a zero byte ends the from() sequence" "cmp -s out3.bin in3.bin"

# --- zip archives
mkdir -p d/sub d/empty
echo hello >d/a.txt
echo dot >d/.hidden
head -c 200000 /dev/urandom >d/sub/r.bin
mkdir -p '{bf:x}' && echo brace >'{bf:x}/f.txt'
touch -d '2020-03-04 05:06:08' d/a.txt
echo A >a; echo B >b; echo C >c
run "zipfile a.zip d" "zipfile abc.zip a b c, level(9)" "zipfile p.zip d, password(secret)" \
    "zipfile a.zip d" "zipfile l.zip a, level(10)" "zipfile br.zip \"{bf:x}\""
check "unzip -t accepts the archive" "unzip -tq a.zip >/dev/null"
check "Python reads entries, names and times" '$py - <<"EOF"
import zipfile, os, time
z = zipfile.ZipFile("a.zip")
names = sorted(i.filename for i in z.infolist())
assert names == ["d/.hidden", "d/a.txt", "d/sub/r.bin"], names
for i in z.infolist():
    assert i.compress_type == zipfile.ZIP_DEFLATED
    mt = time.localtime(os.stat(i.filename).st_mtime)[:6]
    assert abs(time.mktime(i.date_time + (0, 0, -1)) - time.mktime(mt + (0, 0, -1))) <= 2, (i.filename, i.date_time, mt)
    assert z.read(i.filename) == open(i.filename, "rb").read()
assert [i.filename for i in zipfile.ZipFile("abc.zip").infolist()] == ["c", "b", "a"]
EOF'
check "no entry for an empty folder" "! zipinfo -1 a.zip | grep -q empty"
check "a password archive opens with unzip -P" "unzip -P secret -tq p.zip >/dev/null"
check "Python decrypts the password archive" '$py -c "
import zipfile
z = zipfile.ZipFile(\"p.zip\")
assert z.read(\"d/sub/r.bin\", pwd=b\"secret\") == open(\"d/sub/r.bin\", \"rb\").read()
"'
check "existing archive without overwrite" "grep -qx \"can't overwrite existing file without specifying overwrite option\" out"
check "level out of range" "grep -qx 'level option must be in range \[1..9\]' out"
check "a brace name is plain text" "grep -qx '    adding: {bf:x}/f.txt' out"

zip -qr zr.zip d && zip -qr -P secret zp.zip d
mkdir x1 x2 x3
(cd x1 && run "unzipfile ../zr.zip" "unzipfile ../zr.zip")
check "zip -r extracts cmp-identical" "cmp -s x1/d/sub/r.bin d/sub/r.bin && cmp -s x1/d/.hidden d/.hidden"
check "extracted files keep their times" "[[ \$(stat -c %Y x1/d/a.txt) == \$(stat -c %Y d/a.txt) ]]"
check "the empty folder entry becomes a folder" "[[ -d x1/d/empty ]]"
check "existing files are skipped, the command succeeds" \
  "grep -qx '    can'\"'\"'t overwrite \"d/a.txt\"; skipping' out && grep -q '^successfully unzipped' out"
(cd x2 && run "unzipfile ../zp.zip, password(secret)")
check "zip -P extracts with the password" "cmp -s x2/d/sub/r.bin d/sub/r.bin && [[ \$(stat -c %Y x2/d/a.txt) == \$(stat -c %Y d/a.txt) ]]"
(cd x3 && run "unzipfile ../zp.zip, password(wrong)" "unzipfile ../a.zip nosuch"); cp out out.x3
# A wrong password fails at the first entry: mostly at the one-byte check of
# the encryption header, else (one password in 256) while reading the entry.
check "a wrong password fails at the first entry" "grep -qx -e '    password may be incorrect' -e 'file d/.* I/O error on read' out.x3 && ! ls x3/d/* >/dev/null 2>&1"
# A wrong password that passes the check byte of the first entry leaves no
# file behind: the entry's data cannot be read whole.
zip -q -P secret zq.zip d/a.txt
passing=$($py - <<"EOF"
import zipfile, zlib
z = zipfile.ZipFile("zq.zip")
for k in range(100000):
    pwd = "w%d" % k
    try:
        z.read("d/a.txt", pwd=pwd.encode())
    except RuntimeError:
        continue          # refused by the check byte
    except (zipfile.BadZipFile, zlib.error, EOFError):
        print(pwd)        # passed the check byte, fails on the data
        break
EOF
)
mkdir x4 && (cd x4 && run "unzipfile ../zq.zip, password($passing)"); cp out out.x4
check "a wrong password past the check byte leaves no file" "[[ -n '$passing' ]] && grep -qx 'file d/a.txt I/O error on read' out.x4 && grep -qx 'r(691);' out.x4 && [[ ! -e x4/d/a.txt ]]"
check "a missing entry" "grep -qx 'file nosuch was not found in the zip file' out.x3 && grep -qx 'r(691);' out.x3"

# Entry names that leave the current directory are refused.
$py - <<"EOF"
import zipfile
with zipfile.ZipFile("slip.zip", "w") as z:
    z.writestr("ok.txt", "fine")
    z.writestr("../evil.txt", "bad")
with zipfile.ZipFile("slip2.zip", "w") as z:
    z.writestr("/tmp/evil-abs-%d.txt" % __import__("os").getpid(), "bad")
with zipfile.ZipFile("slip3.zip", "w") as z:
    z.writestr("sub\\..\\..\\evil3.txt", "bad")
EOF
mkdir -p s/t && (cd s/t && run "unzipfile ../../slip.zip" "unzipfile ../../slip2.zip" "unzipfile ../../slip3.zip"); cp out out.s
check "../ entry refused" "grep -qx '    unsafe entry name ../evil.txt; not extracted' out.s && [[ ! -e s/evil.txt ]] && [[ -e s/t/ok.txt ]]"
check "absolute entry refused" "grep -q '^    unsafe entry name /tmp/evil-abs' out.s && ! ls /tmp/evil-abs-* >/dev/null 2>&1"
check "backslash .. entry refused" "grep -q 'unsafe entry name sub.*evil3.txt; not extracted' out.s && [[ ! -e evil3.txt ]]"

# --- outfile, comma read by R
if command -v Rscript >/dev/null; then
  run "set obs 5" "generate double x = _n / 7" "generate y = _n * 1000.5" "replace y = . in 3" \
      "generate str8 s = \"a b\" + string(_n)" "format x %9.3f" "outfile using c.raw, comma"
  check "R read.csv reads the comma output at the display precision" 'Rscript -e "
d <- read.csv(\"c.raw\", header = FALSE)
stopifnot(nrow(d) == 5, isTRUE(all.equal(d[[1]], round((1:5) / 7, 3))), is.na(d[[2]][3]),
          d[[2]][5] == 5002.5, d[[3]][2] == \"a b2\")
" >/dev/null 2>&1'
fi
report
