#!/usr/bin/env bash
# expand 10 on N observations x 10 variables beside numpy repeat and
# concatenate, and encode of N strings with 1000 distinct values beside
# pandas.factorize(sort=True) (python3-numpy, python3-pandas when installed).
# usage: expand_encode.sh TALVO-PX SYSDIR [N]
set -euo pipefail
prog=$1
export SYSDIR_TALVO=$2
n=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mem=$(( n * 11 * 90 / 1048576 + 64 ))m
cat >run.do <<DO
set memory $mem
set obs $n
forvalues k = 1/10 {
  generate double x\`k' = _n * \`k'
}
timer clear
timer on 1
expand 10
timer off 1
drop _all
set obs $n
generate str8 s = "v" + string(mod(_n * 7919, 1000))
timer on 2
encode s, generate(n)
timer off 2
timer list
DO
"$prog" -q <run.do | grep -E '^ +[12]:' | sed 's/^ *//' |
  awk '{ k = $1 + 0; name[1] = "expand 10"; name[2] = "encode"; printf "talvo %-10s %8.3f s\n", name[k], $2 }'
if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  /usr/bin/python3 - "$n" <<'PY'
import sys, time, numpy as np
n = int(sys.argv[1])
a = np.arange(1, n + 1, dtype=np.float64)[:, None] * np.arange(1, 11)
t = time.perf_counter()
out = np.concatenate([a, np.repeat(a, 9, axis=0)])
print("numpy repeat+concatenate %8.3f s" % (time.perf_counter() - t))
try:
    import pandas as pd
    s = pd.Series(["v%d" % ((i * 7919) % 1000) for i in range(1, n + 1)])
    t = time.perf_counter()
    pd.factorize(s, sort=True)
    print("pandas factorize(sort)   %8.3f s" % (time.perf_counter() - t))
except ImportError:
    print("pandas: not installed (python3-pandas)")
PY
else
  echo "numpy: not installed (python3-numpy)"
fi
