#!/usr/bin/env bash
# The readers and %td rendering alone (strings_dates_bench), then generate on
# 10^6 observations of a str18 like "15mar2009 12:30:05" at 1 and at all
# processors (the program's own timer), then the pandas and R peers on the
# same data.
# usage: strings_dates.sh BENCH TALVO-PX SYSDIR
set -euo pipefail
"$1"
prog=$2
export SYSDIR_TALVO=$3
all=$(nproc)
q="'"
steps=(
  'generate double d = date(s,"DMY#")'
  'generate double c = clock(s,"DMYhms")'
  'generate m = regexm(s,"^[0-9]+[a-z]+")'
  'generate str10 w = substr(s,2,3) + upper(word(s,1))'
  'generate str9 f = string(d,"%td")'
)
for p in 1 "$all"; do
  lines=("quietly set processors $p" 'quietly set memory 600m' 'quietly set obs 1000000'
    'quietly generate str18 s = string(mdy(3,15,2009) + mod(_n,20000) - 10000, "%td") + " " + string(mod(_n,24),"%02.0f") + ":" + string(mod(_n,60),"%02.0f") + ":" + string(mod(floor(_n/7),60),"%02.0f")')
  k=0
  for s in "${steps[@]}"; do
    k=$((k + 1))
    lines+=("timer clear $k" "timer on $k" "quietly $s" "timer off $k" "quietly timer list $k"
      "display \"talvo-px \" %7.1f r(t$k) * 1000 \" ns/obs, $p proc.: ${s//\"/$q}\"")
  done
  printf '%s\n' "${lines[@]}" | "$prog" -q | grep '^talvo-px'
done
echo
[[ ${BENCH_PEERS:-1} == 1 ]] || exit 0
/usr/bin/python3 "$(dirname "$0")/strings_dates_pandas.py"
Rscript "$(dirname "$0")/strings_dates.R"
