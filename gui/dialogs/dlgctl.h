// What every control kind of a dialog shares: the kinds' geometry (default
// sizes, frame offsets), the link from a control object to its view (the
// `cwnd` member), the view side the member programs drive, the shared
// member programs (new, destructor, show, hide, enable, disable,
// setposition, setlabel, setfocus), the guarded messages, the creation
// steps every kind ends with, the per-kind rows (debug names, setposition
// offsets, setlabel rules, dump keywords), the kinds' own entry points and
// text cut at character boundaries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/dialogs/dlgviews.h"
#include "gui/kit/tvkit_base.h"

namespace talvo::gui::dialogs {

// --- the view of a control, as the control classes see it -------------------
// The views of these kinds derive from ctlview (a dlg_view); the shared
// member programs drive any control's dlg_view through the view
// operations of dlgviews.h. A ctlview that is destroyed clears its
// object's `cwnd`, so a member program never reaches a view that is gone.
class ctlview : public dlg_view {
public:
    explicit ctlview(tvkit::rect frame) : dlg_view(frame) {}
    ~ctlview() override;

    talvo::clskey control_object() const { return properties().reference; }
    // The text of an editable view (the field of a compound view).
    std::string edit_text() const {
        std::string t;
        string_value(&t);
        return t;
    }
    void set_edit_text(const std::string& t) { set_string_value(t); }
    // Check boxes and radio buttons.
    void set_check(bool on) { set_state(on ? 1 : 0); }
    virtual bool check() const { return false; }
    // Spinners: the stepper's number and limits.
    virtual double number() const { return 0; }
    virtual void set_number(double) {}
    virtual void set_limits(double, double) {}
    // As a click by the user (radio buttons: the group's rule).
    virtual void perform_click() {}
    // The kind word of the dump is the row's keyword; the state field
    // is "-" unless the kind has one.
    std::string dump_kind() const override;
    std::string dump_state() const override { return "-"; }
};

// The control's view (any kind), or null; the view of one of these kinds.
dlg_view* ctl_anyview(talvo::clskey obj);
ctlview* ctl_view(talvo::clskey obj);
// Adds v to the page and does steps 5 to 8 of every creation: `cwnd` holds
// v, v's reference is obj, `disabled` and `hidden` applied and normalised
// (apply_flags false: the kind applies them itself). The view, or null
// after removing it.
ctlview* ctl_add_view(dlg_view& page, talvo::clskey obj, std::unique_ptr<ctlview> v, bool apply_flags = true);
// `disabled` and `hidden` onto the view, values other than 1 stored as 0.
void ctl_apply_flags(talvo::clskey obj, dlg_view* v);
// The end of a creation: 1 with the flags applied when v exists, else 0.
int ctl_created(talvo::clskey obj, ctlview* v);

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
// of the kinds' creation functions and member tables are registered
// with the runtime (register_control_kind, register_member_table).
enum class label_rule { none, view, object, editbutton, text_default, textbox_default };
struct ctl_kind {
    const char* classname = "";
    const char* keyword = "";   // lower case, as @dump controls shows it
    const char* setpos_name = nullptr;  // "chk_setposition"; null: 111 without text
    const char* setlabel_name = nullptr;
    int setpos_dy = 0;
    int (*setpos_dy_fn)(talvo::clskey obj) = nullptr;
    label_rule label = label_rule::none;
};
// The row of a kind code (a row without names for codes without a kind);
// a kind's row may be completed at start-up (setpos_dy_fn).
ctl_kind& ctl_kind_row(int code);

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
// Registers the kinds, tables and the views' entries (install_dialogs).
void install_control_views_basic();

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
int tv_setvalue(dlg_view* v, std::size_t limit);
// The text-insertion members: one argument into the view (which reports
// the change) or, without one, into `value`. mode 0 smart, 1 insert, 2
// prepend, 3 append. 0, 111 or 4010.
int tv_insert_text(int mode, dlg_view* v, std::size_t size);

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
// Creation functions (page view, control object, control number): 1 or 0.
int create_checkbox(dlg_view& page, talvo::clskey obj, int number);
int create_radio(dlg_view& page, talvo::clskey obj, int number);
int create_button(dlg_view& page, talvo::clskey obj, int number);
int create_text(dlg_view& page, talvo::clskey obj, int number);
int create_textbox(dlg_view& page, talvo::clskey obj, int number);
int create_groupbox(dlg_view& page, talvo::clskey obj, int number);
int create_frame(dlg_view& page, talvo::clskey obj, int number);
int create_edit(dlg_view& page, talvo::clskey obj, int number);
int create_spinner(dlg_view& page, talvo::clskey obj, int number);
// The edit-with-button base of BROWSE/FILE and EXP: ydef is the height
// taken when the file gave none.
int create_editbutton(dlg_view& page, talvo::clskey obj, int number, int unused, int ydef);
// Messages, as the views send them.
int chk_msg_clickon(const ctrlinfodf& ci);
int chk_msg_clickoff(const ctrlinfodf& ci);
void update_check_state(const ctrlinfodf& ci);
int rad_msg_clickon(const ctrlinfodf& ci);
int rad_msg_clickoff(const ctrlinfodf& ci);
int btn_msg_push(const ctrlinfodf& ci);
int edit_msg_en_change(dlg_view* v);
int edit_msg_onchange(const ctrlinfodf& ci);
int spinner_msg_en_change(dlg_view* v);
int spinner_msg_onchange(const ctrlinfodf& ci);
int editbutton_msg_en_change(dlg_view* v);
int editbutton_msg_onchange(const ctrlinfodf& ci);
int editbutton_msg_push(const ctrlinfodf& ci);
// The edit-with-button members, with the kind's limit (BROWSE 499, EXP
// 2064 bytes).
int editbutton_setvalue(std::size_t limit);
int editbutton_smartinsert(std::size_t limit);
int editbutton_insert(std::size_t limit);
int editbutton_prepend(std::size_t limit);
int editbutton_append(std::size_t limit);

}  // namespace talvo::gui::dialogs
