// Stand-in for the variable-list reader: plain names of existing variables
// (or, for new-variable lists, plain names with optional storage types), and
// the by copy of the parsed list.
#include "engine/lang/varlist_standin.h"

#include <cstring>
#include <string>

#include "engine/core/dm_store.h"
#include "engine/core/interp.h"
#include "engine/core/startup.h"
#include "engine/data/dataset.h"
#include "engine/lang/fvlist_standin.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

constexpr const char* kEsampleName = "(e)";  // the hidden estimation-sample marker
constexpr const char* kByCopyName = "symbol";
constexpr int kByCopyType = 3;

// Room for one more element: a list holds at most maxmaxvar - 1 of them.
int append(std::int32_t v) {
    if (lnvar >= maxmaxvar - 1) return error(103);
    const auto need = static_cast<std::size_t>(lnvar) + 1;
    if (varlist_vr.size() < need) {
        varlist_vr.resize(need);
        varlist_rcp.resize(need);
    }
    varlist_vr[static_cast<std::size_t>(lnvar)] = v;
    varlist_rcp[static_cast<std::size_t>(lnvar)] = rcpslotdf{nullptr, v};
    ++lnvar;
    return 0;
}

// Every variable except the hidden marker, in dataset order.
int append_all() {
    for (std::int32_t v = 1; v <= nvar; ++v) {
        if (std::strcmp(varlist[v - 1], kEsampleName) == 0) continue;
        if (const int rc = append(v); rc != 0) return rc;
    }
    return 0;
}

int existing_element(const char* t) {
    if (cvtype(t) != 0 || std::strcmp(t, "_skip") == 0) return notalow(t);
    if (std::strcmp(t, "_all") == 0) return append_all();
    const std::string name(t, strnlen(t, 32));
    if (chkname(name.c_str(), 0) != 0) return vlistinvalid();
    const int v = talvo_findvar(name.c_str(), 1, 0);
    if (v < 0) return -v;
    return append(v);
}

}  // namespace

int vlistinvalid() {
    c_outlev = 3;
    spout21("invalid varlist\n");
    return 198;
}

int ssvlist() {
    parinfo.fvlist = nullptr;
    if (parinfo.fvable == 1) return fvlist();
    return ssvlist_names();
}

int ssvlist_names() {
    nblist = 0;
    for (std::int32_t& b : blist) b = 0;
    const bool existing = vexists != 0;
    const delimset& delims = existing ? prsestd2 : prsestd;

    const char* t = gettok(delims);
    if (iskeyorb(t)) {
        lnvar = 0;
        if (existing && vable != 3) {
            if (const int rc = append_all(); rc != 0) return rc;
        }
        blist[0] = lnvar;
        if (vable == 1) return required("varlist");
        ungettok();
        return 0;
    }
    if (vable == 3) {
        lnvar = 0;
        return notalow("varlist");
    }
    vrange = 1;
    lnvar = 0;
    unsigned char type = deftype;
    while (!iskeyorb(t)) {
        if (existing) {
            if (const int rc = existing_element(t); rc != 0) return rc;
        } else if (const unsigned char ty = cvtype(t); ty != 0) {
            type = ty;  // applies to the next name
        } else {
            if (std::strcmp(t, "_all") == 0 || std::strcmp(t, "_skip") == 0) return notalow(t);
            if (t[0] == '-') return error(198);
            if (const int rc = addvar(t, type); rc != 0) return rc;
            if (const int rc = append(nvar); rc != 0) return rc;
            type = deftype;
        }
        t = gettok(delims);
    }
    blist[nblist] = lnvar;
    ungettok();
    return 0;
}

int savevlist() {
    rmvlist();
    const std::uint64_t n = static_cast<std::uint64_t>(lnvar);
    const std::uint64_t size = sizeof(std::int32_t) * (1 + static_cast<std::uint64_t>(nblist) + n) +
                               sizeof(rcpslotdf) * n;
    auto* mem = static_cast<unsigned char*>(dmadd(kByCopyName, kByCopyType, lnvar, size));
    if (mem == nullptr) return 950;
    unsigned char* p = mem;
    std::memcpy(p, &nblist, sizeof nblist);
    p += sizeof nblist;
    std::memcpy(p, blist, sizeof(std::int32_t) * static_cast<std::size_t>(nblist));
    p += sizeof(std::int32_t) * static_cast<std::size_t>(nblist);
    if (n > 0) {
        std::memcpy(p, varlist_vr.data(), sizeof(std::int32_t) * n);
        p += sizeof(std::int32_t) * n;
        std::memcpy(p, varlist_rcp.data(), sizeof(rcpslotdf) * n);
    }
    return 0;
}

void loadvlist() {
    int length = 0;
    auto* mem = static_cast<const unsigned char*>(dmfind(kByCopyName, kByCopyType, &length));
    if (mem == nullptr) {
        nblist = lnvar = 0;
        return;
    }
    lnvar = length;
    const auto n = static_cast<std::size_t>(lnvar);
    if (varlist_vr.size() < n) {
        varlist_vr.resize(n);
        varlist_rcp.resize(n);
    }
    const unsigned char* p = mem;
    std::memcpy(&nblist, p, sizeof nblist);
    p += sizeof nblist;
    std::memcpy(blist, p, sizeof(std::int32_t) * static_cast<std::size_t>(nblist));
    p += sizeof(std::int32_t) * static_cast<std::size_t>(nblist);
    blist[nblist] = lnvar;
    if (n > 0) {
        std::memcpy(varlist_vr.data(), p, sizeof(std::int32_t) * n);
        p += sizeof(std::int32_t) * n;
        std::memcpy(varlist_rcp.data(), p, sizeof(rcpslotdf) * n);
    }
}

void rmvlist() { dmrm(dmfind0(kByCopyName, kByCopyType)); }

}  // namespace talvo
