#!/usr/bin/env bash
# xmlsave/xmluse (doctype dta and excel) and fdasave/fdause of N
# observations of 10 doubles (default 10^6), the program's own timer, then
# peers: iterparse of Python's own XML module and of lxml over the same XML
# files, pandas' transport reader and R haven's transport writer (version 5)
# and reader over the same data. Peak memory by GNU time of the whole run and
# of runs that only load the dataset, from a plain and from a larger
# indented file, beside the sizes of the data and of the files.
# usage: [N=obs] [PROCS=n] xml_xport.sh TALVO-PX SYSDIR (PROCS: processors
# the program may use, default all)
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${N:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
procs=${PROCS:+quietly set processors $PROCS}
printf '%s\n' 'quietly set memory 600m' "$procs" "quietly set obs $n" 'set seed 1' \
  'forvalues i = 1/10 {' 'quietly generate double d`i'"'"' = runiform()' '}' \
  'timer clear' 'timer on 1' 'quietly xmlsave big, replace' 'timer off 1' \
  'timer on 2' 'quietly xmluse big, clear' 'timer off 2' \
  'timer on 3' 'quietly fdasave big, replace' 'timer off 3' \
  'timer on 4' 'quietly fdause big, clear' 'timer off 4' \
  'timer on 5' 'quietly xmlsave book, doctype(excel) replace' 'timer off 5' \
  'timer on 6' 'quietly xmluse book, clear firstrow' 'timer off 6' 'quietly timer list' \
  'display "talvo-px processors: " c(processors)' 'display "talvo-px xmlsave: " %7.2f r(t1) " s"' 'display "talvo-px xmluse:  " %7.2f r(t2) " s"' \
  'display "talvo-px fdasave: " %7.2f r(t3) " s"' 'display "talvo-px fdause:  " %7.2f r(t4) " s"' \
  'display "talvo-px xmlsave, doctype(excel): " %7.2f r(t5) " s"' \
  'display "talvo-px xmluse, firstrow (excel): " %7.2f r(t6) " s"' >run.do
/usr/bin/time -o mem.txt -f "talvo-px peak memory: %M KB" "$prog" -q <run.do | grep '^talvo-px'
cat mem.txt
# The same data in a larger file (indented): the peak should not move.
printf '%s\n' 'quietly set memory 600m' 'quietly xmluse big, clear' 'quietly xmlsave leg, legible' | "$prog" -q >/dev/null
echo 'quietly set memory 600m' | /usr/bin/time -o base.txt -f "%M" "$prog" -q >/dev/null
echo "talvo-px at start, peak memory: $(cat base.txt) KB; the data: $((n * 80 / 1024)) KB"
for f in big leg; do
  printf '%s\n' 'quietly set memory 600m' "quietly xmluse $f, clear" |
    /usr/bin/time -o mem.txt -f "%M" "$prog" -q >/dev/null
  echo "talvo-px xmluse $f alone, peak memory: $(cat mem.txt) KB (file $(($(stat -c %s $f.xml) / 1024)) KB)"
done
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
    from lxml import etree
    t = time.time(); n = 0
    for ev, el in etree.iterparse("big.xml", tag="o"):
        n += 1
        el.clear()
        while el.getprevious() is not None:
            del el.getparent()[0]
    print("lxml iterparse:    %7.2f s (%d observations)" % (time.time() - t, n))
    t = time.time(); n = 0
    for ev, el in etree.iterparse("book.xml", tag="{*}Row"):
        n += 1
        el.clear()
        while el.getprevious() is not None:
            del el.getparent()[0]
    print("lxml iterparse of the workbook: %7.2f s (%d rows)" % (time.time() - t, n))
except ImportError:
    pass
try:
    import pandas as pd
    t = time.time()
    d = pd.read_sas("big.xpt", format="xport")
    print("pandas read_sas:   %7.2f s" % (time.time() - t))
except ImportError:
    pass
PY
if Rscript -e 'library(haven)' >/dev/null 2>&1; then
  Rscript - "$n" <<'R'
n <- as.integer(commandArgs(TRUE)[1])
suppressMessages(library(haven))
set.seed(1)
d <- as.data.frame(setNames(replicate(10, runif(n), simplify = FALSE), paste0("d", 1:10)))
t <- system.time(haven::write_xpt(d, "haven.xpt", version = 5))[["elapsed"]]
cat(sprintf("haven write_xpt(version = 5): %7.2f s\n", t))
t <- system.time(haven::read_xpt("big.xpt"))[["elapsed"]]
cat(sprintf("haven read_xpt:    %7.2f s\n", t))
R
fi
