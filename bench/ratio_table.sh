# Sourced by the side-by-side benchmarks that time Talvo at one processor
# and at P beside a peer program in the same run (cox, svy_mean, kmeans,
# re_gee, xtreg_mle), and for bench_procs_used by textio and kova_files.
#   bench_init TALVO-PX SYSDIR [N [P]]: sets prog, sysdir, N (default 10^6),
#     P (default BENCH_PROCS, else 8), R (BENCH_REPS, default 3: the runs of
#     which a time is the least) and a work folder removed at exit.
#   bench_talvo DOFILE OUT: runs the do-file in the work folder and keeps its
#     lines "T <task> <procs> <seconds> [values...]" (and any "X ..." lines
#     of times without a peer) in OUT, the machine's
#     load printed before and after. The do-file sets the processors with
#     "bench_procs <procs>" (a program defined ahead of it): at most the
#     machine's, and a line "P <asked> <used>" kept in OUT; <procs> of the
#     T lines is then the count used.
#   bench_table P TALVO PEER: the table of each task: Talvo at 1 and at P
#     (headed by the count used), the peer ("R <task> <seconds>
#     [values...]"), the ratios Talvo/peer at 1 and at P, the speed-up, and
#     the values of both (Talvo's at 1).
#   bench_procs_used TALVO-PX P...: the processors talvo-px uses when asked
#     for each P (at most the machine's), each count once, in order, on one
#     line; talvo-px runs in the caller's folder and environment.
bench_procs_used() {
  local prog=$1 p
  shift
  for p in "$@"; do
    printf '%s\n' "quietly set processors \`=min($p, c(processors_max))'" 'display "used " c(processors)'
  done | "$prog" -q | awk '$1 == "used" && !seen[$2]++ { printf "%s%s", sep, $2; sep = " " } END { print "" }'
}
bench_init() {
  set -u
  prog=$(realpath "$1") sysdir=$(realpath "$2")/
  N=${3:-1000000} P=${4:-${BENCH_PROCS:-8}} R=${BENCH_REPS:-3}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}
bench_talvo() {
  echo "load before: $(uptime)"
  { cat <<'EOD'
program define bench_procs
  args p
  set processors `=min(`p', c(processors_max))'
  display "P `p' " c(processors)
end
EOD
    cat "$1"; } >"$work/bench_procs.do"
  (cd "$work" && SYSDIR_TALVO=$sysdir HOME=$work "$prog" -q <"$work/bench_procs.do") | grep "^[TXP] " |
    awk '$1 == "P" { used[$2] = $3 } $1 == "T" && ($3 in used) { $3 = used[$3] } { print }' >"$2"
  echo "load after:  $(uptime)"
}
bench_table() {
  local used
  used=$(awk -v p="$1" '$1 == "P" && $2 == p { u = $3 } END { print u == "" ? p : u }' "$2")
  printf '%-16s %9s %9s %9s %8s %8s %8s  %s\n' task talvo_1 "talvo_$used" peer ratio_1 "ratio_$used" speedup \
    "values: talvo / peer"
  awk '
    FILENAME == ARGV[1] && $1 == "R" { pt[$2] = $3; pv[$2] = ""; for (i = 4; i <= NF; ++i) pv[$2] = pv[$2] " " $i; next }
    FILENAME == ARGV[1] { next }
    $1 == "T" && $3 == 1 && !($2 in one) { one[$2] = $4; v[$2] = ""; for (i = 5; i <= NF; ++i) v[$2] = v[$2] " " $i; order[++k] = $2; next }
    $1 == "T" { par[$2] = $4 }
    END { for (i = 1; i <= k; ++i) { s = order[i]
            printf "%-16s %9.4g %9.4g %9.4g %8.2f %8.2f %8.2f %s /%s\n", s, one[s], par[s], pt[s],
                   one[s] / pt[s], par[s] / pt[s], one[s] / par[s], v[s], pv[s] } }
  ' "$3" "$2"
}
