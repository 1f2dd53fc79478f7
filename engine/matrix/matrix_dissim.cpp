// matrix dissimilarity: the N x N matrix of the dissimilarities between the
// selected observations by one of the cluster measures (L2 when none is
// given): distances as they are, 1 - s for the similarity measures, zeros
// on the diagonal.
//   matrix dissimilarity A = varlist [if] [in] [, measure]
#include "engine/matrix/matrix_subcmds.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/base/safemalloc.h"
#include "engine/est/est_sample.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/stats/cluster/cluster_linkage.h"
#include "engine/stats/cluster/cluster_measures.h"

namespace talvo {

int matrix_dissimilarity() {
    char name[256];
    stccpy(name, gettok(prsestd), sizeof name);
    if (name[0] == '\0' || std::strcmp(name, "=") == 0) return error(198);
    if (const int rc = chkname(name, 1); rc) return rc;
    if (std::strcmp(gettok(prsestd), "=") != 0) return error(198);
    if (const int rc = parse({.vable = perm_required, .byable = perm_notallowed, .opable = perm_allowed}); rc)
        return rc;
    // The measures are of numbers: a string variable would count as zeros.
    if (const int rc = estvars_numeric(); rc) return rc;
    int code = 0;
    double L = 0;
    unsigned char dissim = 1;
    if (const int rc = prsedist(&code, &L, false, true, &dissim); rc) return rc;
    if (const int rc = chkopt(); rc) return rc;
    const std::vector<std::int32_t> obs = cluster_selected();
    const std::int64_t N = static_cast<std::int64_t>(obs.size());
    if (N == 0) return error(2000), 2000;
    std::vector<double> D;
    try {
        D.assign(static_cast<std::size_t>(N * (N - 1) / 2 + 1), 0.0);
    } catch (const std::bad_alloc&) {
        return error(909);
    }
    {
        const std::vector<double> X = cluster_values(obs);
        if (const int rc = compdistmat_smp(code, X.data(), N, vlist.lnvar, L, D.data()); rc) return rc;
    }
    matdf h;
    if (const int rc = makeusermat(&h, name, kMatFull, static_cast<std::int32_t>(N), static_cast<std::int32_t>(N)); rc)
        return error(rc);
    for (std::int64_t i = 0; i < N; ++i) {
        matstel(h, i, i, 0.0);
        for (std::int64_t j = 0; j < i; ++j) {
            const double v = D[static_cast<std::size_t>(clusmat_at(i, j))];
            matstel(h, i, j, v);
            matstel(h, j, i, v);
        }
    }
    return 0;
}

}  // namespace talvo
