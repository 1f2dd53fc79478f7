#!/usr/bin/env bash
# Runs the descriptive benchmark beside its pandas/numpy/scipy peers on the
# same data (the second correlate peer, DataFrame.corr, is listed after the
# table).  usage: descriptive.sh DESCRIPTIVE [N]
here=$(dirname "$0")
exec "$here/../side_by_side.sh" "$1" "$here/descriptive_peers.py" "${2:-10000000}"
