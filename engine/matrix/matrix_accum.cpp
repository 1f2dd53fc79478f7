// The accumulating subcommands of matrix: accum (X'X of a variable list,
// with the constant last) and vecaccum (y'X). Both take their sums from the
// moment-matrix builder, so they give the bits that regression and
// correlation see for the same sample and weights.
#include "engine/matrix/matrix_subcmds.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/est/est_sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/matrix_store.h"
#include "engine/matrix/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/stats/moment.h"

namespace talvo {

namespace {

// The stored result: elements row by row, names by position.
struct accumdf {
    std::int32_t rows = 0, cols = 0;
    std::vector<double> v;
    std::vector<mstripedf> rn, cn;
};

int store_result(const std::string& name, const accumdf& a, bool sym) {
    matdf h;
    if (const int rc = makeusermat(&h, name.c_str(), sym ? kMatSym : kMatFull, a.rows, a.cols); rc)
        return error(rc);
    for (std::int32_t i = 0; i < a.rows; ++i)
        for (std::int32_t j = 0; j < (sym ? i + 1 : a.cols); ++j)
            matstel(h, i, j, a.v[static_cast<std::size_t>(i) * a.cols + j]);
    mstripedf* r = declare_mstripe(name.c_str(), kDmMatrix, 0, a.rows);
    mstripedf* c = declare_mstripe(name.c_str(), kDmMatrix, 1, a.cols);
    if (!r || !c) return 950;
    std::copy(a.rn.begin(), a.rn.end(), r);
    std::copy(a.cn.begin(), a.cn.end(), c);
    return 0;
}

// Reads "name =" at the tokenizer.
int read_target(std::string* name) {
    char buf[256];
    stccpy(buf, gettok(prsestd), sizeof buf);
    if (buf[0] == '\0') return error(198);
    if (const int rc = chkname(buf, 1); rc) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    *name = buf;
    return 0;
}

}  // namespace

int matrix_accum(int vec) {
    std::string name;
    if (const int rc = read_target(&name); rc) return rc;
    if (const int rc = parse({.vable = perm_required, .wgtable = perm_allowed,
                              .wgtallowt = wgt_aweight | wgt_fweight | wgt_iweight,
                              .byable = perm_notallowed, .opable = perm_allowed, .parinfo = {.tsable = 0}});
        rc)
        return rc;
    const bool cons = findopt("constant", 4, 1) == 1;
    const bool dev = !vec && findopt("deviations", 3, 0) == 1;
    char means[256] = {};
    if (!vec) findargasis("means", 1, means, sizeof means);
    if (const int rc = chkopt(); rc) return rc;
    if (means[0] != '\0')
        if (const int rc = chkname(means, 1); rc) return rc;
    const std::int32_t V = vlist.lnvar;  // terms; index 0 of M is the constant
    if ((vec ? V - 1 : V) + (cons ? 1 : 0) < 1) return error(102);
    if (const int rc = estvars_numeric(); rc) return rc;
    if (V + 1 > matsize) return error(908);
    const std::size_t ms = static_cast<std::size_t>(matsize);
    std::unique_ptr<double[]> Mp(new (std::nothrow) double[ms * ms]);
    if (!Mp) return error(909);
    double* M = Mp.get();
    std::vector<mstripedf> all(static_cast<std::size_t>(V) + 1);
    std::memset(all.data(), 0, all.size() * sizeof(mstripedf));
    if (const int rc = sysvarlist_to_mstripe(all.data(), nullptr, 0, V, 1); rc) return rc;
    // operated terms become work variables, after their names were taken
    if (const int rc = rcpfixvarlist(); rc) return rc;
    const unsigned char devflag = dev ? 1 : 0;
    if (const int rc = buildmtx(0, M, 1, 0, 0, &devflag, 0); rc) return rc;
    const double W = M[0];
    // Element (a, b) of the moment matrix; row 0 holds the sums, the terms
    // their lower triangle. About the means the constant's cross products
    // with the terms are the sums of the deviations: 0.
    auto mel = [&](std::int32_t a, std::int32_t b) -> double {
        if (a == 0 && b == 0) return W;
        if (a == 0 || b == 0) return dev ? 0.0 : M[a + b];
        return a >= b ? M[a * ms + b] : M[b * ms + a];
    };
    // the terms kept, by moment-matrix index: the variables, then the constant
    std::vector<std::int32_t> idx;
    for (std::int32_t j = vec ? 2 : 1; j <= V; ++j) idx.push_back(j);
    if (cons) idx.push_back(0);
    auto nameof = [&](std::int32_t m) { return all[static_cast<std::size_t>(m == 0 ? V : m - 1)]; };
    accumdf a;
    a.cols = static_cast<std::int32_t>(idx.size());
    for (std::int32_t m : idx) a.cn.push_back(nameof(m));
    if (vec) {
        a.rows = 1;
        a.rn.push_back(nameof(1));
        for (std::int32_t m : idx) a.v.push_back(mel(1, m));
    } else {
        a.rows = a.cols;
        a.rn = a.cn;
        for (std::int32_t r : idx)
            for (std::int32_t c : idx) a.v.push_back(mel(r, c));
    }
    if (means[0] != '\0') {
        accumdf m;
        m.rows = 1;
        m.cols = a.cols;
        m.cn = a.cn;
        mstripedf one{};
        put_simple_siname(&one, "mean");
        m.rn.push_back(one);
        for (std::int32_t j : idx) m.v.push_back(j == 0 ? 1.0 : M[j] / W);
        if (const int rc = store_result(means, m, false); rc) return rc;
    }
    return store_result(name, a, !vec);
}

}  // namespace talvo
