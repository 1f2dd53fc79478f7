#!/usr/bin/env bash
# sysdir: the seven directories listed with their colons aligned, the
# per-user ones in the "~" form, setting one (stored as typed with a '/'
# added), and the refusals that leave every directory unchanged.
# usage: sysdir_command.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1 sysdir=${2%/}
enter_workdir
export HOME=$work SYSDIR_TALVO=$sysdir/
unset XDG_DATA_HOME
parent=$(dirname "$sysdir")
d497=/$(printf 'd%.0s' $(seq 496))
run "sysdir" "sysdir set PLUS ~/myado" "sysdir l" "sysdir set TVBPLUS /a/b" "sysdir list" \
    "sysdir set plus /x" "sysdir set TALVO /x" "sysdir list more" "sysdir Set PLUS /x" \
    "sysdir set PERSONAL" "sysdir set PERSONAL /p extra" "sysdir set OLDPLACE $d497" \
    "sysdir set SITE ${d497}d" "sysdir set 1x /y" "sysdir" \
    "set obs 2" "generate g = 1" "sort g" "by g: sysdir"
cat >want <<EOW

. sysdir
   TALVO:  $sysdir/
 UPDATES:  $sysdir/ado/updates/
    BASE:  $sysdir/ado/base/
    SITE:  $parent/ado/
    PLUS:  ~/.local/share/talvo/ado/plus/
PERSONAL:  ~/.local/share/talvo/ado/personal/
OLDPLACE:  ~/ado/
EOW
check "the listing" 'diff <(head -9 out) want'
check "set keeps ~ and adds /" 'grep -qxF "    PLUS:  ~/myado/" out'
check "TVBPLUS is PLUS" 'grep -qxF "    PLUS:  /a/b/" out'
check "plus is no code word" 'grep -qxF "plus not found" out'
check "TALVO may not be reset" 'grep -qxF "may not reset TALVO directory" out'
joined() { sed -e ':a' -e 'N' -e '$!ba' -e 's/\n> //g' out; }
check "497 characters take their slash" "joined | grep -qxF 'OLDPLACE:  $d497/'"
check "498 without a slash are too long" 'grep -qxF "directory name too long" out'
check "the return codes" '[[ $(grep "^r(" out | tr "\n" " ") == "r(111); r(198); r(198); r(198); r(198); r(198); r(198); r(198); r(190); " ]]'
check "the final listing: only the sets that succeeded" '[[ $(grep -c "^    SITE:  $parent/ado/\$" out) -eq 4 ]]'
check "the home directory made" '[[ -d "$HOME/.local/share/talvo" ]]'

# The data folder named by XDG_DATA_HOME, and the machine the program runs on.
mkdir -p xdg
export XDG_DATA_HOME=$work/xdg
run "sysdir" "display c(machine_type)" "display c(osclass)"
unset XDG_DATA_HOME
check "PLUS in XDG_DATA_HOME" 'grep -qxF "    PLUS:  ~/xdg/talvo/ado/plus/" out && grep -qxF "PERSONAL:  ~/xdg/talvo/ado/personal/" out'
case $(uname -m) in
  x86_64) machine="PC (64-bit x86-64)" class=LINUX.X8664 ;;
  aarch64) machine="ARM (64-bit aarch64)" class=LINUX.ARM64 ;;
  *) machine=$(uname -m) class=LINUX.X8664 ;;
esac
check "the machine as uname reports it" 'grep -qxF "$machine" out'
check "the Linux class of update sites" 'grep -qxF "$class" out'
report
