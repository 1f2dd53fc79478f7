// The notes editor: a modal dialog over the notes of the dataset or of one
// variable (the characteristics note0, note1, ... of their owner) that adds
// and drops notes through the notes command, echoed in Results, and edits a
// note's text in place, printing what it changed.
#pragma once
#include <string>

namespace tvkit {
class script_runner;
}

namespace talvo::gui::dialogs {

// The command: the editor for the dataset's notes; 111 without variables.
int notes_dlg();
// The editor for owner 0 (the dataset) or variable k; 0 when it closes.
int notes_dlg_wrk(int owner);

// " TS " (between blanks) anywhere in text becomes the date and time given,
// each between blanks; a TS at either end or next to other characters stays.
std::string notes_expand_ts(const std::string& text, const std::string& date, const std::string& time);

// The editor's script steps while it runs: "@notes select N" (row N from 1,
// 0 for none), "@notes edit TEXT" (the text typed into the note field and
// its editing ended) and "@dump table notes F" (each row's number and text
// by a tab); false for other steps.
bool notes_script_step(const std::string& step);
void install_notes_dialog(tvkit::script_runner* script);

}  // namespace talvo::gui::dialogs
