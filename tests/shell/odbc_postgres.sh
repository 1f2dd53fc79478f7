#!/usr/bin/env bash
# The odbc command against a PostgreSQL 15 server started on loopback for the
# test (Debian's postgresql-15 and odbc-postgresql): schema-qualified names in
# describe and query, values with backslashes and quotes written verbatim
# while the server reads backslashes as escapes, rows before a failing one
# kept although the server aborts the transaction, an update that matches
# nothing, a wrong password, and dates and clocks loaded back.
# usage: odbc_postgres.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
pgbin=/usr/lib/postgresql/15/bin
if [[ ! -x $pgbin/initdb ]] || ! odbcinst -q -d 2>/dev/null | grep -qx '\[PostgreSQL ANSI\]'; then
  echo "note: PostgreSQL 15 or its ODBC driver is not installed (scripts/setup.sh installs them); skipped"
  exit 0
fi
work=$(mktemp -d)
as=()
if [[ $(id -u) -eq 0 ]]; then as=(runuser -u postgres --); fi
stop() {
  "${as[@]}" "$pgbin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null 2>&1
  rm -rf "$work"
}
trap stop EXIT
cd "$work" || exit 1
export HOME=$work SYSDIR_TALVO=$sysdir/
echo right >pw
[[ $(id -u) -eq 0 ]] && chown postgres "$work" pw
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"${as[@]}" "$pgbin/initdb" -D "$work/pg" -U talvo --auth=scram-sha-256 --pwfile="$work/pw" >/dev/null || exit 1
"${as[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -o "-c listen_addresses=127.0.0.1 -p $port -k $work/pg" \
  -w start >/dev/null || exit 1
export PGPASSWORD=right
psql() { command psql -q -X -h 127.0.0.1 -p "$port" -U talvo "$@"; }
psql -d postgres -c "CREATE DATABASE talvo" || exit 1
psql -d talvo -c "ALTER DATABASE talvo SET standard_conforming_strings = off" -c "
  CREATE TABLE sales(id INTEGER, \"Unit Price\" REAL, d DATE, ts TIMESTAMP, t TIME);
  INSERT INTO sales VALUES (1, 2.5, '2009-03-15', '2009-03-15 13:45:30.250', '13:45:30'), (2, NULL, NULL, NULL, NULL);" ||
  exit 1
printf '[pgdsn]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=%s\nDatabase=talvo\nUsername=talvo\n' "$port" \
  >odbc.ini
export ODBCINI=$work/odbc.ini
run() { printf '%s\n' "$@" | "$prog" -q >out 2>err; }

# --- catalogue with schemas
run 'odbc describe "public.sales", dsn(pgdsn) password(right)' 'odbc query "pgdsn", verbose schema password(right)'
check "describe asks for the schema's table" 'grep -q "^Table:      public.sales (load)$" out && grep -q "^Unit Price  *float4$" out'
check "query with schema shows schema.table" 'grep -qx "public.sales" out'

# --- load: dates and clocks, NULLs
run 'odbc load, table("sales") dsn(pgdsn) password(right) clear lowercase' \
    'assert d == mdy(3,15,2009) & ts == dhms(mdy(3,15,2009),13,45,30) & t == dhms(0,13,45,30) in 1' \
    'assert unit_price == 2.5 in 1' 'assert unit_price == . & d == . & ts == . in 2' \
    'display "`: variable label unit_price'"'"'|"'
check "load gives days, clocks and labels" '! grep -q "^r(" out && grep -qx "Unit Price|" out'

# --- insert: values verbatim although the server reads backslashes in
# literals; the rows before a failing one stay
run 'input str12 make int price double mpg' '"ends\" 1 1e-25' "\"O'Brien\\'x\" 2 .1" '"a\\b" 3 1.5' 'end' \
    'odbc insert, table("cars") dsn(pgdsn) password(right) create' \
    'odbc exec("CREATE TABLE u(price INTEGER PRIMARY KEY)"), dsn(pgdsn) password(right)' \
    'replace price = 1 in 3' 'odbc insert price, table("u") dsn(pgdsn) password(right)' \
    'replace make = "nomatch" in 1' 'odbc update price, table("cars") dsn(pgdsn) password(right) where(make)' \
    'display "sqlerror " r(sqlerror)'
psql -d talvo -At -F '|' -c "select rtrim(make), price, mpg from cars order by price" >got
cat >want <<'EOF'
ends\|1|1e-25
O'Brien\'x|2|0.1
a\\b|3|1.5
EOF
check "insert wrote backslashes and quotes verbatim" 'diff want got'
check "rows before the failing one are kept" '[[ $(psql -d talvo -At -c "select price from u order by 1" | tr "\n" " ") == "1 2 " ]]'
check "an update matching nothing is 682 with sqlerror 100" '[[ $(grep -c "^r(682);" out) == 2 ]] && grep -qx "sqlerror 100" out'
check "a failed statement shows the server's message and SQLSTATE" \
  'tr -d "\n" <out | grep -q "duplicate key value violates unique constraint.*SQLSTATE=23505"'

# --- a table name carries no statements: the insert that would drop victim
# is refused; names are identifiers (their case kept, a quote inside
# doubled) and schema.table reaches the schema
psql -d talvo -c "CREATE TABLE victim(a INTEGER)" || exit 1
odd='`"my "odd" t"'"'"
run 'set obs 2' 'generate a = _n' \
    'capture noisily odbc insert a, table("x (a FLOAT(53)); DROP TABLE victim; CREATE TABLE y") dsn(pgdsn) password(right) create' \
    'display "rc " _rc' 'odbc insert a, table("public.Qual") dsn(pgdsn) password(right) create' \
    "odbc insert a, table($odd) dsn(pgdsn) password(right) create"
check "the separator in the table name is refused" 'grep -qx "rc 198" out && grep -qx "table() invalid" out'
check "victim stays, neither x nor y is made" \
  '[[ $(psql -d talvo -At -c "select string_agg(tablename, '"'"' '"'"' order by tablename) from pg_tables where tablename in ('"'"'victim'"'"', '"'"'x'"'"', '"'"'y'"'"')") == victim ]]'
check "public.Qual with its case" '[[ $(psql -d talvo -At -c "select sum(a) from public.\"Qual\"") == 3 ]]'
check "a quote inside a table name" '[[ $(psql -d talvo -At -c "select count(*) from \"my \"\"odd\"\" t\"") == 2 ]]'

# --- a wrong password: the one-line note, 682, sqlerror -1
run 'odbc load, table("sales") dsn(pgdsn) password(wrong) clear' 'display "sqlerror " r(sqlerror)'
check "a wrong password gives the note" \
  'grep -q "^ODBC error; type -set debug on- and re-run command to see extended error" out &&
   grep -qx "r(682);" out && grep -qx "sqlerror -1" out && ! grep -q wrong <(grep -v "^\. " out)'

# --- the password is masked in both debug strings (the driver echoes it)
run "set linesize 255" "set debug on" 'odbc exec("select 1"), dsn(pgdsn) password(right)'
check "debug lines mask the password the driver echoes" \
  'grep -q "^Connection Parameters: .*PWD=\*\*\*\*\*" out && [[ $(grep -v "^\. " out | grep -c right) == 0 ]]'

report
