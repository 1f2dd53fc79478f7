// The Data Editor's changes to the dataset and the commands it echoes for
// them (see edit_ops.h).
#include "gui/dataeditor/edit_ops.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/core/base/bystate.h"
#include "engine/core/base/vallab.h"
#include "engine/core/levels.h"
#include "engine/core/settings/memory_settings.h"
#include "engine/data/compress.h"
#include "engine/data/dataset.h"
#include "engine/data/drop_keep.h"
#include "engine/data/generate.h"
#include "engine/data/insheet_cmd.h"
#include "engine/data/sort.h"
#include "engine/files/preserve.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/output.h"
#include "engine/statfn/numtext.h"
#include "engine/statfn/storage_conv.h"

namespace talvo::gui::dataeditor {

// Carries what lasts from edit_init() to edit_close(): the switches that allow each kind of
// change, the saved preserve counter, and whether a copy is held. The alert and review hooks also
// live here and are set once by install_data_editor().
editstatedf editstate;

namespace {

// Kinds of logged operations (each echoes one command).
enum opkind : unsigned char {
    op_genrange = 2, op_setobs = 3, op_dropname = 4, op_dropin = 5, op_dropif = 6, op_sort = 7,
    op_dropvar = 8, op_genstr = 9, op_repstr = 10, op_gennum = 11, op_repnum = 12, op_rename = 13,
    op_label = 14, op_format = 15, op_move = 16,
};

// What text holds depends on the kind: the value for gen, replace and drop if, the old name for a
// rename, and for a move the name of the variable to stand before.
struct editopdf {
    unsigned char kind = 0;
    std::int32_t var = 0, last = 0;  // variable, last of a range (op_genrange)
    std::int32_t value = 0;          // observation or count
    std::string text;                // the text the command quotes
};

// One operation's record: the counts to go back to, the messages' text,
// the logged commands.
struct editrecdf {
    int rc = 0;
    unsigned char s_outlev = 0;
    std::int32_t nobs = 0, nvar = 0, lnvar = 0;
    std::string msgtext;
    bool paste = false;
    std::vector<editopdf> ops;
    std::string optext;

    // Must be built before anything is changed, since finish() goes back to the counts taken here
    // when the operation fails.
    editrecdf() {
        s_outlev = talvo::outlevs.s_outlev;
        nobs = talvo::dataset.nobs;
        nvar = dataset.nvar;
        lnvar = vlist.lnvar;
        dataset.i_nvar = dataset.nvar;
    }
    void log(editopdf op) {
        // Twenty is ample: one cell edit logs at most four operations (set obs, drop, gen, move),
        // because a run of new empty columns shares one op_genrange. Anything past the limit would
        // be left out of the echo.
        if (ops.size() < 20) ops.push_back(std::move(op));
    }
};

// Output of the primitives suppressed while one lives.
class quiet {
public:
    // The level is put back on every way out of the block, early returns included, and blocks may
    // nest since each object keeps the level it found.
    quiet() : saved_(outlevs.s_outlev) { outlevs.s_outlev = 5; }
    ~quiet() { outlevs.s_outlev = saved_; }
    quiet(const quiet&) = delete;
    quiet& operator=(const quiet&) = delete;

private:
    unsigned char saved_;
};

// The parsed variable list set to one or two variables while a primitive
// reads it; the editor's columns come back afterwards.
class varlist_as {
public:
    // The list that comes back still has its old numbers. A caller that drops a variable must let
    // this object go first and then renumber the columns itself.
    explicit varlist_as(std::initializer_list<std::int32_t> vars) : saved_(vlist) {
        set_columns(std::vector<std::int32_t>(vars));
    }
    ~varlist_as() { vlist = std::move(saved_); }
    varlist_as(const varlist_as&) = delete;
    varlist_as& operator=(const varlist_as&) = delete;

private:
    vlistdf saved_;
};

// v is a dataset number counted from 1 and is not checked here.
const char* name_of(std::int32_t v) { return dataset.varlist[v - 1]; }

// Uses the installed hook or else prints the parts one to a line; the keeper then gives the output
// level back.
void alert(const std::vector<std::string>& parts) {
    if (editstate.alert) {
        editstate.alert(parts);
        return;
    }
    outlev_keeper k;
    outlevs.c_outlev = 3;
    for (const std::string& p : parts) {
        spout21(p.c_str());
        spout21("\n");
    }
    spoutflush();
}

// Codes 100 to 109 belong to the editor and are set by fail(); any other code, such as one from
// the sort, is shown by its number.
void report(const editrecdf& r) {
    char a[320];
    switch (r.rc) {
    case 100: alert({"data full; unable to drop variable"}); return;
    case 101: alert({"data full; no room to add more variables"}); return;
    case 102: alert({"data full; no room to add more observations"}); return;
    case 103: alert({"data full; unable to drop observation"}); return;
    case 104:
        // During a paste a string meeting a numeric column raises no alert here;
        // paste_edit_field() tells its caller with kind 2.
        if (r.paste) return;
        std::snprintf(a, sizeof a, "No; %s is a numeric variable", r.msgtext.c_str());
        alert({a});
        return;
    case 105:
    // Both failures share the two lines on how names are formed; only the first line of the alert
    // differs.
    case 107: {
        if (r.rc == 105)
            std::snprintf(a, sizeof a, "%s is not a valid name", r.msgtext.c_str());
        else
            std::snprintf(a, sizeof a, "The new name is too long.");
        char b[80];
        std::snprintf(b, sizeof b, "Names are 1-%d characters long and start with", kVarNameSize - 1);
        alert({a, b, "a letter or underscore"});
        return;
    }
    case 106:
        std::snprintf(a, sizeof a, "Another variable is already named %s", r.msgtext.c_str());
        alert({a});
        return;
    case 108: alert({"Variable does not exist yet.", "Put some data in the column first."}); return;
    case 109:
        std::snprintf(a, sizeof a, "%.50s is not a valid display format.", r.msgtext.c_str());
        alert({a});
        return;
    default:
        std::snprintf(a, sizeof a, "Edit:  error code %d", r.rc);
        alert({a});
        return;
    }
}

// The command line of one logged operation (without "- ").
std::vector<std::string> op_lines(const editopdf& op) {
    // Runs after the change has been made, so nm is the name a variable has now. That is why
    // op_dropname carries its name in text, while op_dropvar can use nm: the replacement variable
    // has taken the same name and place.
    std::vector<std::string> out;
    char b[1024];
    const char* nm = op.var >= 1 && op.var <= dataset.nvar ? name_of(op.var) : "";
    switch (op.kind) {
    case op_genrange:
        // One command for each variable of the run: var 4 and last 6 give three gen lines, for
        // variables 4, 5 and 6.
        for (std::int32_t v = op.var; v <= op.last && v <= dataset.nvar; ++v) out.push_back(std::string("gen byte ") + name_of(v) + " = .");
        break;
    case op_setobs: out.push_back("set obs " + std::to_string(op.value)); break;
    case op_dropname: out.push_back("drop " + op.text); break;
    case op_dropin: out.push_back("drop in " + std::to_string(op.value)); break;
    case op_dropif:
        if (isstrtype(dataset.typlist[op.var - 1]))
            out.push_back(std::string("drop if ") + nm + " == \"" + echo_quoted(op.text) + "\"");
        else
            out.push_back(std::string("drop if ") + nm + " == " + op.text);
        break;
    case op_sort: out.push_back(std::string("sort ") + nm + ", stable"); break;
    case op_dropvar: out.push_back(std::string("drop ") + nm); break;
    case op_genstr:
    case op_gennum: {
        const bool s = op.kind == op_genstr;
        std::snprintf(b, sizeof b, "gen %s %s = %s%s%s in %d", exvtype(dataset.typlist[op.var - 1]), nm, s ? "\"" : "",
                      s ? echo_quoted(op.text).c_str() : op.text.c_str(), s ? "\"" : "", static_cast<int>(op.value));
        out.push_back(b);
        break;
    }
    case op_repstr:
        out.push_back(std::string("replace ") + nm + " = \"" + echo_quoted(op.text) + "\" in " + std::to_string(op.value));
        break;
    case op_repnum:
        out.push_back(std::string("replace ") + nm + " = " + (op.text.empty() ? "." : op.text) + " in " +
                      std::to_string(op.value));
        break;
    // text is the old name and nm, read after the rename, the new one.
    case op_rename: out.push_back("rename " + op.text + " " + nm); break;
    case op_label: out.push_back(std::string("label var ") + nm + " \"" + echo_quoted(op.text) + "\""); break;
    case op_format: out.push_back(std::string("format ") + nm + " " + op.text); break;
    case op_move: out.push_back(std::string("move ") + nm + " " + op.text); break;
    default: break;
    }
    return out;
}

// The common end of an operation: counts back and the alert on failure; the
// change counter and the echo on success.
int finish(editrecdf& r, int flags) {
    // Added observations and variables stand at the end, so lowering the counts takes them off
    // again, and the first lnvar columns are those shown before. Nothing logged so far is echoed.
    if (flags & kEdFailed) {
        talvo::dataset.nobs = r.nobs;
        dataset.nvar = r.nvar;
        dataset.i_nvar = r.nvar;
        set_columns(columns_upto(r.lnvar));
        report(r);
        return flags;
    }
    // Variables numbered above i_nvar are lost at this point. An operation that really adds or
    // drops a variable must therefore set i_nvar to nvar before it gets here, as add_filled() and
    // drop_variable() do.
    dataset.nvar = dataset.i_nvar;  // the primitives' own work variables go
    // The counter runs from 1 to 32766 and then starts at 1 again, so it is never 0 after a
    // change.
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    if ((editstate.esw & kEswEcho) && !r.paste)
        for (const editopdf& op : r.ops)
            for (const std::string& l : op_lines(op)) echo_line(l);
    return flags;
}

// Only records the code and undoes nothing; the flag it returns has to reach finish(), which goes
// back and shows the alert.
int fail(editrecdf& r, int code) {
    r.rc = code;
    return kEdFailed;
}

// Adds a variable of type t at the end, every observation missing or empty,
// and appends it to the displayed columns. 0 or the code of addvar.
int add_filled(const std::string& name, unsigned char t) {
    {
        quiet q;
        if (addvar(name.c_str(), t) != 0) return 101;
    }
    // The new variable is the last one, so its number is the new count.
    const std::int32_t v = dataset.nvar;
    const double mv = misval_code(0);
    for (std::int32_t j = 1; j <= talvo::dataset.nobs; ++j) {
        if (isstrtype(t))
            sstore(v, j, "");
        else
            store(v, j, mv);
    }
    // Without this finish() would take the new variable for a work variable and cut it off.
    dataset.i_nvar = dataset.nvar;
    std::vector<std::int32_t> l = columns_upto(vlist.lnvar);
    l.push_back(v);
    set_columns(std::move(l));
    return 0;
}

// Observations up to obs, through the set command's own work. 0 or 102.
int grow_obs(std::int32_t obs) {
    // set_obs() reads its count from the token stream, as the typed command does, so the number is
    // passed as text.
    char text[24];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(obs));
    quiet q;
    const vlistdf columns = vlist;  // the set command's reading may reset the list
    settok(text);
    const int rc = set_obs();
    vlist = columns;
    return rc == 0 ? 0 : 102;
}

bool any_nonmissing(std::int32_t v) {
    // Missing codes are all at or above misval, so only a real number passes the test; a column
    // holding nothing but missing codes counts as empty.
    for (std::int32_t j = 1; j <= talvo::dataset.nobs; ++j)
        if (talvo_data(v, j) < misval) return true;
    return false;
}

// Drops variable v, keeping the displayed list in step (its column goes,
// later variables' numbers close up). 0 or 100.
int drop_variable(std::int32_t v) {
    {
        // The inner block matters: when it ends, the one-variable list is replaced by the
        // displayed columns, which the code below then corrects.
        quiet q;
        varlist_as one{v};
        if (drop2(0) != 0) return 100;
    }
    std::vector<std::int32_t> l = columns_upto(vlist.lnvar);
    // With columns 3, 1, 4, 2 and v = 2, the column of 2 goes and the numbers above 2 drop by one,
    // leaving 2, 1, 3.
    l.erase(std::remove(l.begin(), l.end(), v), l.end());
    for (std::int32_t& x : l)
        if (x > v) --x;
    set_columns(std::move(l));
    dataset.i_nvar = dataset.nvar;
    return 0;
}

// A numeric variable with no values made a string variable of width w in
// its place: a work variable takes its name, the old one goes and the new
// one moves into its position. Logs the drop, the gen is the caller's.
int numeric_to_string(editrecdf& r, int col0, std::int32_t v, int w) {
    // Example with 5 variables and v = 2: the work variable is number 6 and swaps names with 2.
    // Dropping 2 makes it number 5, the column col0 is pointed at 5, and mvvar(5, 2, 1) brings it
    // to position 2. The caller must read the column's number again afterwards.
    int nv;
    {
        quiet q;
        // A string variable is at least 1 and at most kStrMax wide, whatever the length of the
        // text.
        nv = addwrkvar(static_cast<unsigned char>(std::clamp(w, 1, int{kStrMax})), 1);
    }
    if (nv < 0) return 101;
    for (std::int32_t j = 1; j <= talvo::dataset.nobs; ++j) sstore(nv, j, "");
    char tmp[kVarNameSize];
    // The names are swapped, not copied, so that two variables never share one while both exist.
    std::memcpy(tmp, dataset.varlist[v - 1], kVarNameSize);
    std::memcpy(dataset.varlist[v - 1], dataset.varlist[nv - 1], kVarNameSize);
    std::memcpy(dataset.varlist[nv - 1], tmp, kVarNameSize);
    {
        quiet q;
        varlist_as one{v};
        if (drop2(0) != 0) return 100;
    }
    // Makes the work variable a lasting one; finish() would otherwise remove it.
    dataset.i_nvar = dataset.nvar;
    nv -= 1;  // the variables after v closed up
    std::vector<std::int32_t> l = columns_upto(vlist.lnvar);
    // v itself is still in the list at col0 and is not above v, so this loop leaves it for the
    // next statement to replace.
    for (std::int32_t& x : l)
        if (x > v) --x;
    l[static_cast<std::size_t>(col0)] = nv;
    set_columns(std::move(l));
    if (nv != v) mvvar(nv, v, 1);
    r.log({op_dropvar, v, 0, 0, {}});
    // The new variable keeps no label of the old one: the echoed drop and
    // gen leave none either.
    putvarlab(v, "");
    datastate.newdata = 1;
    return 0;
}

}  // namespace

// Returns a new vector with the first n columns. n is clamped to the list, so a count that is too
// large or negative is harmless.
std::vector<std::int32_t> columns_upto(std::int32_t n) {
    n = std::clamp<std::int32_t>(n, 0, static_cast<std::int32_t>(vlist.varlist_vr.size()));
    return {vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + n};
}

// The count, the slots and the numbers describe the same columns and must change together, so
// changes to the displayed list should go through here. The vector is moved last because the steps
// before still read it.
void set_columns(std::vector<std::int32_t> vars) {
    vlist.lnvar = static_cast<std::int32_t>(vars.size());
    vlist.varlist_rcp.resize(vars.size());
    for (std::size_t k = 0; k < vars.size(); ++k) vlist.varlist_rcp[k] = rcpslotdf{nullptr, vars[k]};
    vlist.varlist_vr = std::move(vars);
}

// Takes the grid's column, counted from 1, and returns the dataset's number, which differs once
// columns have been moved. 0 stands for no variable, since real numbers start at 1.
std::int32_t column_var(int column) {
    if (column < 1 || column > vlist.lnvar || column > static_cast<int>(vlist.varlist_vr.size())) return 0;
    return vlist.varlist_vr[static_cast<std::size_t>(column - 1)];
}

std::string number_text(double x, unsigned char t) {
    if (x >= misval) {
        // The byte above the lowest 40 bits tells the missing codes apart: 0 is ".", 1 is ".a" and
        // 26 is ".z".
        const unsigned k = static_cast<unsigned>(std::bit_cast<std::uint64_t>(x) >> 40) & 0xffu;
        if (k == 0 || k > 26) return ".";
        return std::string(".") + static_cast<char>('a' + k - 1);
    }
    char b[64];
    if (t == kTypeFloat) {
        // Finds the shortest digits that give this float, then checks that they also read back as
        // the same double. 0.5 does and stays "0.5". The stored float nearest 0.1 is not the
        // double 0.1, so it becomes "float(0.1)"; a plain 0.1 in a "drop if" would match no
        // observation.
        const float f = static_cast<float>(x);
        auto [p, ec] = std::to_chars(b, b + sizeof b, f);
        *p = '\0';
        double back = 0;
        cnvstoz(b, &back, 0);
        if (back == x) return b;
        return std::string("float(") + b + ")";
    }
    auto [p, ec] = std::to_chars(b, b + sizeof b, x);
    *p = '\0';
    return b;
}

std::string echo_quoted(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // A backslash goes before each of these two characters, so a$b is echoed as a\$b; all
        // other bytes pass unchanged.
        if (c == '$' || c == '`') out += '\\';
        out += c;
    }
    return out;
}

// Prints the line with "- " in front and hands it to the review hook without it. The echo switch
// is not looked at here; a caller that must respect it tests it first.
void echo_line(const std::string& line) {
    {
        outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21(("- " + line + "\n").c_str());
        spoutflush();
    }
    if (editstate.review) editstate.review(line);
}

void echo_order() {
    // With some variables hidden the list does not name a full order, so there is nothing to say.
    if (vlist.lnvar != dataset.nvar) return;
    bool same = true;
    // If every column k shows variable k + 1 nothing was moved and no command is due. For
    // variables a, b, c shown as 2, 1, 3 the line is "order b a c".
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) same = same && vlist.varlist_vr[k] == k + 1;
    if (same) return;
    std::string line = "order";
    for (std::int32_t k = 0; k < vlist.lnvar; ++k) line += std::string(" ") + name_of(vlist.varlist_vr[k]);
    if (editstate.esw & kEswEcho) echo_line(line);
}

void edit_init(int switchword) {
    editstate.esw = switchword;
    // The counter found here is kept for edit_close() to put back, so each edit_init() needs its
    // edit_close(); a second edit_init() in between would save the -1 instead.
    editstate.hold_preserve = levelstate.psvfctr;
    levelstate.psvfctr = -1;
    editstate.edit_preserved = false;
}

void edit_close() {
    // Any copy the editor still holds is dealt with first, while psvfctr is still the editor's
    // own; then the caller's counter returns.
    if (editstate.edit_preserved) {
        dataset.i_nvar = dataset.nvar;
        quiet q;
        restore(1 | 2);
        editstate.edit_preserved = false;
    }
    levelstate.psvfctr = editstate.hold_preserve;
}

std::string newvarname(int k) {
    std::string name;
    int found = 0;
    // Numbering starts after the variable count and skips names in use: with 3 variables the first
    // try is var4, and if var4 exists the name is var5. For k above 1 the search goes on to the
    // k-th free name.
    for (std::int32_t i = 1; found < k; ++i) {
        name = "var" + std::to_string(dataset.nvar + i);
        const int v = talvo_findvar(name.c_str(), 11, datastate.talvo_varabbrev ? 0 : 1);
        if (v >= 1 && v <= dataset.nvar) continue;
        ++found;
    }
    return name;
}

namespace {

int my_edit_field(editrecdf& r, int col0, std::int32_t obs, const char* old_text, std::string& new_text) {
    // Unchanged text is no edit. The 0 makes the callers skip finish(), so neither the change
    // counter nor the echo moves.
    if (new_text == old_text) return 0;
    // What the text is: a number (an empty cell and "." are missing) or a string.
    std::string t = new_text;
    t.erase(0, t.find_first_not_of(' '));
    // Only t, the copy tested for being a number, is cut; new_text keeps its full length for a
    // string variable.
    if (t.size() > 245) t.resize(245);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    double x = misval;
    // cnvstoz() returns 0 when the text reads as a number. An empty cell and "." never get that
    // far and leave x missing.
    bool numeric = t.empty() || t == "." || cnvstoz(t.c_str(), &x, 1) == 0;
    if (t.empty() || t == ".") x = misval;
    // A string loses its double quotes because the echoed command puts the text between quotes.
    // new_text is the caller's, so the cell shows the same text.
    if (!numeric) new_text.erase(std::remove(new_text.begin(), new_text.end(), '"'), new_text.end());
    int flags = 0;
    // New observations.
    if (obs > talvo::dataset.nobs) {
        if (grow_obs(obs) != 0) return fail(r, 102);
        r.log({op_setobs, 0, 0, obs, {}});
        flags |= kEdNobs;
    }
    // Empty columns before this one.
    while (vlist.lnvar < col0) {
        // Fills the gap before the edited column. With 3 columns and col0 = 5 two byte variables
        // are added here, and the block after the loop adds the sixth column.
        if (add_filled(newvarname(1), kTypeByte) != 0) return fail(r, 101);
        const std::int32_t v = dataset.nvar;
        // A new variable that directly follows the last run extends it, so the whole gap is one
        // logged operation.
        if (!r.ops.empty() && r.ops.back().kind == op_genrange && r.ops.back().last + 1 == v)
            r.ops.back().last = v;
        else
            r.log({op_genrange, v, v, 0, {}});
        flags |= kEdNewvar;
    }
    // This column's own variable.
    bool created = false;
    if (vlist.lnvar == col0) {
        // The first value decides the type: for a number, the type promoted from byte to hold it;
        // for text, a string as wide as the text but at least 1.
        const unsigned char type = numeric ? promoted_vartype(kTypeByte, x)
                                           : static_cast<unsigned char>(std::clamp<std::size_t>(new_text.size(), 1, kStrMax));
        if (add_filled(newvarname(1), type) != 0) return fail(r, 101);
        flags |= kEdNewvar;
        created = true;
    }
    const std::int32_t v = vlist.varlist_vr[static_cast<std::size_t>(col0)];
    // A changed value can break the order, so the recorded sort no longer holds from this variable
    // on.
    if (const int k = var_in_sort(v); k >= 0) reset_sort(k);
    unsigned char type = dataset.typlist[v - 1];
    if (isnumtype(type) && !numeric) {
        // Text may turn a numeric column into a string column only if no number would be lost. The
        // observations added above are taken back by finish() when this fails.
        if (any_nonmissing(v)) {
            r.msgtext = name_of(v);
            return fail(r, 104);
        }
        const std::int32_t nobs_before = talvo::dataset.nobs;
        if (const int rc = numeric_to_string(r, col0, v, static_cast<int>(new_text.size())); rc != 0) return fail(r, rc);
        // The column may have another number after the conversion, so v must not be used from here
        // on.
        const std::int32_t nv = vlist.varlist_vr[static_cast<std::size_t>(col0)];
        sstore(nv, obs, new_text.c_str());
        r.log({op_genstr, nv, 0, obs, new_text});
        // The echoed gen puts its variable at the end of the dataset, so a move before the next
        // variable's name is needed to repeat the position. A variable that is last already needs
        // none.
        if (nv < dataset.nvar) r.log({op_move, nv, 0, 0, name_of(nv + 1)});
        flags |= kEdCell | kEdVardef | (talvo::dataset.nobs != nobs_before ? kEdNobs : 0);
    } else if (isnumtype(type)) {
        // Integer types are widened when the value does not fit; float and double columns keep
        // their type.
        if (chkint(type) && promoted_vartype(type, x) != type) {
            quiet q;
            if (doupnum(v, type, x) != 0) return fail(r, 101);
            flags |= kEdVardef;
        }
        store(v, obs, x);
        // The type is looked up again since doupnum() may have just changed it.
        r.log({created ? op_gennum : op_repnum, v, 0, obs, number_text(x, dataset.typlist[v - 1])});
        flags |= kEdCell;
    } else {
        // For a string variable the type code is its width, so it compares directly with the
        // length of the text.
        if (new_text.size() > type) {
            quiet q;
            if (doupstr(v, static_cast<int>(new_text.size()), talvo::dataset.nobs) > 0) return fail(r, 101);
            flags |= kEdVardef;
        }
        sstore(v, obs, new_text.c_str());
        // Text longer than the widest string is cut when stored, and the echo quotes what was
        // kept.
        std::string stored = new_text.substr(0, dataset.typlist[v - 1]);
        r.log({created ? op_genstr : op_repstr, v, 0, obs, stored});
        flags |= kEdCell;
    }
    r.optext = new_text;
    return flags;
}

}  // namespace

// column counts from 1. The result is the flags of what changed, or 0 both when nothing changed
// and when the edit failed; in the latter case finish() has already shown the alert.
int edit_field(int column, std::int32_t obs, const char* old_text, std::string& new_text) {
    if (!(editstate.esw & kEswCells)) return 0;
    editrecdf r;
    const int flags = my_edit_field(r, column - 1, obs, old_text, new_text);
    if (flags == 0) return 0;
    finish(r, flags);
    return flags & kEdFailed ? 0 : flags;
}

int paste_edit_field(int column, std::int32_t obs, int* error_kind, const char* old_text, std::string& new_text) {
    *error_kind = 0;
    if (!(editstate.esw & kEswCells)) return 0;
    editrecdf r;
    // Keeps finish() from echoing a command for each pasted cell and report() from showing an
    // alert for each type clash.
    r.paste = true;
    const int flags = my_edit_field(r, column - 1, obs, old_text, new_text);
    if (flags == 0) return 0;
    finish(r, flags);
    if (flags & kEdFailed) {
        *error_kind = r.rc == 104 ? 2 : 1;
        // A failure returns 1 or 2, numbers that could also be flags, so the caller has to look at
        // *error_kind; it is 0 whenever the result is flags.
        return r.rc == 104 ? 2 : 1;
    }
    return flags;
}

int edit_dropvar(int column) {
    if (!(editstate.esw & kEswDrop)) return 0;
    const std::int32_t v = column_var(column);
    if (v == 0) return 0;
    editrecdf r;
    // Copied now, because after the drop the name can no longer be found under v.
    const std::string name = name_of(v);
    const std::int32_t n0 = talvo::dataset.nobs;
    // The comma runs finish() for its alert and its return to the old counts, then gives the
    // caller 0. The operations below use the same form.
    if (drop_variable(v) != 0) return finish(r, fail(r, 100)), 0;
    r.log({op_dropname, 0, 0, 0, name});
    return finish(r, talvo::dataset.nobs != n0 ? 7 : 3);
}

int edit_dropobs(std::int32_t obs) {
    if (!(editstate.esw & kEswDrop) || obs < 1 || obs > talvo::dataset.nobs) return 0;
    editrecdf r;
    int rc;
    {
        quiet q;
        // stdelete() takes its range from ifin, which is set to this one observation without an if
        // clause and given back at once, so that the editor's own range survives.
        const ifindf saved = ifin;
        ifin.nobs1 = ifin.nobs2 = obs;
        ifin.ifclause = 0;
        bystate.byvar = 0;
        bystate.lastby = 1;
        rc = stdelete(0);
        ifin = saved;
    }
    if (rc != 0) return finish(r, fail(r, 103)), 0;
    r.log({op_dropin, 0, 0, obs, {}});
    return finish(r, 5);
}

namespace {

// Whether observation j's value of v equals observation obs's.
bool same_value(std::int32_t v, std::int32_t j, std::int32_t obs) {
    // Strings compare by their text. For numbers equal bits are enough, and == adds the pair 0 and
    // -0, whose bits differ.
    if (isstrtype(dataset.typlist[v - 1])) {
        char a[kStrMax + 1], b[kStrMax + 1];
        return std::strcmp(stalvo_data(v, j, a), stalvo_data(v, obs, b)) == 0;
    }
    return std::bit_cast<std::uint64_t>(talvo_data(v, j)) == std::bit_cast<std::uint64_t>(talvo_data(v, obs)) ||
           talvo_data(v, j) == talvo_data(v, obs);
}

}  // namespace

int edit_dropall(int column, std::int32_t obs, const char* value_text) {
    if (!(editstate.esw & kEswDrop) || obs < 1 || obs > talvo::dataset.nobs) return 0;
    const std::int32_t v = column_var(column);
    if (v == 0) return 0;
    editrecdf r;
    // The echo names the value as it reads back (the value text is only
    // what the cell shows).
    std::string text = value_text;
    // Taken before the drop, because observation obs is among those that go.
    if (!isstrtype(dataset.typlist[v - 1])) text = number_text(talvo_data(v, obs), dataset.typlist[v - 1]);
    int w;
    {
        quiet q;
        w = addwrkvar(kTypeByte, 1);
    }
    if (w < 0) return finish(r, fail(r, 103)), 0;
    // Every observation is marked before any is dropped: the comparison reads obs, which would be
    // gone or renumbered otherwise.
    for (std::int32_t j = 1; j <= talvo::dataset.nobs; ++j) store(w, j, same_value(v, j, obs) ? 1.0 : 0.0);
    dropobsifmarked(w);
    // The marker is the last variable, so lowering the count by one removes it.
    --dataset.nvar;
    dataset.i_nvar = dataset.nvar;
    r.log({op_dropif, v, 0, 0, text});
    return finish(r, 5);
}

int edit_rename(int column, const char* new_name) {
    if (!(editstate.esw & kEswCells)) return 0;
    editrecdf r;
    const std::int32_t v = column_var(column);
    if (v == 0) return finish(r, fail(r, 108)), 0;
    std::string n = new_name;
    n.erase(0, n.find_first_not_of(' '));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    // Retyping the present name, with or without blanks around it, changes nothing and is not
    // reported as a name already taken.
    if (n == name_of(v)) return 0;
    r.optext = name_of(v);
    r.msgtext = n;
    int rc;
    if (n.find(' ') != std::string::npos) {
        rc = 198;
    } else {
        quiet q;
        rc = n.size() >= kVarNameSize ? 198 : sysrenam(v, n.c_str());
    }
    // The length is tested first because a name that is too long and one that is badly formed both
    // have code 198. 110 means that the name is taken, and any other code is reported as an
    // invalid name.
    if (rc != 0) return finish(r, fail(r, n.size() >= kVarNameSize ? 107 : rc == 110 ? 106 : 105)), 0;
    r.log({op_rename, v, 0, 0, r.optext});
    return finish(r, 2);
}

int edit_vlabel(int column, const char* label) {
    if (!(editstate.esw & kEswCells)) return 0;
    editrecdf r;
    const std::int32_t v = column_var(column);
    if (v != 0) {
        std::string l = label;
        l.erase(std::remove(l.begin(), l.end(), '"'), l.end());
        if (l.size() > 80) l.resize(80);
        char cur[kDataLabelSize + 8];
        getvarlab(v, cur);
        // Compared after the quotes are removed and the text is cut to 80 bytes, so entering the
        // same label again logs no command.
        if (l != cur) {
            putvarlab(v, l.c_str());
            r.log({op_label, v, 0, 0, l});
        }
    }
    finish(r, 0);
    return 0;
}

int edit_format(int column, const char* format) {
    if (!(editstate.esw & kEswCells)) return 0;
    const std::int32_t v = column_var(column);
    if (v == 0) return 0;
    std::string f = format;
    f.erase(0, f.find_first_not_of(' '));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (f == dataset.fmtlist[v - 1]) return 0;
    editrecdf r;
    r.msgtext = f;
    // The length test guarantees that the copy below is not cut short. chkfmt() is told whether
    // the variable is a string or a number, so a format of the wrong kind is refused too.
    if (f.size() >= kFmtSize || chkfmt(f.c_str(), isstrtype(dataset.typlist[v - 1]) ? 2 : 1) != 0)
        return finish(r, fail(r, 109)), 0;
    std::snprintf(dataset.fmtlist[v - 1], kFmtSize, "%s", f.c_str());
    datastate.newdata = 1;
    r.log({op_format, v, 0, 0, f});
    return finish(r, 3);
}

int edit_sort(int column) {
    if (!(editstate.esw & kEswSort)) return 0;
    editrecdf r;
    const std::int32_t v = column_var(column);
    if (v == 0) return finish(r, fail(r, 108)), 0;
    // The sort of "sort x, stable", so that the echo remakes the same order
    // (and the same recorded sort order).
    int rc;
    {
        quiet q;
        // The sort takes its key from the parsed variable list, its range from ifin and the
        // parallel switch from sortstate. All three are put back before finish(), whether or not
        // the sort worked.
        varlist_as one{v};
        const ifindf saved = ifin;
        const unsigned char parallel = sortstate.bParallel;
        ifin.nobs1 = 1;
        ifin.nobs2 = talvo::dataset.nobs;
        ifin.ifclause = 0;
        sortstate.bParallel = 1;  // as the sort command, shared among the processors in use
        // With no observations there is nothing to sort, and the step counts as done.
        rc = talvo::dataset.nobs > 0 ? syssort(1) : 0;
        sortstate.bParallel = parallel;
        ifin = saved;
    }
    if (rc != 0) return finish(r, fail(r, rc)), 0;
    r.log({op_sort, v, 0, 0, {}});
    return finish(r, 7);
}

int edit_preserve(vlholddf& held, int cx, int cy, int left, int top) {
    // The editor holds one copy at a time, so an earlier one is dealt with before a new one is
    // made.
    if (editstate.edit_preserved) {
        dataset.i_nvar = dataset.nvar;
        quiet q;
        restore(1 | 2);
        editstate.edit_preserved = false;
    }
    int rc;
    {
        quiet q;
        rc = syspreserve(1);
    }
    if (rc != 0) {
        alert({"Could not preserve; temporary file system error.", "Exit the editor and type verinst.",
               "See installation instructions."});
        // Here 1 is failure and 0 success, unlike the editing functions, whose results are flags.
        // held is not filled in on failure.
        return 1;
    }
    held.lnvar = vlist.lnvar;
    held.cx = cx;
    held.cy = cy;
    held.lvarA = left;
    held.tobsA = top;
    // The displayed order is kept with the copy, because columns moved in the editor are not part
    // of the dataset's own order.
    held.v.assign(vlist.varlist_vr.begin(), vlist.varlist_vr.begin() + vlist.lnvar);
    editstate.edit_preserved = true;
    const int esw = editstate.esw;
    editstate.esw |= kEswEcho;
    echo_line("preserve");
    editstate.esw = esw;
    return 0;
}

int edit_restore(vlholddf& held, int* cx, int* cy, int* left, int* top) {
    if (!editstate.edit_preserved) return 0;
    dataset.i_nvar = dataset.nvar;
    int rc;
    {
        quiet q;
        rc = restore(1 | 4);
    }
    // On either return of 0 the four outputs have not been set, so the caller may use them only
    // when the result is not 0.
    if (rc != 0) return 0;
    *cx = held.cx;
    *cy = held.cy;
    *left = held.lvarA;
    *top = held.tobsA;
    // The columns go back to those shown at edit_preserve(). edit_preserved stays set, so
    // edit_close() still has the copy to deal with.
    set_columns(held.v);
    echo_line("restore");
    return 3;
}

std::int32_t edit_count_to_del(int column, std::int32_t obs) {
    const std::int32_t v = column_var(column);
    if (v == 0 || obs < 1 || obs > talvo::dataset.nobs) return 0;
    std::int32_t n = 0;
    // Uses the same test as edit_dropall(), so the number returned is the number of observations
    // that call would drop, obs included.
    for (std::int32_t j = 1; j <= talvo::dataset.nobs; ++j) n += same_value(v, j, obs) ? 1 : 0;
    return n;
}

int paste_text(const std::string& text, clippastedf& c) {
    // The paste does its own rollback without an editrecdf, so the counts must be taken before
    // clippaste() can change them.
    const std::int32_t nobs0 = talvo::dataset.nobs, nvar0 = dataset.nvar, lnvar0 = vlist.lnvar;
    int rc = 0;
    if (clipopen(text)) {
        rc = clippaste(c);
        clipclose();
    }
    if (rc != 0) {
        // Code 1 ends the paste without a message; any other names the clipboard line it stopped
        // at.
        if (rc != 1) {
            outlev_keeper k;
            outlevs.c_outlev = 3;
            spout21(("error in line " + std::to_string(c.line) + " of clipboard data\n").c_str());
            spoutflush();
        }
        // Nothing was there before, so whatever a broken paste left can go as a whole.
        if (nobs0 == 0 && nvar0 == 0) {
            drop_all(0);
            set_columns({});
        } else {
            // Only what the paste added goes: a dataset of variables without
            // observations keeps its variables.
            talvo::dataset.nobs = std::min(talvo::dataset.nobs, nobs0);
            dataset.nvar = std::min(dataset.nvar, nvar0);
            set_columns(columns_upto(lnvar0));
        }
    } else {
        char line[96];
        std::snprintf(line, sizeof line, "(%d var%s, %d obs pasted into editor)\n", c.nvars, c.nvars > 1 ? "s" : "",
                      static_cast<int>(c.nobs));
        outlev_keeper k;
        outlevs.c_outlev = 1;
        spout21(line);
        spoutflush();
    }
    dataset.i_nvar = dataset.nvar;
    // finish() is not called for a paste as a whole, so the change counter is advanced here, with
    // the same wrap at 32767, and after a failed paste as well.
    datastate.updata = datastate.updata + 1 >= 32767 ? 1 : datastate.updata + 1;
    return rc;
}

}  // namespace talvo::gui::dataeditor
