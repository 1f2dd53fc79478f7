# Runs the mutants of a test on untrusted files, sourced after prog is set:
# run_mutants N [LIMIT] runs ../try.do in each of r0 ... r(N-1) at a
# terminal and sets crashed to the number of runs that did not end well.
# A run still going after LIMIT seconds (10 by default; mutated code may
# loop for ever, as written code may) gets a break, which must stop the
# command and let the rest of try.do run; a run that needs SIGKILL after
# that, or ends by a signal, or does not print "survived", counts.
mutants_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
run_mutants() {
  crashed=0
  local i status how limit=${2:-10} p
  p=$(realpath "$prog")
  for i in $(seq 0 $(($1 - 1))); do
    read -r status how < <(cd "r$i" && HOME=$PWD /usr/bin/python3 "$mutants_lib/pty_run.py" "$p" ../try.do "$limit" out)
    if [[ $how == killed || $status != 0 ]] || ! grep -q '^survived$' "r$i/out"; then
      echo "mutant $i: status $status ($how)"
      crashed=$((crashed + 1))
    fi
  done
}
