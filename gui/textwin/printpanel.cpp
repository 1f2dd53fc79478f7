// The print panel's two accessories of the text windows and the translate
// dialog of the Log menu.
#include "gui/textwin/printpanel.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/core/base/prefs.h"
#include "gui/base/alerts.h"
#include "gui/kit/tvkit_base.h"
#include "gui/kit/tvkit_test_hooks.h"
#include "gui/textwin/cmdwin.h"
#include "gui/textwin/printview.h"

namespace talvo::gui::textwin {

namespace {

using tvkit::control;
using tvkit::control_kind;

// Builds the print panel's two groups of settings and the translate dialog. The controls' actions
// write texts, switches, font size and scheme number to the print view's dictionary, while pen
// colours and flags go straight into the schemes held by wip_. commitEditing then copies the
// dictionary to wip_ and saves the preferences. translate_dialog collects two file names and a
// line width, from a test answer or a modal window, and get_translate_command turns them into a
// command for the Command window.
constexpr const char* kSchemeTitles[kPrnSchemes] = {"Monochrome", "Color", "Custom 1", "Custom 2"};
constexpr int kFontSizes[] = {9, 10, 11, 12, 13, 14, 18, 24};

void save_text(const char* section, const char* key, const std::string& v) {
    prefsave(preffiles.prefH, section, key, v.c_str());
}

std::string on_off(bool on) { return on ? "On" : "Off"; }

}  // namespace

// --- headers and footers ---------------------------------------------------------------------------

TVWinInfoProjectAccessoryViewController::TVWinInfoProjectAccessoryViewController(wiprinterdf* wip,
                                                                                 TVWinInfoPrintView* view,
                                                                                 tvkit::window& w, double top)
    : wip_(wip), view_(view) {
    // controls_ owns each control through a unique_ptr, so the raw pointers returned here stay
    // valid when the vector grows.
    auto add = [&](control_kind k, tvkit::rect r, const std::string& t) {
        controls_.push_back(std::make_unique<control>(w, k, r, t));
        return controls_.back().get();
    };
    add(control_kind::label, {16, top, 300, 18}, title());
    const char* labels[3] = {"Page header:", "User name:", "Project name:"};
    // Pointers to the members themselves, so the loop can fill all three. With top at 10 the
    // fields lie at 34, 62 and 90.
    control** fields[3] = {&headerField, &userField, &projectField};
    for (int i = 0; i < 3; ++i) {
        add(control_kind::label, {16, top + 26 + i * 28, 100, 20}, labels[i]);
        *fields[i] = add(control_kind::text_field, {120, top + 24 + i * 28, 260, 22}, "");
    }
    doheaderButton = add(control_kind::checkbox, {16, top + 112, 200, 20}, "Print header");
    dolinesButton = add(control_kind::checkbox, {16, top + 134, 200, 20}, "Print line numbers");
    dologoButton = add(control_kind::checkbox, {16, top + 156, 200, 20}, "Print Talvo logo");
    const TVWinInfoPrintView::printdict& d = view_->dictionary();
    // The controls are filled from the dictionary before their actions are attached, so filling
    // them cannot call the setters.
    headerField->set_text(d.header);
    userField->set_text(d.user);
    projectField->set_text(d.project);
    doheaderButton->set_state(d.doheader);
    dolinesButton->set_state(d.dolines);
    dologoButton->set_state(d.dologo);
    headerField->action = [this](control& c) { setHeader(c.text()); };
    userField->action = [this](control& c) { setUser(c.text()); };
    projectField->action = [this](control& c) { setProject(c.text()); };
    doheaderButton->action = [this](control& c) { setDoheader(c.state()); };
    dolinesButton->action = [this](control& c) { setDolines(c.state()); };
    dologoButton->action = [this](control& c) { setDologo(c.state()); };
}

TVWinInfoProjectAccessoryViewController::~TVWinInfoProjectAccessoryViewController() = default;

// These setters change the dictionary only; wip_ and the preferences wait for commitEditing.
void TVWinInfoProjectAccessoryViewController::setHeader(const std::string& s) { view_->dictionary().header = s; }
void TVWinInfoProjectAccessoryViewController::setUser(const std::string& s) { view_->dictionary().user = s; }
void TVWinInfoProjectAccessoryViewController::setProject(const std::string& s) { view_->dictionary().project = s; }
void TVWinInfoProjectAccessoryViewController::setDoheader(bool on) { view_->dictionary().doheader = on; }
void TVWinInfoProjectAccessoryViewController::setDolines(bool on) { view_->dictionary().dolines = on; }
void TVWinInfoProjectAccessoryViewController::setDologo(bool on) { view_->dictionary().dologo = on; }

std::vector<std::pair<std::string, std::string>> TVWinInfoProjectAccessoryViewController::localizedSummaryItems()
    const {
    const TVWinInfoPrintView::printdict& d = view_->dictionary();
    return {{"Page header", d.header},           {"User name", d.user},
            {"Project name", d.project},         {"Print header", on_off(d.doheader)},
            {"Print line numbers", on_off(d.dolines)}, {"Print Talvo logo", on_off(d.dologo)}};
}

bool TVWinInfoProjectAccessoryViewController::commitEditing() {
    // Texts typed without their field's action having run yet.
    setHeader(headerField->text());
    setUser(userField->text());
    setProject(projectField->text());
    const TVWinInfoPrintView::printdict& d = view_->dictionary();
    // snprintf cuts a text that is longer than its buffer. The preferences below are saved from
    // these buffers and not from the dictionary, so what is stored is what wip_ holds.
    prinhdrdf& h = wip_->pinfo.hdr;
    std::snprintf(h.header, sizeof h.header, "%s", d.header.c_str());
    std::snprintf(h.user, sizeof h.user, "%s", d.user.c_str());
    std::snprintf(h.project, sizeof h.project, "%s", d.project.c_str());
    wip_->doheader = d.doheader ? 1 : 0;
    wip_->dolines = d.dolines ? 1 : 0;
    wip_->dologo = d.dologo ? 1 : 0;
    save_text(wip_->prefsname, "header", h.header);
    save_text(wip_->prefsname, "name", h.user);
    save_text(wip_->prefsname, "project", h.project);
    prefsavenint(wip_->prefsname, "doheader", wip_->doheader);
    prefsavenint(wip_->prefsname, "dolines", wip_->dolines);
    prefsavenint(wip_->prefsname, "dologo", wip_->dologo);
    return true;
}

// --- output settings -------------------------------------------------------------------------------

TVWinInfoOutputSettingsAccesoryViewController::TVWinInfoOutputSettingsAccesoryViewController(
    wiprinterdf* wip, TVWinInfoPrintView* view, tvkit::window& w, double top)
    : wip_(wip), view_(view) {
    auto add = [&](control_kind k, tvkit::rect r, const std::string& t) {
        controls_.push_back(std::make_unique<control>(w, k, r, t));
        return controls_.back().get();
    };
    add(control_kind::label, {16, top, 300, 18}, title());
    add(control_kind::label, {16, top + 26, 100, 20}, "Font size:");
    fontsizeButton = std::make_unique<tvkit::combo_box>(w, tvkit::rect{120, top + 24, 80, 24});
    add(control_kind::label, {16, top + 56, 100, 20}, "Color scheme:");
    schemetypeButton = add(control_kind::popup, {120, top + 54, 140, 24}, "");
    // The pens of the colour box: the well, bold and underline of each.
    struct row {
        const char* label;
        int tag;
        bool ul;
    };
    // The tag is the pen's index within a scheme, used by setSchemeSettings and by the actions, so
    // it must match the scheme tables. Only the last two pens offer an underline box.
    static constexpr row rows[] = {{"Results", 1, false}, {"Standard", 2, false}, {"Error", 4, false},
                                   {"Command", 5, false}, {"Link", 6, true},      {"Highlight", 7, true}};
    double y = top + 90;
    for (const row& r : rows) {
        add(control_kind::label, {24, y + 2, 90, 20}, r.label);
        // Each well is held by pointer, so it keeps its address when later rows make the vector
        // grow.
        wells.push_back({r.tag, std::make_unique<tvkit::colour_well>(w, tvkit::rect{120, y, 44, 22})});
        tvkit::colour_well& cw = *wells.back().w;
        // The pen's tag travels in the capture, as the action receives only the well; the check
        // boxes below carry theirs in the control.
        cw.action = [this, tag = r.tag](tvkit::colour_well& c) { setColorAction(c, tag); };
        // setSchemeSettings tells the two kinds of box apart by this caption, so a changed wording
        // must be changed there too.
        control* b = add(control_kind::checkbox, {176, y + 1, 70, 20}, "Bold");
        b->tag = r.tag;
        b->action = [this](control& c) { setBoldAction(c); };
        boxes.push_back(b);
        if (r.ul) {
            control* u = add(control_kind::checkbox, {250, y + 1, 100, 20}, "Underline");
            u->tag = r.tag;
            u->action = [this](control& c) { setUnderlineAction(c); };
            boxes.push_back(u);
        }
        // With top at 200 the six rows run from 290 to 420 in steps of 26.
        y += 26;
    }
    // awakeFromNib: the sizes offered, then the scheme's settings.
    std::vector<std::string> sizes;
    for (int s : kFontSizes) sizes.push_back(std::to_string(s));
    fontsizeButton->set_items(sizes);
    fontsizeButton->set_text(std::to_string(view_->dictionary().fontsize));
    // atoi gives 0 for text that does not start with a number, so such input is ignored, as is any
    // size above 200; the earlier size stays in force.
    fontsizeButton->action = [this](tvkit::combo_box& c) {
        const int s = std::atoi(c.text().c_str());
        if (s > 0 && s <= 200) setFontsize(s);
    };
    schemetypeButton->set_items({kSchemeTitles, kSchemeTitles + kPrnSchemes});
    // Selected before the action is attached, so opening the panel does not count as a change of
    // scheme.
    schemetypeButton->select(view_->dictionary().schemetype);
    schemetypeButton->action = [this](control& c) { setSchemetype(c.selected_index()); };
    // Comes last because it walks wells and boxes, which the loop above has filled.
    setSchemeSettings();
}

TVWinInfoOutputSettingsAccesoryViewController::~TVWinInfoOutputSettingsAccesoryViewController() = default;

int TVWinInfoOutputSettingsAccesoryViewController::fontsize() const { return view_->dictionary().fontsize; }
int TVWinInfoOutputSettingsAccesoryViewController::schemetype() const { return view_->dictionary().schemetype; }

void TVWinInfoOutputSettingsAccesoryViewController::setFontsize(int size) {
    // Stored before the pren is closed and set up again. The dictionary follows, as fontsize()
    // reads it and commitEditing takes the final size from there.
    wip_->fontsize = size;
    view_->closePren();
    view_->setupPrenWithPrintInfo(view_->printInfo());
    view_->dictionary().fontsize = size;
}

// Also called with the current scheme after a pen was edited, to run wip_copyscheme again and
// refresh the controls.
void TVWinInfoOutputSettingsAccesoryViewController::setSchemetype(int scheme) {
    if (scheme < 0 || scheme >= kPrnSchemes) return;
    wip_->schemetype = scheme;
    wip_copyscheme(wip_);
    view_->dictionary().schemetype = scheme;
    // Skipped when the popup itself made the choice, since it already shows this entry.
    if (schemetypeButton->selected_index() != scheme) schemetypeButton->select(scheme);
    setSchemeSettings();
}

void TVWinInfoOutputSettingsAccesoryViewController::setSchemeSettings() {
    const int s = wip_->schemetype;
    // Schemes 0 and 1 are only shown; the two custom ones, 2 and 3, can be edited.
    boxEnabled_ = s > 1;
    // A scheme number out of range shows scheme 0 rather than reading past the table.
    const winschemedf* scheme = wip_->schemes[s >= 0 && s < kPrnSchemes ? s : 0];
    for (well& w : wells) {
        const winschemedf& p = scheme[w.tag];
        w.w->set_colour({static_cast<int>(p.pred), static_cast<int>(p.pgreen), static_cast<int>(p.pblue)});
        w.w->set_enabled(boxEnabled_);
    }
    for (control* b : boxes) {
        std::string t = b->text();
        // Lower-cased so that the caption's capitals do not matter: "Bold" is compared as "bold".
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const winschemedf& p = scheme[b->tag];
        if (t == "bold") b->set_state(p.bold != 0);
        else if (t == "underline") b->set_state(p.ul != 0);
        b->set_enabled(boxEnabled_);
    }
}

void TVWinInfoOutputSettingsAccesoryViewController::setColorAction(tvkit::colour_well& well, int tag) {
    const int s = wip_->schemetype;
    if (s < 0 || s >= kPrnSchemes || tag < 0 || tag >= kPrnPens) return;
    winschemedf& p = wip_->schemes[s][tag];
    const tvkit::rgb c = well.colour();
    // An unchanged colour ends here, so a call that brings back the stored value does not copy the
    // scheme and refresh every control again.
    if (int(p.pred) == c.r && int(p.pgreen) == c.g && int(p.pblue) == c.b) return;
    p.pred = static_cast<std::uint32_t>(c.r);
    p.pgreen = static_cast<std::uint32_t>(c.g);
    p.pblue = static_cast<std::uint32_t>(c.b);
    // The edit went into the scheme's table; selecting the same scheme again passes it on through
    // wip_copyscheme.
    setSchemetype(s);
}

namespace {
// A pen's bold or underline flag from its box: true when it changed.
bool take_flag(wiprinterdf* wip, const tvkit::control& box, unsigned char winschemedf::*flag) {
    const int s = wip->schemetype;
    if (s < 0 || s >= kPrnSchemes || box.tag < 0 || box.tag >= kPrnPens) return false;
    // The member pointer chooses the field, so one function serves both bold and underline.
    unsigned char& f = wip->schemes[s][box.tag].*flag;
    // No change gives false, and the callers then leave the scheme alone.
    if ((f != 0) == box.state()) return false;
    f = box.state() ? 1 : 0;
    return true;
}
}  // namespace

void TVWinInfoOutputSettingsAccesoryViewController::setBoldAction(tvkit::control& box) {
    if (take_flag(wip_, box, &winschemedf::bold)) setSchemetype(wip_->schemetype);
}

void TVWinInfoOutputSettingsAccesoryViewController::setUnderlineAction(tvkit::control& box) {
    if (take_flag(wip_, box, &winschemedf::ul)) setSchemetype(wip_->schemetype);
}

std::vector<std::pair<std::string, std::string>> TVWinInfoOutputSettingsAccesoryViewController::localizedSummaryItems()
    const {
    const int s = schemetype();
    return {{"Font size", std::to_string(fontsize())},
            {"Color scheme", s >= 0 && s < kPrnSchemes ? kSchemeTitles[s] : ""}};
}

bool TVWinInfoOutputSettingsAccesoryViewController::commitEditing() {
    char buf[32];
    // The margins come from wip_ and are saved as text with three decimals, so 0.75 is kept as
    // "0.750".
    const std::pair<const char*, double> margins[4] = {
        {"dleft", wip_->lmargin}, {"dright", wip_->rmargin}, {"dtop", wip_->tmargin}, {"dbottom", wip_->bmargin}};
    for (const auto& [key, v] : margins) {
        std::snprintf(buf, sizeof buf, "%.3f", v);
        save_text(wip_->prefsname, key, buf);
    }
    // Taken from the dictionary, which holds the last size that passed the range test.
    wip_->fontsize = fontsize();
    prefsavenint(wip_->prefsname, "fontsize", wip_->fontsize);
    wip_save_colors(wip_);
    return true;
}

// --- both ----------------------------------------------------------------------------------------

TVWinInfoPrintAccessories::TVWinInfoPrintAccessories(wiprinterdf* wip, TVWinInfoPrintView* view)
    : window_(std::make_unique<tvkit::window>("Talvo", tvkit::rect{0, 0, 420, 460})) {
    // window_ is made in the initializer list because both groups build their controls in it. The
    // first group starts at 10 and its last check box ends at 186, so the second can start at 200.
    project_ = std::make_unique<TVWinInfoProjectAccessoryViewController>(wip, view, *window_, 10);
    output_ = std::make_unique<TVWinInfoOutputSettingsAccesoryViewController>(wip, view, *window_, 200);
}

void TVWinInfoPrintAccessories::commitEditing() {
    project_->commitEditing();
    output_->commitEditing();
}

// --- the translate dialog ------------------------------------------------------------------------

namespace {

bool blank_names_alert() {
    gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertStop,
                                                  "Input and output file names must not be left blank!", "");
    // The false lets translate_dialog show the alert and give up in one statement.
    return false;
}

// Names that would not fit the translate command's buffers are refused,
// never cut (a cut name would name another file).
bool too_long(const std::string& in, const std::string& out) {
    if (in.size() < 500 && out.size() < 500) return false;
    gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertStop, "File name too long!",
                                                  "Input and output file names must be shorter than 500 bytes.");
    return true;
}

void take_width(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // An end pointer that did not move means that no number was read. Then, or outside 40 to 255,
    // the earlier width stays: "80" is taken, "30" is not.
    if (end != text.c_str() && v >= 40 && v <= 255) textprint().transwid = static_cast<std::int32_t>(v);
}

}  // namespace

bool translate_dialog(std::string& input, std::string& output) {
    textprintdf& tp = textprint();
    if (tvkit::test_mode()) {
        std::string a;
        // In test mode no window opens; the answer stands for the whole dialog and is logged
        // together with the current width.
        const bool answered = tvkit::take_answer(&a);
        tvkit::log_line("dialogs.txt", "Translate\t" + std::to_string(tp.transwid) + "\t" + (answered ? a : "default"));
        if (!answered || a == "cancel") return false;
        // The answer has the form input|output|width. In "a.tmcl|b.log|80" the bars are at 6 and
        // 12, which gives "a.tmcl", "b.log" and "80".
        const auto bar1 = a.find('|');
        // The second search runs only after a first bar was found, because npos + 1 would wrap to
        // 0 and search from the start. An answer with fewer than two bars counts as a cancel.
        const auto bar2 = bar1 == std::string::npos ? std::string::npos : a.find('|', bar1 + 1);
        if (bar2 == std::string::npos) return false;
        const std::string in = a.substr(0, bar1), out = a.substr(bar1 + 1, bar2 - bar1 - 1);
        // The OK button refuses blank names (the dialog stays up: here the
        // test's answer is all the user says).
        if (in.empty() || out.empty()) return blank_names_alert();
        take_width(a.substr(bar2 + 1));
        if (too_long(in, out)) return false;
        // The caller's strings are written only after every check has passed, so a refusal leaves
        // them unchanged.
        input = in;
        output = out;
        return true;
    }
    tvkit::application& app = tvkit::application::shared();
    // Declared before its controls, so it is destroyed after them.
    tvkit::window w("Translate", {300, 400, 520, 170});
    control l1(w, control_kind::label, {16, 18, 100, 20}, "Input file:");
    control in(w, control_kind::text_field, {120, 16, 290, 22}, "");
    control b1(w, control_kind::button, {420, 14, 86, 26}, "Browse...");
    control l2(w, control_kind::label, {16, 52, 100, 20}, "Output file:");
    control out(w, control_kind::text_field, {120, 50, 290, 22}, "");
    control b2(w, control_kind::button, {420, 48, 86, 26}, "Browse...");
    control l3(w, control_kind::label, {16, 86, 100, 20}, "Line width:");
    control width(w, control_kind::number_field, {120, 84, 60, 22}, "");
    control cancel(w, control_kind::button, {320, 128, 86, 26}, "Cancel");
    control ok(w, control_kind::button, {420, 128, 86, 26}, "OK");
    in.tag = 4;
    out.tag = 5;
    width.tag = 6;
    ok.tag = 1;
    // The same limits as in take_width, so a width accepted here is accepted there.
    width.set_bounds(40, 255);
    width.set_value(tp.transwid);
    // The actions capture this function's locals by reference, which holds because run_modal
    // returns before they go out of scope.
    b1.action = [&](control&) {
        tvkit::open_panel p;
        p.title = "Browse";
        p.types = {"tmcl"};
        // Cancelling the panel leaves the name already in the field.
        if (tvkit::run_open_panel(p) && !p.paths.empty()) in.set_text(p.paths[0]);
    };
    b2.action = [&](control&) {
        tvkit::save_panel p;
        p.title = "Browse";
        p.types = {{"Talvo Log", "*.log"}};
        if (tvkit::run_save_panel(p)) out.set_text(p.path);
    };
    // A blank name shows the alert without stopping the modal loop, so the dialog stays up with
    // what was typed.
    ok.action = [&](control&) {
        if (in.text().empty() || out.text().empty()) blank_names_alert();
        else app.stop_modal(1);
    };
    cancel.action = [&](control&) { app.stop_modal(0); };
    // Closing the window counts as Cancel. The false keeps it from closing by itself; order_out
    // hides it once the modal loop has ended.
    w.should_close = [&] {
        app.stop_modal(0);
        return false;
    };
    w.make_key_and_order_front();
    const int code = app.run_modal();
    w.order_out();
    if (code != 1) return false;
    // The value goes through text so that both ways into the dialog share take_width's checks.
    take_width(std::to_string(static_cast<long>(width.value())));
    if (too_long(in.text(), out.text())) return false;
    input = in.text();
    output = out.text();
    return !input.empty() && !output.empty();
}

void get_translate_command() {
    std::string in, out;
    if (!translate_dialog(in, out)) return;
    std::string why;
    const std::string qin = path_argument(in, &why);
    // The output is not tried when the input was refused, so the reason shown is that of the first
    // name that failed.
    const std::string qout = qin.empty() ? std::string() : path_argument(out, &why);
    if (qin.empty() || qout.empty()) {
        gui::TVAlertPanels::sharedInstance().bigalert(gui::kAlertStop, "Unable to translate file!", why);
        return;
    }
    // With a width of 80 the options read linesize(80) translator(tmcl2log). The width comes from
    // textprint(), where take_width stored it.
    const std::string cmd = "translate " + qin + " " + qout + ", linesize(" + std::to_string(textprint().transwid) +
                            ") translator(tmcl2log)";
    // Without a Command window nothing is submitted.
    if (TVCommandView* v = TVCommandView::sharedInstance()) v->submitCommand(cmd);
}

}  // namespace talvo::gui::textwin
