#!/usr/bin/env bash
# Transport files exchanged with independent readers and a writer: pandas
# reads what fdasave writes bit for bit (magnitudes below 2^-260 as 0), the
# two R readers within one unit in the last place (their own conversion
# rounds), and R lists the names, lengths, labels and formats saved; and
# fdause loads a file written here from the published layout, with a date
# format, a time format and a custom format whose labels come from a
# formats file. Skipped when /usr/bin/python3 has no pandas; the R checks
# are skipped when R lacks foreign or haven.
# usage: xport_interop.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
py=/usr/bin/python3
if ! $py -c 'import pandas' 2>/dev/null; then echo "skipped: no pandas"; exit 0; fi
enter_workdir

$py - <<'PY'
import random, struct
random.seed(17)
vals = [1.0, -1.0, 0.1, 1/3, 1e70, 1e-70, -1e70, -1e-70, 2.0**-260, -2.0**-260, 2.0**248 * 1.999,
        2.0**-261, 0.0, 123456.789]
while len(vals) < 100000:
    m = random.uniform(1, 2) * random.choice([-1, 1])
    vals.append(m * 2.0 ** random.randint(-259, 247))
with open("vals.txt", "w") as f:
    for v in vals:
        f.write(repr(v) + "\n")
with open("vals.bin", "wb") as f:
    f.write(struct.pack("<%dd" % len(vals), *vals))
PY
run 'infile double x using vals.txt' 'fdasave grid' 'display "N=" _N'
check "grid written" '[[ -f grid.xpt ]] && grep -q "N=100000" out'
check "pandas reads it bit for bit" '$py - <<PY
import pandas as pd, numpy as np
d = pd.read_sas("grid.xpt", format="xport")
want = np.array([float(l) for l in open("vals.txt")])
want[np.abs(want) < 2.0**-260] = 0.0
got = d["X"].to_numpy()
assert len(got) == len(want), (len(got), len(want))
nz = want != 0
assert np.array_equal(got[nz].view(np.uint64), want[nz].view(np.uint64)), np.flatnonzero(got != want)[:5]
# Zero is eight zero bytes; this reader turns those into 16^-65.
assert np.all((got[~nz] == 0) | (got[~nz] == 16.0 ** -65)), got[~nz][:5]
assert (len(open("grid.xpt", "rb").read()) % 80) == 0
PY'

if Rscript -e 'library(foreign); library(haven)' >/dev/null 2>&1; then
  check "R readers within one unit in the last place" 'Rscript - >r.out 2>&1 <<R || { cat r.out; false; }
want <- readBin("vals.bin", "double", 100000L, size = 8L, endian = "little")
tiny <- abs(want) < 2^-260
ulp <- ifelse(tiny, 0, 2^(floor(log2(abs(want))) - 52))
for (got in list(foreign::read.xport("grid.xpt")\$X, haven::read_xpt("grid.xpt")\$X)) {
  stopifnot(length(got) == length(want), all(abs(got[tiny]) < 2^-260))
  off <- abs(got - want)[!tiny] / ulp[!tiny]
  stopifnot(all(off <= 1))
  cat(sum(off > 0), "of", sum(!tiny), "one unit off\n")
}
R'
  cat r.out
  run 'quietly set obs 2' 'generate double x = _n / 3' 'label variable x "a third"' \
      'generate float born = 17000 + _n' 'format born %td' \
      'label define yesno 0 "no" 1 "yes"' 'generate byte ok = _n - 1' 'label values ok yesno' \
      'generate str5 who = "ab"' 'fdasave meta'
  check "R lists names, lengths, labels and formats" 'Rscript - >r.out 2>&1 <<R || { cat r.out; false; }
m <- foreign::lookup.xport("meta.xpt")\$META
stopifnot(identical(m\$name, c("X", "BORN", "OK", "WHO")), m\$length == 2,
          identical(m\$type, c(rep("numeric", 3), "character")),
          identical(as.integer(m\$width), c(8L, 8L, 8L, 5L)),
          identical(m\$label, c("a third", "", "", "")),
          identical(m\$format, c("BEST", "MMDDYY", "YESNO", "")))
d <- haven::read_xpt("meta.xpt")
stopifnot(inherits(d\$BORN, "Date"), all(d\$BORN == as.Date(c("2006-07-19", "2006-07-20"))),
          identical(d\$WHO, c("ab", "ab")),
          identical(attr(d\$X, "label"), "a third"), identical(attr(d\$OK, "format.sas"), "YESNO"))
R'
  # Files of R's version-5 writer: DATE, TIME8 and a custom YESNO format,
  # in a folder without a formats file; its version 8 is another format.
  mkdir hv
  (cd hv && Rscript - >r.out 2>&1 <<'R' || cat r.out
d <- data.frame(born = as.Date(c("2008-03-15", "1960-01-01", NA)), at = hms::hms(c(3600, 60, 0)),
                ok = c(1, 0, NA), who = c("ann", "bo", "cy"), stringsAsFactors = FALSE)
attr(d$ok, "format.sas") <- "YESNO"
attr(d$born, "label") <- "birth date"
haven::write_xpt(d, "hv5.xpt", version = 5, name = "HV")
haven::write_xpt(d, "hv8.xpt", version = 8, name = "HV")
R
  )
  run 'quietly set obs 2' 'generate x = 1' 'fdadescribe hv/hv5' 'fdause hv/hv5, clear' 'list, separator(0)' \
      'display "`: format born'"'"' `: format at'"'"' `: value label ok'"'"' `: variable label born'"'"'"' \
      'capture noisily fdause hv/hv8, clear' 'display "rc=" _rc " N=" _N " k=" c(k)'
  check "R's version 5 described" 'grep -Eq "^born +date +birth date$" out && grep -Eq "^at +time$" out &&
    grep -Eq "^ok +numeric +yesno$" out && grep -Eq "^who +str3$" out'
  check "R's version 5 loaded" 'grep -q "FORMATS.xpf could not be opened" out &&
    grep -Eq "1\. \| 15mar2008 +3600 +1 +ann \|" out && grep -Eq "3\. \| +\. +0 +\. +cy \|" out &&
    grep -q "^%d %10.0g yesno birth date$" out'
  check "R's version 8 refused, data kept" 'grep -q "file hv/hv8.xpt not .xpt format" out && grep -q "rc=610 N=3 k=4" out'
else
  echo "skipped: R readers (no foreign or haven)"
fi

# A file from the published layout: DATE, TIME8 and a custom YESNO format.
cat >writer.py <<'PY'
import struct, math

def ibm(x):
    if x == 0: return b"\0" * 8
    s = 0x80 if x < 0 else 0
    x = abs(x)
    e = math.frexp(x)[1]            # x = m * 2^e, 0.5 <= m < 1
    q = -((-e) // 4)                # ceil(e / 4)
    frac = int(round(x / 16.0 ** q * 2 ** 56))
    if frac >= 2 ** 56:
        frac >>= 4; q += 1
    return bytes([s | (q + 64)]) + frac.to_bytes(7, "big")

def card(text):
    return text.ljust(80).encode()

def xpt(path, member, vars, rows):
    out = card("HEADER RECORD*******LIBRARY HEADER RECORD!!!!!!!000000000000000000000000000000")
    out += ("SAS     SAS     SASLIB  6.06    bsd4.2" + " " * 27).encode()[:64] + b"01JAN20:00:00:00"
    out += card("01JAN20:00:00:00")
    out += card("HEADER RECORD*******MEMBER  HEADER RECORD!!!!!!!000000000000000001600000000140")
    out += card("HEADER RECORD*******DSCRPTR HEADER RECORD!!!!!!!000000000000000000000000000000")
    out += (b"SAS     " + member.ljust(8).encode() + b"SASDATA 6.06    bsd4.2".ljust(48) + b"01JAN20:00:00:00")
    out += card("01JAN20:00:00:00")
    out += card("HEADER RECORD*******NAMESTR HEADER RECORD!!!!!!!000000%04d00000000000000000000" % len(vars))
    desc = b""; pos = 0
    for i, (name, num, length, label, fmt) in enumerate(vars):
        desc += struct.pack(">hhhh", 1 if num else 2, 0, length, i + 1) + name.ljust(8).encode()
        desc += label.ljust(40).encode() + fmt.ljust(8).encode() + struct.pack(">hhh", 0, 0, 0) + b"  "
        desc += b" " * 8 + struct.pack(">hhi", 0, 0, pos) + b"\0" * 52
        pos += length
    out += desc + b" " * (-len(desc) % 80)
    out += card("HEADER RECORD*******OBS     HEADER RECORD!!!!!!!000000000000000000000000000000")
    data = b""
    for r in rows:
        for (name, num, length, label, fmt), v in zip(vars, r):
            data += (ibm(v) if isinstance(v, float) else v)[:length] if num else v.ljust(length).encode()
    out += data + b" " * (-len(data) % 80)
    open(path, "wb").write(out)
PY
$py - <<'PY'
exec(open("writer.py").read())
xpt("ext.xpt", "EXT", [("BORN", True, 8, "birth date", "DATE"), ("AT", True, 8, "", "TIME"),
                       ("OK", True, 8, "", "YESNO"), ("WHO", False, 6, "", "")],
    [(17606.0, 3600.0, 1.0, "ann"), (0.0, 60.0, 0.0, "bo"), (b"." + b"\0" * 7, b"_" + b"\0" * 7, b"B" + b"\0" * 7, "cy")])
xpt("formats.xpf", "FORMATS", [("FMTNAME", False, 8, "", ""), ("START", False, 12, "", ""),
                               ("END", False, 12, "", ""), ("LABEL", False, 40, "", "")],
    [("YESNO", "0", "0", "no"), ("YESNO", "1", "1", "yes")])
PY
run 'fdause ext' 'describe, fullnames' 'display "`: format born'"'"'"' 'format born %9.0g' 'list' 'label list yesno'
check "names lower case" 'grep -q "^born " out && grep -q "^who " out'
check "date format" 'grep -q "^%d$" out'
check "values and missing codes" 'grep -Eq "1\. \| +17606 +3600 +yes +ann \|" out && grep -Eq "3\. \| +\. +\.u +\.b +cy \|" out'
check "labels from formats file" 'grep -Eq "^ +0 no$" out && grep -Eq "^ +1 yes$" out'
rm formats.xpf
run 'fdause ext' 'display "rc=" _rc " N=" _N'
check "missing formats file warns" 'grep -q "could not be opened" out && grep -q "N=3" out'
# A formats row whose start and end differ is a range: refused, nothing kept.
$py - <<'PY'
exec(open("writer.py").read())
xpt("formats.xpf", "FORMATS", [("FMTNAME", False, 8, "", ""), ("START", False, 12, "", ""),
                               ("END", False, 12, "", ""), ("LABEL", False, 40, "", "")],
    [("YESNO", "1", "5", "some")])
PY
run 'capture noisily fdause ext, clear' 'display "rc=" _rc " N=" _N " k=" c(k)'
check "range refused" 'grep -q "value label ranges not allowed" out && grep -q "rc=610 N=0 k=0" out'
report
