#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones) and
# configures and builds the tree. usage: scripts/setup.sh [BUILD_DIR] [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift || true

pkgs=(g++ cmake ninja-build ccache pkg-config libgtest-dev libbenchmark-dev
      libncurses-dev zlib1g-dev libminizip-dev liblapack64-dev libblas64-dev libopenblas64-0-openmp libopenblas0-openmp
      unixodbc-dev
      unixodbc libsqliteodbc sqlite3 python3-pyodbc odbc-postgresql postgresql
      python3 ncurses-bin tzdata
      tmux lua5.4 libxml2-utils hyperfine curl dos2unix ghostscript python3-pandas
      libreoffice-calc-nogui r-cran-foreign r-cran-haven python3-openpyxl python3-lxml
      python3-statsmodels)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""; [[ $(id -u) -ne 0 ]] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  # The 32-bit-index OpenBLAS (for the product benchmark's numpy run) takes
  # over libblas.so.3/liblapack.so.3 when installed: the oracle scripts'
  # numpy keeps the reference libraries.
  for alt in libblas.so.3:blas/libblas.so.3 liblapack.so.3:lapack/liblapack.so.3; do
    $sudo update-alternatives --set "${alt%%:*}-x86_64-linux-gnu" "/usr/lib/x86_64-linux-gnu/${alt#*:}" >/dev/null || true
  done
fi

# Test data: the certified datasets of the accuracy tests come in Debian
# packages that are unpacked (never installed) into the build tree's
# test-data folder; a test whose package cannot be had is skipped.
testdata=(gretl-data python3-scipy)
for p in "${testdata[@]}"; do
  d=$build/test-data/$p
  compgen -G "$d/${p}_*.deb" >/dev/null && [[ -d $d/x ]] && continue
  mkdir -p "$d"
  if ! (cd "$d" && { apt-get download "$p" >/dev/null 2>&1 ||
                     { [[ $(id -u) -eq 0 ]] && apt-get update -qq && apt-get download "$p" >/dev/null 2>&1; }; } &&
        dpkg -x "$(ls "${p}"_*.deb | head -n 1)" x); then
    echo "setup.sh: test data package $p not available; its accuracy tests are skipped" >&2
  fi
done

cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
ninja -C "$build"
