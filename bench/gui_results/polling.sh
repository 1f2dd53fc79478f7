# The cost of keeping the windows answering: the same work timed in
# talvo-gui (offscreen, the polling hooks pumping its events) and in
# talvo-px (the hooks inert): `gen double y = sqrt(x)*ln(x+1)` over 10^7
# observations, `sort x` and a Kova loop of 10^8 iterations, at one and at
# all processors; the least time of RUNS runs each (default 2), and the
# ratio talvo-gui / talvo-px.
# Usage: bash polling.sh TALVO-GUI TALVO-PX SYSDIR [RUNS]
gui=$(realpath "$1") px=$(realpath "$2") sysdir=$(realpath "$3")/ runs=${4:-2}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out" || exit 1
work() {  # processors: the do-file's lines
  cat <<D
set more off
set memory 1g
set processors $1
set obs 10000000
set seed 1
gen double x = runiform()
timer clear
timer on 1
gen double y = sqrt(x)*ln(x+1)
timer off 1
timer on 2
sort x
timer off 2
timer on 3
kova: for (i=1; i<=100000000; i++) s = i
timer off 3
timer list
D
}
secs() { awk -v k="$1:" '$1 == k { print $2 }' "$2"; }
least() { printf '%s\n' "$@" | sort -g | head -1; }
for p in 1 all; do
  procs=$p
  [[ $p == all ]] && procs=$(nproc)
  work "$procs" >w.do
  { cat w.do; echo '@dump results r.txt'; } >s.txt
  declare -a g1=() g2=() g3=() x1=() x2=() x3=()
  for ((r = 0; r < runs; r++)); do
    SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_OUT=$out TALVO_GUI_SCRIPT=$out/s.txt QT_QPA_PLATFORM=offscreen \
      "$gui" -q >/dev/null 2>&1
    g1+=("$(secs 1 r.txt)") g2+=("$(secs 2 r.txt)") g3+=("$(secs 3 r.txt)")
    SYSDIR_TALVO=$sysdir HOME=$out "$px" -q <w.do >px.txt 2>&1
    x1+=("$(secs 1 px.txt)") x2+=("$(secs 2 px.txt)") x3+=("$(secs 3 px.txt)")
  done
  for k in 1 2 3; do
    name=(x gen sort kova)
    eval "a=(\"\${g$k[@]}\") b=(\"\${x$k[@]}\")"
    ga=$(least "${a[@]}") pb=$(least "${b[@]}")
    echo "processors $procs, ${name[$k]}: talvo-gui ${a[*]} s, talvo-px ${b[*]} s; least $ga / $pb = $(echo "scale=3; $ga / $pb" | bc)"
  done
done
