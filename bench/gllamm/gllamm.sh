#!/bin/bash
# Benchmark of the multilevel likelihood passes: _gllamm_fl with
# family(binom) link(logit) and _gllamm_lnu at level 2 on N observations
# (default 1,000,000) in units of 10, at one processor and at all of them;
# i_xtgm_get_G (logistic) on the same N rows; then R (dbinom of plogis, and
# rowsum by unit) and numpy (y @ eta - sum(log1p(exp(eta)))) on the same data.
#   usage: gllamm.sh TALVO-PX SYSDIR [N]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
N=${3:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 2000m
clear
set obs $N
generate long obs = _n
generate long g = ceil(_n / 10)
generate double y = mod(_n * 7919, 3)
generate double d = 2
generate double xb = mod(_n * 7927, 1009) / 1009 - .5
generate double zu = 0
generate double lnf = .
generate double mu = .
generate double lintprv = .
generate double lfacprv = 0
generate double lprodlv = .
generate double lintlv = .
generate double lfaclv = .
generate double extra = .
global HG_adapt 0
global HG_lzpr lzprobf
matrix M_nrfc = (0,1\0,1)
matrix M_nip = (1\1)
matrix M_ip = (1)
matrix M_np = (0,0)
matrix M_zps1 = (0)
foreach procs in 1 $all {
  quietly set processors \`procs'
  timer clear
  timer on 1
  _gllamm_fl lnf mu, y(y) xb(xb) zu(zu) family(binom) link(logit) denom(d)
  timer off 1
  quietly replace lintprv = lnf
  timer on 2
  _gllamm_lnu, levno(2) lintlv(lintlv) lintprv(lintprv) lprodlv(lprodlv) lfaclv(lfaclv) lfacprv(lfacprv) extra(extra) lnf(L) prvsort(obs) sortlst(g) first(1) what(0)
  timer off 2
  quietly timer list
  display "_gllamm_fl binom logit procs \`procs': " %8.3f r(t1) " s"
  display "_gllamm_lnu levno(2) procs \`procs':    " %8.3f r(t2) " s"
}
kova: Y = tv_data(., "y"); E = tv_data(., "xb"); Off = J(rows(E), 1, 0)
kova: timer_clear(3); timer_on(3); G = i_xtgm_get_G(Y, Off, E, J(0,1,.), 1, rows(E), 1, 1, J(0,0,.), "logistic", .); timer_off(3)
kova: printf("i_xtgm_get_G logistic:             %8.3f s\\n", timer_value(3)[1])
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep "^_gllamm\|^i_xtgm"
Rscript "$here/gllamm_peers.R" "$N"
/usr/bin/python3 "$here/gllamm_numpy.py" "$N"
