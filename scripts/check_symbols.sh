#!/usr/bin/env bash
# Fails when an external symbol is defined in more than one object file of
# the engine library (the one-definition rule across modules).
set -euo pipefail
build=$1
lib=$build/engine/libtalvo_engine.a
dups=$(nm --defined-only -g "$lib" 2>/dev/null |
  awk '/^$/ {next} /:$/ {obj=$1; next} $2 ~ /^[TDBR]$/ {print $3 "\t" obj}' |
  sort -u | awk -F'\t' '{n[$1]++; o[$1]=o[$1] " " $2} END {for (s in n) if (n[s] > 1) print s ":" o[s]}')
if [[ -n $dups ]]; then
  echo "symbols defined in more than one engine object:"; echo "$dups" | c++filt; exit 1
fi
echo "symbol check: no duplicate definitions"
