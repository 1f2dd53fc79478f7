// The scalar command: define, list and drop named scalars.
#include "engine/matrix/scalar_cmd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/builtin_table.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

std::vector<std::string> scalar_names() {
    std::vector<std::string> names;
    for (void* p = dmnext(nullptr, nullptr, kDmScalar, nullptr); p; p = dmnext(p, nullptr, kDmScalar, nullptr))
        names.emplace_back(dm_name(p));
    std::sort(names.begin(), names.end());
    return names;
}

// The names after a subcommand: none or _all means every scalar.
int read_names(std::vector<std::string>* names, bool* all) {
    *all = false;
    for (const char* t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) {
        if (std::strcmp(t, "_all") == 0) {
            *all = true;
            continue;
        }
        if (const int rc = chkname(t, 1); rc) return rc;
        names->emplace_back(t);
    }
    if (names->empty()) *all = true;
    return 0;
}

int sclist() {
    std::vector<std::string> names;
    bool all = false;
    if (const int rc = read_names(&names, &all); rc) return rc;
    if (all) names = scalar_names();
    for (const auto& n : names) {
        if (!dmfind0(n.c_str(), kDmScalar)) return gnrnotfound(n.c_str());
    }
    for (const auto& n : names) {
        if (breakpending()) return breakcode();
        if (const int rc = scalar_list_one(n.c_str()); rc) return rc;
    }
    return 0;
}

int scdrop() {
    std::vector<std::string> names;
    bool all = false;
    if (const int rc = read_names(&names, &all); rc) return rc;
    if (all && names.empty()) {
        for (const auto& n : scalar_names()) scalar_drop(n.c_str());
        return 0;
    }
    if (all) return error(198);
    for (const auto& n : names)
        if (!dmfind0(n.c_str(), kDmScalar)) return gnrnotfound(n.c_str());
    for (const auto& n : names) scalar_drop(n.c_str());
    return 0;
}

int scdefine() {
    char name[256];
    stccpy(name, gettok(prsestd), sizeof name);
    if (name[0] == '\0') return error(198);
    if (const int rc = chkname(name, 1); rc) return rc;
    if (!tokis(gettok(prsestd), "=")) return error(198);
    initialize_compexp_xeq();
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    auto pgm = std::make_unique<exppgmdf>();
    if (const int rc = compexp(pgm.get(), 3, 0, 0); rc != 0) return rc;
    if (const char* rest = gettok(prsestd); rest[0] != '\0') return error(198);
    if (pgm->restype == restype_str) {
        char buf[strslot_size];
        sxeq(pgm.get(), ifin.nobs1, buf);
        return ssclrsv(name, buf);
    }
    const double v = xeq(pgm.get(), ifin.nobs1);
    return sclrsv(name, &v);
}

}  // namespace

int scalar_list_one(const char* name) {
    char head[64];
    std::snprintf(head, sizeof head, "%12s = ", name);
    if (const int rc = spout21(head); rc) return rc;
    double v = 0;
    if (sclrld(name, &v, 0) == 0) {
        char num[64];
        safereforms(num, "%10.0g", v);
        const char* t = num;
        while (*t == ' ') ++t;
        if (const int rc = spout21(t); rc) return rc;
    } else {
        char text[strslot_size];
        ssclrld(name, text, sizeof text, 0);
        const std::string q = std::string("\"") + text + "\"";
        if (const int rc = spout21(q.c_str()); rc) return rc;
    }
    return newline();
}

int scalar() {
    tokposdf start;
    stattok(&start);
    const char* w = gettok(prsestd);
    if (w[0] == '\0') return error(198);
    if (cmdcmp(w, "list", 1) || cmdcmp(w, "dir", 3)) return sclist();
    if (cmdcmp(w, "drop", 4)) return scdrop();
    if (cmdcmp(w, "define", 3)) return scdefine();
    resettok(&start);
    return scdefine();
}

void register_builtins_scalar(builtin_binder& b) { b.bind("scalar", scalar); }

}  // namespace talvo
