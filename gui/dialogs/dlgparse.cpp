// The dialog-file parser: a line-driven state machine over the do-file line
// reader and the command-line tokenizer, with a stack of open files for
// INCLUDE, filling one dialog resource record; and the record's release.
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/core/autoload.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/dofile.h"
#include "engine/lang/class/cls_access.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"
#include "gui/dialogs/dlgrsrc.h"
#include "gui/dialogs/dlgutil.h"
#include "gui/dialogs/dlgvalues.h"
#include "gui/base/alerts.h"

namespace talvo::gui::dialogs {

// The position most recently accepted by getpos, whether of the dialog or of a control. "@" and
// signed values are measured from it, and DEFINE can capture its parts.
dlgposdf& lastpos() {
    static dlgposdf p;
    return p;
}

namespace {

// The standard set without "@", "+" and "-": DEFINE values.
constexpr delimset prsedlgnum{" \\\"'`~:;,<>/?!|#$%^&*()=[]{}"};

// The main file counts too, so includes can nest nine deep. A file that includes itself is stopped
// by this limit.
constexpr int kMaxFiles = 10;
// The count limits are tested before anything is added, and passing one ends the parse with 1001.
constexpr int kMaxDialogs = 15;
constexpr int kMaxControls = 200;
constexpr int kMaxPgms = 1000, kMaxPlines = 500, kPlineLen = 5000;
// The item length applies after the enclosing quotes have been removed.
constexpr int kMaxLists = 300, kMaxItems = 150, kItemLen = 127;
constexpr int kMaxScripts = 1000, kMaxActions = 200, kActionLen = 178;
// More words than the widest option argument has characters, so in effect no word limit.
constexpr int kManyWords = 1 << 20;

// The DEFINE names of the parse in progress.
std::map<std::string, std::string>& defines() {
    // One table serves the main file and its includes. It is emptied before and after a parse, so
    // names do not carry over into the next dialog.
    static std::map<std::string, std::string> d;
    return d;
}

std::string word(const delimset& d = prsestd) { return gettok(d); }

// This looks ahead without taking a word, so statements can check for trailing text and return
// 101.
bool at_end() { return *peektok_chr() == '\0'; }

// The option's argument as words joined by blanks; empty when absent, too
// long (more than width characters) or of more than maxwords words.
std::string optarg(const char* name, int min, std::size_t width, int maxwords = kManyWords) {
    // The buffer has room for the terminator and starts zeroed, so an absent option reads as
    // empty.
    std::vector<char> buf(width + 1);
    findargn(name, min, buf.data(), buf.size(), maxwords);
    // An argument that does not fit is taken all the same: its field stays
    // empty, without an error.
    if (optl.lastio > 0) optl.optavbl[optl.lastio - 1] |= opt_consumed;
    return buf.data();
}

// The options after a comma: no variable list, if or in.
int parse_options() {
    // Variables, if, in and the remaining part are handled as not allowed, leaving the options as
    // the one thing accepted after a control's position or a button's name.
    return parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                  .opable = perm_allowed});
}

// One position value into *v (last: the same value of the last position).
int posvalue(std::string w, std::int32_t last, std::int32_t* v) {
    // The lookup is done once: the text a name stands for is not looked up again. DEFINE resolves
    // names when it stores them, so one step is enough.
    if (auto it = defines().find(w); it != defines().end()) w = it->second;
    if (w.empty()) return 198;
    if (w == ".") {
        *v = kPosNone;
        return 0;
    }
    if (w == "@") {
        *v = last;
        return 0;
    }
    // A signed value is an offset from last. With last 30, "+5" gives 35; "-5" keeps its minus, so
    // n is -5 and the result is 25. The sum is formed in 64 bits so that it cannot overflow before
    // pos_clamp sees it.
    bool rel = false;
    if (w[0] == '+') {
        rel = true;
        w.erase(0, 1);
    } else if (w[0] == '-') {
        rel = true;
    }
    std::int32_t n = 0;
    // The empty test catches a lone "+", whose sign has just been removed.
    if (w.empty() || cnvstoint4(w.c_str(), &n) != 0) return 198;
    // A decimal point or an exponent is refused here, whatever the converter made of it.
    if (w.find_first_not_of("-0123456789") != std::string::npos) return 198;
    *v = pos_clamp(rel ? std::int64_t{last} + n : n);
    return 0;
}

int getpos(dlgposdf* p) {
    dlgposdf& lp = lastpos();
    // Values collect in a local copy, so "@" in each of the four places still refers to the
    // previous position, and an error leaves both *p and lastpos untouched.
    dlgposdf n;
    if (int rc = posvalue(word(prsenum), lp.x, &n.x)) return rc;
    if (int rc = posvalue(word(prsenum), lp.y, &n.y)) return rc;
    if (int rc = posvalue(word(prsenum), lp.xsize, &n.xsize)) return rc;
    if (int rc = posvalue(word(prsenum), lp.ysize, &n.ysize)) return rc;
    *p = n;
    lp = n;
    return 0;
}

int quiet_name(std::string* out) {
    *out = word();
    // Whatever code chkname gives, the caller sees 198. The word is stored even when refused, so
    // test the result before using it.
    return chkname(out->c_str(), 0) == 0 ? 0 : 198;
}

bool getline(dlgrsrcdf& r) {
    // Reads from the innermost open file, so nfiles must be at least 1.
    dofdf* d = r.files[r.nfiles - 1];
    rddofile(r.line.data(), d, static_cast<int>(r.line.size()), 0, &r.eof);
    if (r.eof) return false;
    // In debug mode each line is echoed behind "- " before it is parsed, so the last line echoed
    // is the one that failed.
    if (outdiag.talvo_debug) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
        spout21("- ");
        spout21(r.line.data());
        newline();
    }
    // The tokenizer starts again at each new line; words left unread on the previous one are
    // dropped.
    settok(r.line.data());
    return true;
}

// --- top-level statements

int badver(const std::string& w) { return dlg_debug("VERSION " + w + " not supported", 9); }

// The version is stored in hundredths: "9.12" gives 900 + 10 + 2 = 912, and "10.1" gives 1000 + 10
// = 1010, the highest accepted.
int parse_version_wrk(dlgrsrcdf& r) {
    const std::string w = word();
    if (w.empty()) return dlg_debug("VERSION statement missing version number", 198);
    std::size_t i = 0;
    while (i < w.size() && std::isdigit(static_cast<unsigned char>(w[i]))) ++i;
    const std::size_t major = i;
    // One or two digits are required, which also keeps std::stoi below from throwing on empty or
    // oversized text.
    if (major < 1 || major > 2) return badver(w);
    int v = std::stoi(w.substr(0, major)) * 100;
    if (i < w.size()) {
        if (w[i] != '.') return badver(w);
        const std::size_t frac = w.size() - i - 1;
        // A trailing point is tolerated after one digit, so "9." is 900, but "10." is refused.
        if (frac > 2 || (frac == 0 && major == 2)) return badver(w);
        for (std::size_t k = 0; k < frac; ++k) {
            const char c = w[i + 1 + k];
            if (!std::isdigit(static_cast<unsigned char>(c))) return badver(w);
            // The first decimal counts tens and the second units, so ".1" and ".10" mean the same.
            v += (c - '0') * (k == 0 ? 10 : 1);
        }
    }
    if (v < 100 || v > 1010) return badver(w);
    r.version = v;
    // Without system names the dialog suits every system. With names, at least one must be
    // MACINTOSH or UNIX; WINDOWS is a valid word but does not satisfy the test alone.
    bool any = false, ours = false;
    for (std::string s = word(); !s.empty(); s = word()) {
        if (s == "MACINTOSH" || s == "UNIX") ours = true;
        else if (s != "WINDOWS") {
            const std::string t = "VERSION: " + s + " invalid operating system";
            gui::bigalert(gui::kAlertStop, t.c_str());
            return 198;
        }
        any = true;
    }
    if (any && !ours) {
        gui::bigalert(gui::kAlertStop, "dialog not appropriate for current operating system");
        return 198;
    }
    return 0;
}

int parse_version(dlgrsrcdf& r) {
    // State 1 accepts nothing else, so this must be the first line that is neither blank nor a
    // comment. After success state 2 has no VERSION statement, and a second one returns 198.
    if (word() != "VERSION") return dlg_debug("VERSION must be set at top of dialog file", 198);
    if (int rc = parse_version_wrk(r)) return rc;
    r.state = 2;
    return 0;
}

int parse_position(dlgrsrcdf& r) {
    if (r.posgiven) return dlg_debug("POSITION already defined", 110);
    if (int rc = getpos(&r.pos)) return rc;
    // Set after getpos succeeds. dialog_wrk2 checks this flag at the end of input, as a dialog
    // without a position is refused.
    r.posgiven = true;
    return 0;
}

int parse_define(dlgrsrcdf&) {
    const std::string name = word();
    if (chkname(name.c_str(), 0) != 0) return 198;
    // This delimiter set leaves "@", "+" and "-" inside the word, so "@x" and "+5" arrive in one
    // piece. "+5" is stored as text and becomes an offset when a position uses it.
    const std::string v = word(prsedlgnum);
    if (v.empty()) return 198;
    if (!at_end()) return 101;
    const dlgposdf& lp = lastpos();
    // Skips the first character and wants at least three letters of the full name: "@xsi" matches
    // "xsize", "@xs" does not. v is not empty here, so the subtraction cannot wrap.
    auto abbrev = [&](const char* full) {
        const std::size_t n = v.size() - 1;
        return n >= 3 && n <= std::strlen(full) && v.compare(1, n, full, n) == 0;
    };
    // Parts of the last position are turned into numbers now; positions parsed later do not alter
    // the defined name.
    std::string text = v;
    if (v == "@x") text = std::to_string(lp.x);
    else if (v == "@y") text = std::to_string(lp.y);
    else if (v == "@cx" || abbrev("xsize")) text = std::to_string(lp.xsize);
    else if (v == "@cy" || abbrev("ysize")) text = std::to_string(lp.ysize);
    else if (auto it = defines().find(v); it != defines().end()) text = it->second;
    // A repeated name takes the new text.
    defines()[name] = text;
    return 0;
}

int parse_include(dlgrsrcdf& r) {
    const std::string name = word();
    if (name.empty()) return badname("");
    if (int rc = chkname(name.c_str(), 1)) return rc;
    // Checked before the search, so trailing text is reported even when the file does not exist.
    if (!at_end()) return 101;
    if (r.nfiles >= kMaxFiles) return error(1000);
    char path[kAdoPathBuf];
    if (!srchado(name.c_str(), "idlg", 1, path)) return 601;
    int rc = 0;
    dofdf* d = dofopen(path, &rc);
    // An open failure without a code of its own is reported as 601, like a file not found.
    if (!d) return rc ? rc : 601;
    // The new file goes on top of the stack and the next getline reads from it; the including file
    // resumes where it stopped. r.state is kept, so an include can supply part of a control list
    // or program body.
    r.files[r.nfiles++] = d;
    r.eof = 0;
    return 0;
}

// The view text of HELP completed for a new Viewer.
void complete_view(std::string* v) {
    // "help contents" becomes "help contents##|_new", while "help x##y" already has its marker and
    // becomes "help x##y|_new". Text of blanks alone is emptied first.
    const std::size_t e = v->find_last_not_of(' ');
    v->erase(e == std::string::npos ? 0 : e + 1);
    *v += v->find("##") != std::string::npos ? "|_new" : "##|_new";
}

int parse_button(dlgrsrcdf& r, int which) {
    // The three tables are indexed by the btn_ constants, so their order must follow those values.
    static const char* const dlabel[] = {"OK", "Cancel", "Submit", "RESET", "HELP", "COPY"};
    static const char* const daction[] = {"command", "", "command", "_dlg_reset", "", "command"};
    static const char* const dtarget[] = {"talvo", "", "talvo", "", "", "clipboard"};
    if (r.btngiven[which]) return 110;
    // Marked before the rest is read: each button may be stated once, and a repeat returns 110.
    r.btngiven[which] = true;
    dlgbtndf& b = r.btns[which];
    if (int rc = quiet_name(&b.name)) return rc;
    if (int rc = parse_options()) return rc;
    b.label = optarg("label", 1, 128);
    // HELP takes a view instead of an action and has no target.
    if (which == btn_help) {
        b.uaction = optarg("view", 4, 178);
        b.target.clear();
    } else {
        b.uaction = optarg("uaction", 7, 178);
        b.target = optarg("target", 6, 178);
    }
    // Defaults go in after reading, so an option given empty counts as absent. The default view
    // also passes through complete_view.
    if (b.label.empty()) b.label = dlabel[which];
    if (which == btn_help) {
        if (b.uaction.empty()) b.uaction = "help contents";
        complete_view(&b.uaction);
    } else {
        if (b.uaction.empty()) b.uaction = daction[which];
        if (b.target.empty()) b.target = dtarget[which];
    }
    // Comes after every option has been asked for, so that those taken are already marked as
    // consumed.
    return chkopt();
}

// A block header: the name and nothing after it (DIALOG: its options).
int parse_block(dlgrsrcdf& r, std::vector<std::unique_ptr<dlgblockdf>>& v, int count, int limit,
                unsigned next) {
    // count is the number of closed blocks, so the new block gets index count and parse_body
    // raises the counter at END.
    if (count >= limit) return 1001;
    auto b = std::make_unique<dlgblockdf>();
    if (int rc = quiet_name(&b->name)) return rc;
    if (!at_end()) return 101;
    v.resize(static_cast<std::size_t>(count));  // drops an unclosed block
    // Added after all checks, so a refused header leaves the vector as it was.
    v.push_back(std::move(b));
    r.state = next;
    return 0;
}

int parse_dialog(dlgrsrcdf& r) {
    if (r.ndialogs >= kMaxDialogs) return 1001;
    auto d = std::make_unique<dlgdialogdf>();
    if (int rc = quiet_name(&d->name)) return rc;
    if (int rc = parse_options()) return rc;
    d->title = optarg("title", 2, 128);
    // "label" stands in for the title and is asked for only when "title" is empty.
    if (d->title.empty()) d->title = optarg("label", 1, 128);
    d->tabtitle = optarg("tabtitle", 3, 128);
    // The options are checked before the dialog joins the record, so a bad one adds nothing.
    if (int rc = chkopt()) return rc;
    r.dialogs.resize(static_cast<std::size_t>(r.ndialogs));
    r.dialogs.push_back(std::move(d));
    r.state = 9;
    return 0;
}

int parse_dialog_or_script(dlgrsrcdf& r) {
    // Keywords are matched exactly and in capitals; anything else falls through to 198.
    const std::string w = word();
    if (w == "POSITION") return parse_position(r);
    if (w == "DEFINE") return parse_define(r);
    if (w == "INCLUDE") return parse_include(r);
    if (w == "MODAL") return parse_modal(r);
    if (w == "SYNCHRONOUS_ONLY") return parse_synchronous(r);
    if (w == "OK") return parse_button(r, btn_ok);
    if (w == "CANCEL") return parse_button(r, btn_cancel);
    if (w == "SUBMIT") return parse_button(r, btn_submit);
    if (w == "RESET") return parse_button(r, btn_reset);
    if (w == "HELP") return parse_button(r, btn_help);
    if (w == "COPY") return parse_button(r, btn_copy);
    if (w == "DIALOG") return parse_dialog(r);
    // The last argument is the state that waits for BEGIN; the state after it reads the body, and
    // END leads back to 2.
    if (w == "PROGRAM") return parse_block(r, r.pgms, r.npgms, kMaxPgms, 7);
    if (w == "LIST") return parse_block(r, r.lists, r.nlists, kMaxLists, 5);
    if (w == "SCRIPT") return parse_block(r, r.scripts, r.nscripts, kMaxScripts, 3);
    return 198;
}

int parse_begin(dlgrsrcdf& r, unsigned next) {
    // BEGIN must stand alone on its line, otherwise text meant for the body would be lost.
    if (word() != "BEGIN") return 198;
    if (!at_end()) return 101;
    r.state = next;
    return 0;
}

std::string trimmed_line(const dlgrsrcdf& r) {
    // Works from the line buffer, not the tokenizer, so the first word already taken by parse_body
    // is still there. Blanks are trimmed at both ends; tabs stay.
    std::string s = r.line.data();
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A body line of PROGRAM (kind 0), LIST (1) or SCRIPT (2).
int parse_body(dlgrsrcdf& r, int kind) {
    // Both tables are indexed by kind, so their order must match program, list, script.
    static const int limit[] = {kMaxPlines, kMaxItems, kMaxActions};
    static const std::size_t width[] = {kPlineLen, kItemLen, kActionLen};
    auto& blocks = kind == 0 ? r.pgms : kind == 1 ? r.lists : r.scripts;
    int& count = kind == 0 ? r.npgms : kind == 1 ? r.nlists : r.nscripts;
    const std::string w = word();
    // END is recognised by the first word alone, so such a line cannot be body text.
    if (w == "END") {
        // Raising the counter is what makes the block visible to users of the record, such as
        // dump_resource.
        ++count;
        r.state = 2;
        return 0;
    }
    // In a list or script the word INCLUDE has no special meaning and the line is stored as it
    // stands.
    if (kind == 0 && w == "INCLUDE") return parse_include(r);
    dlgblockdf& b = *blocks.back();
    if (static_cast<int>(b.lines.size()) >= limit[kind]) return 1001;
    std::string t = trimmed_line(r);
    if (kind == 1) {
        const std::size_t n = t.size();
        // One pair of plain or compound quotes is removed, so "New York" is stored as New York.
        // The length tests keep a lone quote mark from being taken as both ends.
        if (n >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, n - 2);
        else if (n >= 4 && t.compare(0, 2, "`\"") == 0 && t.compare(n - 2, 2, "\"'") == 0) t = t.substr(2, n - 4);
    }
    // Too long a line is refused with 1004 and not cut, since half a command or item would change
    // its meaning.
    if (t.size() > width[kind]) return 1004;
    b.lines.push_back(std::move(t));
    return 0;
}

// --- controls

void nomemopt(int* flag) { *flag = findopt("memory", 3, -1) == 0 ? 1 : 0; }

// label, error, default, option, tooltip and nomemory, as the kind takes them.
void common_opts(dlgctldf& c, bool full, bool tip, bool err = true, std::size_t lwidth = 128) {
    c.label = optarg("label", 1, lwidth);
    if (err) c.error = optarg("error", 1, 128);
    if (full) {
        c.dflt = optarg("default", 7, 80);
        // Limited to a single word of 32 characters.
        c.option = optarg("option", 2, 32, 1);
    }
    if (tip) c.tooltip = optarg("tooltip", 1, 511);
    // findopt's default of -1 keeps an absent option apart from its negative form, so the flag is
    // set only when it answers 0.
    if (full) nomemopt(&c.nomemory);
}

// The action option name, or its older twin when the first is absent.
std::string action(const char* name, const char* twin) {
    // The minimum length is the whole name, so action options cannot be abbreviated. The twin is
    // read only if the first gave nothing.
    std::string a = optarg(name, static_cast<int>(std::strlen(name)), 178);
    if (a.empty() && twin) a = optarg(twin, static_cast<int>(std::strlen(twin)), 178);
    return a;
}

int flag(const char* name, int min = 0) {
    // A min of 0 asks for the full name; an absent option counts as 0.
    return findopt(name, min ? min : static_cast<int>(std::strlen(name)), 0) == 1 ? 1 : 0;
}

// A spinner limit: the number of a numeric default truncated, else dflt.
int limit_value(const std::string& spec, int dflt) {
    std::string text;
    const double z = spec.empty() ? 0 : process_num_default_wrk(spec, &text);
    std::int32_t n = 0;
    // No number in the option, or a missing value, selects dflt.
    if (text.empty() || z >= misval) return dflt;
    // The cast drops the fraction, so 2.9 gives 2. Going through text lets cnvstoint4 turn down
    // what does not fit, and dflt is used then.
    return cnvstoint4(std::to_string(static_cast<long long>(z)).c_str(), &n) == 0 ? n : dflt;
}

void kind_opts(dlgctldf& c) {
    switch (c.kind) {
    case ctl_checkbox:
        common_opts(c, true, true);
        c.groupbox = flag("groupbox");
        c.onclickon = action("onclickon", "clickon");
        c.onclickoff = action("onclickoff", "clickoff");
        break;
    case ctl_button:
        common_opts(c, false, true);
        c.onpush = action("onpush", "push");
        // Read and discarded so that chkopt finds it consumed.
        optarg("onpush98", 8, 178);
        break;
    case ctl_text:
    case ctl_textbox:
        common_opts(c, false, false, c.kind == ctl_text, c.kind == ctl_textbox ? 2048 : 128);
        // The first one found decides and the later ones are not asked for; with none, the text is
        // left-aligned.
        c.align = flag("left") ? 0 : flag("center") ? 1 : flag("right") ? 2 : 0;
        break;
    case ctl_radio:
        common_opts(c, true, true);
        // Gives 1 for first, 3 for last and 2 otherwise. The comma expression reads "middle" to
        // mark it consumed, though 2 results with or without it.
        c.loc = flag("first", 1) ? 1 : flag("last", 2) ? 3 : (flag("middle", 1), 2);
        c.onclickon = action("onclickon", "clickon");
        c.onclickoff = action("onclickoff", "clickoff");
        break;
    case ctl_groupbox:
        common_opts(c, false, false);
        break;
    case ctl_edit:
        common_opts(c, true, true);
        c.max = findopta("max", 3, -1);
        c.numonly = flag("numonly");
        c.password = flag("password");
        c.onclick = action("onclick", nullptr);
        c.onchange = action("onchange", nullptr);
        c.onreturnkey = action("onreturnkey", nullptr);
        break;
    case ctl_listbox:
    case ctl_combobox:
        common_opts(c, true, true);
        c.contents = optarg("contents", 4, 503);
        c.values = optarg("values", 3, 32, 1);
        c.onselchange = action("onselchange", nullptr);
        // The list form is asked for only when no single action was given.
        if (c.onselchange.empty()) c.onselchangelist = optarg("onselchangelist", 15, 32, 1);
        if (c.kind == ctl_listbox) {
            c.ondblclick = action("ondblclick", nullptr);
            c.multiselect = findopt("multiselect", 5, 11);
        } else {
            // The full form is tested first because it excludes the others: dropdown, regular and
            // append are read only without it.
            c.dropdownlist = flag("dropdownlist", 9);
            if (!c.dropdownlist) {
                c.dropdown = flag("dropdown");
                if (!c.dropdown) flag("regular");
                c.append = flag("append");
            }
        }
        break;
    case ctl_color:
        common_opts(c, true, true);
        c.onchange = action("onchange", nullptr);
        break;
    case ctl_varlist:
        common_opts(c, true, true);
        // VARNAME shares this kind but does not take allowcat, so the varname flag must be set
        // before kind_opts runs.
        if (!c.varname) c.allowcat = flag("allowcat");
        c.allowts = flag("allowts");
        break;
    case ctl_spinner: {
        common_opts(c, true, true);
        c.onchange = action("onchange", nullptr);
        c.min = limit_value(optarg("min", 3, 80), 0);
        c.max = limit_value(optarg("max", 3, 80), 100);
        // The limits are put in order before the default uses min. With min(150) and no max, the
        // assumed 100 is raised to 150 and the default becomes "literal 150".
        if (c.max < c.min) c.max = c.min;
        if (c.dflt.empty()) c.dflt = "literal " + std::to_string(c.min);
        break;
    }
    case ctl_browse:
    case ctl_exp:
        common_opts(c, true, true);
        c.onchange = action("onchange", nullptr);
        c.buttonwidth = findopta("buttonwidth", 7, 75);
        c.dialogtitle = optarg("dialogtitle", 8, 128);
        if (c.kind == ctl_browse) {
            c.save = flag("save");
            c.filter = optarg("filter", 6, 5400);
            c.defext = optarg("defext", 6, 498);
            c.multiselect = flag("multiselect", 5);
        }
        break;
    case ctl_frame:
        common_opts(c, false, false);
        // A frame is kept as a group box with a flag, so later code has one kind to handle.
        c.kind = ctl_groupbox;
        c.frame = true;
        break;
    default: break;
    }
}

unsigned control_kind(const std::string& w, int* single) {
    // Several words share a kind: VARNAME with VARLIST, and FILE with BROWSE. The result 0 means
    // unknown, so no kind may use that value.
    static const std::map<std::string, unsigned> kinds = {
        {"CHECKBOX", ctl_checkbox}, {"BUTTON", ctl_button},     {"TEXT", ctl_text},
        {"RADIO", ctl_radio},       {"GROUPBOX", ctl_groupbox}, {"EDIT", ctl_edit},
        {"LISTBOX", ctl_listbox},   {"COMBOBOX", ctl_combobox}, {"COLOR", ctl_color},
        {"VARLIST", ctl_varlist},   {"VARNAME", ctl_varlist},   {"SPINNER", ctl_spinner},
        {"BROWSE", ctl_browse},     {"FILE", ctl_browse},       {"EXP", ctl_exp},
        {"FRAME", ctl_frame},       {"TEXTBOX", ctl_textbox}};
    *single = w == "VARNAME";
    const auto it = kinds.find(w);
    return it == kinds.end() ? 0 : it->second;
}

int parse_control(dlgrsrcdf& r) {
    // Valid in state 10, where parse_dialog has just placed the open dialog at the back.
    dlgdialogdf& d = *r.dialogs.back();
    const std::string w = word();
    if (w == "END") {
        ++r.ndialogs;
        r.state = 2;
        return 0;
    }
    if (w == "INCLUDE") return parse_include(r);
    if (w == "DEFINE") return parse_define(r);
    // Tested after END and the two directives, so a dialog with exactly 200 controls can still be
    // closed.
    if (static_cast<int>(d.controls.size()) >= kMaxControls) return 1001;
    dlgctldf c;
    c.kind = control_kind(w, &c.varname);
    if (c.kind == 0) return 198;
    if (int rc = quiet_name(&c.name)) return rc;
    if (int rc = getpos(&c.pos)) return rc;
    if (int rc = parse_options()) return rc;
    // The reading order is fixed: name, position, then options. The control is added only when all
    // of them pass, although lastpos has moved by then.
    kind_opts(c);
    if (int rc = chkopt()) return rc;
    d.controls.push_back(std::move(c));
    return 0;
}

int dispatch(dlgrsrcdf& r) {
    // States 3, 5, 7 and 9 wait for the BEGIN of a script, list, program or dialog, and the even
    // state after each reads its body.
    switch (r.state) {
    case 1: return parse_version(r);
    case 2: return parse_dialog_or_script(r);
    case 3: return parse_begin(r, 4);
    case 4: return parse_body(r, 2);
    case 5: return parse_begin(r, 6);
    case 6: return parse_body(r, 1);
    case 7: return parse_begin(r, 8);
    case 8: return parse_body(r, 0);
    case 9: return parse_begin(r, 10);
    case 10: return parse_control(r);
    default: return 0;
    }
}

void close_files(dlgrsrcdf& r) {
    // Closes from the innermost file outwards and clears each slot, so nothing can be closed
    // twice.
    while (r.nfiles > 0) {
        dofclos(r.files[--r.nfiles]);
        r.files[r.nfiles] = nullptr;
    }
}

int dialog_wrk2(dlgrsrcdf& r) {
    // Done before the search, so that names left by an earlier parse cannot affect this one.
    defines().clear();
    char path[kAdoPathBuf];
    if (!srchado(r.filename.c_str(), "dlg", 1, path)) return 601;
    int rc = 0;
    dofdf* d = dofopen(path, &rc);
    if (!d) return rc ? rc : 601;
    r.files[0] = d;
    r.nfiles = 1;
    r.eof = 0;
    for (;;) {
        // Input ends when the main file has been popped from the stack; success then depends on a
        // POSITION statement having been seen.
        if (r.nfiles == 0) return r.posgiven ? 0 : required("position information");
        if (!getline(r)) {
            // A line longer than the buffer ends the reader: the rest of the
            // definition would be lost, so the file is refused.
            const bool toolong = r.files[r.nfiles - 1]->toolong != 0;
            dofclos(r.files[--r.nfiles]);
            r.files[r.nfiles] = nullptr;
            if (toolong) {
                close_files(r);
                return 1004;
            }
            // The end mark belonged to the file just closed and must not end the one that included
            // it.
            r.eof = 0;
            continue;
        }
        const char* p = peektok_chr();
        // Blank lines and lines starting with "*" are dropped before dispatch, so they do not
        // enter program, list or script bodies either.
        if (*p == '\0' || *p == '*') continue;
        if (int code = dispatch(r); code != 0) {
            // An error can occur inside an include, so the whole stack is closed and not just the
            // current file.
            close_files(r);
            return code;
        }
    }
}

}  // namespace

void rsrc_zap(dlgrsrcdf& r) {
    // Resets counters and flags but leaves the vectors, which dialog_wrk clears itself. Because
    // the counters govern what is used, both have to go together.
    r.ndialogs = r.nscripts = r.nlists = r.npgms = 0;
    r.posgiven = false;
    r.btngiven.fill(false);
    r.defck = nullkey;
    r.nfiles = 0;
}

int parse_synchronous(dlgrsrcdf& r) {
    r.synchronous = 1;
    return 0;
}

int parse_modal(dlgrsrcdf& r) {
    r.modal = 1;
    return 0;
}

void free_resource(dlgrsrcdf& r) {
    // The names go too, so a caller that wants to report the file after a failed parse must have
    // kept its own copy.
    r.filename.clear();
    r.instname.clear();
    r.state = 1;
    r.dialogs.clear();
    r.scripts.clear();
    r.lists.clear();
    r.pgms.clear();
    r.ndialogs = r.nscripts = r.nlists = r.npgms = 0;
    r.line.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    r.line.shrink_to_fit();
}

int dialog_wrk(dlgrsrcdf& r) {
    rsrc_zap(r);
    r.dialogs.clear();
    r.scripts.clear();
    r.lists.clear();
    r.pgms.clear();
    // The buffer's size is also the longest line that can be read. It follows the console line
    // length, or 4096 when that is not set.
    r.line.assign(static_cast<std::size_t>(curcmd.conslen > 0 ? curcmd.conslen : 4096), '\0');
    int rc = 0;
    {
        // The parse reuses the command-line tokenizer, so the hold covers the whole of it. Its
        // scope closes before free_resource drops the line buffer the tokenizer was working on.
        tokhold_guard hold;
        settok(r.line.data());
        r.state = 1;
        rc = dialog_wrk2(r);
        defines().clear();
    }
    // A failed parse leaves no half-filled record: everything read up to the error is released.
    if (rc != 0) free_resource(r);
    return rc;
}

int dlg_gettempname(std::string& buf) {
    // Takes the lowest free number: with _dlg__0 and _dlg__1 in use, the result is _dlg__2. The
    // name is not reserved, so a second call returns the same one until an object by that name
    // exists. With all 100001 taken, it returns 1 and buf is unchanged.
    for (int i = 0; i <= 100000; ++i) {
        std::string n = "_dlg__" + std::to_string(i);
        if (cls_keyofnm(n) == nullkey) {
            buf = std::move(n);
            return 0;
        }
    }
    return 1;
}

}  // namespace talvo::gui::dialogs
