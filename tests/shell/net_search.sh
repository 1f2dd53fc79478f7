#!/usr/bin/env bash
# net search against the scripted loopback server: the request line each
# search sends (search code, and/or, encoded keywords), the refusals that
# send nothing, and the handling of the script's replies (a page, an empty
# reply, error replies).
# usage: net_search.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
here=$(cd "$(dirname "$0")" && pwd)
enter_net_workdir
python3 "$here/lib/http_script.py" port.txt requests.log 300 &
pids+=($!)
for _ in $(seq 100); do [[ -s port.txt ]] && break; sleep 0.1; done
S=http://127.0.0.1:$(cat port.txt)
has() { grep -qxF -- "$1" out; }
codes() { grep '^r(' out | tr '\n' ' '; }
requests() { tr -d '\r' <requests.log | sed -n 's/^GET \(.*\) HTTP\/1.0$/\1/p'; }

# The request of each form.
k199=$(printf 'k%.0s' $(seq 199)) k200=$(printf 'k%.0s' $(seq 200))
run "net search a b c, engine($S)" "net search a b c, engine($S) or pkg" "net search t, engine($S) toc" \
    "net search f, engine($S) filenames" "net search n, engine($S) notvb" "net search j, engine($S) notj" \
    "net search x-y, engine($S)" "net search 100% #1 =z, engine($S)" "net search $k199, engine($S)" \
    "net search $k200, engine($S)"
cat >want <<EOF
/websee.cgi?r=2&s=bds&o=w&j=a&k=a+b+c
/websee.cgi?r=2&s=pds&o=w&j=o&k=a+b+c
/websee.cgi?r=2&s=tds&o=w&j=a&k=t
/websee.cgi?r=2&s=ffs&o=w&j=a&k=f
/websee.cgi?r=2&s=bdn&o=w&j=a&k=n
/websee.cgi?r=2&s=bdn&o=w&j=a&k=j
/websee.cgi?r=2&s=bds&o=w&j=a&k=x+-+y
/websee.cgi?r=2&s=bds&o=w&j=a&k=100+%25+%23+1+%3D+z
/websee.cgi?r=2&s=bds&o=w&j=a&k=$k199
EOF
check "request paths" "requests | diff want - >/dev/null"
check "contacting first" "[[ \$(sed -n '/^\. net search a b c, engine(.*)\$/{n;p;q}' out) == '(contacting $S)' ]]"
check "the page is shown" 'has "found: a+b+c"'
check "200 characters refused" 'has "keywords may not exceed 200 characters" && [[ $(codes) == "r(198); " ]]'

# A site whose address ends in "/".
: >requests.log
run "net search a, engine($S/)"
check "one slash before the script" "[[ \$(requests) == '/websee.cgi?r=2&s=bds&o=w&j=a&k=a' ]]"

# Refusals send nothing.
: >requests.log
run "net search" "net search , or" "net search x, e f" "net search x, pkg toc" "net search x, f toc" \
    "net search a + b, engine($S)" "net search a & b, engine($S)"
check "keywords required" '[[ $(grep -c "^keywords required$" out) -eq 2 ]]'
check "everywhere and filenames" 'has "options everywhere and filenames are mutually exclusive"'
check "three kinds" 'has "options tocpkg, toc, and pkg are mutually exclusive"'
check "filenames and toc" 'has "option filenames may not be combined with tocpkg or toc"'
check "plus and ampersand" '[[ $(grep -c "^keywords may not contain characters + or &$" out) -eq 2 ]]'
check "all 198, no request" '[[ $(codes) == "r(198); r(198); r(198); r(198); r(198); r(198); r(198); " && ! -s requests.log ]]'

# Replies.
run "net search empty, engine($S)" "net search empty, engine($S) errnone" "net search err111, engine($S)" \
    "net search errabc, engine($S)" "net search err0, engine($S)"
check "no matches" '[[ $(grep -c "^no matches$" out) -eq 2 ]]'
check "error reply message" 'has "no such package"'
check "reply codes" '[[ $(codes) == "r(111); r(111); r(198); r(198); " ]]'
report
