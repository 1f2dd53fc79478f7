#!/bin/bash
# Benchmark of the time-series engines (see CMakeLists.txt beside this file).
#   usage: tsengines.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
N=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $N
generate long t = _n
tsset t
generate double y = sin(_n / 10) + mod(_n * 7919, 1009) / 1009
generate double x = mod(_n * 7927, 1013) / 1013 - .5
generate double yhat = .
generate double mse = .
generate double ll = .
matrix F = (.5, .2, 0 \ 0, .3, .1 \ 0, 0, .8)
matrix Q = .1 * I(3)
matrix H = (1 \ 1 \ 1)
matrix R = (.5)
matrix b = (0)
matrix colnames b = _cons
matrix Xi = (0 \ 0 \ 0)
matrix P = I(3)
matrix G = (0)
matrix W = (0)
timer clear
timer on 1
_kalman1 yhat mse ll : y F G Q b H Xi W R P, p0
timer off 1
quietly summarize ll
display "loglik " %20.10f r(sum)
generate double z = 0 in 1
timer on 2
_byobs {
update z = .5 * L.z + x
} in 2/$N
timer off 2
quietly timer list
display "_kalman1 N=$N: " %8.3f r(t1) " s"
display "_byobs N=$N: " %8.3f r(t2) " s"
clear
set obs 400
generate long t = _n
tsset t
forvalues k = 1/6 {
  generate double y\`k' = sin(_n * \`k' / 7) + mod(_n * (7919 + \`k'), 1009) / 1009
}
quietly var y1 y2 y3 y4 y5 y6, lags(1/2)
timer clear
timer on 3
quietly varfevd, step(20)
timer off 3
quietly timer list
display "varfevd K=6 step(20): " %8.3f r(t3) " s"
* _sfevdstd, n = 6, im1(20): A, J, S identities, G zero
matrix res = J(6, 6, 0)
matrix J = I(6)
matrix S = I(6)
matrix V = I(1)
matrix S0 = I(36)
forvalues l = 0/20 {
  matrix A\`l' = I(6) * (.9^\`l')
  matrix G\`l' = J(36, 1, 0)
  matrix Z\`l' = I(36) * (1 + \`l' / 10)
}
timer clear
timer on 4
_sfevdstd, stdsfevdm(res) biga(A) svari(S) svarmid(mid) tempa(ta) bigj(J) tempb(tb) v2(V) svarg(G) tempc(tc) svarq4j(q4j) svarsighb(sh) svarq4i(q4i) svarsig0(S0) svarz(Z) tempd(td) tempe(te) worka(wa) workb(wb) workc(wc) eqs(6) im1(20)
timer off 4
quietly timer list
display "_sfevdstd n=6 im1(20): " %8.3f r(t4) " s"
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^_kalman1\|^_byobs\|^varfevd\|^_sfevdstd\|^loglik"
/usr/bin/python3 "$here/tsengines_peers.py" "$N"
Rscript -e "N <- $N; x <- (((1:N) * 7927) %% 1013) / 1013 - .5; t0 <- proc.time()[[3]]; z <- stats::filter(x, .5, method = 'recursive'); cat(sprintf('R stats::filter N=%d: %8.3f s\n', N, proc.time()[[3]] - t0))"
