// Named scalars and the references to stored matrices: a numeric scalar is
// a type-15 object holding one double; a string scalar holds its text and
// has subtype 1.
#include "engine/matrix/store/scalars.h"

#include <cstring>

#include "engine/core/base/dm_store.h"
#include "engine/lang/lexical.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"

namespace talvo {

namespace {

constexpr int kStringScalar = 1;

void rm_scalar(const char* name) {
    while (void* p = dmfind0(name, kDmScalar)) dmrm(p);
}

// The element naming the one row of a posted coefficient vector.
const mstripedf& y1_element() {
    static const mstripedf el = [] {
        mstripedf e{};
        mstripe_setfield(e.name, "y1");
        return e;
    }();
    return el;
}

}  // namespace

int sclrld(const char* name, double* value, int noisy) {
    void* p = dmfind0(name, kDmScalar);
    if (!p) return noisy ? gnrnotfound(name) : 111;
    if (dm_subtype(p) == kStringScalar) return noisy ? error(109) : 109;
    std::memcpy(value, p, sizeof(double));
    return 0;
}

int ssclrld(const char* name, char* buf, std::size_t size, int noisy) {
    if (size > 0) buf[0] = '\0';
    void* p = dmfind0(name, kDmScalar);
    if (!p) return noisy ? gnrnotfound(name) : 111;
    if (dm_subtype(p) != kStringScalar) return noisy ? error(109) : 109;
    stccpy(buf, static_cast<const char*>(p), size);
    return 0;
}

int sclrsv(const char* name, const double* value) {
    if (const int rc = chkname(name, 1); rc) return rc;
    if (void* p = dmfind0(name, kDmScalar); p && dm_subtype(p) != kStringScalar) {
        std::memcpy(p, value, sizeof(double));
        return 0;
    }
    rm_scalar(name);
    killusermat(name);
    return dmsave(name, kDmScalar, 0, value, sizeof(double)) ? 0 : 950;
}

int ssclrsv(const char* name, const char* text) {
    if (const int rc = chkname(name, 1); rc) return rc;
    rm_scalar(name);
    killusermat(name);
    const std::size_t n = std::strlen(text) + 1;
    return dmsave2(name, kDmScalar, static_cast<int>(n), kStringScalar, text, n) ? 0 : 950;
}

bool scalar_drop(const char* name) {
    if (!dmfind0(name, kDmScalar)) return false;
    rm_scalar(name);
    return true;
}

int parseexmatname_text(const char* text, exmatrefdf* r) {
    std::string t = text;
    r->kind = 'm';
    std::string inner = t;
    const auto open = t.find('(');
    if (open != std::string::npos) {
        if (t.back() != ')') return error(198);
        const std::string fam = t.substr(0, open);
        inner = t.substr(open + 1, t.size() - open - 2);
        if (fam == "r") r->kind = 'r';
        else if (fam == "e") r->kind = 'e';
        else if (fam == "return") r->kind = 'R';
        else return error(198);
    }
    if (const int rc = chkname(inner.c_str(), 1); rc) return rc;
    stccpy(r->name, inner.c_str(), sizeof r->name);
    return 0;
}

int read_exmat_text(std::string* ref) {
    *ref = gettok(prsestd);
    if (ref->empty()) return error(198);
    if ((*ref == "r" || *ref == "e" || *ref == "return") && *peektok_chr() == '(') {
        gettok(prsestd);
        *ref += "(";
        *ref += gettok(prsestd);
        if (std::strcmp(gettok(prsestd), ")") != 0) return error(198);
        *ref += ")";
    }
    return 0;
}

int parseexmatname(exmatrefdf* r, int flag) {
    (void)flag;
    std::string ref;
    if (const int rc = read_exmat_text(&ref); rc) return rc;
    return parseexmatname_text(ref.c_str(), r);
}

int mxnmt(const exmatrefdf& r) {
    if (r.kind == 'e' && (std::strcmp(r.name, "b") == 0 || std::strcmp(r.name, "V") == 0)) return kDmEstResult;
    return family_of_kind(r.kind);
}

bool bind_exmat(const exmatrefdf& r, matdf* h, std::string* name, int* family) {
    const int fam = mxnmt(r);
    std::string nm = r.name;
    if (fam == kDmEstResult) nm = std::strcmp(r.name, "b") == 0 ? "_b" : "VCE";
    if (name) *name = nm;
    if (family) *family = fam;
    return matset_f(nm.c_str(), fam, h) != nullptr;
}

const mstripedf* exmat_stripe(const exmatrefdf& r, const char* name, int family, int rowcol, std::int32_t* n) {
    (void)r;
    if (family == kDmEstResult) {
        if (std::strcmp(name, "_b") == 0 && rowcol == 0) {
            *n = 1;
            return &y1_element();
        }
        void* p = dmfind0("colnames", kDmEstNames);
        if (!p) return nullptr;
        *n = dm_length(p);
        return static_cast<const mstripedf*>(p);
    }
    return find_mstripe(name, family, rowcol, n);
}

scalarhooksdf scalarhooks{[](const std::string&, int) { return 1.0; }};

int exmatnotfound(const exmatrefdf& r) {
    const char* fam = r.kind == 'r' ? "r" : r.kind == 'e' ? "e" : r.kind == 'R' ? "return" : nullptr;
    if (!fam) return matnotfound(r.name);
    const std::string s = std::string(fam) + "(" + r.name + ")";
    return error2(5, s.c_str());
}

int exscanotfound(const exmatrefdf& r) { return exmatnotfound(r); }

}  // namespace talvo
