// The gdi command: one subcommand a line, each read and checked in full by
// its parser before its worker draws into the current graph; the gdi()
// macro function; and their registration.
//
// With no graph current, a drawing or register subcommand is still read
// and checked, then ignored (return code 0): nothing is written anywhere.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/base/settings.h"
#include "engine/core/builtin_table.h"
#include "engine/core/settings/set_values.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_eval.h"
#include "engine/graph/gdi.h"
#include "engine/graph/graph_register.h"
#include "engine/graph/natscale.h"
#include "engine/graph/serset.h"
#include "engine/lang/class/cls_run.h"
#include "engine/lang/class/cls_store.h"
#include "engine/lang/fmtword.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// The readers hand this code back and the parsers pass it straight up as the result of gdi(), so a
// bad number or a lacking "=" ends the subcommand before its worker runs.
constexpr int kSyntax = 198;

// --- readers: 0, or the return code (198 without a message unless said) ----------

int read_real(double* v) {
    // An empty token means the line ran out, which fails here just like text that cnvstoz turns
    // down. Use *v only after a return of 0.
    const char* t = gettok(prsenum);
    if (t[0] == '\0' || cnvstoz(t, v, 0) != 0) return kSyntax;
    return 0;
}

// A position: missing values allowed; *missing set when it is one.
int read_pos(double* v, bool* missing) {
    const char* t = gettok(prsenum);
    if (t[0] == '\0' || cnvstoz(t, v, 1) != 0) return kSyntax;
    // The flag is set but never cleared here, so one flag can be carried through a run of
    // positions and tells at the end whether at least one was missing.
    if (*v >= stmissing) *missing = true;
    return 0;
}

// Converts without checking a range; sub_pen and sub_rgb do that afterwards with chkrange, and the
// scatter parsers look their numbers up with check_serset.
int read_int(int* v) {
    const char* t = gettok(prsenum);
    if (t[0] == '\0' || cnvstoi(t, v) != 0) return kSyntax;
    return 0;
}

// Takes the token whether it matches or not, which is why read_exp has to push it back before the
// expression parser can see it.
int read_eq() { return std::strcmp(gettok(prsestd), "=") == 0 ? 0 : kSyntax; }

// Nothing may follow: a word left is not allowed (101).
int at_end() {
    // The word is kept so that the message can name it; an empty word is the normal end and gives
    // 0.
    const std::string w = gettok(prsestd);
    return w.empty() ? 0 : notalow(w.c_str());
}

// The other way to end a line: vereol judges the rest instead of the token test in at_end. Each
// subcommand is tied to one of the two, so swapping them can change what a user sees after
// trailing text.
int at_eol() { return vereol(1); }

// "= exp" evaluated at the first observation of the range.
int read_exp(double* v) {
    if (read_eq() != 0) return kSyntax;
    // The "=" was read just to test for it. parse wants to meet it itself as the start of "= exp",
    // so it goes back first.
    ungettok();
    // The "= exp" part is required and the other parts named here are refused. When parse fails,
    // *v keeps the value the caller gave it.
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .wable = perm_required,
                              .wprogtype = 0, .wgtable = perm_notallowed});
        rc != 0)
        return rc;
    *v = xeq(weprogram(), ifin.nobs1);
    return 0;
}

// One row of a word table: the word as typed and the code for it. sub_word narrows the code to
// unsigned char, so codes must stay within 0 to 255.
struct wordcode {
    const char* word;
    int code;
};

// "= word" from a table of full words: the code, or the return code
// negated (an unknown word is not allowed).
template <std::size_t N>
int read_word(const wordcode (&table)[N], int* code) {
    if (read_eq() != 0) return kSyntax;
    const std::string w = gettok(prsestd);
    if (w.empty()) return kSyntax;
    // Words have to match in full, which keeps pattern1 and pattern10 apart. *code is written only
    // on a match.
    for (const auto& e : table)
        if (w == e.word) {
            *code = e.code;
            return 0;
        }
    return notalow(w.c_str());
}

// Shared by the connect-missing register and by the record and maybedraw flags, so a change to
// these codes reaches all three.
constexpr wordcode kYesNo[] = {{"yes", 1}, {"no", 0}};
constexpr wordcode kTransforms[] = {{"linear", 1}, {"ln", 2}};
constexpr wordcode kConnect[] = {{"direct", 1}, {"stairstep", 2}, {"stairstep_up", 3}, {"ascending", 4}};
constexpr wordcode kHalign[] = {{"left", 0}, {"center", 1}, {"right", 2}};
constexpr wordcode kValign[] = {{"top", 0}, {"middle", 1}, {"baseline", 2}, {"bottom", 3}};
// The numbered patterns are stored one below the number in the word: pattern1 is 0 and pattern10
// is 9. none and background sit well clear of that run.
constexpr wordcode kPatterns[] = {{"pattern1", 0}, {"pattern2", 1}, {"pattern3", 2}, {"pattern4", 3},
                                  {"pattern5", 4}, {"pattern6", 5}, {"pattern7", 6}, {"pattern8", 7},
                                  {"pattern9", 8}, {"pattern10", 9}, {"none", 99},   {"background", 100}};

// Symbol names with their codes and shortest abbreviations, in the order
// they are tried.
constexpr struct {
    // min is the shortest prefix accepted, counted in characters. "smd" is too short for
    // smdiamond, which needs 5, while "smdia" matches it.
    const char* name;
    unsigned char code;
    std::size_t min;
} kSymbols[] = {{"none", 255, 2},      {"point", 0, 2},       {"circle", 1, 2},       {"square", 2, 2},
                {"diamond", 8, 3},     {"triangle", 9, 3},    {"plus", 10, 2},        {"x", 11, 1},
                {"smdiamond", 12, 5},  {"smsquare", 13, 4},   {"smcircle", 14, 4},    {"smtriangle", 15, 5},
                {"smplus", 16, 4},     {"smx", 17, 3},        {"lgx", 18, 3},         {"oldtriangle", 3, 5},
                {"oldsmcircle", 4, 6}, {"olddiamond", 5, 5},  {"oldplus", 6, 5},      {"oldcross", 7, 5}};

// --- register subcommands ------------------------------------------------------------

int sub_pen() {
    int v = 0;
    // The test stops at the first reader that fails, so read_int takes no token when the "=" is
    // lacking.
    if (read_eq() != 0 || read_int(&v) != 0) return kSyntax;
    if (const int rc = chkrange("pen", v, 1, 9); rc != 0) return rc;
    gdipen(v);
    return 0;
}

using rgbworker = void (*)(int, int, int);
// Reads all three numbers before it checks any of them: "= 300 0 x" is a syntax error, while "=
// 300 0 0" is a range error on the red value. The worker sees three values from 0 to 255 or is not
// called.
int sub_rgb(rgbworker worker) {
    int c[3];
    if (read_eq() != 0) return kSyntax;
    for (int& v : c)
        if (read_int(&v) != 0) return kSyntax;
    static constexpr const char* names[3] = {"red value", "green value", "blue value"};
    for (int k = 0; k < 3; ++k)
        if (const int rc = chkrange(names[k], c[k], 0, 255); rc != 0) return rc;
    if (const int rc = at_end(); rc != 0) return rc;
    worker(c[0], c[1], c[2]);
    return 0;
}

// "= exp", optionally range-checked under a name, then the worker.
using dblworker = void (*)(double);
// Without a name the limits are ignored and the value goes to the worker as it is, as for xalpha.
// With a name, lo to hi is enforced first, as for shadelevel with 0 to 100.
int sub_exp(dblworker worker, const char* name = nullptr, double lo = 0, double hi = 0) {
    double v = 0;
    if (const int rc = read_exp(&v); rc != 0) return rc;
    if (name != nullptr)
        if (const int rc = dchkrange(name, v, lo, hi); rc != 0) return rc;
    worker(v);
    return 0;
}

using codeworker = void (*)(unsigned char);
template <std::size_t N>
int sub_word(const wordcode (&table)[N], codeworker worker, int (*ending)()) {
    int code = 0;
    if (const int rc = read_word(table, &code); rc != 0) return rc;
    // The ending is tested before the worker runs, so a line with trailing text leaves the
    // register alone.
    if (const int rc = ending(); rc != 0) return rc;
    worker(static_cast<unsigned char>(code));
    return 0;
}

// Its workers take an int, not the unsigned char that sub_word passes, hence a parser of its own
// for yes and no.
int sub_flag(void (*worker)(int)) {
    int code = 0;
    if (const int rc = read_word(kYesNo, &code); rc != 0) return rc;
    if (const int rc = at_eol(); rc != 0) return rc;
    worker(code);
    return 0;
}

// Serves subcommands without operands: the line must be finished before the worker is called.
int sub_end(void (*worker)()) {
    if (const int rc = at_end(); rc != 0) return rc;
    worker();
    return 0;
}

// Like sub_end, but the line is closed by at_eol; polybegin and polyend use it.
int sub_eol(void (*worker)()) {
    if (const int rc = at_eol(); rc != 0) return rc;
    worker();
    return 0;
}

int sub_linedash() {
    if (read_eq() != 0) return kSyntax;
    // Room for 18 lengths. A nineteenth number is left unread by the loop and refused by at_end,
    // so k stays within 0 to 18.
    double v[18];
    int k = 0;
    for (; k < 18; ++k) {
        const char* t = gettok(prsenum);
        if (t[0] == '\0') break;
        if (cnvstoz(t, &v[k], 0) != 0) return kSyntax;
    }
    if (const int rc = at_end(); rc != 0) return rc;
    // The whole line has been checked by now. The scaling below needs the registers of a current
    // graph, so without one the work ends here.
    if (CurGi == nullptr) return 0;
    const regdf& r = CurGi->reg;
    const double metric = std::max(r.x_metric, r.y_metric);
    linestydf lsty;
    double run = 0;
    for (int i = 0; i < k; ++i) {
        // The pattern holds running positions, not lengths. With metric 13000, gbeta 1 and the
        // lengths 100 200, run goes to 500 and then 1500, so pat[1] is 500 and pat[2] is 1500.
        // Rounding the running sum, not each length, keeps rounding errors from adding up. A
        // metric of 0 gives positions of 0 instead of a division by zero.
        run += metric > 0 ? v[i] / metric * 65000 : 0;
        lsty.pat[i + 1] = gdi_round(run * r.gbeta);
    }
    // Counts one entry more than the lengths given, for the closing 0 stored next: two lengths
    // give n 3 and pat[3] 0, and 18 give n 19. An empty list gives n 0 and clears pat[1].
    lsty.n = k == 0 ? 0 : k + 1;
    lsty.pat[lsty.n == 0 ? 1 : lsty.n] = 0;
    gdilinedash(lsty);
    return 0;
}

int sub_textfont() {
    if (read_eq() != 0) return kSyntax;
    const std::string face = gettok(prsestd);
    // An empty face is a syntax error, so a bare "textfont =" cannot blank the font register.
    if (face.empty()) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    gditextfont(face.c_str());
    return 0;
}

int sub_bounds(void (*worker)(double, double)) {
    double a = 0, b = 0;
    // read_real is used, not read_pos, because a bound may not be missing.
    if (read_eq() != 0 || read_real(&a) != 0 || read_real(&b) != 0) return kSyntax;
    if (const int rc = at_eol(); rc != 0) return rc;
    worker(a, b);
    return 0;
}

int sub_symbol() {
    if (read_eq() != 0) return kSyntax;
    const std::string w = gettok(prsestd);
    if (w.empty()) return kSyntax;
    for (const auto& s : kSymbols)
        if (w.size() >= s.min && std::string_view(s.name).substr(0, w.size()) == w) {
            if (const int rc = at_end(); rc != 0) return rc;
            gdisymbol(s.code);
            return 0;
        }
    return notalow(w.c_str());
}

// --- drawing subcommands ------------------------------------------------------------------

// n positions, then the end of the line; *draw false when one is missing.
int read_positions(double* v, int n, bool* draw) {
    // One flag covers all n positions, and *draw is written only when every token could be read.
    bool missing = false;
    for (int k = 0; k < n; ++k)
        if (read_pos(&v[k], &missing) != 0) return kSyntax;
    *draw = !missing;
    return 0;
}

int sub_xy(void (*worker)(double, double)) {
    double v[2];
    bool draw = true;
    if (read_positions(v, 2, &draw) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    // A missing coordinate is no error: the line is accepted with code 0 and the worker is not
    // called.
    if (draw) worker(v[0], v[1]);
    return 0;
}

int sub_box(void (*worker)(double, double, double, double)) {
    double v[4];
    bool draw = true;
    if (read_positions(v, 4, &draw) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    // One missing corner coordinate is enough to drop the whole shape.
    if (draw) worker(v[0], v[1], v[2], v[3]);
    return 0;
}

// The text after the last token read, less the blank before it (at most
// 503 characters).
std::string rest_text() {
    // Stepping over one character removes just the separating blank, so further blanks belong to
    // the text: after "text 1 2" followed by two blanks and "abc", the result is "abc" with one
    // blank in front.
    const char* p = wheretok();
    if (p == nullptr || *p == '\0') return "";
    std::string s(p + 1);
    if (s.size() > 503) s.resize(503);
    return s;
}

int sub_text() {
    double v[2];
    bool draw = true;
    if (read_positions(v, 2, &draw) != 0) return kSyntax;
    const std::string text = rest_text();
    // There is no at_end here because everything after the two positions is the text. Nothing is
    // drawn for an empty text or a missing position, and the result is still 0.
    if (draw && !text.empty()) gditext(text.c_str(), v[0], v[1]);
    return 0;
}

int sub_ctext() {
    const std::string text = rest_text();
    if (!text.empty()) gdictext(text.c_str());
    return 0;
}

int sub_sleep() {
    double t = 0;
    if (read_real(&t) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    // The limits apply to the number as typed; gdi_round turns it into whole milliseconds
    // afterwards.
    if (const int rc = dchkrange("time", t, kGdlSleepLeast, kGdlSleepMost); rc != 0) return rc;
    gdisleep(gdi_round(t));
    // A break ends the pause and the command.
    return breakcode();
}

int sub_pieslice() {
    double v[5];
    bool draw = true;
    if (read_positions(v, 2, &draw) != 0) return kSyntax;
    // Only the centre may be missing; the radius and the two angles are read with read_real and
    // must be numbers.
    for (int k = 2; k < 5; ++k)
        if (read_real(&v[k]) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    if (draw) gdipieslice(v[0], v[1], v[2], v[3], v[4]);
    return 0;
}

// Declared early because sub_pointcloud calls it before its definition. The default for type
// belongs to this declaration and may not be repeated below.
int check_serset(int id, std::initializer_list<int> vars, unsigned char* type = nullptr);

int sub_pointcloud() {
    int id = 0, x = 0, y = 0;
    double b[4];
    if (read_int(&id) != 0 || read_int(&x) != 0 || read_int(&y) != 0) return kSyntax;
    for (double& v : b)
        if (read_real(&v) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    // x and y are already counted from 0 here, so they are checked as typed, without the
    // subtraction the scatter parsers make.
    if (const int rc = check_serset(id, {x, y}); rc != 0) return rc;
    gdipointcloud(id, x, y, b[0], b[1], b[2], b[3]);
    return 0;
}

int sub_init() {
    double xs = 0, ys = 0;
    int c[3];
    if (read_real(&xs) != 0 || read_real(&ys) != 0) return kSyntax;
    for (int& v : c)
        if (read_int(&v) != 0) return kSyntax;
    if (const int rc = parse_ifinopts({.vable = perm_notallowed, .ifable = perm_notallowed,
                                       .oable = perm_notallowed, .opable = perm_allowed});
        rc != 0)
        return rc;
    const int usepens = findopt("usepens", 7, 0);
    const int live = findopt("live", 4, 0);
    if (const int rc = chkopt(); rc != 0) return rc;
    // The sizes are tested after the options, so a line with both kinds of mistake reports the
    // option first.
    if (const int rc = dchkrange("xsize", xs, 1, 20); rc != 0) return rc;
    if (const int rc = dchkrange("ysize", ys, 1, 20); rc != 0) return rc;
    // The command chooses between modes 2 and 1; mode 0 cannot be reached from here.
    gdiinit(c[0], c[1], c[2], static_cast<unsigned char>(usepens != 0), live ? 2 : 1, xs, ys);
    return 0;
}

int sub_natscale() {
    double lo = 0, hi = 0;
    int n = 0;
    if (read_real(&lo) != 0 || read_real(&hi) != 0 || read_int(&n) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    double step = 0;
    // lo, hi and n are passed by address and read again below, so the stored results are their
    // values after the call, not necessarily the ones typed.
    gdinatscale(&lo, &hi, &n, &step);
    // Clearing waits until the line has been accepted, so a syntax error does not reach this step.
    retval_clear();
    retval_set_scalar("delta", step);
    retval_set_scalar("max", hi);
    retval_set_scalar("min", lo);
    retval_set_scalar("n", n);
    return 0;
}

// --- serset subcommands ---------------------------------------------------------------

// Serset id with the given variables (numbered from 0) exists: 0, else 111
// without a message; *type (when given) the storage type of the last one.
// The caller's current serset is put back.
int check_serset(int id, std::initializer_list<int> vars, unsigned char* type) {
    int saved = -1;
    // From here on each path must come to serset_return, which is why a failure is kept in rc and
    // not returned at once.
    serset_borrow(&saved);
    int rc = serset_set(id) != 0 ? 111 : 0;
    for (const int v : vars) {
        if (rc != 0) break;
        const unsigned char t = serset_vartype(v);
        // A type of 0 means there is no such variable. *type can then be 0 too, so callers look at
        // it only when the result is 0.
        if (t == 0) rc = 111;
        if (type != nullptr) *type = t;
    }
    serset_return(saved);
    return rc;
}

int read_ints(int* v, int n) {
    for (int k = 0; k < n; ++k)
        if (read_int(&v[k]) != 0) return kSyntax;
    return 0;
}

int sub_scatter(int line) {
    int a[3];
    if (read_ints(a, 3) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    // The command counts variables from 1 and the store from 0: "scatter 0 1 2" checks variables 0
    // and 1 of serset 0, while gdiscatter still gets 1 and 2.
    if (const int rc = check_serset(a[0], {a[1] - 1, a[2] - 1}); rc != 0) return rc;
    gdiscatter(a[0], a[1], a[2], line);
    return 0;
}

int sub_scattervalue() {
    int a[4];
    if (read_ints(a, 4) != 0) return kSyntax;
    unsigned char type = 0;
    // The value variable stands last in the list so that type describes it and not x or y. This
    // has to come before the format is read, because the type decides which formats are accepted.
    if (const int rc = check_serset(a[0], {a[1] - 1, a[2] - 1, a[3] - 1}, &type); rc != 0) return rc;
    const bool numeric = type > 250;
    char fmt[49];
    stccpy(fmt, numeric ? "%10.0g" : "%s", sizeof fmt);
    const std::string pct = gettok(prsestd);
    if (!pct.empty()) {
        // getfmt must report the very kind asked for, 1 for a numeric variable and 2 for a string
        // one, so a string format on a numeric variable ends in error 120.
        if (pct != "%" || getfmt(fmt, numeric ? 1 : 2) != (numeric ? 1 : 2)) return error(120);
        if (const int rc = at_end(); rc != 0) return rc;
    }
    gdiscattervalue(a[0], a[1], a[2], a[3], fmt);
    return 0;
}

int sub_scatterlabel() {
    int a[4];
    if (read_ints(a, 4) != 0) return kSyntax;
    const std::string ref = gettok(prsestdnp);
    if (ref.empty()) return required("__key()");
    clskey key = nullkey;
    std::size_t len = 0;
    if (const int rc = cls_ref_to_key(ref.c_str(), &key, &len); rc != 0) return error(rc);
    // len is how much of the word made up the reference; anything left over makes the whole word
    // invalid.
    if (len != ref.size()) return error(198);
    // The key must name a live array of labels.
    clskey target = key;
    // cls_drill works on a copy through its address, and that copy, not key, is what
    // gdiscatterlabel gets once the array has been confirmed.
    const clsnode* n = cls_drill(&target);
    if (n == nullptr || n->type != cls_array) return gnrnotfound(ref.c_str());
    if (const int rc = at_end(); rc != 0) return rc;
    if (const int rc = check_serset(a[0], {a[1] - 1, a[2] - 1, a[3] - 1}); rc != 0) return rc;
    gdiscatterlabel(a[0], a[1], a[2], a[3], target);
    return 0;
}

int sub_scatterweight() {
    int a[4];
    double scale = 0;
    if (read_ints(a, 4) != 0 || read_real(&scale) != 0) return kSyntax;
    if (const int rc = at_end(); rc != 0) return rc;
    if (const int rc = check_serset(a[0], {a[1] - 1, a[2] - 1, a[3] - 1}); rc != 0) return rc;
    gdiscatterweight(a[0], a[1], a[2], a[3], scale);
    return 0;
}

void do_gdiend() { gdiend(); }
// gdi resetregs writes every register, changed or not.
void resetregs() {
    if (CurGi == nullptr) return;
    // Must come before the reset, or the setters would skip registers that already hold their
    // start value.
    gdlsetinitreg(CurGi, 1);
    gdiresetregswrk();
}

// Maps each full word to its parser. The lambdas capture nothing, so they convert to plain
// function pointers, and they tie a shared parser to one worker. The scatter words are missing
// here because gdi() matches them by prefix.
constexpr struct {
    const char* word;
    int (*run)();
} kSubcommands[] = {
    {"init", sub_init},
    {"end", [] { return sub_end(do_gdiend); }},
    {"update", [] { return sub_end(gdiupdate); }},
    {"resetregs", [] { return sub_end(resetregs); }},
    {"pen", sub_pen},
    {"linergb", [] { return sub_rgb(gdilinergb); }},
    {"gm_linewidth", [] { return sub_exp(gdigm_linewidth, "gm_linewidth", 0, 100); }},
    {"linedash", sub_linedash},
    {"penchange", [] { return sub_end(gdipenchange); }},
    {"scatterline_connect_type", [] { return sub_word(kConnect, gdiscatterline_connect_type, at_eol); }},
    {"scatterline_connect_missing", [] { return sub_word(kYesNo, gdiscatterline_connect_missing, at_eol); }},
    {"record", [] { return sub_flag(gdirecord); }},
    {"maybedraw", [] { return sub_flag(gdimaybedraw); }},
    {"shadergb", [] { return sub_rgb(gdishadergb); }},
    {"shadelevel", [] { return sub_exp(gdishadelevel, "level", 0, 100); }},
    {"shadepattern", [] { return sub_word(kPatterns, gdishadepattern, at_end); }},
    {"shadechange", [] { return sub_end(gdishadechange); }},
    {"textrgb", [] { return sub_rgb(gditextrgb); }},
    {"textsize", [] { return sub_exp(gditextsize); }},
    {"gm_textsize", [] { return sub_exp(gdigm_textsize); }},
    {"textangle",
     [] {
         double v = 0;
         if (const int rc = read_exp(&v); rc != 0) return rc;
         if (const int rc = dchkrange("textangle", v, -360, 360); rc != 0) return rc;
         // The register counts tenths of a degree: 45.25 becomes 452.5 and rounds to 453. The
         // range check above is made in degrees, so it has to come first.
         gditextangle(gdi_round(10 * v));
         return 0;
     }},
    {"texthalign", [] { return sub_word(kHalign, gditexthalign, at_end); }},
    {"textvalign", [] { return sub_word(kValign, gditextvalign, at_end); }},
    {"textfont", sub_textfont},
    {"textchange", [] { return sub_end(gditextchange); }},
    {"xalpha", [] { return sub_exp(gdixalpha); }},
    {"xbeta", [] { return sub_exp(gdixbeta); }},
    {"yalpha", [] { return sub_exp(gdiyalpha); }},
    {"ybeta", [] { return sub_exp(gdiybeta); }},
    {"gbeta", [] { return sub_exp(gdigbeta); }},
    {"xtransform", [] { return sub_word(kTransforms, gdixtransform, at_eol); }},
    {"ytransform", [] { return sub_word(kTransforms, gdiytransform, at_eol); }},
    {"gm_jitter", [] { return sub_exp(gdigm_jitter); }},
    {"jitterseed", [] { return sub_exp(gdijitterseed); }},
    {"xbounds", [] { return sub_bounds(gdixbounds); }},
    {"ybounds", [] { return sub_bounds(gdiybounds); }},
    {"symbol", sub_symbol},
    {"symbolsize", [] { return sub_exp(gdisymbolsize); }},
    {"gm_symbolsize", [] { return sub_exp(gdigm_symbolsize); }},
    {"moveto", [] { return sub_xy(gdimoveto); }},
    {"lineto", [] { return sub_xy(gdilineto); }},
    {"rmoveto", [] { return sub_xy(gdirmoveto); }},
    {"rlineto", [] { return sub_xy(gdirlineto); }},
    {"gm_rmoveto", [] { return sub_xy(gdigm_rmoveto); }},
    {"gm_rlineto", [] { return sub_xy(gdigm_rlineto); }},
    {"line", [] { return sub_box(gdiline); }},
    {"rectangle", [] { return sub_box(gdirectangle); }},
    {"point", [] { return sub_xy(gdipoint); }},
    {"cpoint", [] { return sub_end(gdicpoint); }},
    {"sleep", sub_sleep},
    {"text", sub_text},
    {"ctext", sub_ctext},
    {"pointcloud", sub_pointcloud},
    {"pieslice", sub_pieslice},
    {"polybegin", [] { return sub_eol(gdipolybegin); }},
    {"polyend", [] { return sub_eol(gdipolyend); }},
    {"natscale", sub_natscale},
    {"tsnatscale", [] { return gedihooks().windows ? gditsnatscale_prs() : tsnatscalecmd(); }},
};

// Adapts gdi_get_string to the signature of a macro function by dropping the returned pointer; the
// answer is in dest.
void fcn_gdi(const char* arg, char* dest, std::size_t size) { gdi_get_string(arg, dest, size); }

// The resetregsinit subcommand exists only in the program with windows.
int sub_resetregsinit() {
    if (const int rc = at_eol(); rc != 0) return rc;
    gdiresetregsinit();
    return 0;
}

}  // namespace

int gditsnatscale_prs() {
    tsnatscalecmd();
    return 0;
}

// Takes the first word and leaves the rest of the line to the chosen parser, whose return code
// becomes that of the command. The table is searched first, then the words that need a test of
// their own.
int gdi() {
    const std::string w = gettok(prsestd);
    for (const auto& s : kSubcommands)
        if (w == s.word) return s.run();
    if (w == "resetregsinit" && gedihooks().windows) return sub_resetregsinit();
    // Only the scatter words take abbreviations.
    const auto abbrev = [&w](const char* full, std::size_t min) {
        // True when w is a prefix of full and has at least min characters.
        return w.size() >= min && std::string_view(full).substr(0, w.size()) == w;
    };
    if (w == "scatter") return sub_scatter(0);
    if (abbrev("scattervalue", 8)) return sub_scattervalue();
    // The minimum lengths keep words with the same start apart: "scatterl" means scatterline,
    // "scatterlab" means scatterlabel, and "scatterla" is neither, being too short for one and no
    // prefix of the other.
    if (abbrev("scatterlabel", 10)) return sub_scatterlabel();
    if (abbrev("scatterweight", 10)) return sub_scatterweight();
    if (abbrev("scatterline", 8)) return sub_scatter(1);
    if (w.empty()) return errmsgline("gdi subcommand required", 199);
    return errmsgline("gdi subcommand " + w + " not recognized", 199);
}

void register_builtins_gdi(builtin_binder& b) {
    // Binds the name twice, once as a command and once as a macro function; the two share no
    // parser.
    b.bind("gdi", gdi);
    bind_fcnsub("gdi", fcn_gdi);
}

}  // namespace talvo
