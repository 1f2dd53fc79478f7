# talvo-gui offscreen: the Viewer's package and update pages over a local
# package site, followed by their links as a person clicks them: a site, a
# link of the site (the page recorded as net from the new site), a
# package's description with its help file as a link to the site's copy,
# the package-installation page, the directory of installed packages, an
# installed package's description (uninstall link, help link to the
# installed help), a refused installation with its four choices (looking
# for the package installed, forcing the installation), the removal of the
# last package listed, the describe page of a package no longer installed,
# and update pages.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
export TALVO_GUI_OUT=$out QT_QPA_PLATFORM=offscreen
has() {  # file text: the file holds a line equal to text (trailing blanks aside)
  sed 's/ *$//' "$out/$1" 2>/dev/null | grep -qxF -- "$2" || { fail "$1 lacks: $2"; sed 's/^/    /' "$out/$1" >&2 2>/dev/null; }
}
# in_order FILE LINE...: the lines appear in the file in that order.
in_order() {
  local f=$1
  shift
  awk -v want="$(printf '%s\n' "$@")" 'BEGIN { n = split(want, w, "\n"); k = 1 }
    { sub(/ +$/, "") } k <= n && $0 == w[k] { k++ } END { exit k <= n }' "$out/$f" ||
    { fail "$f: not in order: $*"; sed 's/^/    /' "$out/$f" >&2; }
}

mkdir -p "$out/site/sub" "$out/site2" "$out/plus" "$out/empty" "$out/upd/upd/ado"
printf 'v 3\nd My site\nt sub A directory\np mypkg My package\nl there sub A link\n' >"$out/site/talvo.toc"
printf 'd Sub site\n' >"$out/site/sub/talvo.toc"
printf 'v 3\nd My package\nd by someone\nf mycmd.ado\nf mycmd.hlp\nf data.txt\n' >"$out/site/mypkg.pkg"
printf 'program mycmd\ndi "hi"\nend\n' >"$out/site/mycmd.ado"
printf '{tmcl}\nhelp for mycmd\n' >"$out/site/mycmd.hlp"
printf 'x\n' >"$out/site/data.txt"
# The same package on a second site, its program different.
cp "$out/site/mypkg.pkg" "$out/site/mycmd.hlp" "$out/site/data.txt" "$out/site2/"
printf 'program mycmd\ndi "other"\nend\n' >"$out/site2/mycmd.ado"
printf 'd Site two\np mypkg My package\n' >"$out/site2/talvo.toc"
printf '1010 upd\n' >"$out/upd/talvo.upd"
printf '01 Jan 2001\n' >"$out/upd/upd/ado/update"

# A page a link makes is complete after the wait.
cat >"$out/s.txt" <<S
sysdir set PLUS "$out/plus"
view net from "$out/site"
@resize viewer:#1 900 500
@wait 300
@clicklink viewer:#1 there
@wait 300
@dump viewer viewer:#1 link.txt
@dump status viewer:#1 linkst.txt
@viewerbutton viewer:#1 Back
@wait 300
@clicklink viewer:#1 mypkg
@wait 300
@dump viewer viewer:#1 desc.txt
@clicklink viewer:#1 mycmd.hlp
@wait 300
@dump viewer viewer:#1 rhelp.txt
@viewerbutton viewer:#1 Back
@wait 300
@clicklink viewer:#1 click here to install
@wait 300
@dump viewer viewer:#1 inst.txt
view ado dir
@dump viewer viewer:#1 dir.txt
@clicklink viewer:#1 My package
@wait 300
@dump viewer viewer:#1 idesc.txt
@clicklink viewer:#1 m/mycmd.hlp
@wait 300
@dump viewer viewer:#1 ihelp.txt
view net describe mypkg, from("$out/site2")
@clicklink viewer:#1 click here to install
@wait 300
@dump viewer viewer:#1 refused.txt
@clicklink viewer:#1 Look for an already-installed package of the same name
@wait 300
@dump viewer viewer:#1 found.txt
@viewerbutton viewer:#1 Back
@wait 300
@clicklink viewer:#1 Force installation replacing already-installed files
@wait 300
@dump viewer viewer:#1 forced.txt
view ado dir
@clicklink viewer:#1 My package
@wait 300
@clicklink viewer:#1 (click here to uninstall)
@wait 300
@dump viewer viewer:#1 rm.txt
@viewerbutton viewer:#1 Back
@wait 300
@dump viewer viewer:#1 gone.txt
view ado dir, from("$out/empty")
@dump viewer viewer:#1 none.txt
view ado describe nosuch
@dump viewer viewer:#1 nosuch.txt
view update frob
@dump viewer viewer:#1 upd198.txt
view update from "$out/upd"
@dump viewer viewer:#1 updfrom.txt
S
(cd "$out" && SYSDIR_TALVO=$sysdir HOME=$out timeout 120 env TALVO_GUI_SCRIPT=$out/s.txt "$gui" -q \
  >"$out/gui.txt" 2>"$out/gui.err") || fail "talvo-gui exit $? ($(cat "$out/script.log" 2>/dev/null))"

# A link of the site: the page is recorded as net from the new site.
has link.txt "Sub site"
grep -qxF "entry net from \"$out/site/sub/\"" "$out/linkst.txt" || fail "link entry: $(grep entry "$out/linkst.txt")"
# The description on the site: the help file's link shows the site's copy.
in_order desc.txt "package mypkg from $out/site" "INSTALLATION FILES                                  (click here to install)" \
  "      mycmd.hlp"
in_order rhelp.txt "display remote help file" "$out/site/mycmd.hlp:" "help for mycmd" "(remote file ends)"
in_order inst.txt "" "package installation" "" "package name:  mypkg.pkg" "installation complete."
in_order dir.txt "" "directory of installed user-written packages" "" "[1] package mypkg from $out/site" "      My package"
in_order idesc.txt "TITLE                                                (click here to uninstall)" \
  "INSTALLATION FILES" "      m/mycmd.hlp" "INSTALLED ON"
has ihelp.txt "help for mycmd"
in_order refused.txt "package installation" "the following files already exist and are different:" \
  "    $out/plus/m/mycmd.ado" "no files installed or copied" "" "Possible things to do:" "" \
  "    1.  Forget it" \
  "        (best choice if any of the above files were written by you and just" \
  "        happen to have the same name or you do not want the originals changed)" "" \
  "    2.  Look for an already-installed package of the same name" \
  "        (which you might then choose to uninstall)" "" \
  "    3.  Search installed packages for the duplicate file(s) by clicking" \
  "        on the file names above" "" \
  "    4.  Force installation replacing already-installed files" \
  "        (if this is an update, this would be a safe choice; you will end" \
  "        up with the original and the update apparently installed, but it" \
  "        doesn't matter; you can even uninstall the original later)" "" "(no action taken)"
in_order found.txt "directory of installed user-written packages" "all packages containing \"mypkg.pkg\":" \
  "[1] package mypkg from $out/site"
in_order rm.txt "" "uninstall package" "package mypkg from $out/site2" "(package uninstalled)"
[[ $(sed -n '$p' "$out/rm.txt") == "(click here to return to the previous screen)" ]] || fail "rm.txt ends: $(tail -2 "$out/rm.txt")"
in_order gone.txt "describe installed package(s)" "" "this page previously contained a description of a package that" \
  "you recently uninstalled"
in_order forced.txt "the following files will be replaced:" "installation complete."
in_order none.txt "directory of installed user-written packages" "" "(none)"
in_order nosuch.txt "describe installed package(s)" "" "the package nosuch.pkg is not or is no longer installed"
has upd198.txt "r(198);"
in_order updfrom.txt "" "update query" "Talvo executable" "    name of file:         talvo-gui" \
  "(click here to return to the previous screen)"
finish script.log
