#!/usr/bin/env bash
# The Kova machine (kova_vm_bench) beside Lua 5.4 and R on the same loops,
# n = 10^7: B1 `while (n) n--`, B2 calls of id2(n, n) returning n, B3
# opcount() (Kova only). Each peer's time is its best of three runs.
# usage: kova_vm.sh KOVA_VM_BENCH
set -euo pipefail
prog=$1
"$prog"
if command -v lua5.4 >/dev/null; then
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
print(string.format("lua5.4 B1 countdown: %.3f s", best(function() cd(N) end)))
print(string.format("lua5.4 B2 calls:     %.3f s", best(function() calls(N) end)))
LUA
fi
if command -v Rscript >/dev/null; then
  Rscript -e '
N <- 1e7
cd <- compiler::cmpfun(function(n) { while (n) n <- n - 1; n })
id2 <- compiler::cmpfun(function(a, b) a)
calls <- compiler::cmpfun(function(n) { while (n) { id2(n, n); n <- n - 1 }; n })
best <- function(f) min(replicate(3, system.time(f(N))[["elapsed"]]))
cat(sprintf("R B1 countdown: %.3f s\n", best(cd)))
cat(sprintf("R B2 calls:     %.3f s\n", best(calls)))
'
fi
