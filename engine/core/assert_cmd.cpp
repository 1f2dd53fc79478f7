// assert: checks an expression on every selected observation. assert keeps
// its counts across the groups of a by run and reports after the last group;
// on large data without by it shares the observations among threads, each
// with private copies of the compiled programs and private counts summed at
// the end.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/worksplit.h"
#include "engine/core/builtin_table.h"
#include "engine/core/by.h"
#include "engine/core/cmdloop.h"
#include "engine/core/exit_assert.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tables.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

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
    spoutat(3, text);
}

int break_code() { return breakcode(); }

}  // namespace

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
    const builtin_entry* e = find_builtin(word, verstate.vernum);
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
// copies of the programs; weplan and ifplan are make_blockplan's for them.
assertcounts assert_share(const exppgmdf& we, const exppgmdf* ifp, const blockplan& weplan, const blockplan& ifplan,
                          std::int32_t lo, std::int32_t hi) {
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
            xeq_block_column(&mineif, ifplan, blk, end, sel.data());
            for (std::int32_t i = 0; i < n; ++i) {
                if (sel[static_cast<std::size_t>(i)] == 0) continue;
                ++c.evaluated;
                c.contradicted += xeq(&mine, blk + i) == 0;
            }
        } else {
            xeq_block_column(&mine, weplan, blk, end, vals.data());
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
    const bool parallel = smpprocs.smpprocs_avail > 1 && bystate.byvar == 0 && we->parallelok && (!ifp || ifp->parallelok);
    const smpsplitdf s = parallel ? smp_split(n, kAssertSplit) : smpsplitdf{1, n};
    // (with an if condition the assertion is evaluated one observation at a time)
    const blockplan weplan = ifp ? blockplan{} : make_blockplan(we);
    const blockplan ifplan = ifp ? make_blockplan(ifp) : blockplan{};
    if (s.T <= 1) {
        const assertcounts c = assert_share(*we, ifp, weplan, ifplan, ifin.nobs1, ifin.nobs2);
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
                assert_share(*we, ifp, weplan, ifplan, static_cast<std::int32_t>(lo),
                             static_cast<std::int32_t>(end - 1));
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
        outlevs.c_outlev = 1;
        spout21("(null assertion)\n");
        return;
    }
    if (a.contradicted == 0) return;
    if (a.evaluated > 1) {
        outlev_keeper keep;
        outlevs.c_outlev = 1;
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
    const bool later = bystate.byvar > 1;
    if (!later) pfixeq();
    if (const int rc = parse({.vable = perm_notallowed, .ifable = perm_allowed, .oable = perm_allowed,
                              .wable = perm_required, .wprogtype = 0, .byable = perm_allowed,
                              .opable = perm_allowed}); rc != 0) return rc;
    if (!later) {
        g_assert = assertstate{};
        g_assert.rc0 = findopt("rc0", 1, 0) == 1;
        g_assert.null = findopt("null", 1, 0) == 1;
        if (const int rc = chkopt(); rc != 0) return rc;
        g_assert.constant = conspgm(weprogram()) && (!ifin.ifclause || conspgm(ifprogram()));
        if (g_assert.constant && outdiag.talvo_debug) {
            spoutat(1, "*");
        }
    }
    assertcounts c;
    const int rc = assert_range(c);
    g_assert.evaluated += c.evaluated;
    g_assert.contradicted += c.contradicted;
    if (rc != 0) return rc;
    if (bystate.byvar != 0 && !bystate.lastby) return 0;

    if (outlevs.s_outlev < 3) report_assert();
    if (g_assert.contradicted > 0) return g_assert.rc0 ? 0 : 9;
    if (g_assert.evaluated == 0 && g_assert.null) return 8;
    return 0;
}

void register_builtins_assert(builtin_binder& b) { b.bind("stassert", stassert); }

}  // namespace talvo
