#!/usr/bin/env bash
# Workbooks exchanged with a spreadsheet program run headless: it reads our
# workbook (no filter forced) to the strings and numbers saved, a byte above
# 127 included, and keeps the bold centred name row when it writes the book
# as xlsx; and the committed outside workbook loads here, through sheet(),
# cells(), allstring and datestring, to the strings, numbers and dates the
# spreadsheet program reads from it (one CSV per sheet; dates compared as
# day serials, 30dec1899 = 0); and a workbook it writes in the 2003 XML
# form, with prefixed elements, loads here. Skipped when soffice is not
# installed.
# usage: xml_workbook_calc.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
book=$(cd "$(dirname "$0")/../script/files/fixtures" && pwd)/book.xml
py=/usr/bin/python3
if ! command -v soffice >/dev/null; then echo "skipped: no soffice"; exit 0; fi
enter_workdir
cp "$book" book.xml

# One headless run per target format, with a private profile and a time
# limit; per-sheet CSV: comma, double quote, UTF-8, US English, raw values.
# The spreadsheet program may ignore SIGTERM while it shuts down: ten
# seconds after the limit its whole process group is killed.
calc() {  # target, files...
  local to=$1; shift
  timeout -k 10 90 soffice --headless "-env:UserInstallation=file://$work/profile" \
    --convert-to "$to" --outdir conv "$@" >>soffice.log 2>&1
}
csv='csv:Text - txt - csv (StarCalc):44,34,UTF8,1,,1033,false,true,false,false,false,-1'

# Writes the data in memory to file $1, tab-separated: a line of storage
# types and display formats, then one line per observation, numbers to 17
# digits.
cat >dump.do <<'EOF'
program dumptab
    args fn
    tempname fh
    file open `fh' using `fn', write replace text
    foreach v of varlist _all {
        file write `fh' "`: type `v'' `: format `v''" _tab
    }
    file write `fh' _n
    forvalues i = 1/`=_N' {
        foreach v of varlist _all {
            capture confirm string variable `v'
            if _rc == 0 file write `fh' (`v'[`i']) _tab
            else file write `fh' %24.17g (`v'[`i']) _tab
        }
        file write `fh' _n
    }
    file close `fh'
end
EOF

run 'run dump.do' 'quietly set obs 4' 'generate byte b = _n - 2' 'generate long l = 70000 * _n' \
    'generate float f = _n / 10' 'generate double d = _n / 3' 'replace d = 1e-9 in 3' 'replace d = .b in 2' \
    'generate str12 s = "caf" + char(233) + " <&>"' 'replace s = "a,b" in 2' 'replace s = "" in 3' \
    'xmlsave w, doctype(excel)' 'dumptab w.tab' \
    'xmluse book, clear allstring' 'dumptab people_all.tab' \
    'xmluse book, clear firstrow' 'dumptab people_first.tab' \
    'xmluse book, clear sheet(prices) firstrow datestring missing' 'dumptab prices_ds.tab' \
    'xmluse book, clear sheet(prices) cells(A2:C3)' 'dumptab prices_cells.tab'
check "talvo wrote the workbook and the dumps" '[[ -f w.xml && -f prices_cells.tab ]]'
calc "$csv" w.xml book.xml
calc xlsx w.xml
check "converted within the time limit" \
  '[[ -f conv/w-Sheet1.csv && -f conv/book-people.csv && -f conv/book-prices.csv && -f conv/w.xlsx ]] || { cat soffice.log; false; }'

cat >cmp.py <<'PY'
import csv, datetime, math, re, sys

def tab(path):
    lines = open(path, encoding="latin-1").read().split("\n")[:-1]
    rows = [l.split("\t")[:-1] for l in lines]
    return rows[0], rows[1:]

def sheet(path):
    return list(csv.reader(open(path, encoding="utf-8", newline="")))

def num(t):
    try:
        return float(t)
    except ValueError:
        return None

EPOCH = datetime.datetime(1899, 12, 30)
def serial(t):
    """Day serial of a date the spreadsheet wrote (m/d/y [h:m:s]) or of an
    ISO date-time; a plain number is already a serial."""
    m = re.fullmatch(r"(\d+)/(\d+)/(\d+)(?: (\d+):(\d+):(\d+))?", t)
    if m:
        mo, d, y, hh, mi, ss = (int(g or 0) for g in m.groups())
        t = datetime.datetime(y, mo, d, hh, mi, ss)
    else:
        m = re.fullmatch(r"(\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)(?:\.\d+)?", t)
        if m is None:
            return num(t)
        t = datetime.datetime(*map(int, m.groups()))
    return (t - EPOCH).total_seconds() / 86400

def close(a, b):
    # The spreadsheet keeps 15 significant digits.
    return a == b or abs(a - b) <= 1e-14 * max(abs(a), abs(b))

def same(ours, theirs, fmt, where):
    if not fmt.startswith("str"):
        ours = ours.strip()
    if fmt.split()[1].startswith("%td"):
        want = None if theirs == "" else math.floor(serial(theirs)) - 21916
        got = None if ours == "." else float(ours)
        assert got == want, (where, ours, theirs)
    elif num(theirs) is not None and num(ours) is not None:
        a, b = num(ours), num(theirs)
        # A float goes out with six decimals.
        ok = abs(a - b) <= 5.1e-7 if fmt.startswith("float") else close(a, b)
        assert ok, (where, ours, theirs)
    elif serial(theirs) is not None and serial(ours) is not None:
        assert close(serial(ours), serial(theirs)), (where, ours, theirs)
    else:
        missing = not fmt.startswith("str") and re.fullmatch(r"\.[a-z]?", ours)
        assert ours == theirs or (missing and theirs == ""), (where, ours, theirs)

def compare(name, ours, theirs, skip=()):
    fmts, rows = ours
    assert len(rows) == len(theirs), (name, len(rows), len(theirs))
    for i, (a, b) in enumerate(zip(rows, theirs)):
        assert len(a) == len(b), (name, i, a, b)
        for j, (x, y) in enumerate(zip(a, b)):
            if (i, j) not in skip:
                same(x, y, fmts[j], (name, i, j))

what = sys.argv[1]
if what == "ours":
    # Our workbook: the header row and then the values held in memory.
    fmts, rows = tab("w.tab")
    got = sheet("conv/w-Sheet1.csv")
    assert got[0] == ["b", "l", "f", "d", "s"], got[0]
    compare("w", (fmts, rows), got[1:])
    assert got[1][4] == "caf\u00e9 <&>" and got[2][4] == "a,b", got
else:
    people, prices = sheet("conv/book-people.csv"), sheet("conv/book-prices.csv")
    # The spreadsheet program drops Boolean and Error cells (member, and
    # the note of row 2); everything else must agree.
    dropped = {(1, 2), (2, 2), (1, 4)}
    assert all(people[i][j] == "" for i, j in dropped), people
    compare("people allstring", tab("people_all.tab"), people, dropped)
    compare("people firstrow", tab("people_first.tab"), people[1:], {(i - 1, j) for i, j in dropped})
    # With missing, the String cell "n/a" of the Number column is missing.
    compare("prices datestring", tab("prices_ds.tab"), prices[1:], {(2, 1)})
    assert prices[3][1] == "n/a" and tab("prices_ds.tab")[1][2][1].strip() == "."
    compare("prices cells", tab("prices_cells.tab"), [r[:3] for r in prices[1:3]])
    # Dates went through as dates: two %td columns and ISO strings seen.
    assert "%td" in tab("people_first.tab")[0][1] and "%td" in tab("prices_cells.tab")[0][2]
    assert tab("prices_ds.tab")[1][0][2] == "1999-12-31T00:00:00.000"
PY
check "our workbook read as saved" '$py cmp.py ours'
check "outside workbook loads as the spreadsheet reads it" '$py cmp.py book'
check "xlsx keeps a bold centred name row" '$py - <<PY
import openpyxl
ws = openpyxl.load_workbook("conv/w.xlsx").active
head = list(ws[1])
assert [c.value for c in head] == ["b", "l", "f", "d", "s"], [c.value for c in head]
assert all(c.font.b and c.alignment.horizontal == "center" for c in head)
assert ws["E2"].value == "caf\u00e9 <&>" and ws["A2"].value == -1 and ws["D3"].value is None
PY'

# A workbook the spreadsheet program writes in the 2003 XML form, its
# elements prefixed ss: (the namespace bound to that prefix), loads here
# with the texts and numbers it holds.
printf 'name,age\nZo\xc3\xab,31\nAl,4\n' >p.csv
calc 'xml:MS Excel 2003 XML' --infilter=CSV:44,34,76 p.csv
check "spreadsheet program wrote a prefixed workbook" 'grep -q "<ss:Worksheet" conv/p.xml || { cat soffice.log; false; }'
run 'xmluse conv/p, doctype(excel) cells(A1:B3) firstrow' 'display _N "|" name[1] "|" age[1] "|" name[2] "|" age[2]'
check "prefixed workbook read" 'grep -q "^2|Zoë|31|Al|4$" out'
report
