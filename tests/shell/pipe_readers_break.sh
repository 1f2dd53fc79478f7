#!/usr/bin/env bash
# Readers that meet a pipe no program writes wait for it only until a break:
# unzipfile and the net readers of a local site (net from, net describe, net
# install, net get) and copy each stop at a break (SIGINT) with --Break--,
# not a file error, and the data in memory are as they were.
# usage: pipe_readers_break.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1")
export SYSDIR_TALVO=$(realpath "$2")/
lib=$(cd "$(dirname "$0")/lib" && pwd)
enter_home_workdir

mkdir site
mkfifo site/talvo.toc site/p.pkg z.zip src.txt
python3 - "$prog" "$lib" "$work" >"$work/steps" 2>&1 <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import pty_session
site = sys.argv[3] + "/site"
step, finish = pty_session.stepper(sys.argv[1], within=20.0, pause=1.0)
step("start", "display 1")
step("data", "set obs 5")
for line in ["unzipfile z.zip", "net from " + site, "net describe p, from(%s)" % site,
             "net install p, from(%s)" % site, "net get p, from(%s)" % site, "copy src.txt c.txt"]:
    step(line.split(",")[0] + " broken", line, "--Break--", brk=True, within=10.0)
step("data kept", "display _N", "5")
finish()
PY
check_steps 9
report
