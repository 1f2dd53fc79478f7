// The maximisation context: defaults, the maximisation options and the
// criterion title.
#include "engine/est/ml_context.h"

#include <cstring>

#include "engine/core/base/settings.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"

namespace talvo {

namespace {
constexpr const char* kCritLL = "log likelihood";
constexpr const char* kCritPseudo = "log pseudolikelihood";
}  // namespace

void mlinit(mlprobdf* ctx) {
    // Clearing everything first leaves nfree at 0, so the maximiser falls back to k, and leaves
    // the "given" flags at 0; mlopts sets tolgiven and ltolgiven but does not clear them.
    std::memset(ctx, 0, sizeof *ctx);
    ctx->tolerance = 1e-4;
    ctx->ltolerance = 0;
    ctx->nrtolerance = 1e-5;
    ctx->iterlim = estset.maxiter;
    stccpy(ctx->crit, kCritLL, sizeof ctx->crit);
}

// A minimum abbreviation length of 0 or less means that option is not looked up and its default
// stands. A range error returns at once, with the options before it already stored in ctx.
int mlopts(mlprobdf* ctx, int itmin, int tolmin, int ltolmin, int trmin, int logmin, int offmin) {
    if (itmin > 0) {
        const int it = findopta("iterate", itmin, estset.maxiter);
        if (const int rc = chkrange("iterate", it, 0, 16000); rc) return rc;
        ctx->iterlim = it;
    } else {
        ctx->iterlim = estset.maxiter;
    }
    double v = 0;
    ctx->tolerance = 1e-4;
    if (tolmin > 0 && findoptv("tolerance", tolmin, &v, 1, 0) == 1) {
        if (const int rc = dchkrange("tolerance", v, 0, 1); rc) return rc;
        ctx->tolerance = v;
        ctx->tolgiven = 1;
    }
    // Zero switches the likelihood criterion off, since maximize tests ltolerance > 0 before
    // comparing.
    ctx->ltolerance = 0;
    if (ltolmin > 0 && findoptv("ltolerance", ltolmin, &v, 1, 0) == 1) {
        if (const int rc = dchkrange("ltolerance", v, 0, 1); rc) return rc;
        ctx->ltolerance = v;
        ctx->ltolgiven = 1;
    }
    ctx->nrtolerance = 1e-5;
    if (findoptv("nrtolerance", 5, &v, 1, 0) == 1) {
        if (const int rc = dchkrange("nrtolerance", v, 0, 1); rc) return rc;
        ctx->nrtolerance = v;
    }
    // Comes after nrtolerance so that it wins when both are given; maximize skips the g'H^-1 g
    // check for a negative value.
    if (findopt("nonrtolerance", 7, 0) == 1) ctx->nrtolerance = -1;
    ctx->trace = 0;
    if (trmin > 0) ctx->trace = static_cast<unsigned char>(findopt("trace", trmin, 0) == 1);
    if (logmin > 0) ctx->log = static_cast<unsigned char>(findopt("log", logmin, ctx->log) == 1);
    // log_iteration returns early without log, so trace alone would print no coefficients.
    if (ctx->trace) ctx->log = 1;
    ctx->offset = 0;
    if (offmin > 0) {
        int var = 0;
        if (findnumvlist("offset", offmin, &var, 1) == 1) ctx->offset = var;
    }
    char title[sizeof ctx->crit];
    findargasis("crittype", 5, title, sizeof title);
    if (title[0] != '\0') {
        stccpy(ctx->crit, title, sizeof ctx->crit);
        ctx->critgiven = 1;
    } else {
        stccpy(ctx->crit, kCritLL, sizeof ctx->crit);
        ctx->critgiven = 0;
    }
    return 0;
}

// Must run after mlopts, which rewrites the title. The title buffer needs room for 32 bytes.
void reset_ll_str(char* title, int robust, int given) {
    if (robust && !given) stccpy(title, kCritPseudo, 32);
}

}  // namespace talvo
