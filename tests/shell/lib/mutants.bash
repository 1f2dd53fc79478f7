# Runs the mutants of a test on untrusted files, sourced after prog is set:
# run_mutants N runs ../try.do in each of r0 ... r(N-1) and sets crashed to
# the number of runs that ended by a signal other than the interruption or
# without printing "survived". A run still going after 10 seconds (mutated
# code may loop for ever, as written code may) is interrupted, and stopped
# if need be, and counts as survived.
run_mutants() {
  crashed=0
  local i status
  for i in $(seq 0 $(($1 - 1))); do
    (cd "r$i" && HOME=$PWD timeout -k 10 -s INT 10 "$prog" -q <../try.do >out 2>err)
    status=$?
    if [[ $status -ne 0 && $status -ne 124 && $status -ne 137 ]] ||
       { [[ $status -eq 0 ]] && ! grep -q '^survived$' "r$i/out"; }; then
      echo "mutant $i: status $status"
      crashed=$((crashed + 1))
    fi
  done
}
