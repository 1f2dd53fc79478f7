#!/usr/bin/env bash
# Every writer that replaces a file follows one rule: a file the user may
# not write is refused with 608 and left as it was; a replaced file keeps
# its permissions; a symbolic link to a file stays a link and the file it
# names receives the new contents; a link to nothing is itself replaced and
# nothing is written where it points; no temporary file is left behind. The
# table runs each writer on each kind of target. The program runs as an
# unprivileged user (the superuser may write any file).
# usage: replacing_writers.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

as_unprivileged
run() { run_as_user "$@"; }
umask 022
# The web copy's source, served from a folder of its own.
mkdir site && printf 'a page\n' >site/page.txt
start_file_server site

# writer name, the target's name, the commands that replace it (T stands for
# the target's name).
writers=(
  "save|w_save.dta|save T, replace"
  "outsheet|w_outsheet.csv|outsheet x using T, replace"
  "outfile|w_outfile.raw|outfile x using T, replace"
  "xmlsave|w_xmlsave.xml|xmlsave T, replace"
  "fdasave|w_fdasave.xpt|fdasave T, replace"
  "zipfile|w_zipfile.zip|zipfile T a.txt, overwrite"
  "filefilter|w_filefilter.txt|filefilter a.txt T, from(a) to(b) replace"
  "log|w_log.log|log using T, replace text;log close"
  "cmdlog|w_cmdlog.txt|cmdlog using T, replace;cmdlog close"
  "file|w_file.txt|file open h using T, write replace;file write h \"new\" _n;file close h"
  "postfile|w_postfile.dta|postfile h y using T, replace;post h (1);postclose h"
  "label save|w_label.do|label save lab using T, replace"
  "copy|w_copy.txt|copy a.txt T, replace"
  "copy from the web|w_webcopy.txt|copy http://127.0.0.1:$port/page.txt T, replace"
  "checksum|w_checksum.sum|checksum a.txt, saving(T, replace)"
  "graph7|w_graph7.gph|graph7 x x, saving(T, replace)"
  "translate|w_translate.txt|translate src.tmcl T, replace"
  "log translate|w_logtr.log|log translate src.tmcl T, replace"
)
printf 'a text\n' >a.txt
printf 'old\n' >old
chmod 0644 a.txt old
# A file of the user the program runs as.
mine() { [[ -z ${as_user[*]} ]] || chown nobody:nogroup "$@"; }

# The session of one kind of target: every writer in turn, each reporting
# its return code as "rc <writer> <code>".
session() {
  local lines=('set obs 2' 'generate x = _n' 'label define lab 1 one' 'quietly log using src.tmcl, tmcl replace'
    'display "a logged line"' 'quietly log close')
  local w name target cmds cmd
  for w in "${writers[@]}"; do
    IFS='|' read -r name target cmds <<<"$w"
    IFS=';' read -r -a cmd <<<"${cmds//T/$target}"
    lines+=("capture noisily ${cmd[0]}" "local rc = _rc")
    for c in "${cmd[@]:1}"; do lines+=("capture $c"); done
    lines+=("display \"rc $name \" \`rc'")
  done
  run "${lines[@]}"
}
rc_of() { sed -n "s/^rc $1 \([0-9]*\)$/\1/p" out; }
# No file but the ones named in a folder (and the session's own files).
only() {  # folder, names...
  local dir=$1; shift
  [[ $(ls -A "$dir" | grep -c -v -x $(printf -- '-e %s ' "$@" out err home a.txt old real src.tmcl site files.log)) -eq 0 ]]
}
targets() { local w; for w in "${writers[@]}"; do IFS='|' read -r _ t _ <<<"$w"; echo "$t"; done; }

# Read-only targets: refused with 608, unchanged.
for t in $(targets); do cp old "$t"; chmod 0444 "$t"; mine "$t"; done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name t _ <<<"$w"
  check "read-only, $name: 608" "[[ \$(rc_of '$name') == 608 ]]"
  check "read-only, $name: unchanged" "cmp -s old $t && [[ \$(stat -c %a $t) == 444 ]]"
done
check "read-only: no temporary left" "only . $(targets | tr '\n' ' ')"

# Private targets: replaced, still private.
for t in $(targets); do chmod 0600 "$t"; done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name t _ <<<"$w"
  check "private, $name: replaced" "[[ \$(rc_of '$name') == 0 ]] && ! cmp -s old $t"
  check "private, $name: mode kept" "[[ \$(stat -c %a $t) == 600 ]]"
done
check "private: no temporary left" "only . $(targets | tr '\n' ' ')"

# Links to files (relative, into another folder): the links stay, the files
# they name receive the data and keep their mode.
rm -f $(targets)
mkdir -m 0777 real
for t in $(targets); do
  cp old "real/$t"
  chmod 0640 "real/$t"
  mine "real/$t"
  ln -s "real/$t" "$t"
done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name t _ <<<"$w"
  check "link, $name: written" "[[ \$(rc_of '$name') == 0 ]] && ! cmp -s old real/$t"
  check "link, $name: still a link" "[[ -L $t && \$(readlink $t) == real/$t ]]"
  check "link, $name: mode kept" "[[ \$(stat -c %a real/$t) == 640 ]]"
done
check "links: no temporary left" "only . $(targets | tr '\n' ' ') && only real $(targets | tr '\n' ' ')"

# Links to nothing: the link itself is replaced, nothing is made where it
# points.
rm -f $(targets) real/*
for t in $(targets); do ln -s "real/$t" "$t"; done
session
for w in "${writers[@]}"; do
  IFS='|' read -r name t _ <<<"$w"
  check "dangling link, $name: replaced" "[[ \$(rc_of '$name') == 0 && -f $t && ! -L $t ]]"
done
check "dangling links: nothing written where they point" "[[ -z \$(ls -A real) ]]"
report
