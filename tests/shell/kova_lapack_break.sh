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
enter_workdir
ref=/usr/lib/x86_64-linux-gnu
export LD_LIBRARY_PATH=$ref/lapack64:$ref/blas64${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

python3 - "$prog" >"$work/steps" 2>&1 <<'PY'
import os, pty, select, signal, sys, time
prog = sys.argv[1]
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "dumb"
    os.environ["TALVOTERM"] = "dumb"
    os.execv(prog, [prog, "-q"])
def waitfor(prompt, timeout=120.0):
    got = b""
    end = time.time() + timeout
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
        text = got.replace(b"\r", b"").decode("latin-1")
        if text.endswith(prompt):
            return text
    return None
def step(name, line, want=None, brk=False):
    if line is not None:
        os.write(fd, line.encode() + b"\n")
    if brk:
        time.sleep(1.5)
        os.kill(pid, signal.SIGINT)
    text = waitfor("\n. ")
    ok = text is not None and (want is None or want in text)
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        print("     output: %r" % text)
step("start", "display 1")
step("matrix built", "kova: n = 3000; S = sin((1::n) * J(1, n, 1) + 2 * J(n, 1, 1) * (1..n)); A = S + S' + n * I(n)")
step("break during the factorisation", "kova: _cholesky(A)", "r(1);", brk=True)
step("failure pattern", "kova: (A[1, 1] == ., A[1, 2] == 0, A[n, n] == ., A[n, 1] == .)", "  1   1   1   1  ")
step("next factorisation runs", "kova: A = (4, 2 \\ 2, 5); _cholesky(A); A[2, 2]", "  2\n")
step("next command runs", "display 6 * 7", "42")
os.write(fd, b"exit, clear\n")
os.waitpid(pid, 0)
PY
cat "$work/steps"
check "every step" "! grep -q '^FAIL' '$work/steps' && [[ \$(grep -c '^ok' '$work/steps') -eq 6 ]]"
report
