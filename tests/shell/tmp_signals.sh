#!/usr/bin/env bash
# SIGTERM and SIGHUP (a closed terminal) remove what the program keeps in
# the temporary folder, as a normal exit does: the private folder with the
# preserved copy of the data (talvo_psv_*), a graph's file (SG*), a
# tempfile's file (St*) and, in talvo-gui, a Viewer's page file (Si*). The
# program is left waiting in a sleep once they exist; it must end by the
# signal and leave the folder empty, as it must when it exits. With
# talvo-gui built beside this program, the same for it.
# usage: tmp_signals.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
gui=$(dirname "$prog")/../gui/talvo-gui
enter_home_workdir

lines=(
  'set obs 3' 'generate x = _n' 'preserve' 'tempfile f' 'save `f'"'"
  'graph7 x x' 'display "ready"'
)
# Waits (10 s at most) until the folder holds the three kinds (and a
# Viewer's page file, Si*, when a second argument is given); true if so.
filled() {
  for _ in $(seq 100); do
    compgen -G "$1/talvo_psv_*/psv*" >/dev/null && compgen -G "$1/SG*" >/dev/null &&
      compgen -G "$1/St*" >/dev/null && { [[ $# -lt 2 ]] || compgen -G "$1/Si*" >/dev/null; } && return 0
    sleep 0.1
  done
  return 1
}
# What is left in the folder, one name a line.
left() { (cd "$1" && find . -mindepth 1 | sort); }

# ends WHO SIG FOLDER: the program started last ($pid), once the folder is
# filled, is sent the signal; it must end by it and leave nothing.
ends() {
  if [[ $2 == exit ]]; then
    wait "$pid" 2>/dev/null
    status=$?
    check "$1: exit ends it (status $status)" "[[ $status -eq 0 ]]"
    check "$1: exit leaves nothing: $(left "$3" | tr '\n' ' ')" "[[ -z \$(left '$3') ]]"
  elif filled "$3" ${4:+"$4"}; then
    sleep 0.5
    kill -"$2" "$pid"
    wait "$pid" 2>/dev/null
    status=$?
    check "$1: SIG$2 ends it (status $status)" "[[ $status -eq $((128 + $(kill -l $2))) ]]"
    check "$1: SIG$2 leaves nothing: $(left "$3" | tr '\n' ' ')" "[[ -z \$(left '$3') ]]"
  else
    check "$1: the files were made before SIG$2" false
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
  fi
}

# The last line: a long sleep for a signal to end, or exit.
last() { if [[ $1 == exit ]]; then echo 'exit, clear'; else echo 'sleep 60000'; fi; }

for sig in TERM HUP exit; do
  mkdir "tmp$sig"
  printf '%s\n' "${lines[@]}" "$(last "$sig")" |
    TALVOTMP=$work/tmp$sig env --default-signal=INT "$prog" -q >"out$sig" 2>&1 &
  pid=$!
  ends talvo-px "$sig" "$work/tmp$sig"
done

if [[ -x $gui ]]; then
  export QT_QPA_PLATFORM=offscreen
  for sig in TERM HUP exit; do
    mkdir "gtmp$sig"
    { printf '%s\n' "${lines[@]}" 'help use'; [[ $sig == exit ]] || echo @async; last "$sig"; } >"s$sig.txt"
    TALVOTMP=$work/gtmp$sig TALVO_GUI_SCRIPT=$work/s$sig.txt timeout 120 "$gui" -q </dev/null >"gout$sig" 2>&1 &
    pid=$!
    ends talvo-gui "$sig" "$work/gtmp$sig" viewer
  done
else
  echo "note: talvo-gui is not built; only talvo-px is tested"
fi
report
