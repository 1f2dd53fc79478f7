// Values of dialog objects: the default specifications (globals,
// characteristics, class members, c(), e(), r() and s() results, literals)
// in text and numeric form, names looked up relative to a dialog, the
// control-information record, the action dispatcher, and the member tables
// of controls, child links and properties.
#pragma once
#include <functional>
#include <string>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"

namespace talvo::gui::dialogs {

class dlg_view;
class dlg_window_controller;

// The objects of one control, its page and its dialog, their views (the
// control's view, the page's container, the window's controller; see
// dlgviews.h), and the control's kind (0 while not known).
struct ctrlinfodf {
    talvo::clskey cck = talvo::nullkey;
    talvo::clskey dck = talvo::nullkey;
    talvo::clskey rck = talvo::nullkey;
    dlg_view* hc = nullptr;
    dlg_view* hp = nullptr;
    dlg_window_controller* hr = nullptr;
    int kind = 0;
};
void ci_init(ctrlinfodf& ci);
// Fills the keys that can be found from those known; with quiet clear an
// incomplete record is reported by an alert. True when complete.
bool ci_resolve_wrk(ctrlinfodf& ci, bool quiet);

// The kind code of an object by its class name (0 for other classes).
int getctrltypefromkey(talvo::clskey obj);
// A name found below the active object's dialog, else globally; nullkey.
talvo::clskey dlg_searchDlgClsKey(const std::string& name);
// Members of an object: a number ("." when missing) and a text ("").
double get_num(talvo::clskey obj, const std::string& member);
std::string get_text(talvo::clskey obj, const std::string& member);

// The default specification at the tokenizer's read position as text
// (empty when nothing resolves); literal: the text the caller passed.
std::string process_str_default_wrk(const std::string& literal);
// The text of c(name), e(name), r(name) or s(name); empty for another letter.
std::string get_strfromclass(char letter, const std::string& name);
// The number of a numeric default at the read position ("." when nothing
// resolves); *text its source text, empty when nothing was found.
double process_num_default_realwrk(std::string* text);
// The same over a text, the tokenizer kept.
double process_num_default_wrk(const std::string& spec, std::string* text);
double get_numfromclass(char letter, const std::string& name);

// Runs an action text for the record: 1 when an action ran successfully.
int handle_message(const ctrlinfodf& ci, const std::string& text);
int handle_message_noendlessloop(const ctrlinfodf& ci, const std::string& text, const char* name);
// Runs the PROGRAM name of the dialog rck into cmd for a dialog program
// (the alert of a required field off): its code; 9016 for no such PROGRAM,
// 9996 when programs nest too deeply.
int run_program(talvo::clskey rck, const std::string& name, std::string& cmd, std::string& errname);
// Runs the program of the array lines (its elements the lines) below the
// dialog rck: 0 with the finished command in cmd (at most size - 1 and
// 4999 characters), else the code with what was built. errname gets the
// control blamed; with alert set a missing required field (101) is shown
// in an alert. The tokenizer is as the caller had it.
int runguipgm(std::string& cmd, int size, talvo::clskey lines, talvo::clskey rck, bool stop, std::string& errname,
              bool alert);
// What dialog programs need of the dialog windows: closing the dialog as
// its Cancel button does, and whether its window is the key window. Null
// while no window runtime fills them (then no dialog has a window).
struct dlgpgmhooks {
    std::function<void(talvo::clskey rck)> close_dialog;
    std::function<bool(talvo::clskey rck)> is_key_window;
};
dlgpgmhooks& pgmhooks();
// The text that names page.control in error messages; the page's tab
// title into *tabtitle.
std::string get_errtxt(talvo::clskey rck, const std::string& path, std::string* tabtitle);
// A value that debug texts of actions show as "****" (a password).
void set_hidden_value(const std::string& v);

// The create CHILD statement run on the dialog that is the active object,
// the tokenizer after CHILD.
int create_child();

// A property (BOOLEAN d_boolean … PSVECTOR d_psvector) of the dialog that
// is the active object, named by the next word; an existing one of the
// class is reused with its values (4009 for a member of another kind).
int create_property(const char* cname);

// Member tables.
talvo::cls_intfn control_actions(const std::string& name);
talvo::cls_intfn child_actions(const std::string& name);
talvo::cls_intfn parent_actions(const std::string& name);
talvo::cls_intfn boolean_actions(const std::string& name);
talvo::cls_intfn double_actions(const std::string& name);
talvo::cls_intfn string_actions(const std::string& name);
talvo::cls_intfn svector_actions(const std::string& name);

}  // namespace talvo::gui::dialogs

namespace talvo::gui::dialogs {

// --- the control helpers that need no view (the active object is the
// control)

// Position arguments from the tokenizer over the control's position p (x,
// y, xsize, ysize): "." keeps a value; two words keep the size. 0, 198 or
// 101; p changes only on success.
int ctl_parsePositionArgs(int p[4]);
// True when text may go into a numbers-only control: digits, "-" and "."
// only (the empty text too).
bool numonly_accepts(const std::string& text);
// Text insertion into the value (modes: 0 smart, 1 insert, 2 prepend, 3
// append) of a control without a view; one argument is read. size: the
// largest value kept. 0, 111 or 4010.
int tv_insert_value(int mode, std::size_t size);
// The value after inserting t into old by that mode, within size.
std::string insert_into_value(int mode, const std::string& old, std::string t, std::size_t size);
// hidden and disabled of the active control: 0, or 111.
int show_curcontrol(bool show);
int enable_curcontrol(bool enable);
// The values and labels of list controls (the record's cck names the
// control, rck the dialog).
int tv_index2value(const ctrlinfodf& ci, int index, std::string* out, bool fromlabels);
int tv_value2label(const ctrlinfodf& ci, std::string* buffer);
void tv_label2value(const ctrlinfodf& ci, std::string* buffer);
// The array a list control names by member ("contents" or "values"): a
// member of the dialog, else a name found from the active object; nullkey.
talvo::clskey list_array(const ctrlinfodf& ci, const char* which);

}  // namespace talvo::gui::dialogs
