// The debug listing of a dialog resource record (`_dialog create …, debug`):
// what the parser stored, field by field, at the result level.
#include <cstdio>
#include <string>

#include "engine/output/output.h"
#include "gui/dialogs/dlgrsrc.h"

namespace talvo::gui::dialogs {

namespace {

// The whole listing passes through here, and it prints at whatever level outlevs.c_outlev holds,
// which dump_resource sets before its first line.
void out(const std::string& s) { talvo::spout21(s.c_str()); }

// The text carries its own newline, so callers add none. Four 32-bit values of at most 11
// characters each, three blanks, the newline and the terminator need 49 bytes, well inside b.
std::string pos_text(const dlgposdf& p) {
    char b[80];
    std::snprintf(b, sizeof b, "%d %d %d %d\n", p.x, p.y, p.xsize, p.ysize);
    return b;
}

// "    name:" padded with blanks to 17 characters.
std::string label(const char* name) {
    std::string s = std::string("    ") + name + ":";
    // "label" makes 4 + 5 + 1 = 10 characters and gets 7 blanks. A name of 12 characters or more
    // already fills the column, so its value follows the colon directly.
    if (s.size() < 17) s.append(17 - s.size(), ' ');
    return s;
}

void field(const char* name, const std::string& v) { out(label(name) + v + "\n"); }
// A const char* value does not convert to int, so the results of align_text and the buttonwidth
// text go to the string overload above.
void field(const char* name, int v) { field(name, std::to_string(v)); }
void fpos(const dlgposdf& p) { out(label("position") + pos_text(p)); }

// These are the numbers kind_opts stores: 1 and 2 are named, and 0 or anything else reads as left.
const char* align_text(int a) { return a == 1 ? "center" : a == 2 ? "right" : "left"; }

// The header line, the position, the label and (unless noerror) the error.
void head(const std::string& word, const dlgctldf& c, bool noerror = false) {
    // The word brings its own trailing blanks, which is why the calls below pass "checkbox " and
    // the like.
    out(word + c.name + "\n");
    fpos(c.pos);
    field("label", c.label);
    if (!noerror) field("error", c.error);
}

// default (under its label), nomemory, option and tooltip.
void value_fields(const dlgctldf& c, const char* dflt = "default") {
    // The caption can change because a list box shows the same c.dflt as "vdefault".
    field(dflt, c.dflt);
    field("nomemory", c.nomemory);
    field("option", c.option);
    field("tooltip", c.tooltip);
}

void dump_control(const dlgctldf& c) {
    switch (c.kind) {
    case ctl_checkbox:
        head("checkbox ", c);
        field("groupbox", c.groupbox);
        value_fields(c);
        field("onclickon", c.onclickon);
        field("onclickoff", c.onclickoff);
        break;
    case ctl_button:
        head("button ", c);
        field("onpush", c.onpush);
        break;
    case ctl_text:
    case ctl_textbox:
        // Both text kinds print the same word. The error line is dropped for ctl_textbox because
        // the parser does not read that option for it.
        head("text ", c, c.kind == ctl_textbox);
        field("alignment", align_text(c.align));
        break;
    case ctl_radio:
        head("radio ", c);
        value_fields(c);
        field("loc", c.loc);
        field("onclickon", c.onclickon);
        field("onclickoff", c.onclickoff);
        break;
    // The parser turns ctl_frame into ctl_groupbox with the frame flag set, so the flag, not the
    // kind, picks the word here.
    case ctl_groupbox: head(c.frame ? "frame " : "groupbox ", c); break;
    case ctl_edit:
        head("edit ", c);
        value_fields(c);
        field("onclick", c.onclick);
        field("onchange", c.onchange);
        field("onreturnkey", c.onreturnkey);
        field("max", c.max);
        field("numonly", c.numonly);
        field("password", c.password);
        break;
    case ctl_listbox:
    case ctl_combobox: {
        const bool lb = c.kind == ctl_listbox;
        head(lb ? "listbox    " : "combobox    ", c);
        value_fields(c, lb ? "vdefault" : "default");
        field("contents", c.contents);
        field("values", c.values);
        // The two kinds share a layout but not all their options: kind_opts reads ondblclick for
        // the list box, and the dropdown and append flags for the combo box.
        if (lb) {
            field("ondblclick", c.ondblclick);
        } else {
            field("dropdown", c.dropdown);
            out("    dropdownlist:" + std::to_string(c.dropdownlist) + "\n");
            field("append", c.append);
        }
        field("onselchange", c.onselchange);
        // Written out by hand to get a blank after the colon; label adds none to a name this long.
        out("    onselchangelist: " + c.onselchangelist + "\n");
        break;
    }
    case ctl_color:
        head("color ", c);
        // The fields are listed singly because nomemory comes after tooltip here, an order
        // value_fields does not give.
        field("default", c.dflt);
        field("option", c.option);
        field("tooltip", c.tooltip);
        field("nomemory", c.nomemory);
        field("onchange", c.onchange);
        break;
    case ctl_varlist:
        head("varlist     ", c);
        value_fields(c);
        field("allowcat", c.allowcat);
        field("allowts", c.allowts);
        field("varname", c.varname);
        break;
    case ctl_spinner:
        head("spinner ", c);
        value_fields(c);
        field("onchange", c.onchange);
        field("min", c.min);
        field("max", c.max);
        break;
    case ctl_browse:
    case ctl_exp: {
        const bool br = c.kind == ctl_browse;
        char bw[64];
        // The width is held as a floating value; "%.0f" shows it without decimals, so the default
        // 75 prints as "75".
        std::snprintf(bw, sizeof bw, "%.0f", c.buttonwidth);
        head(br ? "browse " : "exp ", c);
        field("dialogtitle", c.dialogtitle);
        field("buttonwidth", bw);
        value_fields(c);
        field("onchange", c.onchange);
        if (br) {
            field("save", c.save);
            field("filter", c.filter);
            field("defext", c.defext);
        }
        break;
    }
    // parse_control refuses a word it has no kind for, so a parsed record does not lead here; the
    // number helps when a new kind is added without a case.
    default: out("unknown type " + std::to_string(c.kind) + "!"); break;
    }
}

// The caller has already written "script 0: " or its like, so the name completes that line. The
// count is taken from the stored lines.
void dump_block(const dlgblockdf& b, const char* count) {
    out(b.name + "\n");
    out(std::string("    ") + count + ": " + std::to_string(b.lines.size()) + "\n");
    out("    BEGIN\n");
    for (const std::string& l : b.lines) out("    " + l + "\n");
    out("    END\n");
}

void dump_blocks(const char* head, const char* each, const char* count,
                 const std::vector<std::unique_ptr<dlgblockdf>>& v, int n) {
    out(std::string(head) + ": " + std::to_string(n) + "\n");
    // The bound is the record's counter, not v.size(): a block enters the vector at its header but
    // is counted at its END, so v may hold one more than n. The counter must not exceed v.size().
    for (int i = 0; i < n; ++i) {
        out(std::string(each) + " " + std::to_string(i) + ": ");
        dump_block(*v[static_cast<std::size_t>(i)], count);
        out("\n");
    }
}

}  // namespace

void dump_resource(const dlgrsrcdf& r) {
    // The keeper is built before the level changes, so it sees the caller's level and not the 0
    // set next.
    talvo::outlev_keeper keep;
    talvo::outlevs.c_outlev = 0;
    out("resource " + r.instname + ", from " + r.filename + "\n");
    out("    position: " + pos_text(r.pos));
    char ck[32];
    // The cast makes the key match "%llx" whatever the width of its own integer type.
    std::snprintf(ck, sizeof ck, "%llx", static_cast<unsigned long long>(r.defck));
    out(std::string("    defck: ") + ck + "\n");
    out("    version: " + std::to_string(r.version) + "\n");
    out("numdialogs: " + std::to_string(r.ndialogs) + "\n");
    // Dialogs follow the same rule as blocks: ndialogs counts those closed by END.
    for (int i = 0; i < r.ndialogs; ++i) {
        const dlgdialogdf& d = *r.dialogs[static_cast<std::size_t>(i)];
        out("dialog " + std::to_string(i) + ": " + d.name + "\n");
        out("    label:       " + d.title + "\n");
        out("    tabtitle: " + d.tabtitle + "\n");
        out("    numcontrols: " + std::to_string(d.controls.size()) + "\n");
        for (const dlgctldf& c : d.controls) dump_control(c);
        out("\n");
    }
    dump_blocks("numscripts", "script", "numactions", r.scripts, r.nscripts);
    dump_blocks("numlists", "list", "numitems", r.lists, r.nlists);
    dump_blocks("numpgms", "pgm", "numplines", r.pgms, r.npgms);
}

}  // namespace talvo::gui::dialogs
