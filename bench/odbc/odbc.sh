#!/usr/bin/env bash
# odbc load of N SQLite rows of 10 columns (default 10^6) and odbc insert of
# M rows (default 10^5) into SQLite and, when PostgreSQL 15 is installed, into
# a server started on loopback for the run; beside them pyodbc's fetchall
# and executemany on the same data sources (python3-pyodbc).
# usage: odbc.sh TALVO-PX SYSDIR [N] [M]
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${3:-1000000}
m=${4:-100000}
work=$(mktemp -d)
pgbin=/usr/lib/postgresql/15/bin
pg=""
cleanup() {
  if [[ -n $pg ]]; then
    if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$pgbin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null
    else "$pgbin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null; fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
printf '[benchdsn]\nDriver=SQLite3\nDatabase=%s/bench.db\n' "$work" >odbc.ini
export ODBCINI=$work/odbc.ini

# PostgreSQL on a free loopback port, when its programs are there.
if [[ -x $pgbin/initdb ]]; then
  port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  echo right >pw
  as=()
  if [[ $(id -u) -eq 0 ]]; then chown postgres "$work" pw; as=(runuser -u postgres --); fi
  "${as[@]}" "$pgbin/initdb" -D "$work/pg" -U talvo --auth=scram-sha-256 --pwfile="$work/pw" >/dev/null
  "${as[@]}" "$pgbin/pg_ctl" -D "$work/pg" -l "$work/pg.log" -o "-c listen_addresses=127.0.0.1 -p $port -k $work/pg" \
    -w start >/dev/null
  pg=1
  PGPASSWORD=right psql -q -h 127.0.0.1 -p "$port" -U talvo -d postgres -c "CREATE DATABASE talvo"
  printf '[pgdsn]\nDriver=PostgreSQL ANSI\nServername=127.0.0.1\nPort=%s\nDatabase=talvo\nUsername=talvo\nPassword=right\n' \
    "$port" >>odbc.ini
fi

/usr/bin/python3 - "$n" <<'PY'
import random, sqlite3, sys
n = int(sys.argv[1])
r = random.Random(1)
db = sqlite3.connect("bench.db")
db.execute("CREATE TABLE big(i1 INTEGER, i2 INTEGER, i3 INTEGER, i4 INTEGER, i5 INTEGER,"
           " x1 DOUBLE, x2 DOUBLE, x3 DOUBLE, x4 DOUBLE, x5 DOUBLE)")
db.executemany("INSERT INTO big VALUES (?,?,?,?,?,?,?,?,?,?)",
               ([r.randint(-99999, 99999) for _ in range(5)] + [r.random() for _ in range(5)] for _ in range(n)))
db.commit()
PY

# talvo: load, then insert the first m rows (a long, a string and a double).
targets=(benchdsn)
[[ -n $pg ]] && targets+=(pgdsn)
{
  echo "set memory $(( n * 100 / 1048576 + 64 ))m"
  echo "timer clear"
  echo "timer on 1"
  echo 'odbc load, table("big") dsn("benchdsn") clear'
  echo "timer off 1"
  echo "keep in 1/$m"
  echo "keep i1 x1"
  echo 'generate str12 s = "row " + string(i1)'
  k=2
  for t in "${targets[@]}"; do
    echo "timer on $k"
    echo "odbc insert, table(\"ins\") dsn(\"$t\") create"
    echo "timer off $k"
    k=$((k + 1))
  done
  echo "timer list"
} >run.do
"$prog" -q <run.do | tee run.log | grep -E '^ +[1-3]:' | sed 's/^ *//' |
  awk -v n="$n" -v m="$m" '{ k = $1 + 0; what[1] = "load " n " rows (SQLite)"; what[2] = "insert " m " rows (SQLite)";
     what[3] = "insert " m " rows (PostgreSQL)"; printf "talvo  %-32s %8.3f s\n", what[k], $2 }'

grep -B3 "^r(" run.log || true
/usr/bin/python3 - "$m" "${targets[@]}" <<'PY'
import sys, time, pyodbc
m = int(sys.argv[1])
con = pyodbc.connect("DSN=benchdsn")
t = time.perf_counter()
rows = con.cursor().execute('SELECT * FROM "big"').fetchall()
print("pyodbc %-32s %8.3f s" % ("load %d rows (SQLite)" % len(rows), time.perf_counter() - t))
con.close()
data = [(r[0], r[5], "row %d" % r[0]) for r in rows[:m]]
for dsn, name in zip(sys.argv[2:], ("SQLite", "PostgreSQL")):
    con = pyodbc.connect("DSN=" + dsn)
    con.setencoding(encoding="utf-8")
    cur = con.cursor()
    cur.execute("CREATE TABLE ins2 (i1 INTEGER, x1 FLOAT(53), s CHAR(12))")
    con.commit()
    t = time.perf_counter()
    cur.executemany("INSERT INTO ins2 (i1, x1, s) VALUES (?, ?, ?)", data)
    con.commit()
    print("pyodbc %-32s %8.3f s" % ("insert %d rows (%s)" % (m, name), time.perf_counter() - t))
PY
