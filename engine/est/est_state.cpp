// The current estimation results: classes, equation look-ups, the held
// estimates and the abandoning of results.
#include "engine/est/est_state.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/results.h"
#include "engine/est/est_sample.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"

namespace talvo {

// Answers questions about the current estimation results and moves held sets back into them.
// Everything works on shared state: the code in estres.lastest, which picks the class, and the
// object store, where the coefficient matrix, the name stripes and the held slots live. Equation
// look-ups go both ways, getereqno from text to number and veqno from number to text; both prefer
// the "_bn" stripe and fall back on the equations named in "colnames". Restoring must clear the
// current results before the slot's objects are retyped into their place, and it sets the code of
// the estimates last.
anovahooksdf anovahooks;

namespace {

// The stripe of equation names of multi-equation results.
const mstripedf* bn_stripe(std::int32_t* n) {
    // n is written only when the stripe exists, so a caller must test the pointer before using n.
    void* p = dmfind0("_bn", kDmEstNames);
    if (!p) return nullptr;
    *n = dm_length(p);
    return static_cast<const mstripedf*>(p);
}

// The distinct equation names of "colnames" in order.
std::vector<std::string> colname_eqs() {
    std::vector<std::string> eqs;
    void* p = dmfind0("colnames", kDmEstNames);
    if (!p) return eqs;
    const auto* s = static_cast<const mstripedf*>(p);
    const std::int32_t n = dm_length(p);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::string e = get_eqname_mstripe(s, i);
        // Only neighbours are compared, so names a, a, b, a give a, b, a; one equation's
        // coefficients are expected to stand together. The first name is taken even when blank, so
        // unnamed coefficients count as one equation.
        if (i == 0 || !eqnamsam(s, i - 1, i, n)) eqs.push_back(e);
    }
    return eqs;
}

}  // namespace

// Several codes share a class: 1, 11 and 12 give 1, while 19 and 24 give 7. A code not listed
// gives 0, as does a lastest of 0.
int leclass_of(std::int32_t code) {
    switch (code) {
    case 1: case 11: case 12: return 1;
    case 2: return 2;
    case 3: case 4: case 5: case 6: case 8: case 9: case 13: case 14: case 23: return 3;
    case 10: return 4;
    case 15: return 5;
    case 18: return 6;
    case 19: case 24: return 7;
    case 20: return 8;
    case 25: return 9;
    default: return 0;
    }
}

int leclass() { return leclass_of(estres.lastest); }

regsumdf* est_regress() { return static_cast<regsumdf*>(dmfind0("regress", kDmEstResult)); }

int est_neq() {
    const int cls = leclass();
    // These classes count equations by their names, falling back on 1 when there are none; the
    // others take the row count of "_b".
    if (cls == 6 || cls == 7 || cls == 9) {
        std::int32_t n = 0;
        if (bn_stripe(&n)) return n;
        const int k = static_cast<int>(colname_eqs().size());
        return k > 0 ? k : 1;
    }
    matdf h;
    matset_f("_b", kDmEstResult, &h);
    return h.rows;
}

int getereqno(const char* text) {
    if (!text || !*text) return -1;
    if (text[0] == '#') {
        char* end = nullptr;
        const long n = std::strtol(text + 1, &end, 10);
        // The whole text after "#" must be a number in range: "#2" gives 1, while "#0" and "#2x"
        // give -1 at once, with no attempt at names or values.
        if (!end || *end != '\0' || n < 1 || n > est_neq()) return -1;
        return static_cast<int>(n - 1);
    }
    std::int32_t nb = 0;
    if (const mstripedf* s = bn_stripe(&nb)) {
        // Multinomial results name their base outcome last: it has no
        // equation of its own (32767, as for its value below).
        for (std::int32_t i = 0; i < nb; ++i)
            if (get_siname_mstripe(s, i, "") == text || get_eqname_mstripe(s, i) == text)
                return leclass() == 4 && i == nb - 1 ? 32767 : i;
    } else {
        const std::vector<std::string> eqs = colname_eqs();
        for (std::size_t i = 0; i < eqs.size(); ++i)
            if (!eqs[i].empty() && eqs[i] == text) return static_cast<int>(i);
    }
    char* end = nullptr;
    // Values are tried only after names, so an outcome named "2" wins over an outcome whose value
    // is 2.
    const double v = std::strtod(text, &end);
    if (end && *end == '\0' && end != text) {
        matdf bv;
        if (matset_f("_bv", kDmEstResult, &bv)) {
            const std::int64_t n = static_cast<std::int64_t>(bv.rows) * bv.cols;
            for (std::int64_t k = 0; k < n; ++k) {
                // The values may lie in a row or a column, and k runs along whichever it is. With
                // values 1, 2, 3 the text "2" gives 1 and "3" gives 32767.
                const double x = bv.rows == 1 ? matel(bv, 0, k) : matel(bv, k, 0);
                if (x == v) return k == n - 1 ? 32767 : static_cast<int>(k);
            }
        }
    }
    return -1;
}

// A number outside the named equations isn't refused but falls through to the "#" form: 2 gives
// "#3" and -1 gives "#0". The 32767 of getereqno gets no special treatment here.
std::string veqno(int eq) {
    std::int32_t nb = 0;
    if (const mstripedf* s = bn_stripe(&nb); s && eq >= 0 && eq < nb) {
        std::string n = get_eqname_mstripe(s, eq);
        if (n.empty()) n = get_siname_mstripe(s, eq, "");
        if (!n.empty()) return n;
    }
    const std::vector<std::string> eqs = colname_eqs();
    if (eq >= 0 && static_cast<std::size_t>(eq) < eqs.size() && !eqs[static_cast<std::size_t>(eq)].empty())
        return eqs[static_cast<std::size_t>(eq)];
    return "#" + std::to_string(eq + 1);
}

// --- held estimates ------------------------------------------------------------------

namespace {

struct heldmap {
    int base;
    int target;
};
// Slot s of a held type is base + s. Restoring and cleaning both walk this table, so a held type
// left out of it would stay behind in the slot.
constexpr heldmap kHeld[] = {
    {kDmHeldEScalar, kDmEScalar},
    {kDmHeldEMacro, kDmEMacro},
    {kDmHeldEMatrix, kDmEMatrix},
    {kDmHeldEMatrixRowNames, kDmEMatrixRowNames},
    {kDmHeldEMatrixColNames, kDmEMatrixColNames},
    {kDmHeldMatrixColNames, kDmMatrixColNames},
    {kDmHeldMatrixRowNames, kDmMatrixRowNames},
    {kDmHeldMatrix, kDmMatrix},
    {kDmHeldScalar, kDmScalar},
    {kDmHeldEstNames, kDmEstNames},
    {kDmHeldEstResult, kDmEstResult},
};

// Temporary names are "__" and six digits, numbered by the counter.
bool temp_since(const char* name, std::int32_t tmpvctr) {
    if (std::strncmp(name, "__", 2) != 0) return false;
    char* end = nullptr;
    // Base 10 keeps the leading zeros from being read as octal. With a counter of 12, "__000012"
    // qualifies and "__000011" doesn't.
    const long k = std::strtol(name + 2, &end, 10);
    return end && *end == '\0' && end != name + 2 && k >= tmpvctr;
}

}  // namespace

void zapesti() {
    for (int t = kDmHeldFirst; t <= kDmHeldLast; ++t) dmzap(t);
    drop_held_esample(-1);
}

int estirestore(int slot) {
    // A slot out of range returns 0 and leaves the current results as they are.
    if (slot < 0 || slot >= kDmHeldSlots) return 0;
    // The slot's entry record keeps the code of the estimates and its byte.
    std::int32_t code = 0, op = 0;
    // The record is read and removed before the types move; otherwise "(name)" would travel into
    // the current results with the other objects of its type. Its removal also marks the slot as
    // free.
    if (void* entry = dmfind0("(name)", kDmHeldEstResult + slot)) {
        code = dm_length(entry);
        op = dm_subtype(entry);
        dmrm(entry);
    }
    estval_clear();
    restore_esample(slot, false);
    for (const heldmap& m : kHeld) {
        if (m.target == kDmMatrix || m.target == kDmMatrixRowNames || m.target == kDmMatrixColNames ||
            m.target == kDmScalar) {
            // Legacy user objects: those of the same names are replaced.
            for (void* p = dmnext(nullptr, nullptr, m.base + slot, nullptr); p;
                 p = dmnext(nullptr, nullptr, m.base + slot, nullptr)) {
                while (void* old = dmfind0(dm_name(p), m.target)) dmrm(old);
                // Retyping takes the object off the list being walked, so the search restarts from
                // the beginning each time and ends when the slot has no more of this type.
                dmretype(p, m.target);
            }
            continue;
        }
        dmretypeall(m.base + slot, m.target);
    }
    estres.lastest = code;
    estres.lastest_op = static_cast<unsigned char>(op);
    return 0;
}

void cleanesti(std::int32_t tmpvctr) {
    (void)tmpvctr;
    // Slots held under a temporary name are those whose "(name)" entry of
    // the held results is such a name.
    for (int slot = 0; slot < kDmHeldSlots; ++slot) {
        void* p = dmfind0("(name)", kDmHeldEstResult + slot);
        // The name is the record's own data. A slot without a record is free and is passed over.
        if (!p || !temp_since(static_cast<const char*>(p), tmpvctr)) continue;
        // This also removes the "(name)" record, which frees the slot for another hold.
        for (const heldmap& m : kHeld) dmzap(m.base + slot);
        drop_held_esample(slot);
    }
}

int ab_est(int dropmarker) {
    estval_clear();
    if (dropmarker) drop_esample();
    // The break is looked at only after clearing, so the results are gone whichever code comes
    // back.
    return breakpending() ? 1 : 950;
}

}  // namespace talvo
