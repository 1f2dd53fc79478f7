// Date and time literals of expressions (td(15mar2009), tm(2009m3),
// tc(15mar2009 12:30), and the one-letter forms of older versions), read
// once while compiling and compiled as numbers; and the time-range tests
// tin(a, b) and twithin(a, b), compiled as comparisons with the dataset's
// time variable.
#include <cstring>
#include <string>

#include "engine/core/base/chars.h"
#include "engine/core/base/version_state.h"
#include "engine/expr/expr_compile.h"
#include "engine/lang/findvar.h"
#include "engine/lang/lexical.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

// Longer bracket text is cut to this many characters, not refused.
constexpr std::size_t kMaxText = 78;
constexpr double kDot = stmissing;

// Takes the text between one pair of brackets. The eqstrip test comes first because e - b - 2
// relies on a bracket at each end.
std::string bracket_text(const char* b, const char* e) {
    if (!eqstrip(b, e)) aborterror(198);
    std::string t(b + 1, static_cast<std::size_t>(e - b - 2));
    if (t.size() > kMaxText) t.resize(kMaxText);
    return t;
}

// Text that does not convert gives missing, which the callers treat as an unreadable literal.
double asnumber(const std::string& t) {
    double x = 0;
    return cnvstoz(t.c_str(), &x, 0) == 0 ? x : kDot;
}

// A letter without its own mask, such as the 'g' of timekind, has its text read as a plain number.
double periods(char letter, const std::string& t) {
    switch (letter) {
    case 'h': return styhqmwd('h', t.c_str(), "yh", kDot);
    case 'm': return styhqmwd('m', t.c_str(), "ym", kDot);
    case 'q': return styhqmwd('q', t.c_str(), "yq", kDot);
    case 'w': return styhqmwd('w', t.c_str(), "yw", kDot);
    case 'y': return styhqmwd('y', t.c_str(), "y", kDot);
    default: return asnumber(t);
    }
}

double dtranslate(char letter, const std::string& t) {
    if (letter == 'd')
        return verstate.vernum < 1000 ? stdate(t.c_str(), "dmy", kDot) : stclock(t.c_str(), "DMY", 'd', kDot);
    return periods(letter, t);
}

// A date and time, or a time alone; the mask follows the colons.
double dnewtranslate2(char letter, const std::string& t) {
    // The position of the first colon tells the forms apart, as an hour has at most two digits.
    // "12:30" has it at 2 and is read as hm; "15mar200912:30", its blanks gone, has it at 11 and
    // is read as DMYhm; ":30:15" is read as ms from after the colon.
    const std::size_t c1 = t.find(':');
    if (c1 == std::string::npos) return kDot;
    const bool two = t.find(':', c1 + 1) != std::string::npos;
    if (c1 == 0) return stclock(t.c_str() + 1, two ? "ms" : "m", letter, kDot);
    if (c1 > 2) return stclock(t.c_str(), two ? "DMYhms" : "DMYhm", letter, kDot);
    return stclock(t.c_str(), two ? "hms" : "hm", letter, kDot);
}

double dnewtranslate(char letter, const std::string& t) {
    if (letter == 'c' || letter == 'C') return dnewtranslate2(letter, t);
    if (letter == 'd') return stclock(t.c_str(), "DMY", 'd', kDot);
    return periods(letter, t);
}

void literal(const std::string& form, const std::string& t, double x) {
    if (ismissing(x)) {
        abortout(errmsgline(form + "(" + t + ") invalid", 198));
    }
    eqsavop(op_numlit, eqaddlt(x), ty_num);
}

// The kind of values of a display format: the letter after %t, "d" for the
// old %d, "g" for anything else.
char timekind(const char* fmt) {
    // "%tm" gives 'm', "%-td" and "%d" give 'd', and "%9.0g" gives 'g'.
    const char* p = fmt;
    if (*p == '%') ++p;
    if (*p == '~' || *p == '-') ++p;
    if (p[0] == 't' && p[1] != '\0') return p[1];
    if (p[0] == 'd') return 'd';
    return 'g';
}

}  // namespace

void dopseudodatefcn(char letter, const char* b, const char* e) {
    const std::string t = bracket_text(b, e);
    literal(std::string(1, letter), t, dtranslate(letter, t));
}

void donewpseudodatefcn(char letter, const char* b, const char* e) {
    const std::string t = bracket_text(b, e);
    literal(std::string("t") + letter, t, dnewtranslate(letter, t));
}

void dopseudoinfcn(int within, const char* b, const char* e) {
    char tvar[33] = "";
    charloadshort("_dta", "_TStvar", tvar, sizeof tvar);
    if (tvar[0] == '\0') abortout(error(6101));  // no time variable set
    const int v = talvo_findvar(tvar, 1, 0);
    // A negative result is a return code with its sign changed; otherwise v is a 1-based variable
    // number, hence v - 1 below.
    if (v < 0) abortout(-v);
    if (isstrtype(dataset.typlist[v - 1])) aborterror(109);
    const char kind = timekind(dataset.fmtlist[v - 1]);
    const std::string t = bracket_text(b, e);
    // Without bounds the test holds for every observation, so it compiles to the constant 1.
    if (t.empty()) {
        eqsavop(op_numlit, eqaddlt(1), ty_num);
        return;
    }
    const std::size_t comma = t.find(',');
    if (comma == std::string::npos) aborterror(198);
    const std::string lo = t.substr(0, comma), hi = t.substr(comma + 1);
    if (lo.empty() && hi.empty()) {
        eqsavop(op_numlit, eqaddlt(1), ty_num);
        return;
    }
    // tin() includes its bounds, twithin() excludes them.
    const int cmp = within ? op_lt : op_le;
    double a = kDot, z = kDot;
    // An empty bound is skipped, so a missing value here can only come from text that was given.
    // Both bounds are read before any code is emitted.
    if (!lo.empty() && ismissing(a = dnewtranslate(kind, lo))) aborterror(198);
    if (!hi.empty() && ismissing(z = dnewtranslate(kind, hi))) aborterror(198);
    // The operand order puts the bound on the left: tin(5,9) on a plain numeric variable v becomes
    // 5 v <= v 9 <= and. The two operand types are popped before eqsavop pushes the result's type.
    if (!lo.empty()) {
        eqsavop(op_numlit, eqaddlt(a), ty_num);
        eqsavop(op_numvar, v, ty_num);
        pop(ty_num, 2);
        eqsavop(cmp, -1, ty_num);
    }
    if (!hi.empty()) {
        eqsavop(op_numvar, v, ty_num);
        eqsavop(op_numlit, eqaddlt(z), ty_num);
        pop(ty_num, 2);
        eqsavop(cmp, -1, ty_num);
    }
    // With a single bound its comparison is already the result, and there is nothing to join.
    if (!lo.empty() && !hi.empty()) {
        pop(ty_num, 2);
        eqsavop(op_and, -1, ty_num);
    }
}

}  // namespace talvo
