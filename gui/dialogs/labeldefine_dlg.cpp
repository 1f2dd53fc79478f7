// The value-label editor dialog (see labeldefine_dlg.h): the outline of the
// store's value labels, the define and add sheets, editing a text in the
// outline, and dropping values, labels or all labels.
#include "gui/dialogs/labeldefine_dlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/lexical.h"
#include "engine/output/output.h"
#include "gui/base/alerts.h"
#include "gui/base/poll.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_tables.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dialogs {

// A modal window mirrors the value-label store as a tree, and its buttons, sheets and row edits
// work on the store directly; where a command is echoed, that happens after the store was touched,
// and the tree is refreshed last. The tree is kept as indexes: nodes_ holds the nodes, labels_ the
// top-level ones, and the outline knows a node by its index plus one, zero being the root.
// reloadData rebuilds both lists from the store, while populateObject renews the values of one
// label. Defining a label runs straight on into adding values to it, and current lets script steps
// reach the dialog while it runs.
labeldlgstatedf labeldlgstate;

namespace {

// One node of the outline: a label (index -1) or one of its values.
struct TVLabelObject {
    std::string labname;
    // For a value node, the position of its mapping inside the label's table, counted from 0. It
    // goes stale when a mapping is added or removed, so populateObject must follow such a change.
    int index = -1;
    // An index into nodes_, not a pointer, so it survives the growth of the vector; -1 for a label
    // node.
    int parent = -1;             // the label node of a value node
    std::vector<int> children;   // the value nodes of a label node
    bool is_label() const { return index < 0; }
};

// The text of a value label as it goes into an echoed command: between
// plain double quotes, or compound quotes when it holds one; "$" and "`"
// escaped.
std::string quoted(const std::string& t) {
    std::string e;
    for (char c : t) {
        if (c == '$' || c == '`') e += '\\';
        e += c;
    }
    // The quote test reads the raw text, which is enough because escaping adds no double quote.
    // For example, cost $5 becomes "cost \$5", while a "b" becomes `"a "b""'.
    return t.find('"') == std::string::npos ? "\"" + e + "\"" : "`\"" + e + "\"'";
}

// A sheet of the dialog: a child window and its controls.
struct sheetdf {
    std::unique_ptr<tvkit::window> w;
    std::vector<std::unique_ptr<tvkit::control>> controls;
    void open(tvkit::window& parent, const std::string& title, const std::string& name, double width, double height) {
        close();
        const tvkit::rect f = parent.frame();
        // The sheet sits 30 in from the parent's left edge and 30 short of f.y + f.h. Over the 360
        // high dialog, a sheet of height 120 starts at f.y + 210.
        w = std::make_unique<tvkit::window>(title, tvkit::rect{f.x + 30, f.y + f.h - height - 30, width, height});
        w->set_name(name);
        tvkit::add_child_window(parent, *w);
    }
    tvkit::control* add(tvkit::control_kind k, tvkit::rect r, const std::string& title, const std::string& id, int tag) {
        // The returned pointer is borrowed: the vector owns the control, and the next open() or
        // close() destroys it. A caller that keeps the pointer must set it again after each
        // open().
        controls.push_back(std::make_unique<tvkit::control>(*w, k, r, title));
        controls.back()->identifier = id;
        controls.back()->tag = tag;
        return controls.back().get();
    }
    // Hidden from a control's own action (it is destroyed at the next
    // opening or with the dialog, never inside its own action).
    void hide() {
        if (w) w->order_out();
    }
    // The controls before their window, which owns their widgets.
    void close() {
        controls.clear();
        if (w) {
            tvkit::remove_child_window(*w);
            w->order_out();
        }
        w.reset();
    }
    ~sheetdf() { close(); }
};

// State of one run of the dialog. Nodes are addressed by their index in nodes_, which holds until
// reloadData clears the vector; name_, value_ and text_ point at controls owned by the two sheets.
class TVDialogLabelDialog {
public:
    TVDialogLabelDialog();
    ~TVDialogLabelDialog();
    void run();
    bool step(const std::vector<std::string>& w);

private:
    void reloadData();
    int addRootObjectWithLabName(const std::string& name);
    void populateObject(int node);
    void reload_outline();
    int selected_node() const;
    void spoutCommand(const std::string& line);
    void addAction();
    void addButtonAction();
    void defineMenuAction();
    void defineButtonAction();
    void defineAddEnded();
    void dropAction();
    void dropAllAction();
    void edited(long item, const std::string& text);
    void selection_changed();

    std::unique_ptr<tvkit::window> win_;
    std::unique_ptr<tvkit::outline> view_;
    std::vector<std::unique_ptr<tvkit::control>> controls_;
    sheetdf define_, addsheet_;
    tvkit::control *add_ = nullptr, *remove_ = nullptr, *dropall_ = nullptr;
    tvkit::control *name_ = nullptr, *value_ = nullptr, *text_ = nullptr;
    std::vector<TVLabelObject> nodes_;
    // Indexes into nodes_ of the label nodes, in the order shown. After reloadData this is the
    // order of the store; a label defined since then stands at the end.
    std::vector<int> labels_;
    // done_ ends the modal loop. defining_ is set while the add sheet belongs to a label just
    // defined, so that Done can take an empty label away again.
    bool done_ = false, defining_ = false;
    int add_label_ = -1;  // the label node the add sheet adds to
};

// Set for the length of the modal run: it stops a second dialog from opening inside the first and
// tells the script steps where to go. It doesn't own the dialog.
TVDialogLabelDialog* current = nullptr;

TVDialogLabelDialog::TVDialogLabelDialog() {
    const tvkit::rect s = tvkit::application::shared().screen_frame();
    win_ = std::make_unique<tvkit::window>("Define Value Labels", tvkit::rect{s.x + (s.w - 420) / 2, s.y + (s.h - 360) / 2, 420, 360});
    win_->set_name("labels");
    view_ = std::make_unique<tvkit::outline>(*win_, std::vector<tvkit::table_column>{{"name", "Label", 260}, {"value", "Value", 120}});
    view_->editable_column = "name";
    // Outline items are node indexes plus one, because item 0 stands for the invisible root. Node
    // 0 is thus item 1, and each callback subtracts one before it indexes nodes_.
    view_->children = [this](long item) {
        std::vector<long> out;
        if (item == 0) {
            for (int k : labels_) out.push_back(k + 1);
        } else {
            for (int k : nodes_[static_cast<std::size_t>(item - 1)].children) out.push_back(k + 1);
        }
        return out;
    };
    view_->row = [this](long item) {
        const TVLabelObject& n = nodes_[static_cast<std::size_t>(item - 1)];
        if (n.is_label()) return tvkit::row_dictionary{{"name", n.labname}};
        // The table is looked up by name each time a row is drawn, so no pointer into the store is
        // kept between calls. A label that is gone, or an index past its mappings, gives a blank
        // row.
        const vallabdf* t = vlfind(n.labname.c_str());
        if (!t || n.index >= vlnmappings(t)) return tvkit::row_dictionary{};
        const char* text = nullptr;
        std::int32_t v = 0;
        vlgetofi(t, n.index, &text, &v);
        return tvkit::row_dictionary{{"name", text ? text : ""}, {"value", std::to_string(v)}};
    };
    view_->edited = [this](long item, const std::string& col, const std::string& bytes) {
        if (col == "name") edited(item, bytes);
    };
    view_->selection_changed = [this] { selection_changed(); };
    auto button = [this](const std::string& title, const std::string& id, tvkit::rect r, std::function<void()> f) {
        auto c = std::make_unique<tvkit::control>(*win_, tvkit::control_kind::button, r, title);
        c->identifier = id;
        // The handler is captured by copy, since the parameter f ends with this call while the
        // control's action lives on.
        c->action = [f](tvkit::control&) { f(); };
        controls_.push_back(std::move(c));
        return controls_.back().get();
    };
    add_ = button("Add Value", "add", {10, 320, 100, 28}, [this] { addAction(); });
    remove_ = button("Drop", "remove", {116, 320, 80, 28}, [this] { dropAction(); });
    button("Define Label\xE2\x80\xA6", "action.define", {202, 320, 110, 28}, [this] { defineMenuAction(); });
    dropall_ = button("Drop All", "action.dropall", {10, 286, 100, 28}, [this] { dropAllAction(); });
    button("Close", "close", {318, 320, 90, 28}, [this] {
        done_ = true;
        win_->order_out();
    });
    win_->on_close = [this] { done_ = true; };
    reloadData();
    // Sets the buttons for the state at opening, when no selection event has come yet: without a
    // selected row Add Value and Drop are off, and Drop All is on when there is a label.
    selection_changed();
}

TVDialogLabelDialog::~TVDialogLabelDialog() {
    // The order is done by hand: the sheets are children of win_ and go before it. The outline
    // goes while nodes_ and labels_ still exist, because its callbacks read them and implicit
    // destruction would take those two lists first.
    define_.close();
    addsheet_.close();
    controls_.clear();
    view_.reset();
}

void TVDialogLabelDialog::run() {
    win_->make_key_and_order_front();
    // Returns once done_ is set, which both the Close button and the window's own closing do.
    tvkit::application::shared().run_modal([this] { return !done_; }, gui::run_after_pump);
}

void TVDialogLabelDialog::reloadData() {
    // Node indexes from before this call mean nothing afterwards, so anything that holds one has
    // to be reset or looked up again.
    nodes_.clear();
    labels_.clear();
    char nm[kVarNameSize] = "";
    int len = 0;
    for (void* p = dmnext(nullptr, nm, kDmValLabel, &len); p; p = dmnext(p, nm, kDmValLabel, &len))
        addRootObjectWithLabName(nm);
    reload_outline();
}

int TVDialogLabelDialog::addRootObjectWithLabName(const std::string& name) {
    // The label node must exist before populateObject runs, as the value nodes take its index as
    // their parent.
    nodes_.push_back({name, -1, -1, {}});
    const int k = static_cast<int>(nodes_.size()) - 1;
    labels_.push_back(k);
    populateObject(k);
    return k;
}

void TVDialogLabelDialog::populateObject(int node) {
    nodes_[static_cast<std::size_t>(node)].children.clear();
    const vallabdf* t = vlfind(nodes_[static_cast<std::size_t>(node)].labname.c_str());
    // A label missing from the store counts as one without values, which leaves the node
    // childless.
    const int n = t ? vlnmappings(t) : 0;
    // Value nodes are appended; old ones of this label are left unused.
    for (int i = 0; i < n; ++i) {
        // Nodes are reached by index on every pass, since push_back may move the vector and a
        // reference held across it would dangle.
        nodes_.push_back({nodes_[static_cast<std::size_t>(node)].labname, i, node, {}});
        nodes_[static_cast<std::size_t>(node)].children.push_back(static_cast<int>(nodes_.size()) - 1);
    }
}

void TVDialogLabelDialog::reload_outline() {
    view_->reload();
    view_->row_count();  // the labels' rows made, so that they can open
    for (int k : labels_) view_->expand(k + 1);
}

int TVDialogLabelDialog::selected_node() const {
    const std::vector<long> rows = view_->selected_rows();
    // Without a selection the answer is -1. With several rows selected the first one counts.
    if (rows.empty()) return -1;
    const long item = view_->item_at_row(rows.front());
    return item > 0 ? static_cast<int>(item - 1) : -1;
}

void TVDialogLabelDialog::selection_changed() {
    const bool any = selected_node() >= 0;
    add_->set_enabled(any);
    remove_->set_enabled(any);
    dropall_->set_enabled(!labels_.empty());
}

void TVDialogLabelDialog::spoutCommand(const std::string& line) {
    {
        // The inner block ends the keeper's life before the review callback runs, so the changed
        // output level covers just the printing of the echo.
        outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21(("- " + line).c_str());
        newline();
        spoutflush();
    }
    // The review receives the bare command without the "- " that the output shows.
    if (labeldlgstate.review) labeldlgstate.review(line);
}

// --- adding values -------------------------------------------------------------------

void TVDialogLabelDialog::addAction() {
    const int n = selected_node();
    if (n < 0) return;
    // With a value selected, the new value goes to the label that owns it, so a label or any of
    // its values will do as the selection.
    add_label_ = nodes_[static_cast<std::size_t>(n)].is_label() ? n : nodes_[static_cast<std::size_t>(n)].parent;
    view_->expand(add_label_ + 1);
    addsheet_.open(*win_, "Add Value", "addDialog", 360, 120);
    auto make = [this](tvkit::control_kind k, tvkit::rect r, const std::string& title, const std::string& id, int tag) {
        return addsheet_.add(k, r, title, id, tag);
    };
    make(tvkit::control_kind::label, {10, 10, 60, 22}, "Value", "", 0);
    make(tvkit::control_kind::label, {10, 40, 60, 22}, "Text", "", 0);
    // Set again at each opening, because open() has just destroyed the fields of the previous
    // sheet that these pointers referred to.
    value_ = make(tvkit::control_kind::text_field, {80, 10, 260, 24}, "", "addDialog.2", 2);
    text_ = make(tvkit::control_kind::text_field, {80, 40, 260, 24}, "", "addDialog.3", 3);
    make(tvkit::control_kind::button, {260, 80, 80, 28}, "Add", "addDialog.1", 1)->action = [this](tvkit::control&) {
        addButtonAction();
    };
    make(tvkit::control_kind::button, {170, 80, 80, 28}, "Done", "addDialog.done", 0)->action = [this](tvkit::control&) {
        addsheet_.hide();
        // Done also ends a definition in progress. For an ordinary addition to an existing label
        // it merely hides the sheet.
        if (defining_) defineAddEnded();
    };
    addsheet_.w->make_key_and_order_front();
}

void TVDialogLabelDialog::addButtonAction() {
    if (add_label_ < 0 || !value_ || !text_) return;
    const std::string vtext = value_->text(), text = text_->text().substr(0, 32000);
    if (vtext.empty() || text.empty()) return;  // the add button wants both
    // This reference is good until populateObject below, which appends to nodes_ and may move it;
    // the count of children is taken now for the same reason, as the echo needs the number before
    // the addition.
    TVLabelObject& L = nodes_[static_cast<std::size_t>(add_label_)];
    const std::size_t n = L.children.size();
    vallabdf* t = vlfind(L.labname.c_str());
    if (!t) return;
    double x = misval;
    // The typed text must convert to a number and that number must pass vlable. Otherwise the
    // fields keep what was typed and nothing is stored.
    if (cnvstoz(vtext.c_str(), &x, 1) != 0 || vlable(1, x) != 0) {
        spoutflush();
        return;
    }
    char msg[200];
    // A result of 0 or more means the value is taken. A negative one is the complement of the
    // position handed to vladdlab: -3, for instance, gives ~(-3) = 2.
    const int at = vlfindval(t, nullptr, 0, x);
    if (at >= 0) {
        std::snprintf(msg, sizeof msg, "Value %d already exists!", static_cast<int>(x));
        gui::bigalert(gui::kAlertStop, msg, "Choose a unique value.");
        return;
    }
    if (!vladdlab(t, ~at, text.c_str(), x)) {
        std::snprintf(msg, sizeof msg, "Unable to add value label for value %d.", static_cast<int>(x));
        gui::bigalert(gui::kAlertStop, msg);
        return;
    }
    // The first value of a label is echoed as a plain define, later ones with the add option. On a
    // label yn that has one value, adding 2 with the text No prints: label define yn 2 "No", add.
    spoutCommand("label define " + L.labname + " " + std::to_string(static_cast<long long>(x)) + " " + quoted(text) +
                 (n > 0 ? ", add" : ""));
    // The sheet stays open with empty fields, ready for the next value.
    value_->set_text("");
    text_->set_text("");
    populateObject(add_label_);
    reload_outline();
}

// --- defining a label ------------------------------------------------------------------------

void TVDialogLabelDialog::defineMenuAction() {
    view_->select_rows({});
    define_.open(*win_, "Define Label", "defineDialog", 340, 90);
    auto make = [this](tvkit::control_kind k, tvkit::rect r, const std::string& title, const std::string& id, int tag) {
        return define_.add(k, r, title, id, tag);
    };
    make(tvkit::control_kind::label, {10, 10, 60, 22}, "Name", "", 0);
    name_ = make(tvkit::control_kind::text_field, {80, 10, 240, 24}, "", "defineDialog.2", 2);
    make(tvkit::control_kind::button, {240, 50, 80, 28}, "Define", "defineDialog.1", 1)->action = [this](tvkit::control&) {
        defineButtonAction();
    };
    make(tvkit::control_kind::button, {150, 50, 80, 28}, "Cancel", "defineDialog.done", 0)->action = [this](tvkit::control&) {
        define_.hide();
    };
    define_.w->make_key_and_order_front();
}

void TVDialogLabelDialog::defineButtonAction() {
    if (!name_) return;
    // Blanks become underscores; only a valid name defines.
    std::string name = name_->text().substr(0, kVarNameSize - 1);
    // "my label" becomes "my_label". The result is written back to the field before the name is
    // checked, so the user sees the name that is tried.
    for (char& c : name)
        if (c == ' ') c = '_';
    name_->set_text(name);
    if (name.empty() || chkname(name.c_str(), 0) != 0) return;
    char msg[200];
    if (vlfind(name.c_str())) {
        std::snprintf(msg, sizeof msg, "Label name \"%s\" already defined!", name.c_str());
        gui::bigalert(gui::kAlertStop, msg);
        return;
    }
    // Makes an empty label in the store. No command is echoed here; the first added value prints
    // the define, so a label given up without values leaves no trace in the output.
    if (!vlallocate(name.c_str(), 0, 0)) {
        std::snprintf(msg, sizeof msg, "Unable to define new label \"%s\"!", name.c_str());
        gui::bigalert(gui::kAlertStop, msg);
        return;
    }
    define_.hide();
    const int k = addRootObjectWithLabName(name);
    reload_outline();
    // addAction works on the selected row, so the new label has to be in the outline and selected
    // before it is called.
    view_->select_rows({view_->row_for_item(k + 1)});
    defining_ = true;
    addAction();
}

// A new label closed without a value goes again.
void TVDialogLabelDialog::defineAddEnded() {
    defining_ = false;
    if (add_label_ < 0) return;
    TVLabelObject& L = nodes_[static_cast<std::size_t>(add_label_)];
    if (!L.children.empty()) return;
    // Reached when no value was added: the empty label is removed from the store, and the reload
    // takes its node away.
    if (void* p = dmfind0(L.labname.c_str(), kDmValLabel)) dmrm(p);
    reloadData();
    // The reload renumbered the nodes, so the remembered index must not be used again.
    add_label_ = -1;
}

// --- editing and dropping ---------------------------------------------------------------

void TVDialogLabelDialog::edited(long item, const std::string& bytes) {
    // A copy rather than a reference, so the name and parent stay valid while nodes_ grows below.
    const TVLabelObject n = nodes_[static_cast<std::size_t>(item - 1)];
    // The editable column covers label rows too, but a label's name can't be changed here, so such
    // an edit is ignored.
    if (n.is_label()) return;
    vallabdf* t = vlfind(n.labname.c_str());
    if (!t || n.index >= vlnmappings(t)) return;
    const char* old = nullptr;
    std::int32_t raw = 0;
    vlgetofi(t, n.index, &old, &raw);
    double v = 0;
    char buf[8];
    vlgetofz(t, n.index, buf, &v);
    const std::string text = bytes.substr(0, 32000);
    // An edit that leaves the text as it was touches neither the store nor the output.
    if (old && text == old) return;
    // The text is replaced by removing the mapping and adding it again. Work goes on with the
    // table pointer each call returns, and the position is searched anew after the removal; the
    // value is then absent, so the complement gives its place.
    vallabdf* u = vlrmlab(t, vlfindval(t, nullptr, 0, v));
    if (!u) return;
    u = vladdlab(u, ~vlfindval(u, nullptr, 0, v), text.c_str(), v);
    if (!u) return;
    spoutCommand("label define " + n.labname + " " + std::to_string(static_cast<long long>(v)) + " " + quoted(text) +
                 ", modify");
    populateObject(n.parent);
    reload_outline();
}

void TVDialogLabelDialog::dropAction() {
    const int k = selected_node();
    if (k < 0) return;
    const TVLabelObject n = nodes_[static_cast<std::size_t>(k)];
    tvkit::alert a;
    a.style = "critical";
    // The first button's title is filled in below, depending on what is dropped. Any answer other
    // than its code 1 leaves the store alone.
    a.buttons = {{"", 1, false}, {"Cancel", 0, true}};
    if (n.is_label()) {
        a.headline = "Are you sure you want to drop the label \"" + n.labname + "\"?";
        a.buttons[0].title = "Drop Label";
        if (tvkit::run_alert(a) != 1) return;
        if (void* p = dmfind0(n.labname.c_str(), kDmValLabel)) dmrm(p);
        spoutCommand("label drop " + n.labname);
        reloadData();
        selection_changed();
        return;
    }
    vallabdf* t = vlfind(n.labname.c_str());
    if (!t || n.index >= vlnmappings(t)) return;
    char text[kVlMaxText + 1];
    double v = 0;
    vlgetofz(t, n.index, text, &v);
    char msg[400];
    // The text is cut to 300 characters so that the whole message fits: the fixed words and a
    // number of up to 11 characters add at most 71, which makes 371 of the 400 bytes.
    std::snprintf(msg, sizeof msg, "Are you sure you want to drop the value label \"%.300s\" for value %d?", text, static_cast<int>(v));
    a.headline = msg;
    a.buttons[0].title = "Drop Value Label";
    if (tvkit::run_alert(a) != 1) return;
    vallabdf* u = vlrmlab(t, n.index);
    if (!u) return;
    // Dropping one value is echoed as a modify with an empty text.
    spoutCommand("label define " + n.labname + " " + std::to_string(static_cast<long long>(v)) + " \"\", modify");
    if (vlnmappings(u) > 0) {
        populateObject(n.parent);
        reload_outline();
    } else {
        // With its last value gone the label itself goes too, and a second command is echoed for
        // that. Node indexes then change, hence the full reload instead of populateObject.
        if (void* p = dmfind0(n.labname.c_str(), kDmValLabel)) dmrm(p);
        spoutCommand("label drop " + n.labname);
        reloadData();
    }
    selection_changed();
}

void TVDialogLabelDialog::dropAllAction() {
    if (labels_.empty()) return;
    tvkit::alert a;
    a.style = "critical";
    a.headline = "Are you sure you wish to drop all labels?";
    a.buttons = {{"OK", 1, false}, {"Cancel", 0, true}};
    if (tvkit::run_alert(a) != 1) return;
    dmzap(kDmValLabel);
    spoutCommand("label drop _all");
    reloadData();
    selection_changed();
}

// --- script steps -----------------------------------------------------------------------

bool TVDialogLabelDialog::step(const std::vector<std::string>& w) {
    if (w.size() >= 3 && w[0] == "@labels" && w[1] == "select") {
        // Scripts count rows from 1, the outline from 0: "@labels select 3" picks row 2.
        view_->select_rows({std::atol(w[2].c_str()) - 1});
        selection_changed();
        return true;
    }
    if (w.size() >= 4 && w[0] == "@labels" && w[1] == "edit") {
        std::string text = w[3];
        // The step was split at white space, so the text is joined again with single blanks; runs
        // of blanks inside it shrink to one.
        for (std::size_t k = 4; k < w.size(); ++k) text += " " + w[k];
        return view_->edit(std::atol(w[2].c_str()) - 1, "name", text);
    }
    if (w.size() == 3 && w[0] == "@dump" && w[1] == "labels") {
        std::ofstream f(tvkit::out_dir() + "/" + w[2]);
        for (long r = 0; r < view_->row_count(); ++r) {
            std::string name, value;
            view_->value(r, "name", &name);
            view_->value(r, "value", &value);
            f << view_->level_of_row(r) << '\t' << name << '\t' << value << '\n';
        }
        // False when the file couldn't be opened or a write to it failed, which makes the step
        // count as not handled.
        return bool(f);
    }
    return false;
}

}  // namespace

int labeldefine_dlg() {
    if (current) return 0;
    auto d = std::make_unique<TVDialogLabelDialog>();
    current = d.get();
    d->run();
    // Cleared before d is destroyed at the end of the function, so no script step can reach a
    // dialog that is being torn down.
    current = nullptr;
    return 0;
}

bool labeldefine_script_step(const std::string& s) {
    if (!current) return false;
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return !w.empty() && current->step(w);
}

}  // namespace talvo::gui::dialogs
