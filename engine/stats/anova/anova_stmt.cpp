// The model statement pieces shared by anova and manova (see anova_stmt.h):
// written once over the record type and instantiated for both records.
#include "engine/stats/anova/anova_stmt.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/bystate.h"
#include "engine/core/base/cmdstate.h"
#include "engine/core/base/memory.h"
#include "engine/est/est_sample.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/varlist.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/stats/anova/anova_fit.h"

namespace talvo {

namespace {

inline int brk() { return breakcode(); }


// Compares a candidate term with each posted one regardless of variable order or operators, so b*a
// and a|b both clash with an existing a*b and give 141. It returns 0 when no posted term has the
// same variables.
template <class R>
int mtchterm(const R& r, const int* vars, int n) {
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        if (brk()) return brk();
        const termview t{r.termlist.data() + off};
        if (t.nvar() != n) continue;
        // Each stored variable may be matched once only; without this, a*a would be taken for a*b
        // because a would match twice.
        std::vector<bool> used(static_cast<std::size_t>(n), false);
        bool all = true;
        for (int i = 0; i < n && all; ++i) {
            bool hit = false;
            for (int j = 0; j < n && !hit; ++j)
                if (!used[static_cast<std::size_t>(j)] && r.varno[static_cast<std::size_t>(t.var(j))] == vars[i]) {
                    used[static_cast<std::size_t>(j)] = true;
                    hit = true;
                }
            all = hit;
        }
        if (all) return error(141);
    }
    return 0;
}

// Makes the newly posted term the error term of the terms ahead of it. Those still at -1 take its
// number k. A term at -2, itself introduced by a slash, takes k only when it stands directly
// before: for k = 2 that is position 1, while a -2 at position 0 stays.
template <class R>
void seterr(R& r, int newoff) {
    const int k = anogettermnum(r, newoff);
    int pos = 0;
    for (int off = termnext(r.termlist, -1); off >= 0 && off != newoff; off = termnext(r.termlist, off), ++pos) {
        const int e = ano_errterm(r, off);
        if (e == -1 || (pos == k - 1 && e == -2)) ano_set_errterm(r, off, k);
    }
}

// Handles a slash with no term after it by putting the last term back to -1, the value a plain
// term starts with. An empty list is left alone.
template <class R>
void setlasterr(R& r) {
    int last = -1;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) last = off;
    if (last >= 0) ano_set_errterm(r, last, -1);
}

// Appends an entry to the packed list, where each entry begins with its own length and a zero
// length ends the list. The layout is length (4 bytes), error term (4), term number (2), variable
// count (1), two zeroed bytes, the continuous flag (1), n two-byte variable indices and n operator
// bytes. Two variables give length 20, with indices at 14 and 16 and operators at 18 and 19.
template <class R>
int postterm(R& r, const int* vars, int n, const std::uint8_t* ops, bool slash) {
    int t = 0;
    while (std::int32_t len = anold32(r.termlist.data() + t)) t += len;
    // Asks for more room than the entry and its terminator take: for n = 1 it wants 25 bytes,
    // while 3 * 1 + 14 + 4 = 21 are written.
    if (t + 9 * n + 16 > r.termcap - 1) return error(146);
    std::uint8_t* e = r.termlist.data() + t;
    const std::int32_t len = 3 * n + 14, zero = 0, et = -1;
    std::memcpy(e, &len, 4);
    std::memcpy(e + 4, &et, 4);
    anostovn(e + 8, r.nterms++);
    e[10] = static_cast<std::uint8_t>(n);
    anostovn(e + 11, 0);
    e[13] = 0;
    std::memcpy(e + len, &zero, 4);
    for (int i = 0; i < n; ++i) {
        if (brk()) return brk();
        int idx = ano_stvn(r, vars[i]);
        // A variable seen for the first time gets the next free index and stays unclassified until
        // settype runs.
        if (idx < 0) {
            if (r.nvars >= r.varcap) return error(146);
            idx = r.nvars++;
            r.varno[static_cast<std::size_t>(idx)] = static_cast<std::int16_t>(vars[i]);
            r.varkind[static_cast<std::size_t>(idx)] = kAnoUnclassified;
        }
        anostovn(e + 14 + 2 * i, idx);
        e[14 + 2 * n + i] = ops[i];
    }
    // The -2 marks this term as one introduced by a slash, which seterr tests when a later slash
    // term arrives.
    if (slash) {
        seterr(r, t);
        ano_set_errterm(r, t, -2);
    }
    return 0;
}

// Gives class cls to each variable named in buf. A name outside the model gives 142 and one
// already holding the other class gives 144; repeating a name within one class does no harm.
template <class R>
int stutil(R& r, const char* buf, std::uint8_t cls) {
    for (const auto& w : ano_words(buf)) {
        const int v = genfindvar(w.c_str());
        if (v < 0) return -v;
        const int i = ano_stvn(r, v);
        if (i < 0) return error(142);
        std::uint8_t& k = r.varkind[static_cast<std::size_t>(i)];
        if (k != kAnoUnclassified && k != cls) return error(144);
        k = cls;
    }
    return 0;
}

}  // namespace

template <class R>
std::unique_ptr<R> ano_newrecord() {
    auto r = std::make_unique<R>();
    const auto ms = static_cast<std::size_t>(memlimits.matsize);
    r->varcap = r->workcap = memlimits.matsize;
    r->varno.assign(ms, 0);
    r->varkind.assign(ms, kAnoUnclassified);
    if constexpr (std::is_same_v<R, manovadf>) {
        r->depcap = memlimits.matsize;
        r->depvars.assign(ms, 0);
        r->ymean.assign(ms, 0.0);
    }
    // The list capacity grows with matsize within fixed bounds: matsize 400 gives 35200, raised to
    // 40000, and 800 gives 70400.
    r->termcap = std::clamp<std::int32_t>(88 * memlimits.matsize, 40000, 4194304);
    // The zero fill matters, since a zero first length is what marks the list as empty.
    r->termlist.assign(static_cast<std::size_t>(r->termcap), 0);
    r->constant = 1;
    return r;
}

// Decides between replay and a new model, then parses the options before any term is interpreted.
// The model text is skipped first, and the tokenizer is finally put back at its start so that the
// terms can be read in a second pass.
template <class R>
int anoprse_u(std::unique_ptr<R>& rec, bool* replay) {
    constexpr bool mano = std::is_same_v<R, manovadf>;
    tokposdf start;
    stattok(&start);
    gettok(prsevar);
    if (iskeyorb(tokstate.token)) {
        if (mano && std::strcmp(tokstate.token, "=") == 0) {
            ano_errline("at least one dependent variable required\n");
            return 198;
        }
        // Replay needs the last estimates to come from the same command; otherwise it ends with
        // 301.
        if (estres.lastest != (mano ? kEstManova : kEstAnova)) return error(301);
        if constexpr (mano) rec = malloc_and_load_manova_struct();
        else rec = malloc_and_load_anova_struct();
        if (!rec) return error(301);
        rec->cmdline.clear();
        *replay = true;
    } else {
        rec = ano_newrecord<R>();
        *replay = false;
        rec->cmdline = std::string(mano ? "manova " : "anova ") + start.c_ptr;
        while (!iskeyorb(tokstate.token)) gettok(prsevar);
        if (mano) {
            if (std::strcmp(tokstate.token, "=") != 0) {
                ano_errline("= required\n");
                return 198;
            }
            gettok(prsevar);
            while (!iskeyorb(tokstate.token)) gettok(prsevar);
        }
    }
    // The token that ended the scan is pushed back so that parse sees it.
    ungettok();
    if (const int rc = parse({.vable = perm_notallowed, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight, .byable = perm_allowed,
                              .opable = perm_allowed});
        rc)
        return rc;
    if (bystate.byvar) resetopt();
    resettok(&start);
    return 0;
}

void ano_errline(const char* text) {
    spoutat(3, text);
}

int ano_buildfail(int rc) {
    ab_est(0);
    if (rc == 2000 || rc == 2001) error(rc);
    return ret2000(rc);
}

// Maps a dataset variable number to its index in varno, or -1 if it is not in the model. Term
// entries store this index, not the dataset number.
template <class R>
int ano_stvn(const R& r, int dsvar) {
    for (int i = 0; i < r.nvars; ++i)
        if (r.varno[static_cast<std::size_t>(i)] == dsvar) return i;
    return -1;
}

// Reads one term starting at the current token. ops[i] is the operator after variable i, 1 for *
// and 2 for |, so a*b|c yields 1, 2, 0. The first token that is not an operator is pushed back for
// the caller.
int fillterm(int vars[8], int* n, std::uint8_t ops[8]) {
    std::fill(ops, ops + 8, 0);
    int v = genfindnumvar(tokstate.token);
    if (v < 0) return -v;
    vars[0] = v;
    *n = 1;
    for (;;) {
        gettok(prsevar);
        const bool star = std::strcmp(tokstate.token, "*") == 0, bar = std::strcmp(tokstate.token, "|") == 0;
        if (!star && !bar) {
            ungettok();
            return 0;
        }
        ops[*n - 1] = star ? 1 : 2;
        gettok(prsevar);
        v = genfindnumvar(tokstate.token);
        if (v < 0) return -v;
        // A ninth variable is refused here, before it could be written past vars[7].
        if (*n == 8) return error(145);
        vars[(*n)++] = v;
    }
}

std::vector<std::string> ano_words(const char* buf) {
    std::vector<std::string> v;
    std::string cur;
    for (const char* p = buf; *p; ++p) {
        if (*p == ' ') {
            if (!cur.empty()) v.push_back(cur);
            cur.clear();
        } else {
            cur += *p;
        }
    }
    if (!cur.empty()) v.push_back(cur);
    return v;
}

// Expects the first token of the model to be current already and stops at the token that ends the
// model.
template <class R>
int anoterms(R& r) {
    while (!iskeyorb(tokstate.token)) {
        if (brk()) return brk();
        bool slash = false;
        if (std::strcmp(tokstate.token, "/") == 0) {
            gettok(prsevar);
            if (iskeyorb(tokstate.token)) {
                setlasterr(r);
                ungettok();
                gettok(prsevar);
                break;
            }
            slash = true;
        }
        int vars[8], n = 0;
        std::uint8_t ops[8];
        if (const int rc = fillterm(vars, &n, ops); rc) return rc;
        // The duplicate check has to come before posting, or the term would match itself.
        if (const int rc = mtchterm(r, vars, n); rc) return rc;
        if (const int rc = postterm(r, vars, n, ops, slash); rc) return rc;
        gettok(prsevar);
    }
    return 0;
}

// Classifies the variables from the options, then fills in the rest: if only the categorical list
// is given the others become continuous, and if only the continuous list or neither is given they
// become categorical. With both lists given, a variable left in neither is error 143.
template <class R>
int settype(R& r) {
    std::vector<char> buf(static_cast<std::size_t>(curcmd.macrolen) + 1, '\0');
    const int nw = std::max<int>(r.nvars, 1);
    bool cat = findargn("category", 2, buf.data(), buf.size() - 1, nw)[0] != '\0';
    if (!cat) cat = findargn("class", 2, buf.data(), buf.size() - 1, nw)[0] != '\0';
    // The names must be used now, because the next findargn call reuses buf.
    if (cat)
        if (const int rc = stutil(r, buf.data(), kAnoCat); rc) return rc;
    const bool cont = findargn("continuous", 4, buf.data(), buf.size() - 1, nw)[0] != '\0';
    if (cont)
        if (const int rc = stutil(r, buf.data(), kAnoCont); rc) return rc;
    for (int i = 0; i < r.nvars; ++i) {
        std::uint8_t& k = r.varkind[static_cast<std::size_t>(i)];
        if (k != kAnoUnclassified) continue;
        if (cat && cont) return error(143);
        k = cat ? kAnoCont : kAnoCat;
    }
    return 0;
}

// Sets the continuous flag in byte 13 and rejects a categorical variable repeated within a term
// (140). A continuous one may repeat, as in x*x. The kinds must be final, so settype has to run
// first.
template <class R>
int chkdup(R& r) {
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off)) {
        std::uint8_t* e = r.termlist.data() + off;
        const termview t{e};
        e[13] = 0;
        for (int i = 0; i < t.nvar(); ++i) {
            if (r.varkind[static_cast<std::size_t>(t.var(i))] == kAnoCont) {
                e[13] = 1;
                continue;
            }
            for (int j = i + 1; j < t.nvar(); ++j)
                if (t.var(j) == t.var(i)) return error(140);
        }
    }
    return 0;
}

// Renumbers terms by their number of variables, fewest first; entries keep their place in the list
// and only the stored number changes. Ties need not keep list order: a*b, a*c, a has keys 2, 2, 1,
// and swapping the first and last gives the numbers 2, 1, 0. nterms must equal the number of
// entries, as it sizes both arrays.
template <class R>
int sortterm(R& r) {
    const int m = r.nterms;
    std::vector<int> key(static_cast<std::size_t>(m)), pos(static_cast<std::size_t>(m));
    int t = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++t) {
        key[static_cast<std::size_t>(t)] = r.termlist[static_cast<std::size_t>(off) + 10];
        pos[static_cast<std::size_t>(t)] = t;
    }
    for (int j = 0; j < m; ++j) {
        for (int k = j + 1; k < m; ++k)
            if (key[static_cast<std::size_t>(k)] < key[static_cast<std::size_t>(j)]) {
                std::swap(key[static_cast<std::size_t>(j)], key[static_cast<std::size_t>(k)]);
                std::swap(pos[static_cast<std::size_t>(j)], pos[static_cast<std::size_t>(k)]);
            }
        key[static_cast<std::size_t>(j)] = j;
    }
    // pos[j] is the list position of the term ranked j, so this looks up the rank of each entry.
    t = 0;
    for (int off = termnext(r.termlist, -1); off >= 0; off = termnext(r.termlist, off), ++t)
        for (int j = 0; j < m; ++j)
            if (pos[static_cast<std::size_t>(j)] == t) anostovn(r.termlist.data() + off + 8, j);
    return 0;
}

// The templates are defined in this source file, so other files can link only to the instances
// listed here; a new shared template needs its own line.
#define TV_ANO_STMT(R)                  \
    template std::unique_ptr<R> ano_newrecord(); \
    template int anoprse_u(std::unique_ptr<R>&, bool*); \
    template int ano_stvn(const R&, int); \
    template int anoterms(R&);          \
    template int settype(R&);           \
    template int chkdup(R&);            \
    template int sortterm(R&);
TV_ANO_STMT(anovadf)
TV_ANO_STMT(manovadf)
#undef TV_ANO_STMT

}  // namespace talvo
