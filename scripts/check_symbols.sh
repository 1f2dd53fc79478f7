#!/usr/bin/env bash
# Fails when an external symbol is defined in more than one object file of
# the engine library (the one-definition rule across modules).
set -euo pipefail
build=$1
lib=$build/engine/libtalvo_engine.a
dups=$(nm --defined-only -g -C "$lib" 2>/dev/null |
  awk '/^$/ {next} /:$/ {obj=$1; next} $2 ~ /^[TDBR]$/ {sym=$0; sub(/^[^ ]+ [^ ]+ /, "", sym); print sym "\t" obj}' |
  sort | awk -F'\t' '{n[$1]++; o[$1]=o[$1] " " $2} END {for (s in n) if (n[s] > 1) print s ":" o[s]}')
if [[ -n $dups ]]; then
  echo "symbols defined in more than one engine object:"; echo "$dups"; exit 1
fi
echo "symbol check: no duplicate definitions"
