#!/usr/bin/env bash
# xmlsave/xmluse (doctype dta and excel) and fdasave/fdause of N
# observations of 10 doubles (default 10^6), the program's own timer, then a
# peer: Python's iterparse over the same XML files and pandas' transport
# reader over the same .xpt file. Peak memory of the whole run by GNU time.
# usage: xml_xport.sh TALVO-PX SYSDIR
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' 'quietly set memory 600m' "quietly set obs $n" 'set seed 1' \
  'forvalues i = 1/10 {' 'quietly generate double d`i'"'"' = runiform()' '}' \
  'timer clear' 'timer on 1' 'quietly xmlsave big, replace' 'timer off 1' \
  'timer on 2' 'quietly xmluse big, clear' 'timer off 2' \
  'timer on 3' 'quietly fdasave big, replace' 'timer off 3' \
  'timer on 4' 'quietly fdause big, clear' 'timer off 4' \
  'timer on 5' 'quietly xmlsave book, doctype(excel) replace' 'timer off 5' \
  'timer on 6' 'quietly xmluse book, clear firstrow' 'timer off 6' 'quietly timer list' \
  'display "talvo-px xmlsave: " %7.2f r(t1) " s"' 'display "talvo-px xmluse:  " %7.2f r(t2) " s"' \
  'display "talvo-px fdasave: " %7.2f r(t3) " s"' 'display "talvo-px fdause:  " %7.2f r(t4) " s"' \
  'display "talvo-px xmlsave, doctype(excel): " %7.2f r(t5) " s"' \
  'display "talvo-px xmluse, firstrow (excel): " %7.2f r(t6) " s"' >run.do
/usr/bin/time -o mem.txt -f "talvo-px peak memory: %M KB" "$prog" -q <run.do | grep '^talvo-px'
cat mem.txt
/usr/bin/python3 - <<'PY'
import time, xml.etree.ElementTree as ET
t = time.time(); n = 0
for ev, el in ET.iterparse("big.xml"):
    if el.tag == "o":
        n += 1
        el.clear()
print("python iterparse:  %7.2f s (%d observations)" % (time.time() - t, n))
t = time.time(); n = 0
for ev, el in ET.iterparse("book.xml"):
    if el.tag.endswith("}Row"):
        n += 1
        el.clear()
print("python iterparse of the workbook: %7.2f s (%d rows)" % (time.time() - t, n))
try:
    import pandas as pd
    t = time.time()
    d = pd.read_sas("big.xpt", format="xport")
    print("pandas read_sas:   %7.2f s" % (time.time() - t))
except ImportError:
    pass
PY
