# The Help menu and the Window menu's Viewer list: Help items show their
# pages in the front Viewer (or a new one); each Viewer has an item titled
# as its window, in the order made, before a separator and Close All
# Viewers, retitled with its page and gone when it closes; an item brings
# its Viewer to the front. The find bar's Match Case and Highlight buttons
# change the find and are kept in the preferences. A dialog link runs a
# built-in dialog (the About panel) or reports the dialog it cannot make;
# the Help menu's web pages go to the browser; the copy-table options
# keep the row chosen.
. "$(dirname "$0")/shell_lib.inc"
printf 'alpha beta\nBETA gamma\n' >"$out/notes.txt"
printf '{dialog about_dlg:about} {dialog nosuch_dlgfile, name(r1):open missing}\n' >"$out/dlg.tmcl"
# Each menu action is followed by a typed line, so that the page it asks
# for is made before the next step.
cat >"$out/s.txt" <<'S'
@menu Help/Advice
display "sync"
@dump menu Window/Viewer m1.txt
view "notes.txt", asis
@menu Window/Viewer/New Viewer
display "sync"
@dump menu Window/Viewer m2.txt
@menu Window/Viewer/Viewer (#1) [view "notes.txt", asis]
display "sync"
@dump windows w.txt
@find viewer:#1 Beta
@dump status viewer:#1 f1.txt
@dump findbar viewer:#1 b1.txt
@findbutton viewer:#1 Match Case
@dump status viewer:#1 f2.txt
@findbutton viewer:#1 Highlight
@dump findbar viewer:#1 b2.txt
@menu Window/Viewer/Close All Viewers
display "sync"
@dump menu Window/Viewer m3.txt
@menu Window/Viewer/Close All Viewers
view "dlg.tmcl"
@clicklink viewer:#1 about
@clicklink viewer:#1 open missing
@menu Help/Talvo Support
@menu Help/About Talvo
@action menu:File copyTableOptions:
@answer 3
@action menu:File copyTableOptions:
S
run_gui stdout.txt -q || fail "talvo-gui exit $?"
item() { printf '%s\tenabled\t-\t%s\t%s\n' "$@"; }
{ item "New Viewer" handleHelpMenu: 5; item "View File..." handleViewerItem: 0
  item "Viewer (#1) [Advice on Help]" windowAction: 1; echo ---
  item "Close All Viewers" closeAllViewersAction: 0; } | diff - "$out/m1.txt" >&2 || fail "the Viewer list with one Viewer"
cut -f1 "$out/m2.txt" | diff - <(printf '%s\n' "New Viewer" "View File..." 'Viewer (#1) [view "notes.txt", asis]' \
  "Viewer (#2) [help viewer]" --- "Close All Viewers") >&2 || fail "the Viewer list with two Viewers"
[[ $(head -1 "$out/w.txt" | cut -f1,4) == $'Viewer (#1) [view "notes.txt", asis]\tkey' ]] ||
  fail "the item did not bring its Viewer to the front: $(head -1 "$out/w.txt")"
# Without Match Case "Beta" finds BETA's line too; with it, nothing.
[[ $(head -1 "$out/f1.txt") == "" ]] || fail "find without Match Case: $(head -1 "$out/f1.txt")"
[[ $(head -1 "$out/f2.txt") == "Phrase not found" ]] || fail "find with Match Case: $(head -1 "$out/f2.txt")"
printf 'Highlight\ton\nMatch Case\toff\n' | diff - "$out/b1.txt" >&2 || fail "the find bar's buttons at first"
printf 'Highlight\toff\nMatch Case\ton\n' | diff - "$out/b2.txt" >&2 || fail "the find bar's buttons after the clicks"
{ item "New Viewer" handleHelpMenu: 5; item "View File..." handleViewerItem: 0
  printf 'Close All Viewers\tdisabled\t-\tcloseAllViewersAction:\t0\n'; } | diff - "$out/m3.txt" >&2 ||
  fail "the Viewer list after Close All Viewers"
grep -qxF "menu Window/Viewer/Close All Viewers: disabled" "$out/script.log" || fail "Close All Viewers ran without a Viewer"
# Dialog links: the built-in About panel, a dialog that cannot be made
# reported with the link's text.
[[ $(grep -c $'^About Talvo\tTalvo 10.1   PX - Parallel Edition\tInteractive statistical data analysis\tBorn ' \
  "$out/dialogs.txt") == 2 ]] || fail "the About panel: $(cat "$out/dialogs.txt")"
grep -qF "Unable to invoke nosuch_dlgfile, name(r1) dialog (error 601)" "$out/alerts.txt" ||
  fail "a dialog link: $(cat "$out/alerts.txt")"
grep -qxF $'launch\txdg-open\thttps://www.talvo.org/support/' "$out/script.log" || fail "Talvo Support: $(grep launch "$out/script.log")"
expect dialogs.txt $'Copy Table Options\t1\tdefault'
expect dialogs.txt $'Copy Table Options\t1\t3'
prefs="$out/.config/Talvo 10 Preferences/Default Preferences"
grep -qx 'set_w matchcase 1' "$prefs" && grep -qx 'set_w highlight 0' "$prefs" || fail "the find settings were not kept"
grep -qx 'general tabcopy 3' "$prefs" || fail "the copy-table row was not kept: $(grep tabcopy "$prefs")"
finish
