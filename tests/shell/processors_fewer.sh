#!/usr/bin/env bash
# The tests that compare results across processor counts pass on a machine
# with fewer processors than they ask for: each script test that sets its
# processors from c(processors_max), and the list test of the same kind,
# runs again bound to the first COUNT processors this test may use (2 by
# default; 1 gives a machine of one), where the program sees only those.
# usage: processors_fewer.sh TALVO-PX SYSDIR [COUNT]
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}/ count=${3:-2}
export SYSDIR_TALVO=$sysdir
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../script" && pwd)

# The processors this test may use, one number a line (taskset prints them
# as a list of ranges, such as "0-3,6").
cpus=$(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
       awk -F- '{ for (i = $1; i <= ($2 == "" ? $1 : $2); i++) print i }')
if [[ $(wc -l <<<"$cpus") -lt $count ]]; then
  echo "skipped: fewer than $count processors to bind to"; exit 0
fi
bind=$(head -n "$count" <<<"$cpus" | paste -sd,)

# The script tests: do-files that name c(processors_max), or that run a
# fixture which does.
tests=()
while IFS= read -r f; do
  if [[ $f == */fixtures/* ]]; then
    base=$(basename "${f%.in}")
    while IFS= read -r t; do tests+=("$t"); done < <(grep -l "fixtures/$base" "${f%/fixtures/*}"/*.do)
  else
    tests+=("$f")
  fi
done < <(grep -rl --include='*.do' --include='*.do.in' 'c(processors_max)' "$scripts")
mapfile -t tests < <(printf '%s\n' "${tests[@]}" | sort -u)
check "the processor-comparing script tests are found" "[[ ${#tests[@]} -ge 20 ]]"

enter_workdir
check "the program sees $count processor(s) when bound to $bind" \
  "[[ \$(echo 'display c(processors_max)' | taskset -c $bind \"$prog\" -q | grep -x '[0-9][0-9]*') == $count ]]"
for t in "${tests[@]}"; do
  name=${t#"$scripts"/}
  check "$name on $count processor(s)" \
    'taskset -c "$bind" "$scripts/run_script_test.sh" "$prog" "$t" "$sysdir" >log 2>&1 || { cat log; false; }'
done
check "list on $count processor(s)" \
  'taskset -c "$bind" bash "$here/list_processors.sh" "$prog" "$sysdir" >log 2>&1 || { cat log; false; }'
report
