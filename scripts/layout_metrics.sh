#!/usr/bin/env bash
# Prints the house-layout figures (see scripts/layout_metrics.py); pass
# --list to see each include that runs from a lower floor to a higher one.
exec python3 "$(dirname "$0")/layout_metrics.py" "$@"
