#!/usr/bin/env bash
# Sets up, builds and starts talvo-px; with --gui first, talvo-gui (the
# program with windows). The other arguments are passed to the program.
# What the set-up and the build print goes to standard error, so that the
# program's own output can be redirected; the set-up also puts a launcher
# talvo-px on the PATH (see setup.sh), which starts the program directly
# the next time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
"$root/scripts/setup.sh" "$build" >&2
export SYSDIR_TALVO=${SYSDIR_TALVO:-$build/sysdir/}
if [[ ${1:-} == --gui ]]; then
  shift
  exec "$build/gui/talvo-gui" "$@"
fi
exec "$build/console/talvo-px" "$@"
