// The internal cluster commands: _cluster (handler clusterus) over the
// variables of the dataset, _clustermat (clustermatus) over a dissimilarity
// matrix; each parses its measure and one method word and hands over to an
// engine.
//
//   _cluster varlist [if] [in], measure method-option [engine options]
//   _clustermat [if] [in], dmatrix(name) method-option idvar() ordvar() hgtvar() phtvar()
#include "engine/stats/cluster/cluster_cmds.h"

#include "engine/core/base/breakflags.h"
#include "engine/core/builtin_table.h"
#include "engine/data/dataset.h"
#include "engine/data/sample.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/output/errmsg.h"
#include "engine/stats/cluster/cluster_compmeas.h"
#include "engine/stats/cluster/cluster_kmeans.h"
#include "engine/stats/cluster/cluster_linkage.h"
#include "engine/stats/cluster/cluster_measures.h"
#include "engine/stats/cluster/cluster_slink.h"

namespace talvo {

namespace {

// Pairs an option word with its linkage method. min goes to findopt with the word, and in this
// table it equals the word's full length.
struct methworddf {
    const char* word;
    int min;
    int method;
};
// The linkage words after single, in the order they are tried.
const methworddf kLinkWords[] = {{"complete", 8, kLinkComplete}, {"average", 7, kLinkAverage},
                                 {"median", 6, kLinkMedian},     {"waverage", 8, kLinkWaverage},
                                 {"centroid", 8, kLinkCentroid}, {"wards", 5, kLinkWards}};

// Stores the measure of each selected observation against observation compare() in the new
// variable generate(). A compare value of 0 stands for the option being absent.
int computemeasures(int code, double L) {
    const int compare = findopta("compare", 7, 0);
    if (compare == 0) return error(198);
    char gen[33];
    if (!findargn("generate", 3, gen, sizeof gen, 1)) return error(909);
    if (gen[0] == '\0') return error(198);
    const bool propvars = findopt("propvars", 5, 0) == 1;
    const bool propcompares = findopt("propcompares", 5, 0) == 1;
    // Options are checked before addvar, so a bad option does not leave a new variable behind.
    if (const int rc = chkopt(); rc) return rc;
    if (const int rc = addvar(gen, kTypeDouble); rc) return rc;
    // The added variable is the last one, so the count is also its number.
    const std::int32_t v = dataset.nvar;
    if (const int rc = compmeas(v, compare, code, propcompares, propvars, L); rc) return rc;
    i_nvar_eq(v);
    s_updata(v);
    return obsbreak();
}

}  // namespace

// Takes the measure first, then the method. The tests run in a fixed order and the first hit wins:
// kmeans, single, the linkage words, computemeasures. With single and average both given, single
// is used.
int clusterus() {
    if (const int rc = parse({.opable = perm_allowed}); rc) return rc;
    if (breakpending()) return obsbreak();
    int code = 0;
    double L = 0;
    unsigned char dissim = 1;
    if (const int rc = prsedist(&code, &L, true, true, &dissim); rc) return rc;
    int rc = 0;
    if (const int k = findopta("kmeans", 6, 0); k != 0) {
        rc = kmeans(k, code, L);
    } else if (findopt("single", 6, 0) == 1) {
        // forcelinkclus sends single linkage through the general linkage engine instead of
        // singclus.
        rc = findopt("forcelinkclus", 13, 0) == 1 ? linkclus(code, kLinkSingle, nullptr, L) : singclus(code, L);
    } else {
        int method = 0;
        for (const methworddf& w : kLinkWords)
            if (findopt(w.word, w.min, 0) == 1) {
                method = w.method;
                break;
            }
        if (method)
            rc = linkclus(code, method, nullptr, L);
        else if (findopt("computemeasures", 11, 0) == 1)
            rc = computemeasures(code, L);
        else
            return errmsgline("missing a valid cluster method option", 198);
    }
    return rc ? rc : obsbreak();
}

// Works like clusterus, but the dissimilarities come from the matrix, so no measure is parsed, and
// kmeans and computemeasures are not offered.
int clustermatus() {
    if (const int rc = parse({.vable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    if (breakpending()) return obsbreak();
    char mat[33];
    if (!findargn("dmatrix", 4, mat, sizeof mat, 1)) return error(909);
    if (mat[0] == '\0') return error(198);
    // Here 0 means no method found yet, so the linkage constants must be nonzero.
    int method = findopt("single", 6, 0) == 1 ? kLinkSingle : 0;
    for (const methworddf& w : kLinkWords) {
        if (method) break;
        if (findopt(w.word, w.min, 0) == 1) method = w.method;
    }
    if (!method) return errmsgline("missing a valid clustermat method option", 198);
    // The measure code 0 and L of 0.0 are placeholders that go with a matrix name. An engine error
    // is returned ahead of a pending break.
    const int rc = linkclus(0, method, mat, 0.0);
    return rc ? rc : obsbreak();
}

// The commands are bound under their handler names, not under _cluster and _clustermat.
void register_builtins_cluster(builtin_binder& b) {
    b.bind("clusterus", clusterus);
    b.bind("clustermatus", clustermatus);
}

}  // namespace talvo
