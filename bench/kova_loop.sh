#!/usr/bin/env bash
# Kova loops through the whole console road (compile included): a do-file
# defining cd(n) (`while (n) n--`), calls(n) (`while (n) { (void) id2(n, n);
# n-- }`) and sumto(n) (`for (i = 1; i <= n; i++) s = s + i`), run with
# hyperfine as `talvo-px -q kova_loop.do` at n = 10^7 and at n = 0 (the
# difference is the loops' time); beside the same loops in Lua 5.4 and R.
# usage: kova_loop.sh TALVO_PX SYSDIR
set -euo pipefail
px=$1 sysdir=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
for loop in cd calls sumto; do
  for n in 0 10000000; do
    cat >"$work/${loop}_$n.do" <<DO
kova
function cd(n)
{
    while (n) n--
    return(n)
}
function id2(a, b) return(a)
function calls(n)
{
    while (n) {
        (void) id2(n, n)
        n--
    }
    return(n)
}
function sumto(n)
{
    s = 0
    for (i = 1; i <= n; i++) s = s + i
    return(s)
}
(void) $loop($n)
end
DO
  done
done
cd "$work"
export SYSDIR_TALVO=$sysdir
for loop in cd calls sumto; do
  hyperfine -N -w 1 -r 5 --export-json "$loop.json" "$px -q ${loop}_0.do" "$px -q ${loop}_10000000.do" >/dev/null
  python3 - "$loop" <<'PY'
import json, sys
loop = sys.argv[1]
r = json.load(open(loop + ".json"))["results"]
base, full = r[0]["min"], r[1]["min"]
print("kova %-6s n=1e7: %.3f s (run %.3f s, empty run %.3f s)" % (loop, full - base, full, base))
PY
done
lua5.4 - <<'LUA'
local function best(f)
  local b = math.huge
  for _ = 1, 3 do local t0 = os.clock(); f(); b = math.min(b, os.clock() - t0) end
  return b
end
local N = 10000000
local function cd(n) while n ~= 0 do n = n - 1 end return n end
local function id2(a, b) return a end
local function calls(n) while n ~= 0 do id2(n, n); n = n - 1 end return n end
local function sum(n) local s = 0; for i = 1, n do s = s + i end return s end
print(string.format("lua5.4 cd     n=1e7: %.3f s", best(function() cd(N) end)))
print(string.format("lua5.4 calls  n=1e7: %.3f s", best(function() calls(N) end)))
print(string.format("lua5.4 sum    n=1e7: %.3f s", best(function() sum(N) end)))
LUA
Rscript -e '
N <- 1e7
cd <- compiler::cmpfun(function(n) { while (n) n <- n - 1; n })
id2 <- compiler::cmpfun(function(a, b) a)
calls <- compiler::cmpfun(function(n) { while (n) { id2(n, n); n <- n - 1 }; n })
sumw <- compiler::cmpfun(function(n) { s <- 0; i <- 1; while (i <= n) { s <- s + i; i <- i + 1 }; s })
best <- function(f) min(replicate(3, system.time(f(N))[["elapsed"]]))
cat(sprintf("R cd     n=1e7: %.3f s\n", best(cd)))
cat(sprintf("R calls  n=1e7: %.3f s\n", best(calls)))
cat(sprintf("R sum (while) n=1e7: %.3f s\n", best(sumw)))
'
