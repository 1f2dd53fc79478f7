// What every control kind of a dialog shares: the kinds' geometry (default
// sizes, frame offsets), the link from a control object to its view (the
// `cwnd` member), the view side the member programs drive, the shared
// member programs (new, destructor, show, hide, enable, disable,
// setposition, setlabel, setfocus), the guarded messages, the creation
// steps every kind ends with, the per-kind rows (member table, creation
// function) and text cut at character boundaries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"
#include "gui/dialogs/dlgvalues.h"

namespace talvo_dlg {

// --- the view of a control, as the control classes see it -------------------
// A control's view implements what its kind uses; the defaults do nothing
// (or answer nothing). Views register themselves while they live, so a
// `cwnd` naming a view that is gone (a closed window, a restored copy) is
// no view.
class ctlview {
public:
    ctlview();
    virtual ~ctlview();
    ctlview(const ctlview&) = delete;
    ctlview& operator=(const ctlview&) = delete;

    // The control object (the view's reference).
    talvo::clskey reference = talvo::nullkey;

    virtual void set_visible(bool on) = 0;
    virtual void set_enabled(bool on) = 0;
    // Moves the view's origin (page coordinates, y down); the size stays.
    virtual void move_to(int x, int y) = 0;
    // The title, else the text shown.
    virtual void set_label(const std::string&) {}
    // The text of an editable view (the field of a compound view).
    virtual std::string edit_text() const { return {}; }
    virtual void set_edit_text(const std::string&) {}
    virtual bool has_text() const { return false; }
    // Check boxes and radio buttons.
    virtual void set_check(bool) {}
    virtual bool check() const { return false; }
    // Text insertion (edit fields): the selection in characters, and the
    // insertion of the view protocol (smart: spaces as the rules want).
    virtual void selection(std::size_t* start, std::size_t* length) {
        *start = 0;
        *length = 0;
    }
    virtual void set_selection(std::size_t, std::size_t) {}
    virtual void insert_text(const std::string&, bool) {}
    // Makes the view its window's keyboard focus.
    virtual void focus() {}
    // Spinners: the stepper's number and limits.
    virtual double number() const { return 0; }
    virtual void set_number(double) {}
    virtual void set_limits(double, double) {}
    // As a click by the user (radio buttons: the group's rule).
    virtual void perform_click() {}
    // The frame in the window's content (x, y from the top left, w, h),
    // whether it is shown (itself) and enabled, and the text it shows.
    virtual void window_frame(int r[4]) const = 0;
    virtual bool shown() const = 0;
    virtual bool enabled() const = 0;
    virtual std::string shown_text() const { return {}; }
};

// The live view in the object's `cwnd`, or null.
ctlview* ctl_view(talvo::clskey obj);
// Steps 5 to 8 of every creation: `cwnd` holds v, v's reference is obj,
// `disabled` and `hidden` applied and normalised (apply_flags false: the
// kind applies them itself). 1, or 0 after deleting v.
int ctl_finish_create(talvo::clskey obj, ctlview* v, bool apply_flags = true);
// `disabled` and `hidden` onto the view, values other than 1 stored as 0.
void ctl_apply_flags(talvo::clskey obj, ctlview* v);

// --- geometry ------------------------------------------------------------------------------
inline constexpr int kPosUnset = 40000;
// The object's `pos` (x, y, xsize, ysize); false when it has none.
bool ctl_get_pos(talvo::clskey obj, int p[4]);
int ctl_put_pos(talvo::clskey obj, const int p[4]);
// `pos` with sizes of 40000 replaced by the defaults given (0: keep), the
// blob updated; false without `pos`.
bool ctl_pos_defaults(talvo::clskey obj, int p[4], int xdef, int ydef);

// --- the kinds ----------------------------------------------------------------------------------
// One row per kind code (getctrltypefromkey): the names its shared member
// programs use in debug texts, its y offset at setposition (or a function
// of the object), its setlabel rule, its member table and its creation
// function (parent view, control object, control number).
enum class label_rule { none, view, object, editbutton, text_default, textbox_default };
using create_fn = int (*)(void* parent, talvo::clskey obj, int number);
struct ctl_kind {
    const char* classname = "";
    const char* keyword = "";   // lower case, as @dump controls shows it
    const char* setpos_name = nullptr;  // "chk_setposition"; null: 111 without text
    const char* setlabel_name = nullptr;
    int setpos_dy = 0;
    int (*setpos_dy_fn)(talvo::clskey obj) = nullptr;
    label_rule label = label_rule::none;
    talvo::cls_intfn (*actions)(const std::string& name) = nullptr;
    create_fn create = nullptr;
};
// The row of a kind code (a row without names for codes without a kind);
// the rows may be completed (tables, creation functions) at start-up.
ctl_kind& ctl_kind_row(int code);
// The member table of a control class (null when it is none).
talvo::cls_intfn control_kind_actions(const std::string& name, const std::string& cname);

// --- shared member programs --------------------------------------------------------------------
// Members every table has: new, destructor, show, hide, enable, disable,
// setposition; with_label adds setlabel (by the kind's rule), with_focus
// setfocus. Null for any other name.
talvo::cls_intfn ctl_shared_actions(const std::string& name, bool with_label, bool with_focus);
// The rules themselves, for tables that pick them one by one.
int ctl_show(const std::string&);
int ctl_hide(const std::string&);
int ctl_enable(const std::string&);
int ctl_disable(const std::string&);
int ctl_setposition(const std::string&);
int ctl_setlabel(const std::string&);
int ctl_setfocus(const std::string&);
int ctl_nothing(const std::string&);

// --- records and messages ---------------------------------------------------------------------------
// A record of the control object, resolved quietly.
ctrlinfodf ctl_record(talvo::clskey obj);
// The action text member of the record's control, run when not empty: the
// result of handle_message, 0 when nothing ran. guard: the name of the
// handler for the guarded form (check boxes and radios), or null.
int ctl_run_action(const ctrlinfodf& ci, const char* member, const char* guard = nullptr);
// Ends the page being created: a radio group left open there is closed.
void ctl_page_done();

// --- text ---------------------------------------------------------------------------------------------
// Characters of UTF-8 text (bytes that are no UTF-8 count one each).
std::size_t utf8_chars(const std::string& s);
// The first n characters.
std::string utf8_head(const std::string& s, std::size_t n);
// The longest head of at most n bytes that ends at a character boundary.
std::string utf8_cut_bytes(const std::string& s, std::size_t n);

// --- view-side text helpers of the member programs ------------------------------------------------
// tv_setvalue: one argument (a quoted text or a string default) cut to
// limit bytes becomes `value` and, with a view, its text. 0 or 111.
int tv_setvalue(ctlview* v, std::size_t limit);
// The text-insertion members: one argument into the view (which reports
// the change) or, without one, into `value`. mode 0 smart, 1 insert, 2
// prepend, 3 append. 0, 111 or 4010.
int tv_insert_text(int mode, ctlview* v, std::size_t size);
// Sets a view's text within the control's numonly and max rules.
void tv_ctl_set_edittext(ctlview* v, const std::string& text);
// Inserts into a view within those rules (tv_mac_insert_text).
void tv_mac_insert_text(ctlview* v, const std::string& text, int mode);

// --- the kinds' own functions ---------------------------------------------------------------
// Member tables.
talvo::cls_intfn chk_actions(const std::string& name);
talvo::cls_intfn rad_actions(const std::string& name);
talvo::cls_intfn btn_actions(const std::string& name);
talvo::cls_intfn txt_actions(const std::string& name);
talvo::cls_intfn textbox_actions(const std::string& name);
talvo::cls_intfn grp_actions(const std::string& name);
talvo::cls_intfn frame_actions(const std::string& name);
talvo::cls_intfn edit_actions(const std::string& name);
talvo::cls_intfn spinner_actions(const std::string& name);
// Creation functions (parent view, control object, control number): 1 or 0.
int create_checkbox(void* parent, talvo::clskey obj, int number);
int create_radio(void* parent, talvo::clskey obj, int number);
int create_button(void* parent, talvo::clskey obj, int number);
int create_text(void* parent, talvo::clskey obj, int number);
int create_textbox(void* parent, talvo::clskey obj, int number);
int create_groupbox(void* parent, talvo::clskey obj, int number);
int create_frame(void* parent, talvo::clskey obj, int number);
int create_edit(void* parent, talvo::clskey obj, int number);
int create_spinner(void* parent, talvo::clskey obj, int number);
// The edit-with-button base of BROWSE/FILE and EXP: ydef is the height
// taken when the file gave none.
int create_editbutton(void* parent, talvo::clskey obj, int number, int unused, int ydef);
// Messages, as the views send them.
int chk_msg_clickon(const ctrlinfodf& ci);
int chk_msg_clickoff(const ctrlinfodf& ci);
void update_check_state(const ctrlinfodf& ci);
int rad_msg_clickon(const ctrlinfodf& ci);
int rad_msg_clickoff(const ctrlinfodf& ci);
int btn_msg_push(const ctrlinfodf& ci);
int edit_msg_en_change(ctlview* v);
int edit_msg_onchange(const ctrlinfodf& ci);
int spinner_msg_en_change(ctlview* v);
int spinner_msg_onchange(const ctrlinfodf& ci);
int editbutton_msg_en_change(ctlview* v);
int editbutton_msg_onchange(const ctrlinfodf& ci);
int editbutton_msg_push(const ctrlinfodf& ci);
// The edit-with-button members, with the kind's limit (BROWSE 499, EXP
// 2064 bytes).
int editbutton_setvalue(std::size_t limit);
int editbutton_smartinsert(std::size_t limit);
int editbutton_insert(std::size_t limit);
int editbutton_prepend(std::size_t limit);
int editbutton_append(std::size_t limit);

}  // namespace talvo_dlg
