# Shared start of the kova_linalg benchmark scripts, sourced after
# `here` is set: the arguments (TALVO_PX SYSDIR), the order n (N, 2000 by
# default), a scratch folder removed on exit, and bench_threads.
px=$1 sysdir=$2
n=${N:-2000}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT

# One thread or all processors for a benchmark run, on both sides: sets
# OMP_NUM_THREADS/OPENBLAS_NUM_THREADS for one thread and clears them for all,
# and sets p to the count for "set processors". usage: bench_threads 1|all
bench_threads() {
  if [[ $1 == 1 ]]; then
    export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1; p=1
  else
    unset OMP_NUM_THREADS OPENBLAS_NUM_THREADS; p=$(nproc)
  fi
}
