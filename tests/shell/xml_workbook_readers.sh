#!/usr/bin/env bash
# XML workbooks read by other programs: the file is well-formed XML (plain
# and indented) declared UTF-8, a byte above 127 that starts no UTF-8
# character travels as the reference of its Latin-1 character and a UTF-8
# text as its bytes, and a generic XML reader finds the bold centred name
# row and every cell with the value that was saved.
# usage: xml_workbook_readers.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

run 'quietly set obs 5' 'generate byte b = _n - 3' 'generate long l = 70000 * _n' \
    'generate float f = _n / 8' 'generate double d = _n / 3' 'replace d = 1e-9 in 5' 'replace d = .b in 2' \
    'generate str10 s = "  caf" + char(233) + " <&>  "' 'replace s = "" in 3' \
    'xmlsave w, doctype(excel)' 'xmlsave v if b >= 0, doctype(excel) legible'
check "two files written" '[[ -f w.xml && -f v.xml ]]'
if command -v xmllint >/dev/null; then
  check "plain workbook well-formed" 'xmllint --noout w.xml 2>/dev/null'
  check "indented workbook well-formed" 'xmllint --noout v.xml 2>/dev/null'
fi
check "no raw byte above 127" '! LC_ALL=C grep -q "[^[:print:][:space:]]" w.xml'
check "byte 233 written as a reference" 'grep -q "caf&#233; &lt;&amp;&gt;<" w.xml'
check "cells read back" 'python3 - <<PY
import xml.etree.ElementTree as ET
ns = {"ss": "urn:schemas-microsoft-com:office:spreadsheet"}
S = "{urn:schemas-microsoft-com:office:spreadsheet}"
def rows(path):
    root = ET.parse(path).getroot()
    sheets = root.findall("ss:Worksheet", ns)
    assert [w.get(S + "Name") for w in sheets] == ["Sheet1"]
    table = sheets[0].find("ss:Table", ns)
    out = []
    for r in table.findall("ss:Row", ns):
        row = []
        for c in r.findall("ss:Cell", ns):
            d = c.find("ss:Data", ns)
            row.append(None if d is None else (d.get(S + "Type"), d.text or ""))
        out.append(row)
    return root, table, out

root, table, got = rows("w.xml")
assert table.get(S + "ExpandedRowCount") == "6" and table.get(S + "ExpandedColumnCount") == "5"
style = root.find("ss:Styles/ss:Style", ns)
assert style.find("ss:Font", ns).get(S + "Bold") == "1"
assert style.find("ss:Alignment", ns).get(S + "Horizontal") == "Center"
head = table.find("ss:Row", ns).findall("ss:Cell", ns)
assert all(c.get(S + "StyleID") == style.get(S + "ID") for c in head)
assert got[0] == [("String", n) for n in ["b", "l", "f", "d", "s"]], got[0]
for n, row in enumerate(got[1:], start=1):
    b, l, f, d, s = row
    assert b == ("Number", str(n - 3)) and l == ("Number", str(70000 * n)), row
    assert f[0] == "Number" and float(f[1]) == n / 8, row
    want_d = {2: None, 5: 1e-9}.get(n, n / 3)
    assert (d is None) if want_d is None else (d[0] == "Number" and float(d[1]) == want_d), row
    assert s == ("String", "" if n == 3 else "caf\u00e9 <&>"), row

_, table, got = rows("v.xml")
assert table.get(S + "ExpandedRowCount") == "4" and len(got) == 4
assert [r[0][1] for r in got[1:]] == ["0", "1", "2"]
PY'

# A UTF-8 text goes out as its bytes in a file declared UTF-8: a conforming
# parser reads the same characters.
run 'quietly set obs 1' 'generate str8 s = "Zoë"' 'xmlsave z, doctype(excel)'
check "workbook declared UTF-8" 'head -1 z.xml | grep -q "encoding=\"UTF-8\""'
check "conforming parser reads Zoë" 'python3 - <<PY
import xml.etree.ElementTree as ET
S = "{urn:schemas-microsoft-com:office:spreadsheet}"
cells = [d.text for d in ET.parse("z.xml").getroot().iter(S + "Data")]
assert cells == ["s", "Zo\u00eb"], cells
PY'
report
