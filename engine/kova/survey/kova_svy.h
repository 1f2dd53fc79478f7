// The survey and robust-variance kernels that Kova's _svy and _robust share:
// the working record of each call (svyinfodf, robinfodf), the first passes,
// the score functions, the stage passes of a stratified multistage design
// and the finishing of the variance matrices, run over fixed blocks of rows
// so that results have the same bits at any processor count.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

// The fields both working records hold: the outputs and temporaries of the
// variance, the design (weights, stages, strata, units, fpc, post-strata)
// and the results of the passes that the stage passes share.
struct svyrecorddf {
    mobjdf* total = nullptr;      // the weighted totals of pass 1 (per record below)
    std::int64_t wantvar = 0;
    mobjdf* vmat = nullptr;
    mobjdf* vstage = nullptr;
    std::int64_t wantsrs = 0;
    mobjdf* vsrs = nullptr;
    mobjdf* vsrssub = nullptr;
    std::int64_t hasmark = 0;
    mobjdf* samplemark = nullptr;
    const mobjdf* wt = nullptr;
    std::int64_t hasfpc = 0;
    const mobjdf* fpc = nullptr;
    std::int64_t hasstrata = 0;
    const mobjdf* strata = nullptr;
    std::int64_t hasunits = 0;
    const mobjdf* units = nullptr;
    mobjdf* stagefrac = nullptr;
    std::int64_t haspost = 0;
    const mobjdf* poststrata = nullptr;
    std::int64_t npost = 0;
    mobjdf* postsize = nullptr;
    mobjdf* postwt = nullptr;
    mobjdf* posttotal = nullptr;
    double postscale = 1.0;
    std::int64_t nstages = 0;
    double singlemode = 0;
    mobjdf* meanscore = nullptr;
    mobjdf* nstrata = nullptr;
    mobjdf* nsingle = nullptr;
    mobjdf* ncertain = nullptr;
    double nomit = 0;
    double womit = 0;
    mobjdf* unitsprev = nullptr;
    mobjdf* unitsnext = nullptr;
    std::int64_t nrow = 0;
    double wsum = 0;
    std::int64_t nstrata1 = 0;
    std::int64_t nunits1 = 0;
    double nsub = 0;
    double wsub = 0;
    std::int64_t fpcone = 0;
    std::int64_t singleton = 0;
    std::int64_t nomitstr = 0;
};

// The working record of one _svy call (the driver fills it; the kernels
// read it). Objects are the call's arguments or its temporaries; total is
// 1 x k*G, the weighted totals by variable and group.
struct svyinfodf : svyrecorddf {
    mobjdf* bvec = nullptr;
    mobjdf* status = nullptr;
    mobjdf* nobsg = nullptr;
    mobjdf* sumwg = nullptr;
    std::int64_t estkind = 0;     // 1 total, 2 mean, 3 ratio
    const mobjdf* ymat = nullptr;
    std::int64_t ny = 0;
    std::int64_t nest = 0;        // K
    const mobjdf* group = nullptr;
    std::int64_t hasstd = 0;
    const mobjdf* std = nullptr;
    std::int64_t nstd = 0;
    std::int64_t stdbygroup = 0;
    mobjdf* stdw = nullptr;
    mobjdf* stdsumw = nullptr;
    mobjdf* stdtotal = nullptr;
    mobjdf* postwtg = nullptr;
    std::int64_t multmode = 0;
    double nzero = 0;
    std::int64_t ngroup = 0;
};

// The working record of one _robust call; total is 1 x k, the
// post-stratified score totals.
struct robinfodf : svyrecorddf {
    const mobjdf* scores = nullptr;
    std::int64_t neq = 0;
    const mobjdf* xmat = nullptr;
    std::int64_t ncoef = 0;
    const mobjdf* eqends = nullptr;
    const mobjdf* subpop = nullptr;
    std::int64_t minus = 0;
    std::int64_t wtype = 0;
    double wscale = 1.0;
    std::int64_t nfreq = 0;
    std::vector<std::int64_t> coefeq;  // equation of each coefficient, -1 past the last end
};

// Largest value of column col (from row 0, replaced only by a strictly
// greater one), truncated toward zero; a missing value gives a negative
// number. Never called on a matrix without rows.
std::int64_t _svy_maxid(const mobjdf* m, std::int32_t col);
void _svy_setvalues_len(double* v, std::int64_t n, double a);
void _svy_setvalues(mobjdf* m, double a);

// The fixed blocks of the passes over n rows with per-block partials of
// partial_bytes each: at most ceil(n/20 - 1) and ceil(sqrt(n)) - 1 blocks
// (and what smp_blocks_for allows), each of more rows than there are
// blocks and more than 20; one block otherwise. They depend on n and the
// partial size only, never on the processors.
struct svyblocksdf {
    std::int64_t nb;
    std::int64_t B;
};
svyblocksdf svy_blocks(std::int64_t n, std::size_t partial_bytes);

// The passes of _svy after the driver has filled the record, in the order
// of a call: post-stratification set-up, pass 1, standard-weight rescaling,
// per-group bookkeeping, the variance stages and the point estimates. 0 or
// a return code (1 a break, 464-467, 460-462, 3900 no working space).
int svy_passes(svyinfodf& r);
// The same for _robust: post-stratification set-up, pass 1, the weight
// type, the variance stages and the finishing.
int robust_passes(robinfodf& r);

// Called beside every break test of the drivers (the front end's event
// poll, when it has one).
bool svy_breakpoll();

}  // namespace talvo
