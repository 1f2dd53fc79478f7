// The value-label editor: a modal dialog over every value label of the
// dataset (an outline of labels and their values and texts) that defines
// labels, adds values, edits texts and drops values or labels directly in
// the value-label store, and prints after each change the command that
// makes the same change ("- label define ...").
#pragma once
#include <functional>
#include <string>

namespace talvo::gui::dialogs {

// What the dialog tells the rest of the program: each echoed command
// without its "- " (for the review; null: nowhere).
struct labeldlgstatedf {
    std::function<void(const std::string& line)> review;
};
extern labeldlgstatedf labeldlgstate;

// Runs the dialog until its window closes; 0.
int labeldefine_dlg();

// The dialog's script steps while it runs ("@labels select ROW" selects a
// row of the outline, "@labels edit ROW TEXT" edits a value's text, "@dump
// labels F" writes the outline's rows); false for other steps.
bool labeldefine_script_step(const std::string& step);

}  // namespace talvo::gui::dialogs
