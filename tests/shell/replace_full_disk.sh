#!/usr/bin/env bash
# Replacing a file on a full disk keeps the old file: on a small tmpfs, each
# command that replaces a file with more than the disk holds reports the
# failure with its return code, leaves the old file byte for byte, and leaves
# no temporary file in the folder; zipfile in particular does not claim
# success. The same commands succeed once the disk has room.
# The tmpfs is mounted in a private mount namespace (a user namespace when
# the account is not root); where neither can be made, a file-size limit
# stands in for the full disk.
# usage: replace_full_disk.sh TALVO-PX SYSDIR
set -u
if [[ -z ${REPLACE_FULL_DISK_NS:-} ]]; then
  export REPLACE_FULL_DISK_NS=1
  for how in "-m" "-rm"; do
    if unshare $how true 2>/dev/null && unshare $how sh -c 'd=$(mktemp -d) && mount -t tmpfs -o size=64k tmpfs "$d" && umount "$d"; rmdir "$d"' 2>/dev/null; then
      exec unshare $how bash "$0" "$@"
    fi
  done
  export REPLACE_FULL_DISK_NS=limit
fi
. "$(dirname "$0")/lib/harness.bash"
prog=$1
export SYSDIR_TALVO=$2
enter_workdir

mkdir small
if [[ $REPLACE_FULL_DISK_NS == limit ]]; then
  echo "note: no mount namespace; a file-size limit stands in for the full disk"
  limit() { trap '' XFSZ; ulimit -f 256; }
else
  mount -t tmpfs -o size=256k tmpfs small || { echo "FAIL: tmpfs"; exit 1; }
  trap 'umount "$work/small" 2>/dev/null; rm -rf "$work"' EXIT
  limit() { :; }
fi

# What the commands write: 60000 observations (about 600 KB as text), a
# log of the same size, and 400 KB that do not compress.
head -c 400000 /dev/urandom >big.bin
run 'set obs 60000' 'generate double x = _n + 0.123456789' 'save big' \
    'log using big.log, text' 'list x in 1/20000, noobs clean' 'log close'
check "fixtures made" "[[ -f big.dta && \$(stat -c %s big.log) -gt 300000 ]]"

# Each case: the file to replace, the folder the command runs in, "fill"
# when the disk is first filled up to the last block (for writers of small
# files), the command, its return code and, where the command has one, the
# message its failure prints.
cases=(
  "o.csv|.||outsheet x using small/o.csv, replace|699|insufficient disk space"
  "o.raw|.||outfile x using small/o.raw, replace|699|insufficient disk space"
  "c.bin|.||copy big.bin small/c.bin, replace|699|insufficient disk space"
  "f.txt|.||filefilter big.log small/f.txt, from(x) to(y) replace|693|file small/f.txt I/O error on write"
  "z.zip|.||zipfile small/z.zip big.bin big.log, overwrite|693|"
  "t.ps|.||translate big.log small/t.ps, replace|693|file small/t.ps I/O error on write"
  "x.xml|.||xmlsave small/x.xml, replace|693|I/O error on write"
  "lx.mlib|.|fill|kova_mlib create lx, dir(small) replace|693|"
  "lab.do|.|fill|label save yn using small/lab.do, replace|693|"
  "big.sum|small|fill|checksum ../big.bin, save replace|699|"
  "g.gph|.||graph7 x x, saving(small/g, replace)|699|insufficient disk space"
  "a.gph|.||_asis save small/a, replace|699|insufficient disk space"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file dir fill cmd code msg <<<"$c"
  # A file-size limit cannot stand in for a disk filled up.
  [[ -n $fill && $REPLACE_FULL_DISK_NS == limit ]] && continue
  printf 'old contents of %s\n' "$file" >"small/$file"
  cp "small/$file" "$file.orig"
  [[ -n $fill ]] && dd if=/dev/zero of=small/filler bs=4k 2>/dev/null
  # _asis saves the graph drawn last.
  (limit; cd "$dir" && run "use $work/big" "label define yn 0 no 1 yes" "graph7 x x" "capture noisily $cmd" \
     'display "after " _rc')
  check "$file: failure reported" "grep -qx 'after $code' out && ! grep -q 'successfully zipped' out"
  if [[ -n $msg ]]; then
    check "$file: message" "grep -qxF '$msg' out"
  fi
  check "$file: old file unchanged" "cmp -s 'small/$file' '$file.orig'"
  check "$file: no temporary file left" "[[ \$(ls -A small | grep -cvx -e '$file' -e filler) -eq 0 ]]"
  rm -f "small/$file" "$file.orig" small/filler
done

# A post file and a file handle replace their file when they are closed;
# a write that fails on the way keeps the old file.
printf 'old post file\n' >small/p.dta
cp small/p.dta p.orig
(limit; run 'postfile h double x using small/p.dta, replace every(1000)' \
            'forvalues i = 1/60000 {' 'post h (`i'"'"')' '}' 'display "rc " _rc' 'postclose h')
check "post file: 699 reported" "grep -qx 'insufficient disk space' out && grep -qx 'r(699);' out"
check "post file: old file unchanged" "cmp -s small/p.dta p.orig"
check "post file: no temporary file left" "[[ \$(ls -A small | grep -cvx -e p.dta) -eq 0 ]]"
rm -f small/p.dta

printf 'old text\n' >small/w.txt
cp small/w.txt w.orig
(limit; run 'file open fh using small/w.txt, write replace' \
            'forvalues i = 1/40000 {' 'file write fh "line `i'"'"' of the replacing text" _n' '}' \
            'file close fh' 'display "closed " _rc')
check "file handle: failure reported" "grep -q '^r(69[139]);' out"
check "file handle: old file unchanged" "cmp -s small/w.txt w.orig"
check "file handle: no temporary file left" "[[ \$(ls -A small | grep -cvx -e w.txt) -eq 0 ]]"
rm -f small/w.txt

# With room on the disk the same commands replace their files.
printf 'old\n' >small/o.csv
run 'set obs 3' 'generate x = _n' 'outsheet x using small/o.csv, replace' \
    'postfile h x using small/p.dta' 'post h (7)' 'postclose h' \
    'postfile h x using small/p.dta, replace' 'post h (8)' 'postclose h' 'use small/p.dta, clear' 'list, noobs clean'
check "outsheet replaces with room" "diff <(printf 'x\n1\n2\n3\n') small/o.csv"
check "post file replaced with room" "grep -Eqx ' *8 *' out && ! grep -Eqx ' *7 *' out"
check "nothing else in the folder" "[[ \$(ls -A small | grep -cvx -e o.csv -e p.dta) -eq 0 ]]"
report
