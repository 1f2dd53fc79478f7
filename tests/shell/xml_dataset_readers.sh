#!/usr/bin/env bash
# XML dataset files read by other programs: with dtd the file validates
# against its own document type, without it the file is well-formed XML,
# a byte above 127 that starts no UTF-8 character travels as the reference
# of its Latin-1 character and a UTF-8 text as its bytes (the file is
# declared UTF-8), and with an if condition the header's nobs equals the number
# of observation elements. Then the reverse: a hand-written file with
# external entities and deep nesting is refused or read safely.
# usage: xml_dataset_readers.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'quietly set obs 7' 'generate x = _n' 'generate str8 s = "a<&" + char(233)' \
    'label define lx 1 "one & only"' 'label values x lx' 'label variable s "caf'"'"'s"' \
    'xmlsave v, dtd' 'xmlsave w if x > 2' 'xmlsave u, legible'
check "three files written" '[[ -f v.xml && -f w.xml && -f u.xml ]]'
if command -v xmllint >/dev/null; then
  check "dtd file validates" 'xmllint --noout --valid v.xml 2>/dev/null'
  check "plain file well-formed" 'xmllint --noout w.xml 2>/dev/null'
  check "legible file well-formed" 'xmllint --noout u.xml 2>/dev/null'
fi
check "no raw byte above 127" '! LC_ALL=C grep -q "[^[:print:][:space:]]" v.xml'
check "nobs equals o elements" 'python3 - <<PY
try:
    from lxml import etree as ET
except ImportError:
    import xml.etree.ElementTree as ET
r = ET.parse("w.xml").getroot()
n = int(r.find("header/nobs").text)
os_ = r.findall("data/o")
assert n == 5 == len(os_), (n, len(os_))
assert float(os_[0].find("v").text) == 3
assert r.find("data/o").findall("v")[1].text == "a<&\u00e9"
PY'

# A UTF-8 text goes out as its bytes in a file declared UTF-8: a conforming
# parser reads the same characters.
run 'quietly set obs 1' 'generate str8 s = "Zoë"' 'label variable s "Zoë"' 'xmlsave z'
check "dataset file declared UTF-8" 'head -1 z.xml | grep -q "encoding=\"UTF-8\""'
check "conforming parser reads Zoë" 'python3 - <<PY
import xml.etree.ElementTree as ET
r = ET.parse("z.xml").getroot()
assert r.find("data/o/v").text == "Zo\u00eb", r.find("data/o/v").text
assert sum(e.text == "Zo\u00eb" for e in r.iter()) == 2
PY'

# An external entity is never expanded and no outside file is read; nesting
# deeper than the parser allows is refused, not a crash, and the data in
# memory stay.
echo secret >secret.txt
python3 - <<'PY'
head = '<?xml version="1.0"?>\n<!DOCTYPE dta [<!ENTITY x SYSTEM "secret.txt">]>\n'
body = ('<dta><header><ds_format>113</ds_format><nobs>1</nobs><data_label>&x;</data_label>'
        '<time_stamp>t</time_stamp></header><descriptors><typelist><type varname="s">str20</type>'
        '</typelist><varlist><variable varname="s"/></varlist></descriptors>'
        '<data><o><v>&x;</v></o></data></dta>\n')
open("ent.xml", "w").write(head + body)
open("deep.xml", "w").write("<dta><ds_format>113</ds_format>" + "<a>" * 20000 + "</a>" * 20000 + "</dta>\n")
PY
run 'xmluse ent' 'display "[" s[1] "]"' 'capture noisily xmluse deep, clear' 'display "rc=" _rc " N=" _N'
check "entity left as written" 'grep -q "^\[&x;\]" out'
check "secret never read" '! grep -q secret out'
check "deep nesting refused, data kept" 'grep -q "rc=610 N=1" out && grep -q "malformed XML document" out'
report
