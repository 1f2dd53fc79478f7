#!/usr/bin/env bash
# Sets up, builds and starts talvo-px. Arguments are passed to talvo-px.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build
"$root/scripts/setup.sh" "$build" >/dev/null
export SYSDIR_TALVO=${SYSDIR_TALVO:-$build/sysdir/}
exec "$build/console/talvo-px" "$@"
