# doedit and the editor's documents in talvo-gui: doedit alone opens
# doedit:Untitled, a name opens <cwd>/NAME.do without making it and the
# first save writes it with one line end, an extension is kept, a web
# address is refused; desktop files with an editor extension (any case) open
# in the editor. Do, Run and Do to Bottom type their commands: the saved file
# itself, else the temporary file holding the lines (the file unchanged);
# autosave from the preference file saves first. Paths with a quote or a
# dollar run; a Latin-1 file stays byte-identical; the temporary file is
# private, refused when planted as a link, and gone after the run; a preview
# path too long alerts.
. "$(dirname "$0")/doedit_lib.inc"

printf 'display "one"\ndisplay "two"\ndisplay "three"\n' >"$out/f.do"
printf 'display "q"\n' >"$out/a\"b.do"
printf 'display "d"\n' >"$out/x\$y.do"
printf 'display "caf\xe9"\n' >"$out/l1.do"
printf 'display 2\n' >"$out/x.ADO"
cp "$out/f.do" "$out/f.orig"
cp "$out/l1.do" "$out/l1.orig"
# Helpers the program runs through shell: a copy and the mode of the
# temporary file; a link planted at its name. The program is found up the
# line of parents (the shell in between may or may not exec them).
cat >"$out/gui_pid.sh" <<'H'
p=$PPID
while [ "$p" -gt 1 ] && [ "$(basename "$(readlink /proc/$p/exe)")" != talvo-gui ]; do p=$(cut -d' ' -f4 /proc/$p/stat); done
H
cat >"$out/show.sh" <<H
. "$out/gui_pid.sh"
H
cat >>"$out/show.sh" <<'H'
f=$(printf '%s/SD%05d.000000' "$TMPDIR" "$p")
cp "$f" "$TMPDIR/../tmpcopy.txt"
stat -c %a "$f" >"$TMPDIR/../mode.txt"
H
cat >"$out/plant.sh" <<H
. "$out/gui_pid.sh"
H
cat >>"$out/plant.sh" <<'H'
ln -s "$TMPDIR/../victim" "$(printf '%s/SD%05d.000000' "$TMPDIR" "$p")"
H

cat >"$out/s.txt" <<S
doedit
@dump windows w0.txt
doedit analysis
@dump windows w1.txt
@type display 1
@key ctrl+s
doedit analysis.ado
doedit http://example.com/a.do
@openfile $out/x.ADO
@openfile $out/x.ADO
@dump windows w2.txt
doedit f
@action doedit:f.do doOrRun: 0
@idle
@dump results r1.txt
@selrange doedit:f.do 16 2
@action doedit:f.do doOrRun: 1
@idle
shell sh $out/show.sh
@dump results r2.txt
@selrange doedit:f.do 16 0
@action doedit:f.do doOrRun: 2
@idle
@dump results r3.txt
@selrange doedit:f.do 0 0
@type * edited
@action doedit:f.do doOrRun: 0
@idle
@dump results r4.txt
@dump doedit doedit:f.do d4.txt
doedit \`"a"b.do"'
@action doedit:a"b.do doOrRun: 0
@idle
doedit "x\\\$y.do"
@action doedit:x\$y.do doOrRun: 0
@idle
doedit l1
@action doedit:l1.do doOrRun: 0
@idle
@dump results r5.txt
S
run_gui o1.txt -q || fail "talvo-gui exit $?"
for w in w0 w1 w2; do [[ -f $out/$w.txt ]] || fail "no $w.txt"; done
grep -q $'^Untitled\t.*\tkey' "$out/w0.txt" || fail "doedit opened no untitled key window"
grep -q $'^analysis.do\t' "$out/w1.txt" || fail "doedit analysis opened no analysis.do"
[[ $(cat "$out/analysis.do") == "display 1" && $(wc -c <"$out/analysis.do") -eq 10 ]] ||
  fail "analysis.do is not 'display 1' and one line end: $(od -c "$out/analysis.do" | head -2)"
grep -q $'^analysis.ado\t' "$out/w2.txt" || fail "analysis.ado lost its extension"
[[ -e $out/analysis.ado ]] && fail "doedit made analysis.ado"
# A do-file opened from the desktop runs (do); other kinds of the editor,
# their extension in any case, open in it.
grep -q $'^x.ADO\t' "$out/w2.txt" || fail "x.ADO opened from the desktop is not in the editor"
expect r5.txt "web filename not supported in this context"
expect r5.txt "r(632);"
# Do of the saved file, Run of a selection within line 2, Do to Bottom.
expect r1.txt ". do \"$out/f.do\""
grep -qx 'three' "$out/r1.txt" || fail "Do did not run f.do"
tmpre="$out/tmp/SD[0-9]{5,}\\.000000"
grep -Eqx "\\. run \"$tmpre\"" "$out/r2.txt" || fail "Run typed no run of the temporary file"
[[ $(cat "$out/tmpcopy.txt") == 'display "two"' && $(wc -c <"$out/tmpcopy.txt") -eq 14 ]] ||
  fail "Run's file is not line 2 and a line end: $(od -c "$out/tmpcopy.txt" | head -2)"
expect mode.txt 600
awk -v p=". do \"$out/tmp/" 'index($0, p) == 1 { on = 1 } on' "$out/r3.txt" >"$out/r3b.txt"
grep -qx two "$out/r3b.txt" && grep -qx three "$out/r3b.txt" || fail "Do to Bottom from line 2"
grep -qx one "$out/r3b.txt" && fail "Do to Bottom ran line 1"
# An edited document runs from the temporary file; its file is unchanged.
grep -Eq "^\\. do \"$tmpre\"" "$out/r4.txt" || fail "an edited Do did not use the temporary file"
cmp -s "$out/f.do" "$out/f.orig" || fail "Do changed f.do"
grep -q $'^f.do\tedited\t' "$out/d4.txt" || fail "f.do not edited: $(head -1 "$out/d4.txt")"
# Odd paths go in quotes that keep them whole.
expect r5.txt "q"
expect r5.txt "d"
cmp -s "$out/l1.do" "$out/l1.orig" || fail "Do changed the Latin-1 file"
# The temporary file is gone after the run.
ls "$out/tmp"/SD* >/dev/null 2>&1 && fail "the temporary file is left: $(ls "$out/tmp")"

# Autosave from the preferences: Do saves and runs the file itself.
dir="$out/.config/Talvo 10 Preferences"
prefs="$dir/Default Preferences"
setpref() { { grep -v "^DoEditDocument $1 " "$prefs" 2>/dev/null; echo "DoEditDocument $1 $2"; } | LC_ALL=C sort >"$prefs.new" && mv "$prefs.new" "$prefs"; }
mkdir -p "$dir"
setpref teAutosave 1
cat >"$out/s.txt" <<S
doedit f
@selrange doedit:f.do 0 0
@type * saved
@dump doedit doedit:f.do d6.txt
@action doedit:f.do doOrRun: 0
@idle
@dump results r6.txt
S
run_gui o2.txt -q || fail "talvo-gui exit $? (autosave)"
expect r6.txt ". do \"$out/f.do\""
[[ $(head -1 "$out/f.do") == '* saveddisplay "one"' ]] || fail "autosave did not save f.do: $(head -1 "$out/f.do")"

# A planted link at the temporary name: an alert, nothing written through it.
setpref teAutosave 0
: >"$out/victim"
cat >"$out/s.txt" <<S
shell sh $out/plant.sh
doedit f
@selrange doedit:f.do 0 0
@type x
@action doedit:f.do doOrRun: 0
@dump results r7.txt
S
run_gui o3.txt -q || fail "talvo-gui exit $? (link)"
[[ -s $out/victim ]] && fail "Do wrote through a planted link"
grep -q "not your own regular file" "$out/alerts.txt" || fail "no alert for the planted link"

# A user item's "XEQ save" with the document's window key saves it in place.
cat >"$out/s.txt" <<S
wmenu append item tvUser SaveIt "XEQ save"
doedit f
@selrange doedit:f.do 0 0
@type * xeq
@menuitem user SaveIt
@dump doedit doedit:f.do d8.txt
S
run_gui o4.txt -q || fail "talvo-gui exit $? (XEQ save)"
[[ $(head -1 "$out/f.do") == '* xeq'* ]] || fail "XEQ save did not save f.do: $(head -1 "$out/f.do")"
grep -q $'^f.do\t-\t' "$out/d8.txt" || fail "f.do still edited after XEQ save: $(head -1 "$out/d8.txt")"

# A path too long for the preview alerts.
long=$out/$(printf 'p%.0s' {1..200})/$(printf 'o%.0s' {1..200})/$(printf 'q%.0s' {1..150}).ado
mkdir -p "$(dirname "$long")"
printf 'display 1\n' >"$long"
cat >"$out/s.txt" <<S
@openfile $long
@openfile $long
@action doedit:$(basename "$long") preview:
display "after"
S
run_gui o4.txt -q || fail "talvo-gui exit $? (preview)"
grep -q "Unable to preview document" "$out/alerts.txt" || fail "no alert for a preview path too long"
finish
