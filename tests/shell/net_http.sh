#!/usr/bin/env bash
# Downloads over HTTP against two servers on loopback: python's file server
# over a fixture folder (plain and verified downloads), and a scripted
# server that records each raw request and replays canned replies (the
# request lines, status codes, redirects, length headers, time-outs and
# the proxy form). Both end by themselves if the test is killed.
# usage: net_http.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
here=$(cd "$(dirname "$0")" && pwd)
enter_net_workdir

# The file server's folder.
mkdir -p site/good site/bad
for n in 0 1 2047 2048 2049; do head -c "$n" /dev/urandom >"site/f$n"; done
head -c 10000000 /dev/urandom >site/f10m
printf 'hello\n' >site/good/a.txt
printf '1 %s %s\n' "$(cksum <site/good/a.txt | awk '{print $2}')" "$(cksum <site/good/a.txt | awk '{print $1}')" >site/good/a.sum
printf 'hello\n' >site/bad/a.txt
printf '1 6 12345\n' >site/bad/a.sum
printf 'nosum\n' >site/good/n.txt
python3 -u -m http.server --bind 127.0.0.1 --directory site 0 >files.log 2>&1 &
pids+=($!)
python3 "$here/lib/http_script.py" port.txt requests.log 300 &
pids+=($!)
for _ in $(seq 100); do
  fport=$(sed -n 's/.*port \([0-9]*\).*/\1/p' files.log | head -1)
  [[ -n $fport && -s port.txt ]] && break
  sleep 0.1
done
sport=$(cat port.txt)
F=http://127.0.0.1:$fport S=http://127.0.0.1:$sport
has() { grep -qxF -- "$1" out; }

# Plain downloads: byte for byte, refusing to overwrite, missing files.
lines=()
for n in 0 1 2047 2048 2049 10m; do lines+=("copy $F/f$n f$n"); done
run "${lines[@]}" "copy $F/f1 f1" "copy $F/none.txt n.txt"
for n in 0 1 2047 2048 2049 10m; do check "f$n arrives whole" "cmp -s site/f$n f$n"; done
check "an existing file is kept (602)" 'has "file f1 already exists" && grep -c "^r(602);" out | grep -qx 1'
check "a missing file is 601 and leaves nothing" "has 'file $F/none.txt not found' && ! test -e n.txt"

# The request, then each canned reply.
: >requests.log
run "copy $S/a.txt a.txt"
printf 'GET /a.txt HTTP/1.0\r\nConnection: Keep-Alive\r\nUser-Agent: Talvo/PX 10.1 (622.10.1.559) on OS X X86-64\r\nHost: 127.0.0.1:%s\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n--END--\n' "$sport" >want.log
check "the request lines byte for byte" "cmp -s requests.log want.log"
check "the body saved" '[[ $(cat a.txt) == hello ]]'

run "copy $S/r302 r1" "copy $S/r302bare r2" "copy $S/r301 r3" "copy $S/s401 r4" "copy $S/s403 r5" \
    "copy $S/s500 r6" "copy $S/s404 r7"
check "302 names the new location, lower case" "has 'server says file temporarily redirected to http://127.0.0.1:$sport/new.txt'"
check "302 without a location" 'has "server says file temporarily redirected but did not give new location"'
check "the location is plain text" 'has "server says file permanently redirected to http://h/{b}"'
check "401, 403, 500, 404" '[[ $(grep "^r(" out | tr "\n" " ") == "r(601); r(601); r(601); r(673); r(672); r(675); r(601); " ]]'
check "no file is left by a failure" '! ls r[1-7] 2>/dev/null | grep -q .'

run "copy $S/bare b1" "copy $S/lenlower b2" "copy $S/lennoblank b3" "copy $S/short b4" "copy $S/longline b5" \
    "copy $S/lendigits b6"
check "a status line without a code is success" '[[ $(cat b1) == "body text" ]]'
check "a lower-case length is honoured" 'has "unexpected end of file" && ! test -e b2'
check "a length without its blank is ignored" '[[ $(wc -c <b3) -eq 10 ]]'
check "a short body leaves no file" '! test -e b4'
check "a header line of 2049 characters" 'has "line too long from server"'
check "a length of 40 digits is an invalid response" 'has "unexpected response from server"'
check "codes in order" '[[ $(grep "^r(" out | tr "\n" " ") == "r(612); r(612); r(691); r(674); " ]]'

# The silent server holds its connection for 10 s: an answer well before
# that shows the time-out fired (a loaded machine may add start-up time).
start=$(date +%s%N)
run "copy $S/len0hold z.txt"
held=$(( ($(date +%s%N) - start) / 1000000 ))
check "a length of 0 is an empty file at once" 'test -f z.txt && [[ $(wc -c <z.txt) -eq 0 ]] && [[ $held -lt 7000 ]]'
start=$(date +%s%N)
run "set timeout2 2" "copy $S/silent t.txt"
took=$(( ($(date +%s%N) - start) / 1000000 ))
check "silence times out" 'has "connection timed out -- see help r(2) for troubleshooting" && grep -qx "r(2);" out'
check "within the time-out and a little more" '[[ $took -ge 2000 && $took -le 9000 ]]'

run "copy http://127.0.0.1:9/x y"
check "nothing listening" 'has "remote connection failed -- see help r(677) for troubleshooting"'

# A control byte in an address never reaches the request; blanks and high
# bytes go out percent-encoded.
: >requests.log
run "local u = \"$S/a\" + char(13) + char(10) + \"X-Injected: 1\"" 'copy "`u'"'"'" i.txt' \
    "copy \"$S/a b\" i2.txt" "local v = \"$S/\" + char(233)" 'copy "`v'"'"'" i3.txt'
check "control bytes: invalid URL" 'has "invalid URL" && grep -qx "r(669);" out && ! grep -q Injected requests.log'
check "a blank is encoded" "grep -qxF 'GET /a%20b HTTP/1.0' <(tr -d '\r' <requests.log)"
check "a high byte is encoded" "grep -qxF 'GET /%E9 HTTP/1.0' <(tr -d '\r' <requests.log)"

# Through the proxy (the scripted server), with authorisation.
: >requests.log
run "set httpproxy on" "set httpproxyhost 127.0.0.1" "set httpproxyport $sport" "set httpproxyauth on" \
    "set httpproxyuser user" "set httpproxypw pw" "copy http://127.0.0.1:$fport/a.txt p.txt" \
    "copy http://127.0.0.1:$fport/s404 p2.txt"
auth=$(printf user:pw | base64)
check "proxy request line" "grep -qxF 'GET http://127.0.0.1:$fport/a.txt HTTP/1.0' <(tr -d '\r' <requests.log)"
check "proxy authorisation" "grep -qxF 'Proxy-Authorization: Basic $auth' <(tr -d '\r' <requests.log)"
check "proxy connection line" "grep -qxF 'Proxy-Connection: Keep-Alive' <(tr -d '\r' <requests.log)"
check "404 through the proxy is 661" 'grep -qx "r(661);" out'

# Verified downloads.
printf 'old\n' >b.txt
run "set checksum on" "copy $F/good/a.txt g.txt" "copy $F/bad/a.txt b.txt, replace" "copy $F/bad/a.txt n.txt" \
    "copy $F/good/n.txt m.txt"
check "a matching checksum copies" '[[ $(cat g.txt) == hello ]]'
check "a mismatch is reported" "has 'file transmission error (checksums do not match)' && has '$F/bad/a.txt not copied'"
check "a mismatch leaves the old file" '[[ $(cat b.txt) == old ]] && ! test -e n.txt'
check "no checksum file: refused" "has '$F/good/n.txt not copied' && ! test -e m.txt"
check "codes" '[[ $(grep "^r(" out | tr "\n" " ") == "r(639); r(639); r(601); " ]]'
check "no temporary file is left" '! ls -A | grep -q download'

# checksum of a web address.
run "checksum $F/good/a.txt"
check "checksum of a URL" "has 'Checksum for $F/good/a.txt = $(cksum <site/good/a.txt | awk '{print $1}'), size = 6'"
report
