#!/usr/bin/env bash
# A break (SIGINT) at the terminal while LAPACK factors a large matrix: the
# reference library is left at once, _cholesky reports r(1) with its failure
# pattern in the matrix, and the next commands run. The reference libraries
# are chosen through LD_LIBRARY_PATH, so that the factorisation lasts
# seconds (a threaded library may finish it before the break arrives).
# usage: kova_lapack_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_workdir
ref=/usr/lib/x86_64-linux-gnu
export LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

python3 - "$prog" "$lib" >"$work/steps" 2>&1 <<'PY'
import os, sys
sys.path.insert(0, sys.argv[2])
import pty_session
step, finish = pty_session.stepper(sys.argv[1])
step("start", "display 1")
step("matrix built", "kova: n = 3000; S = sin((1::n) * J(1, n, 1) + 2 * J(n, 1, 1) * (1..n)); A = S + S' + n * I(n)")
step("break during the factorisation", "kova: _cholesky(A)", "r(1);", brk=True)
step("failure pattern", "kova: (A[1, 1] == ., A[1, 2] == 0, A[n, n] == ., A[n, 1] == .)", "  1   1   1   1  ")
step("next factorisation runs", "kova: A = (4, 2 \\ 2, 5); _cholesky(A); A[2, 2]", "  2\n")
step("next command runs", "display 6 * 7", "42")
finish()
PY
check_steps 6
report
