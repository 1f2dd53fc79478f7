// exit, class exit and assert, and the class return value: the one-slot
// store that class exit posts into and the class system and macro
// expansion read. assert keeps its counts across the groups of a by run and
// reports after the last group; on large data without by it shares the
// observations among threads, each with private copies of the compiled
// programs and private counts summed at the end.
#include "engine/core/exit_assert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/dm_store.h"
#include "engine/core/dm_types.h"
#include "engine/core/interp.h"
#include "engine/core/levels.h"
#include "engine/core/startup.h"
#include "engine/core/timers.h"
#include "engine/core/worksplit.h"
#include "engine/data/dataset.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/class_cmd.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

clsrtndf talvo_clsrtn{kClsrtnNone, 0.0, nullptr, nullptr};
char clsrtn_str_space[40] = "";

namespace {

constexpr const char* kCretName = "cret";

// Observations per share below which assert stays serial.
constexpr int kAssertSplit = 100;

// Counts kept across the groups of a by run.
struct assertstate {
    long long evaluated = 0;     // observations (or by-groups) evaluated
    long long contradicted = 0;  // of those, equal to 0
    bool constant = false;       // the assertion does not depend on the observation
    bool rc0 = false;
    bool null = false;
};
assertstate g_assert;

void errline(const char* text) {
    outlev_keeper keep;
    c_outlev = 3;
    spout21(text);
}

int break_code() { return static_cast<int>(stopflag.load(std::memory_order_relaxed)); }

// Removes every node of the class-return type.
void drop_cret_nodes() {
    void* p = dmnext(nullptr, nullptr, kDmClassReturn, nullptr);
    while (p) {
        void* next = dmnext(p, nullptr, kDmClassReturn, nullptr);
        dmrm(p);
        p = next;
    }
}

}  // namespace

// ================================================================ class return value

clsrtn_object_hooks& clsrtn_objects() {
    static clsrtn_object_hooks h{nullptr, nullptr, nullptr, nullptr};
    return h;
}

void clsrtn_clear() {
    if (talvo_clsrtn.kind == kClsrtnString) drop_cret_nodes();
    void* held = talvo_clsrtn.kind == kClsrtnObject ? talvo_clsrtn.key : nullptr;
    talvo_clsrtn = clsrtndf{kClsrtnNone, 0.0, nullptr, nullptr};
    // The pending object's count goes after the slot is empty, since the
    // release may run programs that post values of their own.
    if (held && clsrtn_objects().release) clsrtn_objects().release(held);
}

void clsrtn_post_z(double z) {
    clsrtn_clear();
    talvo_clsrtn.kind = kClsrtnNumber;
    talvo_clsrtn.number = z;
}

int clsrtn_post_s(const char* b, const char* e) {
    const std::size_t n = static_cast<std::size_t>(e - b);
    if (talvo_clsrtn.kind == kClsrtnString && talvo_clsrtn.str == b) {
        // The text already lives in "cret": only its end moves.
        int len = 0;
        char* cur = static_cast<char*>(dmfind(kCretName, kDmClassReturn, &len));
        if (cur == b && n < dm_capacity(cur)) {
            cur[n] = '\0';
            return 0;
        }
    }
    // The text may lie inside the node being replaced: copy it first.
    const std::string text(b, n);
    clsrtn_clear();
    char* p = static_cast<char*>(dmadd(kCretName, kDmClassReturn, static_cast<int>(n), n + 1));
    if (!p) return 1;
    std::memcpy(p, text.c_str(), n + 1);
    talvo_clsrtn.kind = kClsrtnString;
    talvo_clsrtn.str = p;
    return 0;
}

void clsrtn_post_ckey(void* key) {
    clsrtn_clear();
    if (!key) return;
    talvo_clsrtn.kind = kClsrtnObject;
    talvo_clsrtn.key = key;
    if (clsrtn_objects().hold) clsrtn_objects().hold(key);
}

double clsrtn_z() {
    if (talvo_clsrtn.kind == kClsrtnObject && clsrtn_objects().number)
        return clsrtn_objects().number(talvo_clsrtn.key);
    return talvo_clsrtn.kind == kClsrtnNumber ? talvo_clsrtn.number : misval_code(0);
}

const char* clsrtn_str() {
    switch (talvo_clsrtn.kind) {
    case kClsrtnNumber: {
        const unsigned char dpc = talvo_dpc;
        talvo_dpc = 0;
        char buf[512];
        safereforms(buf, "%18.0g", talvo_clsrtn.number);
        talvo_dpc = dpc;
        const char* p = buf;
        while (*p == ' ') ++p;
        const std::size_t n = std::min(std::strlen(p), sizeof clsrtn_str_space - 1);
        std::memcpy(clsrtn_str_space, p, n);
        clsrtn_str_space[n] = '\0';
        return clsrtn_str_space;
    }
    case kClsrtnString:
        return talvo_clsrtn.str ? talvo_clsrtn.str : "";
    case kClsrtnObject:
        return clsrtn_objects().text ? clsrtn_objects().text(talvo_clsrtn.key) : "";
    default:
        return "";
    }
}

void* clsrtn_ckey() { return talvo_clsrtn.kind == kClsrtnObject ? talvo_clsrtn.key : nullptr; }

// ======================================================================= class exit

int wrongcontext() {
    errline("command -class exit- can only be used in a class program\n");
    return 198;
}

namespace {

// The closing quote of a quoted text starting at p ('"' or compound "`\""),
// or null when unbalanced. compound: p is at "`\"".
const char* closing_quote(const char* p, bool compound) {
    if (!compound) return std::strchr(p + 1, '"');
    int depth = 0;
    for (const char* q = p; *q; ++q) {
        if (q[0] == '`' && q[1] == '"') {
            ++depth;
            ++q;
        } else if (q[0] == '"' && q[1] == '\'') {
            if (--depth == 0) return q;
            ++q;
        }
    }
    return nullptr;
}

bool only_blanks(const char* p) {
    while (*p == ' ') ++p;
    return *p == '\0';
}

// The rest of the line as "=exp": a string posted from the first
// observation of the range, a number from the last observation.
int post_expression(const char* rest) {
    std::string line = std::string("=") + rest;
    tokpos_guard keep;
    settok(line.data());
    prsperm.vable = prsperm.ifable = prsperm.oable = perm_notallowed;
    prsperm.wable = perm_required;
    prsperm.opable = perm_notallowed;
    prsperm.wprogtype = 3;
    if (const int rc = parse(); rc != 0) return rc;
    exppgmdf* we = weprogram();
    if (we->restype == restype_str) {
        char buf[strslot_size + 8];
        sxeq(we, ifin.nobs1, buf);
        if (clsrtn_post_s(buf, buf + std::strlen(buf)) != 0) return error(950);
        return 0;
    }
    clsrtn_post_z(xeq(we, nobs));
    return 0;
}

}  // namespace

int cexitcmd() {
    if (!sys_is_cls) return wrongcontext();
    clsrtn_clear();
    const char* p = peektok_chr();
    while (*p == ' ') ++p;
    int rc = 0;
    if (*p == '\0') {
        // no value
    } else if (p[0] == '.' && !(p[1] >= '0' && p[1] <= '9')) {
        while (*p == '.') ++p;
        rc = cls_exit_reference(p);
    } else if ((p[0] == '`' && p[1] == '"') || p[0] == '"') {
        const bool compound = p[0] == '`';
        const char* q = closing_quote(p, compound);
        if (!q) return compound ? unbalanced_quotes() : unmatchedquote();
        const char* after = q + (compound ? 2 : 1);
        if (only_blanks(after)) {
            const char* b = p + (compound ? 2 : 1);
            if (clsrtn_post_s(b, q) != 0) return error(950);
        } else {
            rc = post_expression(p);
        }
    } else if (*p == '{') {
        rc = cls_exit_initializer(p);
    } else {
        rc = post_expression(p);
    }
    if (rc != 0) return rc;
    exitflg = 1;
    return 0;
}

// ============================================================================ exit

int goexit() {
    const bool interactive = talvo_level == 0;
    prsperm.vable = prsperm.ifable = prsperm.oable = perm_notallowed;
    prsperm.wable = perm_allowed;
    prsperm.wprogtype = 0;
    prsperm.opable = perm_allowed;
    pfixeq();
    if (const int rc = parse(); rc != 0) return rc;
    const bool clear = findopt("clear", 5, 0) == 1;
    const bool whole = findopt("TALVO", 5, 0) == 1;
    int prefs = savewinpref;
    if (interactive || whole) prefs = findopt("prefs", 4, savewinpref);
    if (const int rc = chkopt(); rc != 0) return rc;

    if ((interactive || whole) && updata != 0 && !clear) return error(4);

    if (wgt.weclause) {
        const double v = xeq(weprogram(), ifin.nobs1);
        if (v != 0) {
            int rc = v >= 2147483647.0 || v <= -2147483648.0 || v != v ? 2147483647 : static_cast<int>(v);
            if ((rc == 2000 || rc == 2001) && by_fcn()) rc = 0;
            if (!interactive || whole) exitflg = 1;
            return rc;
        }
    }
    if (interactive || whole) {
        levelhooks().cls_discard();
        exitflg = 1;
        if (whole) gexitflg = 1;
        savewinpref = static_cast<unsigned char>(prefs != 0);
        return 0;
    }
    exitflg = 1;
    return 0;
}

// ========================================================================== assert

int conspgm(const exppgmdf* pgm) {
    if (!pgm) return 1;
    for (int i = 0; i <= pgm->lastcode && i < exppgm_maxcode;) {
        const int op = pgm->code[i];
        switch (op) {
        case op_uniform0: case op_sum: case op_strvar: case op_numvar: case op_n: case op_tsvar:
        // Random variates differ from one observation to the next too.
        case op_uniform: case op_rnormal0: case op_rnormal1: case op_rnormal2: case op_rbeta:
        case op_rgamma: case op_rpoisson: case op_rbinomial: case op_rhypergeometric:
        case op_rnbinomial: case op_rt: case op_rchi2:
            return 0;
        default:
            break;
        }
        i += 1 + op_operands(op);
    }
    return 1;
}

bool isassertcmd(const char* word) {
    if (!word) return false;
    const builtin_entry* e = find_builtin(word, vernum);
    return e && std::strcmp(e->handler, "stassert") == 0;
}

void dispnum(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", n);
    spout21(buf);
}

namespace {

struct assertcounts {
    long long evaluated = 0;
    long long contradicted = 0;
};

// One thread's share: observations lo ... hi of the range, with private
// copies of the programs.
assertcounts assert_share(const exppgmdf& we, const exppgmdf* ifp, std::int32_t lo, std::int32_t hi) {
    constexpr std::int32_t kBlock = 8192;
    assertcounts c;
    exppgmdf mine = we;
    exppgmdf mineif{};
    if (ifp) mineif = *ifp;
    std::vector<double> vals(ifp ? 0 : kBlock), sel(ifp ? kBlock : 0);
    for (std::int32_t blk = lo; blk <= hi; blk += kBlock) {
        if (breakpending()) break;
        const std::int32_t end = std::min<std::int64_t>(hi, static_cast<std::int64_t>(blk) + kBlock - 1);
        const std::int32_t n = end - blk + 1;
        if (ifp) {
            // The assertion is evaluated only where the condition holds, as
            // functions with a running state must see those observations alone.
            xeq_block_column(&mineif, blk, end, sel.data());
            for (std::int32_t i = 0; i < n; ++i) {
                if (sel[static_cast<std::size_t>(i)] == 0) continue;
                ++c.evaluated;
                c.contradicted += xeq(&mine, blk + i) == 0;
            }
        } else {
            xeq_block_column(&mine, blk, end, vals.data());
            c.evaluated += n;
            long long z = 0;
            for (std::int32_t i = 0; i < n; ++i) z += vals[static_cast<std::size_t>(i)] == 0;
            c.contradicted += z;
        }
    }
    return c;
}

// Counts over the range ifin.nobs1 ... ifin.nobs2, split among threads when the
// programs allow it and no by run is under way.
int assert_range(assertcounts& out) {
    exppgmdf* we = weprogram();
    exppgmdf* ifp = ifin.ifclause ? ifprogram() : nullptr;
    if (g_assert.constant) {
        // Evaluated once, for the first observation of the range.
        if (!ifp || xeq(ifp, ifin.nobs1) != 0) {
            ++out.evaluated;
            if (xeq(we, ifin.nobs1) == 0) ++out.contradicted;
        }
        return 0;
    }
    if (ifin.nobs2 < ifin.nobs1) return 0;
    const std::int64_t n = static_cast<std::int64_t>(ifin.nobs2) - ifin.nobs1 + 1;
    const bool parallel = smpprocs_avail > 1 && byvar == 0 && we->parallelok && (!ifp || ifp->parallelok);
    const smpsplitdf s = parallel ? smp_split(n, kAssertSplit) : smpsplitdf{1, n};
    if (s.T <= 1) {
        const assertcounts c = assert_share(*we, ifp, ifin.nobs1, ifin.nobs2);
        out.evaluated += c.evaluated;
        out.contradicted += c.contradicted;
    } else {
        xeqrange(we);
        if (ifp) xeqrange(ifp);
        std::vector<assertcounts> part(static_cast<std::size_t>(s.T));
        const std::int32_t first = ifin.nobs1;
        for_each_share(s, n, first, [&](int t, std::int64_t lo, std::int64_t end) {
            if (lo >= end) return;
            part[static_cast<std::size_t>(t)] =
                assert_share(*we, ifp, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(end - 1));
        });
        for (const assertcounts& c : part) {
            out.evaluated += c.evaluated;
            out.contradicted += c.contradicted;
        }
    }
    return breakpending() ? break_code() : 0;
}

void report_assert() {
    const assertstate& a = g_assert;
    if (a.evaluated == 0) {
        outlev_keeper keep;
        c_outlev = 1;
        spout21("(null assertion)\n");
        return;
    }
    if (a.contradicted == 0) return;
    if (a.evaluated > 1) {
        outlev_keeper keep;
        c_outlev = 1;
        dispnum(a.contradicted);
        spout21(" contradiction");
        spout21(a.contradicted == 1 ? " " : "s ");
        spout21("in ");
        dispnum(a.evaluated);
        spout21(a.constant ? " by-groups\n" : " observations\n");
    }
    errline("assertion is false\n");
}

}  // namespace

int stassert() {
    const bool later = byvar > 1;
    if (!later) pfixeq();
    prsperm.vable = perm_notallowed;
    prsperm.ifable = perm_allowed;
    prsperm.oable = perm_allowed;
    prsperm.wable = perm_required;
    prsperm.wprogtype = 0;
    prsperm.byable = perm_allowed;
    prsperm.opable = perm_allowed;
    if (const int rc = parse(); rc != 0) return rc;
    if (!later) {
        g_assert = assertstate{};
        g_assert.rc0 = findopt("rc0", 1, 0) == 1;
        g_assert.null = findopt("null", 1, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
        g_assert.constant = conspgm(weprogram()) && (!ifin.ifclause || conspgm(ifprogram()));
        if (g_assert.constant && talvo_debug) {
            outlev_keeper keep;
            c_outlev = 1;
            spout21("*");
        }
    }
    assertcounts c;
    const int rc = assert_range(c);
    g_assert.evaluated += c.evaluated;
    g_assert.contradicted += c.contradicted;
    if (rc != 0) return rc;
    if (byvar != 0 && !lastby) return 0;

    if (s_outlev < 3) report_assert();
    if (g_assert.contradicted > 0) return g_assert.rc0 ? 0 : 9;
    if (g_assert.evaluated == 0 && g_assert.null) return 8;
    return 0;
}

void register_builtins_exit_assert(builtin_binder& b) {
    b.bind("stassert", stassert);
    b.bind("goexit", goexit);
    levelhooks().clsrtn_clear = clsrtn_clear;
}

}  // namespace talvo
