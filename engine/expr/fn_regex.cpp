// The regular-expression functions of expressions: regexm(), regexr() and
// regexs(), over one process-wide cache holding the last compiled pattern and
// a private copy of the last subject given to regexm() (the subexpressions
// point into it). The functions are evaluated by one thread at a time (their
// opcodes clear parallelok).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "engine/expr/expr_tables.h"
#include "engine/lang/strmatch.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr std::size_t kSubjMax = strslot_size - 1;  // 245 characters

struct regex_cache {
    std::unique_ptr<stregexp> prog;     // the compiled last pattern, or null
    std::string pattern;                // its text (meaningful while prog is set)
    char subj[strslot_size] = {};       // a copy of the last regexm() subject
    bool hassubj = false;               // subj holds one (no regexr() since)
};

regex_cache& cache() {
    static regex_cache c;
    return c;
}

// The compiled form of re, compiling it unless it is the cached pattern; null
// (with the cache emptied) when it does not compile.
stregexp* compiled(const char* re) {
    regex_cache& c = cache();
    if (c.prog && c.pattern == re) return c.prog.get();
    c.prog.reset();
    c.pattern.clear();
    c.prog = stregcomp(re);
    if (!c.prog) return nullptr;
    c.pattern = re;
    return c.prog.get();
}

}  // namespace

double stregexm(const char* s, const char* re) {
    regex_cache& c = cache();
    stregexp* prog = compiled(re);
    if (!prog) {
        c.hassubj = false;
        return 0;
    }
    const std::size_t n = strnlen(s, kSubjMax);
    std::memcpy(c.subj, s, n);
    c.subj[n] = '\0';
    c.hassubj = true;
    return stregexec(prog, c.subj);
}

void stregexr(char* out, const char* s1, const char* re, const char* s2) {
    regex_cache& c = cache();
    const std::size_t n1 = strnlen(s1, kSubjMax);
    std::memcpy(out, s1, n1);
    out[n1] = '\0';
    stregexp* prog = compiled(re);
    c.hassubj = false;  // a later regexs() has no match to refer to
    if (!prog || !stregexec(prog, out)) return;
    const auto at = static_cast<std::size_t>(prog->startp[0] - out);
    if (at >= kSubjMax - 1) return;  // the match starts too late to be replaced
    const auto end = static_cast<std::size_t>(prog->endp[0] - out);
    // before the match, the replacement, then the rest, cut to 245 characters
    char rest[strslot_size];
    const std::size_t nrest = n1 - end;
    std::memcpy(rest, out + end, nrest);
    const std::size_t n2 = std::min(strnlen(s2, kSubjMax), kSubjMax - at);
    std::memcpy(out + at, s2, n2);
    const std::size_t n3 = std::min(nrest, kSubjMax - at - n2);
    std::memcpy(out + at + n2, rest, n3);
    out[at + n2 + n3] = '\0';
}

// The evaluator passes the subexpression number negated.
void stregexs(char* out, double negn) {
    out[0] = '\0';
    regex_cache& c = cache();
    if (!c.prog || !c.hassubj) {
        {
            const outlev_keeper keep;
            c_outlev = 3;
            spout21("a regular expression match function must be ");
            spout21("executed prior to retrieving a subexpression");
            newline();
        }
        required("regexm");
        return;
    }
    const double n = ismissing(negn) ? negn : std::trunc(-negn);
    if (ismissing(n) || n < 0 || n > 9) {
        errornumlist(125, 1);
        return;
    }
    const int k = static_cast<int>(n);
    const stregexp* prog = c.prog.get();
    if (!prog->startp[k] || !prog->endp[k]) {
        errornumlist(125, 1);
        return;
    }
    const auto len = std::min(static_cast<std::size_t>(prog->endp[k] - prog->startp[k]), kSubjMax);
    std::memcpy(out, prog->startp[k], len);
    out[len] = '\0';
}

}  // namespace talvo
