// fvdescribe: reports the factor-variable terms of a varlist and their
// levels in the sample.
#include <cstdio>

#include "engine/core/base/macros.h"
#include "engine/core/base/results.h"
#include "engine/core/builtin_table.h"
#include "engine/data/fvlevels.h"
#include "engine/est/est_sample.h"
#include "engine/lang/fvlist.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

// Posts the factor-variable terms of a varlist as numbered results. The command parses, settles
// the sample and has the term table built, and then reads everything from that one table: it is
// reported first, its totals are posted next, and a loop posts each term under names made from its
// number. What a term posts depends on its kind, and the table's setup calls must have succeeded
// in their order before it is read.
int post(const char* fmt, int t, double z) {
    char name[64];
    std::snprintf(name, sizeof name, fmt, t);
    return retval_set_scalar(name, z);
}

}  // namespace

int fvdescribe() {
    if (const int rc = parse({.vable = perm_required, .ifable = perm_allowed, .oable = perm_allowed,
                              .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_pweight | wgt_iweight,
                              .byable = perm_notallowed, .opable = perm_allowed,
                              .parinfo = {.tsable = perm_allowed, .fvable = perm_required}}); rc != 0) return rc;
    const bool implicit = findopt("implicit", 2, 0) != 0;
    if (const int rc = chkopt(); rc != 0) return rc;
    wgtdflt(wgt_fweight);
    // These steps build on one another: the parsed terms are adjusted, the sample is set, and then
    // the term information is collected. A failure in any of them returns before old results are
    // touched.
    if (const int rc = fv_parinfo_fixrcp(); rc != 0) return rc;
    if (const int rc = setfa(0, 0, 0, 0, 0); rc != 0) return ret2000(rc);
    fvstate.use_fv = 1;
    if (const int rc = fv_parinfo_setinfo(); rc != 0) return rc;
    // The implicit variables are added after the information is set and before the table is
    // fetched, so the report and the counts below include them.
    if (implicit)
        if (const int rc = fv_parinfo_ivars(); rc != 0) return rc;
    fvtocdf* toc = fv_current();
    // Without a table the command ends successfully, before killus and without posting anything.
    if (toc == nullptr) return 0;
    fv_report(*toc);
    killus();
    retval_set_scalar("N", toc->nobs);
    retval_set_scalar("sum_w", toc->sumw);
    retval_set_scalar("k_terms", toc->nterms);
    retval_set_scalar("k_var", toc->nvars);
    retval_set_scalar("k_fac", toc->nfactors);
    retval_set_scalar("k_int", toc->ninteractions);
    char name[64];
    for (int t = 1; t <= toc->nterms; ++t) {
        // Result names count terms from 1, while the table is indexed from 0.
        const fvtermdf& e = toc->term(t - 1);
        std::snprintf(name, sizeof name, "term%d_type", t);
        retval_set_local(name, fv_kind_name(e.kind));
        if (e.kind == fvkind_variable) {
            std::snprintf(name, sizeof name, "term%d_varname", t);
            retval_set_local(name, e.name.c_str());
            // e.info is an index into the table that belongs to the term's kind: varinfo for a
            // variable, factorinfo for a factor, interinfo for the rest. Reading it against
            // another table would pick an unrelated entry.
            post("term%d_mean", t, toc->varinfo[static_cast<std::size_t>(e.info)].mean);
        } else if (e.kind == fvkind_factor) {
            const fvfactorinfodf& f = toc->factorinfo[static_cast<std::size_t>(e.info)];
            std::snprintf(name, sizeof name, "term%d_varname", t);
            retval_set_local(name, e.name.c_str());
            post("term%d_nlevels", t, f.nlevels);
            // Levels and means are parallel lists. If term 2 is a factor with levels 1 and 3, this
            // posts term2_level1 = 1 and term2_level2 = 3 beside term2_mean1 and term2_mean2; the
            // digit in the name is the position, not the level's value.
            for (int k = 1; k <= f.nlevels; ++k) {
                std::snprintf(name, sizeof name, "term%d_level%d", t, k);
                retval_set_scalar(name, f.levels[static_cast<std::size_t>(k - 1)]);
                std::snprintf(name, sizeof name, "term%d_mean%d", t, k);
                retval_set_scalar(name, f.means[static_cast<std::size_t>(k - 1)]);
            }
        } else {
            // Remaining kinds are handled as interactions: they post a level count and the means,
            // but no variable name and no level values.
            const fvinterinfodf& in = toc->interinfo[static_cast<std::size_t>(e.info)];
            post("term%d_nlevels", t, in.nlevels);
            for (int k = 1; k <= in.nlevels; ++k) {
                std::snprintf(name, sizeof name, "term%d_mean%d", t, k);
                retval_set_scalar(name, in.means[static_cast<std::size_t>(k - 1)]);
            }
        }
    }
    return 0;
}

void register_builtins_fvlevels(builtin_binder& b) { b.bind("fvdescribe", fvdescribe); }

}  // namespace talvo
