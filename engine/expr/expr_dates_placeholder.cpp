// Stand-in for the date literals and time-range tests of expressions until
// their module lands: the literals are read with the date and clock parsers
// (the compiler refuses a literal while their routines are placeholders);
// tin() and twithin() without a time variable are refused, with one as
// unknown functions.
#include <cstring>
#include <string>

#include "engine/core/interp.h"
#include "engine/data/chars.h"
#include "engine/expr/expr_compile.h"
#include "engine/lang/lexical.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

constexpr std::size_t kMaxText = 78;

std::string bracket_text(const char* b, const char* e) {
    if (!eqstrip(b, e)) aborterror(198);
    std::string t(b + 1, static_cast<std::size_t>(e - b - 2));
    if (t.size() > kMaxText) t.resize(kMaxText);
    return t;
}

double asnumber(const std::string& t) {
    double x = 0;
    return cnvstoz(t.c_str(), &x, 0) == 0 ? x : misval_code(0);
}

double periods(char letter, const std::string& t) {
    const double dot = misval_code(0);
    switch (letter) {
    case 'h': return styhqmwd('h', t.c_str(), "yh", dot);
    case 'm': return styhqmwd('m', t.c_str(), "ym", dot);
    case 'q': return styhqmwd('q', t.c_str(), "yq", dot);
    case 'w': return styhqmwd('w', t.c_str(), "yw", dot);
    case 'y': return styhqmwd('y', t.c_str(), "y", dot);
    default: return asnumber(t);
    }
}

double dtranslate(char letter, const std::string& t) {
    if (letter == 'd')
        return vernum < 1000 ? stdate(t.c_str(), "dmy", misval_code(0)) : stclock(t.c_str(), "DMY", 'd', misval_code(0));
    return periods(letter, t);
}

double dnewtranslate2(char letter, const std::string& t) {
    const std::size_t c1 = t.find(':');
    if (c1 == std::string::npos) return misval_code(0);
    const bool two = t.find(':', c1 + 1) != std::string::npos;
    if (c1 == 0) return stclock(t.c_str() + 1, two ? "ms" : "m", letter, misval_code(0));
    if (c1 > 2) return stclock(t.c_str(), two ? "DMYhms" : "DMYhm", letter, misval_code(0));
    return stclock(t.c_str(), two ? "hms" : "hm", letter, misval_code(0));
}

double dnewtranslate(char letter, const std::string& t) {
    if (letter == 'c' || letter == 'C') return dnewtranslate2(letter, t);
    if (letter == 'd') return stclock(t.c_str(), "DMY", 'd', misval_code(0));
    return periods(letter, t);
}

void literal(const std::string& form, const std::string& t, double x) {
    if (x >= misval_code(0)) {
        const unsigned char old = c_outlev;
        c_outlev = 3;
        spout21((form + "(" + t + ") invalid\n").c_str());
        c_outlev = old;
        abortout(198);
    }
    eqsavop(op_numlit, eqaddlt(x), ty_num);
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
    (void)b;
    (void)e;
    char tvar[33] = "";
    charloadshort("_dta", "_TStvar", tvar, sizeof tvar);
    if (tvar[0] == '\0') abortout(error(6101));  // no time variable set
    // The tests against a time variable are not built yet: they answer as
    // unknown functions do.
    {
        outlev_keeper keep;
        c_outlev = 3;
        spout21((std::string("Unknown function ") + (within ? "twithin" : "tin") + "()\n").c_str());
    }
    abortout(133);
}

}  // namespace talvo
