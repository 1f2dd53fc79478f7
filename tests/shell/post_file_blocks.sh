#!/usr/bin/env bash
# Post files on disk: after each full block the file is a complete dataset
# file whose header counts exactly the records that follow it (release 114,
# the observation count at byte 6 in the header's byte order, the records
# last in the file), and what the file holds reads back; when a block cannot
# be written (the file-size limit reached) post reports insufficient disk
# space with 699, the file is deleted and the handle is gone, and the session
# goes on.
# usage: post_file_blocks.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'postfile h a b c using p, double every(2)' \
  'post h (1) (2) (3)' 'post h (4) (5) (6)' '!cp p.dta p2.dta' \
  'post h (7) (8) (9)' '!cp p.dta p2b.dta' 'post h (10) (11) (12)' '!cp p.dta p4.dta' \
  'post h (13) (14) (15.5)' 'postclose h'

# nobs from the header and the records at the end of the file.
cat >check.py <<'PY'
import struct, sys
name, n = sys.argv[1], int(sys.argv[2])
b = open(name, "rb").read()
order = "<" if b[1] == 2 else ">"
ok = b[0] == 114 and struct.unpack(order + "H", b[4:6])[0] == 3
ok = ok and struct.unpack(order + "I", b[6:10])[0] == n
want = [float(v) for v in range(1, 3 * n + 1)]
if n == 5:
    want[-1] = 15.5
recs = struct.unpack(order + "%dd" % (3 * n), b[len(b) - 24 * n:]) if n else ()
ok = ok and list(recs) == want
sys.exit(0 if ok else 1)
PY
check "after the first block: 2 observations" "python3 check.py p2.dta 2"
check "a held observation is not yet in the file" "cmp -s p2.dta p2b.dta"
check "after the second block: 4 observations" "python3 check.py p4.dta 4"
check "after postclose: 5 observations" "python3 check.py p.dta 5"
# Past the observation count, a block only appends to what was there.
check "blocks only append" "[[ \$(( \$(stat -c %s p4.dta) - \$(stat -c %s p2.dta) )) -eq 48 ]] && cmp -s -i 10 -n \$(( \$(stat -c %s p2.dta) - 10 )) p2.dta p4.dta"

# A block that cannot be written: 699, the file deleted, the handle gone.
(
  trap '' XFSZ
  ulimit -f 8
  run 'postfile h a b c using q, double every(100)' \
    'forvalues i = 1/1000 {' 'post h (`i'"'"') (1) (2)' '}' \
    'postutil dir' 'display "still here"'
)
check "699 reported" "grep -A1 -xF 'insufficient disk space' out | tail -1 | grep -qxF 'r(699);'"
check "the file is deleted" "[[ ! -e q.dta ]]"
check "the handle is gone" "! grep -A1 -xF '. postutil dir' out | tail -1 | grep -qx 'h'"
check "session goes on" "grep -qxF 'still here' out"
report
