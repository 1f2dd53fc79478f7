#!/usr/bin/env bash
# The keyword database and the contents page are made from the help files
# (ado/helpindex.cmake) and made again when one changes: records with the
# title, the topic, the title's words and the declared keywords; areas in
# their order, a file without one under Other; a ";" in a title kept; a file
# without a title left out. The build rule of the installed database has
# every help file of the tree as an input, so that changing one remakes it.
# usage: help_index.sh TALVO-PX SYSDIR
set -u
. "$(dirname "$0")/lib/harness.bash"
prog=$(realpath "$1") sysdir=$(realpath "$2")
src=$(realpath "$(dirname "$0")/../..")
enter_home_workdir
mkdir -p h/a h/b
printf '{tmcl}\n{* area: estimation}{...}\n{* keywords: Odds-ratio binary}{...}\n{title:Title}\n\n{phang}{cmd:lo} {hline 2} Logistic {it:fits}; see {help x}{p_end}\n' >h/a/lo.tvhlp
printf '{tmcl}\n{* area: data}{...}\n{title:Title}\n\n{phang}{cmd:da} {hline 2} Data of the ones{p_end}\n' >h/b/da.tvhlp
printf '{tmcl}\n{title:Title}\n\n{phang}{cmd:ot} {hline 2} Other thing{p_end}\n' >h/b/ot.tvhlp
printf '{tmcl}\nno title here\n' >h/b/nt.tvhlp
make() { cmake -DHELPDIR=h -DKEYFILE=t.key -DCONTENTS=c.tvhlp -P "$src/ado/helpindex.cmake"; }
make
check "the record of lo" 'grep -A3 -xF ".e help lo" t.key | grep -qxF ".t Logistic fits; see x"'
check "its keywords: topic, title words, declared words split at the hyphen" \
  'grep -A3 -xF ".e help lo" t.key | grep -qxF ".k lo logistic fits see odds ratio binary"'
check "small words left out" 'grep -xF ".k da data ones" t.key >/dev/null'
check "no record without a title" '! grep -q "help nt" t.key'
check "records end with a blank line" '[[ $(grep -c "^\$" t.key) -eq 3 ]]'
check "contents: areas in order, Other last" \
  '[[ $(grep "^{title:" c.tvhlp | tr "\n" "|") == "{title:Contents}|{title:Data management}|{title:Estimation}|{title:Other}|" ]]'
check "contents: a line per file" 'grep -qxF "{phang}{help lo} {hline 2} Logistic fits; see x{p_end}" c.tvhlp'
# A long title is kept whole, in the database and on the contents page, and
# one broken over lines is read up to its paragraph's end.
long="Locations and scales of adaptive quadrature by the mode of each panel's integrand, at length"
printf '{tmcl}\n{* area: data}{...}\n{title:Title}\n\n{phang}{cmd:lg} {hline 2} %s{p_end}\n' "$long" >h/b/lg.tvhlp
printf '{tmcl}\n{* area: data}{...}\n{title:Title}\n\n{phang}{cmd:tw} {hline 2} Two\nlines of {it:title}\n\n{pstd}Not this.{p_end}\n' >h/b/tw.tvhlp
make
check "a long title whole in the database" 'grep -qxF ".t $long" t.key'
check "a long title whole on the contents page" 'grep -qxF "{phang}{help lg} {hline 2} $long{p_end}" c.tvhlp'
check "a title over two lines" 'grep -qxF ".t Two lines of title" t.key'
rm h/b/lg.tvhlp h/b/tw.tvhlp
sed -i 's/Logistic/Binary logistic/' h/a/lo.tvhlp
make
check "made again after a change" 'grep -qxF ".t Binary logistic fits; see x" t.key'
printf '{tmcl}\n{* area: nowhere}{...}\n{title:Title}\n\n{phang}{cmd:bad} {hline 2} Bad{p_end}\n' >h/b/bad.tvhlp
check "an unknown area stops the build" '! make 2>/dev/null'

# Every help file of the tree has a title and places itself on the contents
# page: none is left under Other.
untagged=$(find "$src/ado/base" -name '*.tvhlp' ! -name contents.tvhlp -print0 | xargs -0 grep -L '^{\* *area:' | sort)
check "every help file has an area" '[[ -z $untagged ]] || { echo "no area: $untagged"; false; }'
untitled=$(find "$src/ado/base" -name '*.tvhlp' ! -name contents.tvhlp -print0 | xargs -0 grep -L '{hline 2}' | sort)
check "every help file has a title" '[[ -z $untitled ]] || { echo "no title: $untitled"; false; }'
check "nothing installed under Other" '! grep -qxF "{title:Other}" "$sysdir/ado/base/c/contents.tvhlp"'

# The installed database: a record per installed help file with a title.
key=$sysdir/ado/base/t/talvo1.key
check "installed with the system files" '[[ -f $key && -f $sysdir/ado/base/c/contents.tvhlp ]]'
check "regress in it" 'grep -A1 -xF ".e help regress" "$key" | grep -qxF ".t Linear regression"'
build=$(dirname "$sysdir")
if [[ -f $build/build.ninja ]] && command -v ninja >/dev/null; then
  ninja -C "$build" -t query "$key" >q 2>&1
  missing=0
  while IFS= read -r -d '' f; do grep -qxF "    $f" q || { echo "not an input: $f"; missing=1; }; done \
    < <(find "$src/ado/base" -name '*.tvhlp' -print0)
  check "every help file is an input of the database's rule" '[[ $missing -eq 0 ]]'
fi
report
