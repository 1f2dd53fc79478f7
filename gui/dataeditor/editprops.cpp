// The Data Editor's variable-properties panel: the current column's name,
// variable label, display format and value label, applied through the
// editor's rename, label and format changes; and the value-label names the
// panel offers.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/vallab.h"
#include "engine/lang/parser.h"
#include "engine/output/output.h"
#include "gui/dataeditor/editview.h"
#include "gui/dialogs/labeldefine_dlg.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_canvas.h"
#include "gui/kit/tvkit_controls.h"
#include "gui/kit/tvkit_menus.h"
#include "gui/kit/tvkit_windows.h"

namespace talvo::gui::dataeditor {

namespace {
// Stands first in the pop-up; labelNameSelected turns it back into an empty label name.
const char* const kNone = "<None>";
constexpr double kPanelW = 330, kPanelH = 190;
}  // namespace

// The panel's window and controls (fields 2, 3 and 4, pop-up 5, Apply).
struct propsdf {
    std::unique_ptr<tvkit::window> w;
    std::unique_ptr<tvkit::control> name, label, format, vallab, apply, caption[4];
    tvkit::control_box root;
    // Kept in the pop-up's own order, so applyProperties can use the selected index directly.
    std::vector<std::string> names;  // the pop-up's items
    bool shown = false;
    // The controls go before the window they sit in is detached; w itself is freed after this body
    // has run.
    ~propsdf() {
        for (auto& c : caption) c.reset();
        name.reset();
        label.reset();
        format.reset();
        vallab.reset();
        apply.reset();
        if (w) tvkit::remove_child_window(*w);
    }
};

// (Here, where the panel's record is whole.)
TVEditView::TVEditView() = default;
TVEditView::~TVEditView() { teardown(); }

void TVEditView::showProperties(bool show) {
    if (!show) {
        // Hiding keeps the panel and its place, so the next show only fills it again.
        if (props_) props_->w->order_out();
        if (props_) props_->shown = false;
        return;
    }
    if (!props_) {
        props_ = std::make_unique<propsdf>();
        propsdf& p = *props_;
        p.w = std::make_unique<tvkit::window>("Variable Properties", tvkit::rect{0, 0, kPanelW, kPanelH});
        p.w->set_name("propertiesWindow");
        tvkit::make_utility_panel(*p.w);
        // placePanel reaches the new window through props_, so props_ has to be set by now.
        placePanel();
        tvkit::add_child_window(*win_, *p.w);
        static const char* const titles[] = {"Name", "Label", "Format", "Value Label"};
        for (int k = 0; k < 4; ++k)
            p.caption[k] = std::make_unique<tvkit::control>(*p.w, tvkit::control_kind::label, tvkit::rect{8, 10.0 + 32 * k, 90, 22}, titles[k]);
        // Tags set the row: 2, 3 and 4 give tops of 10, 42 and 74, level with their captions, and
        // the pop-up follows at 106. Only these three join root, which switches them on and off
        // together.
        auto field = [&](int tag) {
            auto c = std::make_unique<tvkit::control>(*p.w, tvkit::control_kind::text_field,
                                                      tvkit::rect{100, 10.0 + 32 * (tag - 2), 220, 24}, "");
            c->tag = tag;
            c->identifier = "propertiesWindow." + std::to_string(tag);
            p.root.add(*c);
            return c;
        };
        p.name = field(2);
        p.label = field(3);
        p.format = field(4);
        p.vallab = std::make_unique<tvkit::control>(*p.w, tvkit::control_kind::popup, tvkit::rect{100, 106, 220, 24}, "");
        p.vallab->tag = 5;
        p.vallab->identifier = "propertiesWindow.5";
        p.apply = std::make_unique<tvkit::control>(*p.w, tvkit::control_kind::button, tvkit::rect{240, 150, 80, 28}, "Apply");
        p.apply->tag = 1;
        p.apply->identifier = "propertiesWindow.1";
        p.apply->action = [this](tvkit::control&) { applyProperties(); };
        // Closing only hides the panel.
        p.w->should_close = [this] {
            props_->w->order_out();
            props_->shown = false;
            return false;
        };
    }
    // Set before populateProperties, which returns at once while shown is false.
    props_->shown = true;
    props_->w->make_key_and_order_front();
    populateProperties();
}

// The panel's first place: beside the editor, its top at the editor's top,
// to the right where the screen has room for it, else to the left, and
// inside the screen either way.
void TVEditView::placePanel() {
    const tvkit::rect screen = tvkit::application::shared().screen_frame();
    const tvkit::rect f = win_->frame(), c = win_->content_rect();
    const tvkit::rect at = tvkit::window_top_left(*win_);  // the frame's corner, top-down
    // The panel is framed as the editor is (title bar and borders).
    const double pw = kPanelW + (f.w - c.w), ph = kPanelH + (f.h - c.h);
    double x = at.x + f.w + 10;
    // On a screen 1440 wide, an editor 600 wide at 420 puts a panel of 330 at 1030, where it fits.
    // With the editor at 600 it would end at 1540, so it goes to 260 instead.
    if (x + pw > screen.x + screen.w) x = at.x - 10 - pw;
    // The max keeps clamp's upper bound from falling below its lower one when the screen is
    // narrower than the panel.
    x = std::clamp(x, screen.x, std::max(screen.x, screen.x + screen.w - pw));
    const double top = std::clamp(at.y, 0.0, std::max(0.0, screen.h - ph));
    tvkit::set_window_top_left(*props_->w, x, top);
}

void TVEditView::populateProperties() {
    if (!props_ || !props_->shown) return;
    propsdf& p = *props_;
    const int col = column_of_screen(pr_.cx);
    const std::int32_t v = column_var(col);
    // A block or run of columns has no single variable to describe, so the fields are blanked and
    // locked. Whole rows span the columns as well, but there the cursor's column is still shown.
    const bool several = (edit_selected_ == 1 || edit_selected_ == 2) && pr_.sel_left != pr_.sel_right;
    if (several) {
        p.root.set_enabled(false);
        p.name->set_text("");
        p.label->set_text("");
        p.format->set_text("");
    } else {
        p.root.set_enabled(pr_.editable);
        p.name->set_text(getvarnameR(pr_.cx));
        char lab[kVlMaxText + 1] = "";
        if (v) getvarlab(v, lab);
        p.label->set_text(lab);
        p.format->set_text(v ? dataset.fmtlist[v - 1] : "");
    }
    // The value labels defined, the variable's chosen.
    p.names = {kNone};
    if (v) {
        char nm[kVarNameSize] = "";
        int out = 0;
        // A null handle starts the walk; each further call takes the handle before it and puts the
        // next name into nm.
        for (void* q = dmnext(nullptr, nm, kDmValLabel, &out); q; q = dmnext(q, nm, kDmValLabel, &out)) p.names.emplace_back(nm);
    }
    p.vallab->set_items(p.names);
    int pick = 0;
    for (std::size_t k = 1; v && k < p.names.size(); ++k)
        if (p.names[k] == dataset.lbllist[v - 1]) pick = static_cast<int>(k);
    p.vallab->select(pick);
    // A value label belongs to numbers, so the pop-up stays off for a string variable.
    p.vallab->set_enabled(pr_.editable && v && !isstrtype(dataset.typlist[v - 1]));
}

void TVEditView::labelNameSelected(const std::string& name) {
    const std::int32_t v = column_var(column_of_screen(pr_.cx));
    if (v == 0) return;
    const std::string n = name == kNone ? std::string() : name.substr(0, kVarNameSize - 1);
    // An unchanged choice ends here, so applying the other fields echoes no label command.
    if (n == dataset.lbllist[v - 1]) return;
    std::snprintf(dataset.lbllist[v - 1], kVarNameSize, "%s", n.c_str());
    // The echo has the form of a command: "label values x y" when y is attached and "label values
    // x" when the label is removed.
    echo_line(std::string("label values ") + dataset.varlist[v - 1] + (n.empty() ? "" : " " + n));
    redraw();
}

void TVEditView::applyProperties() {
    if (!props_) return;
    propsdf& p = *props_;
    const int col = column_of_screen(pr_.cx);
    // The value label goes first, so its echo names the variable as it was before the rename
    // below.
    if (const std::int32_t v = column_var(col); v && !isstrtype(dataset.typlist[v - 1])) {
        const int k = p.vallab->selected_index();
        if (k >= 0 && k < static_cast<int>(p.names.size())) labelNameSelected(p.names[static_cast<std::size_t>(k)]);
    }
    const std::string name = p.name->text().substr(0, 245), label = p.label->text().substr(0, 245),
                      format = p.format->text().substr(0, 245);
    const int a = edit_rename(col, name.c_str());
    const int b = edit_vlabel(col, label.c_str());
    const int c = edit_format(col, format.c_str());
    if (a || b || c) {
        pr_.changed = true;
        upproj(1);
    }
    post_edit(a | b | c);
    // post_edit refreshes nothing when the flags are 0, so this puts the variable's present values
    // back over text that changed nothing.
    populateProperties();
    grid_->focus();
}

void TVEditView::properties() { showProperties(true); }

// The next showProperties builds a new panel at its first place.
void TVEditView::dropProperties() { props_.reset(); }

// The dialog may add or change labels, so the pop-up's list and the labelled cells are both
// brought up to date.
void TVEditView::defineProperties() {
    dialogs::labeldefine_dlg();
    populateProperties();
    redraw();
}

}  // namespace talvo::gui::dataeditor
