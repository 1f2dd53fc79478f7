# The Graph Editor's tools and recorder under Xvfb with the fixture class
# programs of fixtures/ge: the text tool button marks the Tools menu's text
# item, sets the editor mode 4 and sends ModeChange; Record on, an edit,
# Record off opens the save sheet, "demo" saves through RecorderEnd into the
# recordings folder and the Play menu lists it with "Last Recording (demo)"
# as its third item, leaving out a file whose name would break the play
# command's quotes; saving "demo" again asks to replace; Cancel on the sheet
# asks whether to stop anyway and "No" keeps recording; a name holding a
# grave accent is refused; a save while a command runs is reported and the
# recording goes on; playing "demo" sends RecorderPlay with its path.
source "$4/gui/graphwin/tests/ge_lib.inc"
grec=$out/.local/share/talvo/ado/personal/grec
mkdir -p "$grec"
: >"$grec/x\`y'.grec"
cat >"$out/s.txt" <<S
$(ge_g1 250)
$(ge_edit)
@gebutton graph:g1 4
display "[\`_gedi(mode)']"
@dump menu Tools tools.txt
@tool graph:g1 Record
display "[\`_gedi(recording)']"
.g1.recorder.Arrpush "step"
@tool graph:g1 Record
@dump windows w1.txt
@sheet graph:g1 text demo
@sheet graph:g1 save
display "saved"
@dump menu play p1.txt
@tool graph:g1 Record
@tool graph:g1 Record
@answer Cancel
@sheet graph:g1 text demo
@sheet graph:g1 save
@wait 500
display "replace cancelled [\`_gedi(recording)']"
@tool graph:g1 Record
@answer No
@sheet graph:g1 cancel
@wait 500
display "kept [\`_gedi(recording)']"
@tool graph:g1 Record
@sheet graph:g1 text x\`y
@sheet graph:g1 save
@wait 500
display "quote refused [\`_gedi(recording)']"
@tool graph:g1 Record
@async
sleep 20000
@wait 300
@sheet graph:g1 text busy
@sheet graph:g1 save
@wait 300
@menu Tools/Break
@idle
display "busy [\`_gedi(recording)']"
@play graph:g1 demo
display "played"
@dump results res.txt
S
run_ge s.txt env
cd "$out"
grep -qx $'Add Text\tenabled\tchecked\tgeMenuItemAction:\t4' tools.txt || fail "Tools menu: $(cat tools.txt)"
[[ $(grep -c checked tools.txt) == 1 ]] || fail "more than one tool marked"
grep -qx "\[4\]" res.txt || fail "mode not 4"
grep -q "GE ModeChange\[\]$" res.txt || fail "no ModeChange"
grep -q "^Save Recording	" w1.txt || fail "no sheet: $(cat w1.txt)"
grep -qF "GE RecorderEnd[\`\"$grec/demo.grec\"']" res.txt || fail "RecorderEnd: $(grep RecorderEnd res.txt)"
[[ -f $grec/demo.grec ]] || fail "no demo.grec"
sed -n 3p p1.txt | grep -q "^Last Recording (demo)	" || fail "third item: $(cat p1.txt)"
grep -q "^demo	enabled	" p1.txt || fail "demo not listed: $(cat p1.txt)"
grep -q "^x" p1.txt && fail "x\`y' listed"
grep -qF "A recording named \"demo.grec\" already exists.	Do you want to replace it?" alerts.txt || fail "no replace question"
grep -qx "replace cancelled \[1\]" res.txt || fail "replace cancelled"
grep -qF "The recording has not been saved.  Do you want to stop recording anyway?" alerts.txt || fail "no stop question"
grep -qx "kept \[1\]" res.txt || fail "No did not keep recording"
grep -qF "A recording cannot be saved as" alerts.txt || fail "grave accent not refused"
grep -qx "quote refused \[1\]" res.txt || fail "quote refused"
grep -qF "Talvo is busy; the recording was not saved." alerts.txt || fail "busy save not reported"
grep -qx "busy \[1\]" res.txt || fail "recording lost after a busy save"
[[ -f $grec/busy.grec ]] && fail "busy.grec written"
grep -qF "GE RecorderPlay[\`\"$grec/demo.grec\"']" res.txt || fail "RecorderPlay: $(grep RecorderPlay res.txt)"
# the current recording is kept in the preference file when the window goes
grep -qxF "set_w last_recording $grec/demo.grec" ".config/Talvo 10 Preferences/Default Preferences" ||
  fail "last_recording: $(grep last_recording ".config/Talvo 10 Preferences/Default Preferences")"
finish
