// _byobs (handler byobs): a braced group of update and score subcommands run
// observation by observation, each subcommand in order before the next
// observation is taken, so that later subcommands and observations see the
// values just written (recursive and dynamic computations through L. and
// the other time-series operators).
//
//   _byobs {
//       update varname = exp [if] [, missval(#)]
//       score varname = matname [if] [, missval(#) equation(eqname) missvec(matname)]
//   } [if] [in]
//
// The group's records are held by the handler for the one command; the
// rest of a group that failed to read is consumed up to its closing brace,
// so its lines never run as ordinary commands.
#include "engine/stats/tseries/byobs_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/runstate.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/data/sample.h"
#include "engine/data/sort.h"
#include "engine/expr/exppgm.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/sfbase.h"
#include "engine/stats/tseries/tseries_names.h"

namespace talvo {

namespace {

using sf::miss;

constexpr int kMaxByobs = 128;

enum class bykind { update = 1, score = 2 };

// One subcommand: its target, missing-value replacement, own if program
// and, for update, the expression; for score, the coefficients of the
// equation's columns, their variables (0: constant) and recipes, and the
// missvec() values read at the same column numbers.
struct byslot {
    bykind kind = bykind::update;
    int target = 0;
    double missval = 0;
    std::unique_ptr<exppgmdf> ifpgm;  // null: every observation
    std::unique_ptr<exppgmdf> expr;
    std::vector<double> coef;         // columns first..last
    std::vector<std::int32_t> vars;
    std::vector<recipedf> recipes;
    bool anyop = false;
    bool hasmissvec = false;
    std::vector<double> missvec;      // columns first..last
};

// Where the reader stands in the group's lines.
struct byreaddf {
    bool had_brace = false;    // the closing brace was hidden on the current line
    char* brace_ptr = nullptr;
    bool brace_found = false;  // the group has been read to its end
    int sort_trunc_dex = 0;    // lowest sort position of a target (maxvrl: none)
};

constexpr int kNoSortPos = 1 << 30;

int level3(const char* text) {
    return spoutat(3, text);
}

// Finds the group's end on the current line: 1 when the group ends here
// (the tokenizer then stands after the brace), else 0, with a brace later
// on the line hidden until the subcommand before it is read.
int set_record(byreaddf& st) {
    if (st.had_brace) {
        *st.brace_ptr = '}';
        settok(st.brace_ptr + 1);
        st.had_brace = false;
        st.brace_found = true;
        return 1;
    }
    char* p = peektok_chr();
    if (*p == '}') {
        settok(p + 1);
        st.brace_found = true;
        return 1;
    }
    if (char* q = std::strchr(p, '}')) {
        *q = '\0';
        st.brace_ptr = q;
        st.had_brace = true;
    }
    return 0;
}

// The next line of the program or do-file, macros expanded; 612 at the end.
int next_line() {
    if (getreq(1, 0)) return error(612);
    if (int rc = macexp()) return rc;
    settok(curcmd.console);
    return 0;
}

int next_command(byreaddf& st, int count) {
    if (count > kMaxByobs) {
        level3("too many commands in a byobs {...} group\n");
        return 198;
    }
    if (set_record(st)) return 0;
    if (int rc = next_line()) return rc;
    set_record(st);
    return 0;
}

int read_to_brace(byreaddf& st) {
    while (!std::strchr(wheretok(), '}')) {
        if (getreq(1, 0)) {
            st.brace_found = true;
            return error(612);
        }
        if (int rc = macexp()) return rc;
        settok(curcmd.console);
    }
    return 0;
}

void cleanup_byobs(byreaddf& st) {
    if (st.had_brace) {
        *st.brace_ptr = '}';
        st.had_brace = false;
    }
    if (!st.brace_found) read_to_brace(st);
}

// target = ..., with the target's sort position noted.
int read_varequal(byreaddf& st, int* v) {
    if (int rc = read_varname(v)) return rc;
    if (isstrtype(dataset.typlist[*v - 1])) return error(109);
    if (int rc = gtokis('=')) return rc;
    const int p = var_in_sort(*v);
    if (p >= 0) st.sort_trunc_dex = std::min(st.sort_trunc_dex, p);
    return 0;
}

double find_missval() {
    double mv[1] = {stmissing};
    if (findoptv("missval", 1, mv, 1, 1) < 1) return stmissing;
    return mv[0];
}

std::unique_ptr<exppgmdf> copy_if() {
    if (!ifin.ifclause) return nullptr;
    auto p = std::make_unique<exppgmdf>();
    *p = *ifprogram();
    return p;
}

int parse_update(byreaddf& st, byslot& s) {
    if (int rc = read_varequal(st, &s.target)) return rc;
    s.expr = std::make_unique<exppgmdf>();
    if (int rc = compexp(s.expr.get(), 0, 0, 0)) return rc;
    if (int rc = parse_ifinopts({.ifable = perm_allowed, .oable = perm_notallowed, .opable = perm_allowed}))
        return rc;
    s.missval = find_missval();
    if (int rc = chkopt()) return rc;
    s.ifpgm = copy_if();
    return 0;
}

int parse_score(byreaddf& st, byslot& s) {
    if (int rc = read_varequal(st, &s.target)) return rc;
    char mname[64];
    matdf mh;
    if (int rc = getmatname(mname, &mh)) return rc;
    if (mh.rows != 1) return error(503);
    if (int rc = parse_ifinopts({.ifable = perm_allowed, .oable = perm_notallowed, .opable = perm_allowed}))
        return rc;
    s.missval = find_missval();
    char eq[64], mvname[64];
    findargasis("equation", 1, eq, sizeof eq);
    if (optl.lastio == 0) std::strcpy(eq, "#1");
    else if (eq[0] == '\0' || std::strlen(eq) > 32) return error(198);
    findargasis("missvec", 7, mvname, sizeof mvname);
    const bool hasmv = optl.lastio != 0;
    matdf mvh;
    if (hasmv)
        if (int rc = ismatname(mvname, &mvh)) return rc;
    if (int rc = chkopt()) return rc;
    std::int32_t ns = 0;
    std::vector<mstripedf> names(static_cast<std::size_t>(mh.cols));
    if (const mstripedf* str = find_mstripe(mname, kDmMatrix, 1, &ns)) {
        for (int j = 0; j < mh.cols && j < ns; ++j) names[static_cast<std::size_t>(j)] = str[j];
    } else {
        for (int j = 0; j < mh.cols; ++j)
            put_simple_siname(&names[static_cast<std::size_t>(j)], default_mstripe_name("c", j + 1).c_str());
    }
    std::int32_t first = 0, last = 0;
    if (int rc = matfindeq(&first, &last, eq, mh.cols, names.data())) return error(rc);
    const int n_s = last - first + 1;
    if (hasmv) {
        // missvec() is read at the coefficient's own column numbers, so a
        // later equation needs all columns up to its last.
        if (mvh.cols < last + 1) return error(503);
        if (mvh.cols > last + 1) {
            spoutat(1, "note:  missvec() vector has more column elements than those being scored");
        }
    }
    int anyop = 0;
    if (int rc = varlist_from_mstripe(names.data() + first, n_s, 0, 0, &s.recipes, 0, &s.vars, &anyop)) return rc;
    s.anyop = anyop != 0;
    for (int c = first; c <= last; ++c) s.coef.push_back(matel(mh, 0, c));
    s.hasmissvec = hasmv;
    if (hasmv)
        for (int c = first; c <= last; ++c) s.missvec.push_back(matel(mvh, 0, c));
    s.ifpgm = copy_if();
    return 0;
}

int parse_command(byreaddf& st, std::vector<byslot>& slots) {
    const std::string t = gettok(prsestd);
    if (t.empty()) return 0;
    ifin.ifclause = 0;
    initialize_xeq();
    byslot s;
    int rc = 0;
    if (strhit(t.c_str(), "update")) {
        s.kind = bykind::update;
        rc = parse_update(st, s);
    } else if (strhit(t.c_str(), "score")) {
        s.kind = bykind::score;
        rc = parse_score(st, s);
    } else if (t == "*") {
        settok(wheretok() + std::strlen(wheretok()));
        return 0;
    } else {
        level3("command not allowed in a byobs { ... } group\n");
        return 198;
    }
    if (rc) return rc;
    slots.push_back(std::move(s));
    return 0;
}

void xeq_update(byslot& s, std::int32_t obs) {
    if (s.ifpgm && xeq(s.ifpgm.get(), obs) == 0) return;
    double v = xeq(s.expr.get(), obs);
    if (miss(v)) v = s.missval;
    store(s.target, obs, v);
}

void xeq_score(byslot& s, std::int32_t obs) {
    if (s.ifpgm && xeq(s.ifpgm.get(), obs) == 0) return;
    double sum = 0;
    for (std::size_t i = 0; i < s.vars.size(); ++i) {
        const int v = s.vars[i];
        if (v == 0) {
            sum += s.coef[i];
            continue;
        }
        double x = s.anyop && !rcptrivial(s.recipes[i]) ? rcpxeq(&s.recipes[i], v, obs) : talvo_data(v, obs);
        if (miss(x)) {
            x = s.hasmissvec ? s.missvec[i] : s.missval;
            if (miss(x)) {
                sum = s.missval;
                break;
            }
        }
        sum += s.coef[i] * x;
    }
    if (miss(sum) || !std::isfinite(sum)) sum = s.missval;
    store(s.target, obs, sum);
}

int usage() {
    spoutat(3, "_byobs synax is:\n", "byobs {\n", "    byobs_subcommand ...\n", "    ... \n", "}\n");
    return 198;
}

int realbyobs() {
    byreaddf st;
    st.sort_trunc_dex = kNoSortPos;
    if (std::strcmp(gettok(prsestd), "{") != 0) return usage();
    initialize_compexp_xeq();
    dynmattype_guard family(kDmMatrix);
    std::vector<byslot> slots;
    set_record(st);
    int count = 0;
    while (!st.brace_found) {
        const std::size_t before = slots.size();
        int rc = parse_command(st, slots);
        if (slots.size() > before) ++count;
        if (!rc) rc = next_command(st, count);
        if (rc) {
            cleanup_byobs(st);
            return rc;
        }
    }
    if (int rc = parse_ifinopts({.ifable = perm_allowed, .oable = perm_allowed, .opable = perm_notallowed}))
        return rc;
    if (const char* rest = gettok(prsestd); rest[0] != '\0') {
        spoutat(3, rest, " invalid\n");
        return 198;
    }
    bool anyop = false;
    for (const byslot& s : slots) anyop = anyop || s.anyop;
    if (anyop)
        if (int rc = rcpxeqinit()) return rc;
    if (st.sort_trunc_dex != kNoSortPos) reset_sort(st.sort_trunc_dex);
    for (std::int32_t obs = ifin.nobs1; obs <= ifin.nobs2; ++obs) {
        if (const int b = loopbreak()) return b;
        if (!selobs(obs)) continue;
        for (byslot& s : slots) {
            if (s.kind == bykind::update) xeq_update(s, obs);
            else xeq_score(s, obs);
        }
    }
    return 0;
}

// A group inside a block that is being skipped: read up to its brace.
int skip_byobs() {
    char* p = peektok_chr();
    if (*p != '{') return 198;
    if (std::strchr(p + 1, '}')) return 0;
    for (;;) {
        if (getreq(1, 0)) return 198;
        if (std::strchr(curcmd.console, '}')) return 0;
    }
}

int byobs() {
    if (!cmdloop.procflg) return skip_byobs();
    return realbyobs();
}

}  // namespace

void register_builtins_byobs(builtin_binder& b) { b.bind("byobs", byobs); }

}  // namespace talvo
