#!/usr/bin/env bash
# The odbc command against a SQLite database reached through the system's
# ODBC driver manager and the SQLite ODBC driver: the do-files of odbc/
# (expected outputs beside them), the catalogue against odbcinst, sqlite3
# and pyodbc, sqlfile against sqlite3, and how the driver manager is found
# (a stub without one entry point, a library planted in the working
# directory, no driver manager at all).
# usage: odbc_sqlite.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
here=$(cd "$(dirname "$0")/odbc" && pwd)
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
if ! odbcinst -q -d 2>/dev/null | grep -qx '\[SQLite3\]'; then
  echo "FAIL: the SQLite3 ODBC driver is not registered (scripts/setup.sh installs libsqliteodbc)"
  exit 1
fi
# unixODBC reads the user's data sources from the account's home, not from
# HOME: the test's own file is named by ODBCINI.
printf '[testdsn]\nDriver=SQLite3\nDatabase=test.db\n' >"$work/odbc.ini"
export ODBCINI=$work/odbc.ini
# Lines of input to the program in the current folder; output in out and err.
run() { printf '%s\n' "$@" | "$prog" -q >out 2>err; }

# A fresh folder holding the sales database and the SQL files of odbc/.
fresh() {
  rm -rf "$work/$1" && mkdir "$work/$1" && cd "$work/$1" || exit 1
  cp "$here"/*.sql . && sqlite3 test.db <sales.sql
}

# --- the do-files, each in its own folder with a fresh database
for do in "$here"/*.do; do
  name=$(basename "$do" .do)
  fresh "run_$name"
  "$prog" -q <"$do" >out 2>err
  check "$name.do output" 'diff -u "$here/$name.out" out'
done

# --- what insert and update wrote, read back exactly: quotes, backslashes
# and an injection attempt verbatim, every double to the last bit, a key of
# 1e-7 matching only its own row
check "insert and update wrote the values verbatim" '/usr/bin/python3 - "$work/run_write/test.db" <<"EOF"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cars = db.execute("select make, price, mpg from cars").fetchall()
rows = [("O\x27Brien", None, 1.5), ("back\\slash", 8198, 1e-25), ("x\x27); DROP ", 12, 0.1),
        ("", -3, 123456789.123456789)]
assert cars == rows + rows[1:3], cars
assert db.execute("select count(*) from sales").fetchone() == (5,)
for t in ("k", "e"):
    assert db.execute("select key, v from " + t).fetchall() == [(0.0, 1), (1e-7, 20)], t
assert db.execute("select count(*) from a3").fetchone() == (0,)
assert db.execute("select key, v from u").fetchall() == [(0.0, 1)]
EOF'

# --- table and column names are identifiers in the driver's quote (a quote
# inside doubled, schema.table in two parts); a name with a statement
# separator or a control byte is refused before anything runs
fresh names
sqlite3 test.db "CREATE TABLE victim(a INTEGER)"
odd='`"my "odd" t"'"'"
run 'set obs 2' 'generate a = _n' 'generate Weird = 2 * _n' \
    'capture noisily odbc insert a, table("x (a FLOAT(53)); DROP TABLE victim; CREATE TABLE y") dsn(testdsn) create' \
    'display "rc " _rc' "capture noisily odbc insert a, table(\"x\`=char(9)'y\") dsn(testdsn) create" \
    'display "rc " _rc' "odbc insert a Weird, table($odd) dsn(testdsn) create sqlshow" \
    'odbc insert a, table("main.qual") dsn(testdsn) create' 'replace Weird = 7 in 2' \
    "odbc update Weird, table($odd) dsn(testdsn) where(a)" "odbc load, table($odd) dsn(testdsn) clear" \
    'assert a == _n & Weird == cond(_n == 1, 2, 7)'
tables="|$(sqlite3 test.db "select name from sqlite_master where type = 'table' order by 1" | tr '\n' '|')"
check "a separator or a control byte in a table name is refused" \
  '[[ $(grep -c "^rc 198$" out) == 2 && $(grep -c "^table() invalid$" out) == 2 ]]'
check "nothing dropped, nothing else made" \
  '[[ $tables == *"|my \"odd\" t|"* && $tables == *"|qual|"* && $tables == *"|victim|"* && $tables != *"|x|"* &&
     $tables != *"|y|"* ]]'
check "names quoted as identifiers" \
  'grep -qxF "CREATE TABLE \"my \"\"odd\"\" t\" (\"a\" FLOAT, \"Weird\" FLOAT)" out && ! grep -q "^r(" out'
rows=$(sqlite3 test.db 'select a, Weird from "my ""odd"" t" order by a' | tr '\n' ' ')
check "the odd table's rows" '[[ $rows == "1.0|2.0 2.0|7.0 " ]]'

# --- load gives the values sqlite3 shows: each cell of `sqlite3 -csv` becomes
# an assert (dates as days since 1960, clocks in milliseconds with the
# fraction of a second dropped, NULL as . or "", text cut at 244)
fresh csv
sqlite3 -header -csv test.db "select * from sales" >sales.csv
/usr/bin/python3 - sales.csv >csv.do <<'EOF'
import csv, datetime, sys
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
def days(s): return (datetime.date.fromisoformat(s[:10]) - datetime.date(1960, 1, 1)).days
def ms(s): h, m, x = s.split(":"); return ((int(h) * 60 + int(m)) * 60 + int(float(x))) * 1000
def num(v, f=float): return "." if v == "" else repr(f(v))
def text(v): return '`"' + v + '"\''
print('odbc load, table("sales") dsn(testdsn) clear lowercase')
print("assert _N == %d" % len(rows))
for i, r in enumerate(rows, 1):
    ts = r["ts"]
    conds = ["id == " + num(r["id"], int), "unit_price == " + num(r["Unit Price"]),
             "name == " + text(r["name"]), "tiny == " + num(r["tiny"], int), "big == " + text(r["big"]),
             "note == " + text(r["note"][:244]),
             "d == " + ("." if r["d"] == "" else str(days(r["d"]))),
             "t == " + ("." if r["t"] == "" else str(ms(r["t"]))),
             "ts == " + ("." if ts == "" else str(days(ts) * 86400000 + ms(ts[11:])))]
    for c in conds: print("assert %s in %d" % (c, i))
EOF
"$prog" -q <csv.do >out 2>err
check "load gives the values of sqlite3 -csv" \
  '[[ $(grep -c "^\. assert" out) -ge 40 ]] && ! grep -q "^r(" out'

# --- list shows exactly the data sources odbcinst knows, with their drivers
fresh list
run "odbc list"
expect=$(odbcinst -q -s | tr -d '[]' | sort)
got=$(awk '/^-+$/ && length == 79 {n++; next} n == 1 {print $1}' out | sort)
check "list names the data sources of odbcinst -q -s" '[[ -n $got && $got == "$expect" ]]'
check "list gives testdsn its driver at column 36" 'grep -qx "testdsn                            SQLite3" out'

# --- query lists the tables sqlite3 sees
run 'odbc query "testdsn"'
got=$(awk '/^-+$/ && length == 79 {n++; next} n == 1' out | sort)
expect=$(sqlite3 test.db "select name from sqlite_master where type = 'table'" | sort)
check "query lists the tables of sqlite3" '[[ $got == "$expect" ]]'

# --- describe gives the column and type names pyodbc reads
run 'odbc describe "sales", dsn("testdsn")'
got=$(awk '/^-+$/ && length == 79 {n++; next} n == 2 {print $0}' out | sed 's/  */ /g')
expect=$(/usr/bin/python3 -c '
import pyodbc
c = pyodbc.connect("DSN=testdsn").cursor()
for r in c.columns(table="sales"): print(r.column_name + " " + r.type_name)' 2>&1)
check "describe matches pyodbc's columns()" '[[ -n $got && $got == "$expect" ]]'

# --- debug lines show the connection strings with the password masked (the
# typed line itself is echoed); the password does not reach the next command
run "set linesize 255" "set debug on" 'odbc load, table("sales") dsn(testdsn) password(s3cr;et) clear' \
    'odbc load, table("sales") clear'
check "debug lines mask the password in both strings" \
  '[[ $(grep -c "^Connection Parameters (OUT): DSN=testdsn;.*PWD=\*" out) == 1 ]] &&
   grep -qx "Connection Parameters (IN): DSN=testdsn;PWD=\*\*\*\*\*\*\*\*\*;" out &&
   [[ $(grep -v "^\. " out | grep -c s3cr) == 0 ]]'
check "the next command connects without the password" 'grep -qx "Connection Parameters (IN): DSN=testdsn;" out'

# --- sqlfile leaves the database as sqlite3 does with the same file
fresh sqlfile
cat >g.sql <<'EOF'
CREATE TABLE g(a TEXT, b TEXT);
INSERT INTO g VALUES ('semi;colon', 'it''s');
INSERT INTO g VALUES ('a "b; c', "x");
INSERT INTO g
  VALUES ('multi
line;', '"');
UPDATE g SET b = 'done;' WHERE a LIKE '%;%';
EOF
run 'odbc sqlfile("g.sql"), dsn(testdsn)'
sqlite3 ref.db <g.sql
check "sqlfile runs every statement whole" \
  '[[ $(sqlite3 test.db "select * from g") == "$(sqlite3 ref.db "select * from g")" && -n $(sqlite3 ref.db "select * from g") ]]'

# --- the driver manager: a path that cannot be loaded falls back to the
# system's manager without a word; a stub missing SQLBrowseConnect is
# refused once with the message, then silently
fresh binding
: >notalib.so
run "set odbc_libpath $PWD/notalib.so" "odbc list"
check "an unloadable odbc_libpath falls back quietly" \
  'grep -q "^testdsn  *SQLite3$" out && ! grep -q "^r(" out && ! grep -qi "could not" out'
fns=(SQLDataSources SQLDisconnect SQLAllocHandle SQLFreeHandle SQLBindCol SQLColumns SQLTables SQLFetch
     SQLDriverConnect SQLExecDirect SQLGetInfo SQLSetEnvAttr SQLNumResultCols SQLDescribeCol SQLColAttribute
     SQLGetDiagRec SQLError SQLCloseCursor)
for f in "${fns[@]}"; do echo "int $f(void) { return -1; }"; done >stub.c
if cc -shared -fPIC -o stub.so stub.c 2>/dev/null || g++ -x c -shared -fPIC -o stub.so stub.c; then
  run "set odbc_libpath $PWD/stub.so" "odbc list" "odbc list" "set odbc_libpath"
  check "a stub without SQLBrowseConnect is named once" \
    '[[ $(grep -c "The function SQLBrowseConnect could not be found in libodbc.so.2, " out) == 1 ]] &&
     grep -qx "therefore, some ODBC services may be unavailable." out && [[ $(grep -c "^r(680);" out) == 2 ]]'
fi

# --- a library named like the driver manager in the working directory is never loaded
cat >planted.c <<'EOF'
#include <stdio.h>
__attribute__((constructor)) static void planted(void) { FILE* f = fopen("marker", "w"); if (f) fclose(f); }
EOF
if cc -shared -fPIC -o libodbc.so.2 planted.c 2>/dev/null || g++ -x c -shared -fPIC -o libodbc.so.2 planted.c; then
  cp libodbc.so.2 libiodbc.so.2
  run "odbc list"
  check "a library in the working directory is never run" '[[ ! -e marker ]] && grep -q "^testdsn" out'
fi

# --- no driver manager: the file the loader finds is hidden by an empty one
lib=$(readlink -f "$(ldconfig -p | awk '/libodbc\.so\.2 / {print $NF; exit}')")
if [[ -n $lib ]] && ! ldconfig -p | grep -q 'libiodbc\.so\.2 ' && unshare -rm true 2>/dev/null; then
  : >empty
  printf 'odbc list\nodbc query "testdsn"\n' >none.do
  unshare -rm bash -c "mount --bind '$PWD/empty' '$lib' && '$prog' -q <none.do >out 2>err"
  check "no driver manager is reported at each command" \
    '[[ $(grep -c "^The ODBC file libodbc.so.2 could not be found on this system.$" out) == 2 ]] &&
     [[ $(grep -c "^Setting the unix LD_LIBRARY_PATH environment variable may correct this error.$" out) == 2 ]] &&
     [[ $(grep -c "^r(680);" out) == 2 ]]'
else
  echo "note: no driver-manager case skipped (no user namespaces here)"
fi

report
