#!/bin/bash
# Benchmark of the cluster engines at one processor and at all of them,
# with the peers run in the same job on the same data (the values are
# formulas of the observation number, so each program makes them itself):
#   average linkage on N1 and N2 observations of 10 variables (default 3000
#   and 6000) against R hclust, fastcluster::hclust and scipy linkage;
#   single linkage on NS observations of 5 variables (default 100000)
#   against fastcluster::hclust.vector (r-cran-fastcluster) and scipy
#   linkage(method="single") (scipy needs the N(N-1)/2 matrix in memory);
#   k-means (k = 10, 5 passes) on NK observations of 5 variables (default
#   10^6) against R kmeans(algorithm = "Lloyd") and sklearn KMeans
#   (algorithm = "lloyd", n_init = 1), as time per pass.
#   usage: cluster.sh TALVO-PX SYSDIR [N1 N2 NS NK]
set -u
prog=$(realpath "$1") sysdir=$(realpath "$2")/
N1=${3:-3000} N2=${4:-6000} NS=${5:-100000} NK=${6:-1000000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
all=$(nproc)
cat >"$work/bench.do" <<EOD
set memory 4000m
program define mkdata
  args n p
  clear
  quietly set obs \`n'
  local primes 7919 7927 7933 7937 7949 7951 7963 7993 8009 8011
  forvalues k = 1/\`p' {
    local q : word \`k' of \`primes'
    quietly generate double x\`k' = mod(_n * \`q', 10007) / 10007 + mod(_n * (\`k' + 3), 101) / 997
  }
end
foreach procs in 1 $all {
  quietly set processors \`procs'
  foreach n in $N1 $N2 {
    mkdata \`n' 10
    timer clear
    timer on 1
    quietly _cluster x1-x10, L2 average idvar(id) ordvar(ord) hgtvar(h) phtvar(ph)
    timer off 1
    quietly timer list
    display "average N=\`n' procs \`procs': " %8.3f r(t1) " s"
  }
  mkdata $NS 5
  timer clear
  timer on 1
  quietly _cluster x1-x5, L2 single idvar(id) ordvar(ord) hgtvar(h) pivar(pi) lamvar(lam)
  timer off 1
  quietly timer list
  display "single N=$NS procs \`procs': " %8.3f r(t1) " s"
  mkdata $NK 5
  quietly set obs \`=_N + 10'
  forvalues k = 1/5 {
    quietly replace x\`k' = x\`k'[_n - $NK] in \`=$NK + 1'/l
  }
  * the time of 5 passes more than 1 (the set-up taken away)
  foreach it in 1 6 {
    capture drop g
    timer clear
    timer on 1
    quietly _cluster x1-x5 if _n <= $NK, L2 kmeans(10) generate(g) means iterate(\`it')
    timer off 1
    quietly timer list
    local t\`it' = r(t1)
    forvalues k = 1/5 {
      quietly replace x\`k' = x\`k'[_n - $NK] in \`=$NK + 1'/l
    }
  }
  display "kmeans N=$NK procs \`procs' per pass: " %8.4f (\`t6' - \`t1') / 5 " s"
}
EOD
cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench.do" | grep -E "^(average|single|kmeans)"
Rscript "$here/cluster_peers.R" "$N1" "$N2" "$NS" "$NK"
/usr/bin/python3 "$here/cluster_peers.py" "$N1" "$N2" "$NS" "$NK"
