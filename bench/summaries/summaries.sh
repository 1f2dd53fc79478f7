#!/usr/bin/env bash
# Runs the summaries benchmark beside its pandas/numpy peers on the same
# data.  usage: summaries.sh SUMMARIES [N]
here=$(dirname "$0")
exec "$here/../side_by_side.sh" "$1" "$here/summaries_pandas.py" "${2:-10000000}"
