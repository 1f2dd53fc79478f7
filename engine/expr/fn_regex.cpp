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
    std::string subj;                   // a copy of the last regexm() subject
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

double regex_match(const char* s, std::size_t n, const char* re) {
    regex_cache& c = cache();
    stregexp* prog = compiled(re);
    if (!prog) {
        c.hassubj = false;
        return 0;
    }
    c.subj.assign(s, strnlen(s, n));
    c.hassubj = true;
    return stregexec(prog, c.subj.c_str());
}

long regex_replace(std::string& out, const char* s, std::size_t n, const char* re, const char* t) {
    regex_cache& c = cache();
    out.assign(s, strnlen(s, n));
    stregexp* prog = compiled(re);
    c.hassubj = false;  // a later regexs() has no match to refer to
    if (!prog || !stregexec(prog, out.c_str())) return -1;
    const auto at = static_cast<std::size_t>(prog->startp[0] - out.c_str());
    const auto end = static_cast<std::size_t>(prog->endp[0] - out.c_str());
    out.replace(at, end - at, t);
    return static_cast<long>(at);
}

bool regex_hassubj() { return cache().prog && cache().hassubj; }

int regex_nslots() {
    if (!regex_hassubj()) return 0;
    const stregexp* prog = cache().prog.get();
    int k = 0;
    while (k < NSUBEXP && prog->startp[k] && prog->endp[k]) ++k;
    return k;
}

bool regex_slot(int k, std::string& out) {
    out.clear();
    if (!regex_hassubj() || k < 0 || k >= NSUBEXP) return false;
    const stregexp* prog = cache().prog.get();
    if (!prog->startp[k] || !prog->endp[k]) return false;
    out.assign(prog->startp[k], prog->endp[k]);
    return true;
}

void regex_nosubject() {
    {
        const outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21("a regular expression match function must be ");
        spout21("executed prior to retrieving a subexpression");
        newline();
    }
    required("regexm");
}

double stregexm(const char* s, const char* re) { return regex_match(s, kSubjMax, re); }

void stregexr(char* out, const char* s1, const char* re, const char* s2) {
    std::string r;
    const long at = regex_replace(r, s1, kSubjMax, re, s2);
    // a match that starts too late to be replaced leaves the subject
    if (at >= static_cast<long>(kSubjMax) - 1) r.assign(s1, strnlen(s1, kSubjMax));
    const std::size_t n = std::min(r.size(), kSubjMax);  // cut to 245 characters
    std::memcpy(out, r.data(), n);
    out[n] = '\0';
}

// The evaluator passes the subexpression number negated.
void stregexs(char* out, double negn) {
    out[0] = '\0';
    if (!regex_hassubj()) return regex_nosubject();
    const double n = ismissing(negn) ? negn : std::trunc(-negn);
    std::string slot;
    if (ismissing(n) || n < 0 || n > 9 || !regex_slot(static_cast<int>(n), slot)) {
        errornumlist(125, 1);
        return;
    }
    const std::size_t len = std::min(slot.size(), kSubjMax);
    std::memcpy(out, slot.data(), len);
    out[len] = '\0';
}

}  // namespace talvo
