// The views of dialog windows and the protocol every control view shares:
// the view tree of a dialog window over tvkit (container, tab and parent
// views in flipped coordinates, the standard buttons), the window
// controller with its list of open dialog windows, the link between a view
// and its class-system object ("reference"), the table of control kinds
// with their creation functions, and the view operations the control
// classes drive their views with.
//
// A control kind plugs in by registering its creation function
// (register_control_kind) from its install function (see
// install_control_views_basic / install_control_views_lists below), and its
// member table (register_member_table). Its view derives from dlg_view (a
// single tvkit control: dlg_control_view) and reports user actions to its
// control object by resolving a ctrlinfodf from itself (ci_from_view) and
// calling the control class's handler.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/lang/class/cls_builtin_classes.h"
#include "engine/lang/class/cls_store.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

class dlg_window_controller;

// The back-pointer of a view or controller to its object: a control view
// its control object, a page view its page, a controller its resource.
struct dlg_properties {
    talvo::clskey reference = talvo::nullkey;
};

// --- views -------------------------------------------------------------------
// A node of a dialog window's view tree. Frames are in the superview's
// flipped coordinates (y from the top); the superview owns its subviews.
// A derived view keeps its toolkit widgets in step by overriding placed()
// (its window frame or shown state changed) and attached() (it reached a
// window: make the widgets there).
class dlg_view {
public:
    explicit dlg_view(tvkit::rect frame);
    virtual ~dlg_view();
    dlg_view(const dlg_view&) = delete;
    dlg_view& operator=(const dlg_view&) = delete;

    // The tree.
    dlg_view* superview() const { return super_; }
    const std::vector<std::unique_ptr<dlg_view>>& subviews() const { return subs_; }
    // Adds v (the parent owns it from then on) and answers it.
    dlg_view& add_subview(std::unique_ptr<dlg_view> v);
    // Takes the view out of its superview; the caller owns it. ownerWindow
    // stays as it was (a view taken out still finds its controller).
    std::unique_ptr<dlg_view> remove_from_superview();

    // ownerWindow: the last window the view was put in (null before).
    tvkit::window* owner_window() const { return window_; }
    dlg_properties& properties() { return props_; }
    const dlg_properties& properties() const { return props_; }

    tvkit::rect frame() const { return frame_; }
    void set_frame(tvkit::rect r);
    // The frame in the window's flipped content coordinates.
    tvkit::rect window_frame() const;

    // Own hidden flag; shown() when neither it nor a superview is hidden.
    bool hidden() const { return hidden_; }
    void set_hidden(bool h);
    bool shown() const;

    // Enabling: views that answer setEnabled: (responds_to_enabled) keep
    // their own state; containers record and restore their subviews'.
    virtual bool responds_to_enabled() const { return false; }
    virtual bool is_enabled() const { return true; }
    virtual void set_enabled(bool) {}

    // What the view answers (false: the view does not answer that message).
    virtual bool set_title(const std::string&) { return false; }
    virtual bool set_string_value(const std::string&) { return false; }
    virtual bool string_value(std::string*) const { return false; }
    virtual bool set_string(const std::string&) { return false; }
    virtual bool set_state(int) { return false; }
    virtual bool set_tool_tip(const std::string&) { return false; }
    // The text views of edit controls: insertText:smart: at the selection,
    // setSelection:, the text's length in characters.
    virtual bool insert_text(const std::string&, bool /*smart*/) { return false; }
    virtual bool set_selection(std::size_t /*start*/, std::size_t /*length*/) { return false; }
    virtual std::size_t text_length() const { return 0; }
    // An NSTextField or subclass (tv_ctl_set_vw_target looks only at those).
    virtual bool is_text_field() const { return false; }
    // The keyboard: becoming the first responder; holding it.
    virtual bool make_first_responder() { return false; }
    virtual bool has_focus() const { return false; }

    // Test hooks. A path names a view: its path, or path/part for a part
    // of a compound view; how is "" or a modifier word (double, shift,
    // ctrl). True when handled.
    std::string path;
    virtual bool press(const std::string& /*part*/, const std::string& /*how*/) { return false; }
    virtual bool focus(const std::string& /*part*/) { return make_first_responder(); }
    // The kind word and the title or text of "@dump controls"; the state
    // field after them (empty: none printed).
    virtual std::string dump_kind() const = 0;
    virtual std::string dump_text() const { return {}; }
    virtual std::string dump_state() const { return {}; }
    // Enabled as the dump shows it (the view and its containers).
    virtual bool dump_enabled() const;

protected:
    virtual void placed() {}
    virtual void attached(tvkit::window&) {}
    // Runs placed() on this view and every view below it.
    void replace_tree();

private:
    void attach_tree(tvkit::window& w);
    dlg_view* super_ = nullptr;
    std::vector<std::unique_ptr<dlg_view>> subs_;
    tvkit::window* window_ = nullptr;
    dlg_properties props_;
    tvkit::rect frame_;
    bool hidden_ = false;
    friend class dlg_window_controller;
};

// A view over one tvkit control (most control views): the control is made
// in the window when the view reaches it, follows the view's frame, shown
// state and enabling, and answers title, text, state, tool tip, focus and a
// press at its centre. make() creates it; configure() sets it up after.
class dlg_control_view : public dlg_view {
public:
    dlg_control_view(tvkit::rect frame, tvkit::control_kind kind, std::string title);
    ~dlg_control_view() override;
    tvkit::control* control() { return ctl_.get(); }
    const tvkit::control* control() const { return ctl_.get(); }
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override;
    bool set_title(const std::string& t) override;
    bool set_state(int s) override;
    bool set_tool_tip(const std::string& t) override;
    bool make_first_responder() override;
    bool has_focus() const override;
    bool press(const std::string& part, const std::string& how) override;
    std::string dump_text() const override;
    bool dump_enabled() const override;
    // The action the control's click or edit runs (set before or after the
    // view reaches its window).
    std::function<void(dlg_control_view&)> on_action;

protected:
    void placed() override;
    void attached(tvkit::window& w) override;
    virtual void configure(tvkit::control&) {}
    // Where the control is drawn within the view's frame (all of it).
    virtual tvkit::rect drawn_frame() const { return window_frame(); }

private:
    std::unique_ptr<tvkit::control> ctl_;
    tvkit::control_kind kind_;
    std::string title_, tip_;
    int state_ = 0;
    bool enabled_ = true;
};

// The container of a page or of a window's content (TVDialogContainerView):
// disabled, it disables its enabled subviews and records them; enabled
// again, it enables exactly those.
class dlg_container_view : public dlg_view {
public:
    using dlg_view::dlg_view;
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_ && !recorded_; }
    void set_enabled(bool on) override;
    bool press(const std::string&, const std::string&) override { return true; }
    std::string dump_kind() const override { return "container"; }
    bool dump_enabled() const override;
private:
    bool enabled_ = true;
    std::unique_ptr<std::vector<dlg_view*>> recorded_;
};

// The tab view of a dialog with several pages (TVDialogTabView): items
// carry an identifier, a label and a page view; only the selected item's
// view is shown. Enabling works over the items' views as for containers.
class dlg_tab_view : public dlg_view {
public:
    explicit dlg_tab_view(tvkit::rect frame);
    ~dlg_tab_view() override;
    // Adds an item whose view is v (moved from wherever it was).
    void add_item(int identifier, const std::string& label, std::unique_ptr<dlg_view> v);
    int count() const { return static_cast<int>(items_.size()); }
    void set_label(int index, const std::string& label);
    std::string label(int index) const;
    // selectTabViewItemAtIndex:; false when out of range.
    bool select(int index);
    int selected() const { return selected_; }
    dlg_view* item_view(int index) const;
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_ && !recorded_; }
    void set_enabled(bool on) override;
    bool press(const std::string& part, const std::string& how) override;
    std::string dump_kind() const override { return "tabview"; }
    std::string dump_text() const override;
protected:
    void placed() override;
    void attached(tvkit::window& w) override;
private:
    struct item {
        int identifier;
        std::string label;
        dlg_view* view;
    };
    void show_selected();
    std::vector<item> items_;
    std::unique_ptr<tvkit::tab_view> bar_;
    int selected_ = 0;
    bool enabled_ = true;
    std::unique_ptr<std::vector<dlg_view*>> recorded_;
};

// The base of compound controls (TVDialogParentView): setEnabled: and
// setToolTip: go to every subview that answers them; nothing is recorded.
class dlg_parent_view : public dlg_view {
public:
    using dlg_view::dlg_view;
    bool responds_to_enabled() const override { return true; }
    bool is_enabled() const override { return enabled_; }
    void set_enabled(bool on) override;
    bool set_tool_tip(const std::string& t) override;
private:
    bool enabled_ = true;
};

// A standard button (TVDialogButton made by the controller): a push button
// or an icon button; its click runs the controller's pushButtonAction:.
class dlg_button_view : public dlg_control_view {
public:
    dlg_button_view(tvkit::rect frame, std::string title, bool icon, std::string tooltip);
    std::string dump_kind() const override { return "button"; }
    std::string dump_text() const override;
    // An icon button's state in dumps: "image" when it shows its image.
    std::string dump_state() const override;
    bool icon() const { return icon_; }
    // The image file an icon button shows ("" for none).
    void set_image(std::string path) { image_ = std::move(path); }
private:
    void configure(tvkit::control& c) override;
    // A push button is drawn 2 points in from each side of its slot, so
    // that buttons in slots side by side stand apart.
    tvkit::rect drawn_frame() const override;
    bool icon_;
    std::string tooltip_, image_;
};

// --- the window controller ----------------------------------------------------
struct dlg_point {
    double x = 0, y = 0;
};

class dlg_window_controller {
public:
    // Takes the window; the controller becomes its delegate.
    explicit dlg_window_controller(std::unique_ptr<tvkit::window> w);
    ~dlg_window_controller();
    dlg_window_controller(const dlg_window_controller&) = delete;
    dlg_window_controller& operator=(const dlg_window_controller&) = delete;

    tvkit::window& window() { return *window_; }
    dlg_properties& properties() { return props_; }
    // The content view (a dlg_container_view, made at construction; the
    // layout replaces it).
    dlg_view& content() { return *content_; }
    void set_content(std::unique_ptr<dlg_view> v);
    // Every view of the window in creation order (the test hooks' order).
    std::vector<dlg_view*> views_in_order();
    // The view of a path ("ok1", "main", "main.ck1"; "P/part" finds P).
    dlg_view* find_view(const std::string& path);

    // Class-wide state.
    static std::vector<dlg_window_controller*>& dialog_list();
    // The controller of a window (every live one, in the list or not).
    static dlg_window_controller* of_window(const tvkit::window* w);
    static dlg_point& dialog_point();
    static void initialize();
    static void setupDefaults();
    static void resetUsingDefaults(bool flag);

    void setEnabled(bool flag);
    bool windowShouldClose();
    void windowDidBecomeKey();
    void windowDidMove();
    void pushButtonAction(dlg_view& sender);
    // The standard buttons: declares the button object's "cwnd" as the
    // view (null on failure); the caller adds the view to the content.
    std::unique_ptr<dlg_button_view> allocPushButton(const std::string& title, tvkit::rect frame,
                                                     talvo::clskey bck);
    std::unique_ptr<dlg_button_view> allocIconButton(const std::string& image, tvkit::rect frame,
                                                     talvo::clskey bck, const std::string& tooltip);
    // Keys the window's views left: true when handled.
    bool keyDown(const tvkit::key_event& k);

    // A sheet on a parent window; modal through the application.
    bool is_sheet = false;
    bool is_modal = false;
    // Where the program itself last put the window (top-left, top-down):
    // a move there is not the user's.
    dlg_point placed{-1e9, -1e9};

private:
    std::unique_ptr<tvkit::window> window_;
    std::unique_ptr<dlg_view> content_;
    dlg_properties props_;
};

// --- the object <-> view link ------------------------------------------------------
void cocoa_set_reference(dlg_view* v, talvo::clskey key);
void cocoa_set_reference(dlg_window_controller* w, talvo::clskey key);
talvo::clskey cocoa_get_reference(const dlg_view* v);
talvo::clskey cocoa_get_reference(const dlg_window_controller* w);
// The pointer blobs of objects: a control's "cwnd", a page's "_dlg_dwnd",
// the resource's "_dlg_hwnd" and "_dlg_thwnd". Null when missing; the set
// form declares or sets an 8-byte blob (0 or a return code).
dlg_view* view_member(talvo::clskey obj, const char* member = "cwnd");
dlg_window_controller* controller_member(talvo::clskey obj);
int set_pointer_member(talvo::clskey obj, const char* member, const void* p);
// A record resolved from a view (quiet: no alert when incomplete).
ctrlinfodf ci_from_view(dlg_view* v, bool quiet);

// --- view operations -----------------------------------------------------------------
dlg_window_controller* tv_get_parent_window(const dlg_view* v);
dlg_view* tv_get_parent_dialog(dlg_view* v);
void tv_ctl_set_visible(dlg_view* v, bool visible);
void tv_ctl_set_enable(dlg_view* v, bool enable);
void tv_ctl_set_label(dlg_view* v, const std::string& text);
void tv_ctl_set_edittext(dlg_view* v, const std::string& text);
// At most size - 1 bytes.
void tv_ctl_get_edittext(dlg_view* v, std::string* out, std::size_t size);
void tv_check_dlg_button(const ctrlinfodf& ci, int state);
void tv_ctl_set_kbfocus(dlg_view* v);
void tv_attach_tooltip(dlg_view* v, const std::string& text);
void tv_ctl_setposition(dlg_view* v, int x, int y, int xsize, int ysize);
void tv_ctl_setposition_real(dlg_view* v, int x, int y);
// Modes: 0 smart insertion, 1 insertion, 2 prepend, 3 append.
void tv_mac_insert_text(dlg_view* v, const std::string& text, std::size_t size, int mode);
// True when v is the text field of a VARLIST or EXP control and became the
// Variables window's target (through the entries below).
bool tv_ctl_set_vw_target(dlg_view* v);
bool tv_ctl_get_focus(dlg_window_controller* w);
void tv_setBusyCursor(bool on);
// The keyboard to the active control's view (cwnd in the local scope); 0.
int tv_edit_setfocus();

// The entries tv_ctl_set_vw_target calls; null answers false.
struct vwtarget_entries {
    bool (*vl_onwm_setfocus)(dlg_view* v) = nullptr;
    bool (*exp_onwm_setfocus)(dlg_view* v) = nullptr;
};
vwtarget_entries& vw_target_entries();

// --- control kinds ---------------------------------------------------------------------
// The creation function of a kind (codes of getctrltypefromkey): makes the
// control's view in the page view, stores it in the object's "cwnd" and
// sets its reference; 1 created, 0 not.
using create_control_fn = int (*)(dlg_view& page, talvo::clskey control, int number);
void register_control_kind(int kind, create_control_fn f);
create_control_fn control_kind_creator(int kind);
// The control through its kind's function; a kind without one makes
// nothing and answers 0 (which ends the page).
int create_control(dlg_view& page, talvo::clskey dck, talvo::clskey control, int number);

// The member table of a control class (cls_intpgmfind asks these first).
using member_table_fn = talvo::cls_intfn (*)(const std::string& name);
void register_member_table(const std::string& cname, member_table_fn f);
member_table_fn member_table(const std::string& cname);

// The install functions of the two groups of control kinds, called once by
// install_dialogs (each defined in its own file).
void install_control_views_basic();
void install_control_views_lists();

}  // namespace talvo::gui::dialogs
