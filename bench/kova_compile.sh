#!/usr/bin/env bash
# Kova compile time beside Lua 5.4 load and R compiler::cmpfun on the same
# generated function (N statements: assignments and if blocks over 150 names).
# usage: kova_compile.sh KOVA_COMPILE_BENCH [N]
set -euo pipefail
prog=$1
n=${2:-1500}
"$prog" "$n" 5
if command -v lua5.4 >/dev/null; then
  lua5.4 - "$n" <<'LUA'
local n = tonumber(arg[1])
local t = {"local " }
for i = 0, 149 do t[#t + 1] = "v" .. i .. (i < 149 and "," or " = 0\n") end
t[#t + 1] = "local function f(a)\n"
for i = 0, n - 1 do
  local x, y, z = i % 150, (i * 7 + 3) % 150, (i * 13 + 5) % 150
  if i % 3 == 2 then
    t[#t + 1] = string.format("if v%d < v%d then v%d = v%d + 1 end\n", x, y, z, x)
  else
    t[#t + 1] = string.format("v%d = v%d + v%d\n", x, y, z)
  end
end
t[#t + 1] = "return v0\nend\n"
local src = table.concat(t)
local best = math.huge
for r = 1, 5 do
  local t0 = os.clock()
  assert(load(src))
  best = math.min(best, os.clock() - t0)
end
print(string.format("lua5.4 load, %d statements: %.4f s", n, best))
LUA
fi
if command -v Rscript >/dev/null; then
  Rscript -e '
n <- as.integer(commandArgs(TRUE)[1])
s <- character(n)
for (i in 0:(n - 1)) {
  x <- i %% 150; y <- (i * 7 + 3) %% 150; z <- (i * 13 + 5) %% 150
  s[i + 1] <- if (i %% 3 == 2) sprintf("if (v%d < v%d) v%d <- v%d + 1", x, y, z, x)
              else sprintf("v%d <- v%d + v%d", x, y, z)
}
init <- paste0("v", 0:149, " <- 0", collapse = "\n")
f <- eval(parse(text = paste0("function(a) {\n", init, "\n", paste(s, collapse = "\n"), "\nv0\n}")))
t <- system.time(compiler::cmpfun(f))[["elapsed"]]
cat(sprintf("R compiler::cmpfun, %d statements: %.4f s\n", n, t))
' "$n"
fi
