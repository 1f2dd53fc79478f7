// Wildcard matching and the regular-expression layer (see strmatch.h).
#include "engine/lang/strmatch.h"

#include <string>

#include "engine/output/output.h"

namespace talvo {

int matchfcn(const char* text, std::size_t tlen, const char* pattern, std::size_t plen) {
    // Greedy scan with one back-track point: the last "*" seen and the text
    // position it currently stands for. Linear in practice, no recursion.
    std::size_t t = 0, p = 0;
    std::size_t star_p = plen, star_t = 0;
    bool have_star = false;
    while (t < tlen) {
        if (p < plen && pattern[p] == '*') {
            have_star = true;
            star_p = ++p;
            star_t = t;
            if (p == plen) return 1;  // a trailing "*" takes the rest
        } else if (p < plen && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (have_star) {
            p = star_p;
            t = ++star_t;
        } else {
            return 0;
        }
    }
    while (p < plen && pattern[p] == '*') ++p;
    return p == plen ? 1 : 0;
}

stregexp::~stregexp() {
    if (compiled_) regfree(&re);
}

namespace {

std::string reason_of(int code, const regex_t* re) {
    switch (code) {
    case REG_EPAREN: return "unmatched ()";
    case REG_ESPACE: return "regexp too big";
    case REG_EBRACK: return "unmatched []";
    case REG_BADRPT: return "?+* follows nothing";
    case REG_EESCAPE: return "trailing \\";
    default: break;
    }
    char buf[256];
    regerror(code, re, buf, sizeof buf);
    return buf;
}

}  // namespace

std::unique_ptr<stregexp> stregcomp(const char* expr) {
    auto prog = std::make_unique<stregexp>();
    if (!expr) {
        const outlev_keeper keep;
        spouterr("regexp: NULL argument");
        newline();
        return nullptr;
    }
    const int rc = regcomp(&prog->re, expr, REG_EXTENDED);
    if (rc != 0) {
        const std::string why = reason_of(rc, &prog->re);
        const outlev_keeper keep;
        spouterr(("regexp: " + why).c_str());
        newline();
        return nullptr;
    }
    prog->compiled_ = true;
    return prog;
}

int stregexec(stregexp* prog, const char* text, bool notbol) {
    if (!prog || !text) return 0;
    for (int k = 0; k < NSUBEXP; ++k) prog->startp[k] = prog->endp[k] = nullptr;
    regmatch_t m[NSUBEXP];
    if (regexec(&prog->re, text, NSUBEXP, m, notbol ? REG_NOTBOL : 0) != 0) return 0;
    for (int k = 0; k < NSUBEXP; ++k) {
        if (m[k].rm_so < 0) continue;
        prog->startp[k] = text + m[k].rm_so;
        prog->endp[k] = text + m[k].rm_eo;
    }
    return 1;
}

}  // namespace talvo
