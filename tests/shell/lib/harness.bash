# Shared parts of the shell tests, sourced after prog is set: a scratch
# working directory removed on exit, the pass/fail tally, piping lines of
# input to the program, and the closing count line.

# Makes $work, removes it on exit, and enters it.
enter_workdir() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

# enter_workdir with HOME the working directory, so that nothing the
# program keeps in the home directory leaks between runs.
enter_home_workdir() {
  enter_workdir
  export HOME=$work
}

# as_unprivileged: the program is run as an unprivileged user when the tests
# run as the superuser (who may read and write any file): the working
# directory and its folder home/ are opened to that user, and as_user is
# the prefix of the program's command (empty otherwise). run_as_user
# LINES...: the lines fed to $prog -q with HOME home/, its output in
# $work/out and $work/err.
as_unprivileged() {
  mkdir -p home
  as_user=()
  if [[ $(id -u) -eq 0 ]]; then
    chmod 0777 "$work" home
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
}
run_as_user() {
  printf '%s\n' "$@" | HOME=$work/home "${as_user[@]}" "$prog" -q >"$work/out" 2>"$work/err"
}

# enter_workdir for a test that runs servers: HOME is the working
# directory, the installation directory is $sysdir, and the processes in
# pids are ended on exit.
enter_net_workdir() {
  enter_workdir
  export HOME=$work SYSDIR_TALVO=$sysdir/
  pids=()
  trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
}

# Serves folder $1 over HTTP on loopback (python's file server, its log in
# files.log) until the test ends; sets port.
start_file_server() {
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >files.log 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' files.log | head -1)
    [[ -n $port ]] && return 0
    sleep 0.1
  done
}

fail=0 passed=0
check() {  # name, condition
  if eval "$2"; then passed=$((passed + 1)); else echo "FAIL: $1"; fail=$((fail + 1)); fi
}

# Lines of input to the program in quiet mode; output in $work/out, errors in
# $work/err. A script that runs the program another way defines its own run.
run() {
  printf '%s\n' "$@" | "$prog" -q >"$work/out" 2>"$work/err"
}

# The steps of a terminal session ($work/steps, one "ok"/"FAIL" line each)
# shown, and checked: none failed and N passed.
check_steps() {  # N [name]
  cat "$work/steps"
  check "${2:-every step}" "! grep -q '^FAIL' '$work/steps' && [[ \$(grep -c '^ok' '$work/steps') -eq $1 ]]"
}

# The closing line; the status is non-zero when a check failed.
report() {
  echo "$passed passed, $fail failed"
  [[ $fail -eq 0 ]]
}
