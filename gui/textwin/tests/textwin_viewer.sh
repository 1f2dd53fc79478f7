# talvo-gui end to end: Viewer windows. Page history with Back and Forward,
# a new Viewer by name, the oldest page kept when the history is full; file
# pages as is, as markup and with a bad option; inviewer; the busy rules
# during a sleep; the find bar; closing a Viewer deletes its page files;
# the width pages are made at.
gui=$1 sysdir=$3
. "$(dirname "$0")/../../kit/tests/gui_test.inc"
needs xvfb-run
export TALVO_GUI_OUT=$out
mkdir -p "$out/tmp" "$out/bin"
# A fake system opener that logs what it is asked to open.
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s/opened.txt"\n' "$out" >"$out/bin/xdg-open"
chmod +x "$out/bin/xdg-open"
run_gui() {  # script file
  rm -f "$out/script.log" "$out/alerts.txt"
  (cd "$out" && PATH=$out/bin:$PATH TMPDIR=$out/tmp SYSDIR_TALVO=$sysdir HOME=$out TALVO_GUI_SCRIPT=$1 \
    timeout 180 "${xvfb_run[@]}" "$gui" -q >"$out/gui.txt" 2>"$out/gui.err")
  local rc=$?
  [ $rc -eq 0 ] || fail "talvo-gui exit $rc on $1"
  if [ -s "$out/script.log" ] && grep -q '^error' "$out/script.log"; then
    fail "script errors on $1"; cat "$out/script.log" >&2
  fi
}
has() {  # file text: the file holds a line equal to text
  grep -qxF -- "$2" "$out/$1" 2>/dev/null || { fail "$1 lacks: $2"; sed 's/^/    /' "$out/$1" >&2 2>/dev/null; }
}
hasnot() {
  ! grep -qF -- "$2" "$out/$1" 2>/dev/null || fail "$1 holds: $2"
}

# --- history ---------------------------------------------------------------------
# 21 help pages in one Viewer: going back step by step ends at the first,
# the second having been dropped when the history was full.
topics="merge describe regress list summarize generate replace drop sort use save display tabulate count clear by append rename format label order"
{
  echo "view help merge"
  echo "@dump status viewer:#1 h1.txt"
  echo "view help describe"
  echo "@dump status viewer:#1 h2.txt"
  echo "@viewerbutton viewer:#1 Back"
  echo "@dump status viewer:#1 h3.txt"
  echo "@dump viewer viewer:#1 h3page.txt"
  echo "@viewerbutton viewer:#1 Forward"
  echo "@dump status viewer:#1 h4.txt"
  echo "view help regress##|_new"
  echo "@dump status viewer:#2 h5.txt"
  echo "@close viewer:#2"
  echo "@wait 200"
  for t in $(echo $topics | cut -d' ' -f3-); do echo "view help $t"; done
  for i in $(seq 1 20); do echo "@viewerbutton viewer:#1 Back"; echo "@dump status viewer:#1 b$i.txt"; done
  echo "exit, clear"
} >"$out/history.txt"
run_gui "$out/history.txt"
has h1.txt "title Viewer (#1) [help merge]"
has h1.txt "back disabled"
has h2.txt "title Viewer (#1) [help describe]"
has h2.txt "back enabled"
has h3.txt "title Viewer (#1) [help merge]"
has h3.txt "forward enabled"
has h3page.txt "    merge -- Join a dataset file to the data in memory"
has h4.txt "title Viewer (#1) [help describe]"
has h4.txt "forward disabled"
has h5.txt "title Viewer (#2) [help regress]"
# Pages: merge describe regress ... order (21 in all, 20 kept): back 19
# times reaches merge with describe skipped; the 20th Back does nothing.
has b18.txt "entry help regress"
has b19.txt "entry help merge"
has b19.txt "back disabled"
has b20.txt "entry help merge"
for i in $(seq 1 19); do hasnot b$i.txt "entry help describe"; done

# --- file pages, inviewer, busy rules, find, closing ------------------------------------
printf 'Literal {txt} braces and {bf:bold}\nsecond line\n' >"$out/notes.txt"
printf '{txt}A {bf:rendered} page\n{net describe mypkg:netlink} {talvo display 5:runit} {help merge:helplink}\nthe word alpha\nbeta line\nanother alpha here\n' >"$out/page.tmcl"
printf '{browse \"https://example.org/x\":weblink} {browse notes.txt:filelink} {browse nosuchfile:nolink} {browse notes.txt; rm x:shelllink}\n' >"$out/links.tmcl"
cat >"$out/pages.txt" <<S
! find $out/tmp -name 'S*' -type f | wc -l > count0.txt
view "notes.txt", asis
@dump viewer viewer:#1 asis.txt
view "page.tmcl"
@dump viewer viewer:#1 tmcl.txt
view "notes.txt", bogus
@dump viewer viewer:#1 bogus.txt
exuse orchards, clear
@dump results before.txt
inviewer: describe
@dump viewer viewer:#1 inv.txt
@dump results after.txt
view "page.tmcl"
@async
sleep 3000
@wait 300
@clicklink viewer:#1 netlink
@wait 200
@clicklink viewer:#1 runit
@wait 200
@clicklink viewer:#1 helplink
@wait 500
@dump status viewer:#1 busy.txt
@wait 4000
@viewerbutton viewer:#1 Back
@clicklink viewer:#1 runit
@wait 1000
@dump results ran.txt
@find viewer:#1 zzzz
@dump status viewer:#1 f1.txt
@find viewer:#1 
@dump status viewer:#1 f2.txt
@find viewer:#1 ALPHA
@dump status viewer:#1 f3.txt
@dump selection viewer:#1 sel3.txt
@findnext viewer:#1
@dump status viewer:#1 f4.txt
@findnext viewer:#1
@dump status viewer:#1 f5.txt
@findprevious viewer:#1
@dump status viewer:#1 f6.txt
@type alpha
@key ctrl+a
@type word
@dump status viewer:#1 f7.txt
@dump selection viewer:#1 sel7.txt
! find $out/tmp -name 'S*' -type f | wc -l > count1.txt
@close viewer:#1
@wait 300
! find $out/tmp -name 'S*' -type f | wc -l > count2.txt
view
@dump status viewer:#1 contents.txt
@answer notes.txt
view vdialog
@dump status viewer:#1 vdialog.txt
@answer Cancel
view help_d
@dump status viewer:#1 cancelled.txt
@answer merge|0
view sdialog
@dump status viewer:#1 sdlg.txt
view "links.tmcl"
@clicklink viewer:#1 weblink
@clicklink viewer:#1 filelink
@clicklink viewer:#1 nolink
@clicklink viewer:#1 shelllink
@wait 500
exit, clear
S
run_gui "$out/pages.txt"
has asis.txt "Literal {txt} braces and {bf:bold}"
has tmcl.txt "A rendered page"
has tmcl.txt "netlink runit helplink"
has bogus.txt "request was:"
has bogus.txt 'view "notes.txt", bogus'
has bogus.txt "invalid syntax"
grep -q "Contains data" "$out/inv.txt" || fail "inviewer's page lacks describe's output"
# Results gains the command's echo only.
diff <(sed '$d' "$out/before.txt") <(grep -v 'inviewer: describe' "$out/after.txt" | sed '$d' | head -n $(($(wc -l <"$out/before.txt") - 1))) >/dev/null ||
  fail "Results changed by inviewer"
grep -q "Contains data" "$out/after.txt" && fail "describe's output reached Results"
# During the sleep: net and command links refused with the critical alert,
# the help link shows its page.
[ "$(grep -c 'critical	Talvo is busy and cannot accept your request or there is a --more-- in the Results window.	Please try again later.' "$out/alerts.txt")" = 2 ] ||
  { fail "busy alerts"; cat "$out/alerts.txt" >&2; }
has busy.txt "title Viewer (#1) [help merge]"
has ran.txt ". display 5"
has ran.txt "5"
# Find.
has f1.txt "Phrase not found"
has f1.txt "find shown red"
has f2.txt "find shown"
has f2.txt "next disabled"
has f3.txt "selection 3 9"
has sel3.txt "alpha	the word alpha	9"
has f4.txt "selection 5 8"
has f5.txt "Reached bottom of document, continued from top"
has f5.txt "selection 3 9"
has f6.txt "Reached top of document, continued from bottom"
has f6.txt "selection 5 8"
# Control-A in the find field selects the field's text, not the page:
# the word typed then replaces it and is found.
has f7.txt "find shown"
has sel7.txt "word	the word alpha	4"
# The pages' files go with their Viewer.
[ "$(cat "$out/count2.txt")" = "$(cat "$out/count0.txt")" ] ||
  fail "page files left: $(cat "$out/count0.txt") before, $(cat "$out/count1.txt") open, $(cat "$out/count2.txt") after"
[ "$(cat "$out/count1.txt")" -gt "$(cat "$out/count0.txt")" ] || fail "no page files while open"
has contents.txt "title Viewer (#1) [Help Contents]"

# The view dialog: its title and label, the file page of the name given;
# a cancelled dialog leaves the page.
has dialogs.txt "Choose File to View	File or URL:		notes.txt"
has vdialog.txt 'entry view "notes.txt"'
has dialogs.txt "Talvo Command	Command:		Cancel"
has cancelled.txt 'entry view "notes.txt"'
# The keyword-search dialog: its first scope row searches the help files.
has dialogs.txt "Keyword Search	Keywords:		merge|0"
has sdlg.txt "entry search merge"

# The browser: web addresses and existing files only, each as one argument.
has opened.txt "https://example.org/x"
has opened.txt "notes.txt"
[ "$(wc -l <"$out/opened.txt")" = 2 ] || { fail "opened other texts"; cat "$out/opened.txt" >&2; }

# --- pages from a site ----------------------------------------------------------------
# A served markup file's command link asks before it runs; a remote help
# file redirects only to a plain name of its own folder.
site=$out/site
mkdir -p "$site"
printf '{txt}Served page {talvo display 1:cmdlink}\n' >"$site/page.tmcl"
printf '.h ../x\n' >"$site/up.tvhlp"
printf '.h real\n' >"$site/alias.tvhlp"
printf '{tmcl}\nReal help text {talvo display 2:cmd2}\n' >"$site/real.tvhlp"
printf 'v 3\nd Site {talvo display 3:netcmd}\n' >"$site/talvo.toc"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
(cd "$site" && exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 >/dev/null 2>&1) &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$out"' EXIT
for i in $(seq 50); do /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/page.tmcl')" 2>/dev/null && break; sleep 0.1; done
cat >"$out/site.txt" <<S
view "http://127.0.0.1:$port/page.tmcl"
@dump viewer viewer:#1 served.txt
@answer No
@clicklink viewer:#1 cmdlink
@wait 300
view rnethelp http://127.0.0.1:$port/alias.tvhlp
@dump viewer viewer:#1 alias.txt
view rnethelp http://127.0.0.1:$port/up.tvhlp
@dump viewer viewer:#1 up.txt
view net from http://127.0.0.1:$port/
@dump viewer viewer:#1 netpage.txt
@answer No
@clicklink viewer:#1 netcmd
@wait 300
@dump results siteres.txt
exit, clear
S
run_gui "$out/site.txt"
has served.txt "Served page cmdlink"
grep -q "About to execute the following command:.*display 1" "$out/alerts.txt" || { fail "no question before the served command"; cat "$out/alerts.txt" >&2; }
hasnot siteres.txt ". display 1"
# A package site's page comes from the network too: its command link asks.
grep -q "Site netcmd" "$out/netpage.txt" || fail "the site's page: $(cat "$out/netpage.txt")"
grep -q "About to execute the following command:.*display 3" "$out/alerts.txt" || fail "no question before the site's command"
hasnot siteres.txt ". display 3"
grep -q "alias.tvhlp redirects to http" "$out/alias.txt" || fail "no redirection line"
has alias.txt "(remote file ends)"
grep -q "Real help text cmd2" "$out/alias.txt" || fail "redirected page not shown"
grep -q "invalid redirection" "$out/up.txt" || fail "a redirection out of the folder was followed"
kill $server 2>/dev/null

# --- page width ---------------------------------------------------------------------
# A page is made at the window's width whether the Viewer's frame is new or
# comes from the preferences; a resize that keeps the width keeps the page,
# one that changes it makes the page again.
seq -f 'alpha%02g' 40 | tr '\n' ' ' >"$out/wide.txt"
seq -f 'beta%02g' 40 | tr '\n' ' ' >"$out/wide2.txt"
cp "$out/wide.txt" "$out/wide1.txt"
rm -rf "$out/.config"
printf 'view "wide.txt"\n@dump viewer viewer:#1 width1.txt\n@dump frame viewer:#1 wframe.txt\nexit, clear\n' >"$out/width1.txt.s"
run_gui "$out/width1.txt.s"
read -r _ _ _ _ cw ch <"$out/wframe.txt"
cat >"$out/width2.txt.s" <<S
view "wide.txt"
@dump viewer viewer:#1 width2.txt
copy "wide2.txt" "wide.txt", replace
@resize viewer:#1 $cw $((ch + 44))
@wait 200
@dump viewer viewer:#1 width3.txt
@resize viewer:#1 $((cw + 90)) $((ch + 44))
@wait 200
@dump viewer viewer:#1 width4.txt
exit, clear
S
run_gui "$out/width2.txt.s"
grep -q alpha01 "$out/width1.txt" || fail "the wide page: $(cat "$out/width1.txt")"
cmp -s "$out/width1.txt" "$out/width2.txt" || { fail "a saved frame changed the page's width"; diff "$out/width1.txt" "$out/width2.txt" >&2; }
cmp -s "$out/width2.txt" "$out/width3.txt" || fail "a resize to the same width made the page again"
grep -q beta01 "$out/width4.txt" || fail "a wider window kept the page: $(cat "$out/width4.txt")"

finish
