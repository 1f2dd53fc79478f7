#!/usr/bin/env bash
# Installs the Debian packages the build needs (only the missing ones),
# configures and builds the tree, and for the default tree (build/ at the top
# of the repository) puts a launcher talvo-px on the PATH.
# usage: scripts/setup.sh [BUILD_DIR] [cmake args...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift || true

pkgs=(g++ cmake ninja-build ccache pkg-config clang-format git libgtest-dev libbenchmark-dev
      libncurses-dev zlib1g-dev libminizip-dev liblapack64-dev libblas64-dev libopenblas64-0-openmp libopenblas0-openmp
      unixodbc-dev libsodium-dev openssl
      unixodbc libsqliteodbc sqlite3 python3-pyodbc odbc-postgresql postgresql
      python3 ncurses-bin tzdata
      tmux lua5.4 libxml2-utils hyperfine curl dos2unix ghostscript python3-pandas
      libreoffice-calc-nogui r-cran-foreign r-cran-haven python3-openpyxl python3-lxml
      python3-statsmodels
      qt6-base-dev xvfb xauth x11-utils imagemagick xdotool fonts-dejavu-core openbox
      qt6-image-formats-plugins libgif-dev xclip poppler-utils python3-pil printer-driver-cups-pdf cups
      libsecret-1-dev libsecret-tools gnome-keyring dbus-x11 dbus)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Another apt-get or dpkg (an unattended upgrade, say) may hold the package
# lock: apt waits for it, up to ten minutes, rather than failing at once.
# The package lists' lock has no such wait: update tries again every ten
# seconds while the lock is what stops it, up to ten minutes too.
lockwait=(-o DPkg::Lock::Timeout=600)
sudo=""; [[ $(id -u) -ne 0 ]] && sudo=sudo
apt_update() {
  local tries=0 err
  err=$(mktemp)
  until $sudo apt-get "${lockwait[@]}" update -qq 2>"$err"; do
    if ! grep -qi 'lock' "$err" || ((++tries > 60)); then cat "$err" >&2; rm -f "$err"; return 1; fi
    ((tries == 1)) && echo "setup.sh: another package manager holds the package lists; waiting for it" >&2
    sleep 10
  done
  cat "$err" >&2; rm -f "$err"
}
if ((${#missing[@]})); then
  echo "setup.sh: installing ${#missing[@]} missing packages (${missing[*]});" \
       "if another package manager holds the lock, waiting for it (at most 10 minutes)" >&2
  apt_update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lockwait[@]}" install -y -qq "${missing[@]}" >/dev/null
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
                     { [[ $(id -u) -eq 0 ]] && apt_update && apt-get download "$p" >/dev/null 2>&1; }; } &&
        dpkg -x "$(ls "${p}"_*.deb | head -n 1)" x); then
    echo "setup.sh: test data package $p not available; its accuracy tests are skipped" >&2
  fi
done

cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
# The build shows its progress: at a terminal ninja's own status line,
# elsewhere (a log, a pipe) a line at every tenth of its steps; compiler
# messages come through whole.
echo "setup.sh: building $build (a first build compiles about 900 files)" >&2
if [[ -t 1 ]]; then
  ninja -C "$build"
else
  ninja -C "$build" | awk '
    /^\[[0-9]+\/[0-9]+\] / {
      split(substr($1, 2), f, "/"); n = f[1] + 0; total = f[2] + 0
      tenth = int(10 * n / total)
      if (tenth > shown || n == total) {
        shown = tenth
        printf "build: %d of %d steps (%d%%)\n", n, total, int(100 * n / total); fflush()
      }
      next
    }
    { print; fflush() }'
fi

# The launcher: talvo-px on the PATH (talvo-gui, the program with windows,
# is started by scripts/run.sh --gui) starts the program of the default tree
# with its system folder. It goes to /usr/local/bin for root, else to
# ~/.local/bin (TALVO_BIN_DIR chooses another folder). A launcher another
# checkout installed is replaced; another program of that name is left alone.
install_launcher() {
  local bindir launcher
  if [[ $(id -u) -eq 0 ]]; then bindir=${TALVO_BIN_DIR:-/usr/local/bin}; else bindir=${TALVO_BIN_DIR:-$HOME/.local/bin}; fi
  launcher=$bindir/talvo-px
  if [[ -e $launcher ]] && ! grep -q '^# talvo-px launcher' "$launcher"; then
    echo "setup.sh: $launcher is another program and was left alone" >&2
    return 1
  fi
  mkdir -p "$bindir" || return 1
  printf '%s\n' '#!/bin/sh' \
    "# talvo-px launcher: starts the program built in $build with its" \
    "# system folder (written by scripts/setup.sh; run that again if the tree moves)." \
    "SYSDIR_TALVO=\${SYSDIR_TALVO:-$build/sysdir/}" \
    'export SYSDIR_TALVO' \
    "exec '$build/console/talvo-px' \"\$@\"" >"$launcher.new" &&
    chmod 755 "$launcher.new" && mv "$launcher.new" "$launcher" || { rm -f "$launcher.new"; return 1; }
  case ":$PATH:" in
    *":$bindir:"*) echo "setup.sh: talvo-px starts $build/console/talvo-px ($launcher)" >&2 ;;
    *) echo "setup.sh: installed $launcher, but $bindir is not on the PATH: add it, or start $launcher" >&2 ;;
  esac
}
# The desktop entry of talvo-gui (Exec=talvo-gui %F) with the file types it
# opens, and its launcher beside talvo-px's; a later open goes to the running
# program. Under /usr/local/share for root, else ~/.local/share.
install_desktop_entry() {
  local bindir share launcher
  if [[ $(id -u) -eq 0 ]]; then
    bindir=${TALVO_BIN_DIR:-/usr/local/bin} share=/usr/local/share
  else
    bindir=${TALVO_BIN_DIR:-$HOME/.local/bin} share=${XDG_DATA_HOME:-$HOME/.local/share}
  fi
  [[ -x $build/gui/talvo-gui ]] || return 0
  launcher=$bindir/talvo-gui
  if [[ -e $launcher ]] && ! grep -q '^# talvo-gui launcher' "$launcher"; then
    echo "setup.sh: $launcher is another program and was left alone" >&2
    return 1
  fi
  mkdir -p "$bindir" "$share/applications" "$share/mime/packages" || return 1
  printf '%s\n' '#!/bin/sh' \
    "# talvo-gui launcher: starts the program built in $build with its" \
    "# system folder (written by scripts/setup.sh; run that again if the tree moves)." \
    "SYSDIR_TALVO=\${SYSDIR_TALVO:-$build/sysdir/}" \
    'export SYSDIR_TALVO' \
    "exec '$build/gui/talvo-gui' \"\$@\"" >"$launcher.new" &&
    chmod 755 "$launcher.new" && mv "$launcher.new" "$launcher" || { rm -f "$launcher.new"; return 1; }
  cp "$root/gui/shell/talvo-gui.desktop" "$share/applications/talvo-gui.desktop" &&
    cp "$root/gui/shell/talvo-gui-mime.xml" "$share/mime/packages/talvo-gui.xml" || return 1
  if command -v update-mime-database >/dev/null; then update-mime-database "$share/mime" >/dev/null 2>&1; fi
  if command -v update-desktop-database >/dev/null; then update-desktop-database "$share/applications" >/dev/null 2>&1; fi
  return 0
}
if [[ $build == "$root/build" ]] && ! install_desktop_entry; then
  echo "setup.sh: no desktop entry installed for talvo-gui" >&2
fi
if [[ $build == "$root/build" ]] && ! install_launcher; then
  echo "setup.sh: no launcher installed; start the program as" \
       "SYSDIR_TALVO=$build/sysdir/ $build/console/talvo-px" >&2
fi
