// The look-up behind coefficient references (see est_coefref.h): stripe
// look-up of the posted coefficient names, and the term-and-level look-up of
// analysis-of-variance results and of results without names.
#include "engine/est/est_coefref.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/est/est_state.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"

namespace talvo {


namespace {

// Turns a bracketed reference into a column of the posted coefficients and reads the coefficient
// or its standard error there. findusb picks the route by result class: findusb2 matches the text
// against the posted column names, while findusb1 splits it into names and levels and matches
// those against a name list or the terms of a loaded model. Both routes end in ldvalue or
// mldvalue, which also report the coefficient's position in the full vector. The functions return
// 0 or an error code, and the outputs are meaningful only after 0.
constexpr int kLastOutcome = 32767;  // the equation of the last posted outcome value

void errline(const std::string& text) {
    spoutat(3, text.c_str());
}

// "_b[text] not found" (for _se too); 111.
int nf(const char* text, const char* end) {
    errline("_b" + std::string(text, end) + " not found\n");
    return 111;
}

// "equation <name> not found"; 303.
int eqnf(int eq) { return veqnonf(veqno(eq).c_str()); }

// The value of column col (equation eq) of the posted results.
int ldvalue(int which, int cls, int eq, std::int32_t col, int* index, double* value) {
    // This equation has no stored coefficients: its value is 0 for a coefficient and a standard
    // error alike, and the index is the same marker.
    if (eq == kLastOutcome) {
        *value = 0;
        *index = kLastOutcome;
        return 0;
    }
    // For these classes the equation number does not select a row of b, so row 0 is read.
    if (cls == 6 || cls == 7) eq = 0;
    matdf b;
    if (!matset_f("_b", kDmEstResult, &b)) return error(111);
    if (eq >= b.rows) return eqnf(eq);
    // Position with the rows of b laid end to end, the order VCE follows: in a 2 x 3 b, equation 1
    // and column 2 give 2 + 1 * 3 = 5.
    const std::int64_t idx = col + static_cast<std::int64_t>(eq) * b.cols;
    *index = static_cast<int>(idx);
    // A which of 1 asks for the coefficient; other values continue to the standard error.
    if (which == 1) {
        *value = matel(b, eq, col);
        return 0;
    }
    matdf v;
    if (!matset_f("VCE", kDmEstResult, &v)) return error(111);
    if (idx >= v.rows) return error(503);
    double var = matel(v, idx, idx);
    // For classes 1 and 2 the stored diagonal is multiplied by the regression's mean squared error
    // before the root is taken. A negative or missing variance gives a missing standard error.
    if ((cls == 1 || cls == 2) && est_regress()) var *= est_regress()->mse;
    *value = var >= 0 && !ismissing(var) ? std::sqrt(var) : stmissing;
    return 0;
}

// Counterpart of ldvalue for class 9, where b is a single row holding the equations one after
// another. The equation number is not checked here; findusb1 has done so.
int mldvalue(int which, int eq, int ndep, std::int32_t col, int* index, double* value) {
    if (eq == kLastOutcome) {
        *value = 0;
        *index = kLastOutcome;
        return 0;
    }
    matdf b;
    if (!matset_f("_b", kDmEstResult, &b)) return error(111);
    // Columns per equation: 8 columns and 2 dependent variables give 4, so equation 1 and column 3
    // are at 3 + 1 * 4 = 7.
    const std::int32_t per = ndep < 2 ? b.cols : b.cols / ndep;
    const std::int64_t idx = col + static_cast<std::int64_t>(eq) * per;
    *index = static_cast<int>(idx);
    if (which == 1) {
        *value = matel(b, 0, idx);
        return 0;
    }
    matdf v;
    if (!matset_f("VCE", kDmEstResult, &v) || idx >= v.rows) return error(111);
    const double var = matel(v, idx, idx);
    *value = var >= 0 && !ismissing(var) ? std::sqrt(var) : stmissing;
    return 0;
}

// The index of name among names: exact, else a unique abbreviation.
int listfind(const std::string& name, const std::vector<std::string>& names, int* idx) {
    // Exact names are tried first, so x is found even when x1 is also present.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            *idx = static_cast<int>(i);
            return 0;
        }
    int found = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].compare(0, name.size(), name) != 0) continue;
        // A second name with the same prefix makes the abbreviation ambiguous: with price and
        // pressure, pr fails but pri is accepted.
        if (found >= 0) return error2(4, name.c_str());
        found = static_cast<int>(i);
    }
    if (found < 0) {
        errline("regressor " + name + " not found\n");
        return 111;
    }
    *idx = found;
    return 0;
}

// One part of a term: a name and a level (-1 when none is given).
struct termpart {
    std::string name;
    std::int32_t level = -1;
};

// Splits the bracketed text into parts name[level]*...; 198 on bad syntax.
int parse_term(const char* text, const char* end, std::vector<termpart>* parts) {
    if (end - text < 2 || *text != '[' || end[-1] != ']') return error(198);
    int depth = 0;
    for (const char* p = text; p < end; ++p) {
        if (*p == '[') ++depth;
        if (*p == ']' && --depth < 0) return error(198);
        // The opening bracket may close only at the last character, so [a]*[b] is rejected while
        // [a[1]*b[2]] passes.
        if (depth == 0 && p != end - 1) return error(198);
    }
    if (depth != 0) return error(198);
    const char* p = text + 1;
    const char* e = end - 1;
    while (true) {
        termpart part;
        // getvname: the name runs to "[", "*" or the end; a "]" fails
        const char* q = p;
        while (q < e && *q != '[' && *q != '*') {
            if (*q == ']') return error(198);
            ++q;
        }
        part.name.assign(p, q);
        if (part.name.empty()) return error(198);
        // getlvl: digits between "[" and "]", at most nine of them
        if (q < e && *q == '[') {
            const char* d = ++q;
            while (q < e && *q != ']') {
                if (*q < '0' || *q > '9') return error(198);
                ++q;
            }
            // Rejects an unclosed or empty level. Nine digits at most keep the number within 32
            // bits.
            if (q == e || q == d || q - d > 9) return error(198);
            part.level = static_cast<std::int32_t>(std::strtol(std::string(d, q).c_str(), nullptr, 10));
            ++q;
        }
        parts->push_back(part);
        if (q == e) return 0;
        // After a name or level only an asterisk may follow. A trailing one leaves an empty name,
        // which the next pass rejects.
        if (*q != '*') return error(198);
        p = q + 1;
    }
}

}  // namespace

// Matches the requested variables to a model term regardless of their order, then looks for the
// combination of levels within that term.
int findusb_term(const usbmodel& m, const char* text, const char* end, std::int32_t* col) {
    std::vector<termpart> parts;
    if (const int rc = parse_term(text, end, &parts); rc) return rc;
    if (static_cast<std::int64_t>(parts.size()) > memlimits.matsize) return error(908);
    std::vector<std::string> names = m.names;
    if (m.hascons) names.push_back("_cons");
    std::vector<std::int16_t> vars;
    for (const termpart& p : parts) {
        int idx = 0;
        if (const int rc = listfind(p.name, names, &idx); rc) return rc;
        // The constant was appended last, so its index identifies it. It stands alone at column 0
        // and cannot be part of an interaction.
        const bool cons = m.hascons && idx == static_cast<int>(names.size()) - 1;
        if (cons && parts.size() > 1) return nf(text, end);
        if (cons) {
            *col = 0;
            return 0;
        }
        // Model variables are numbered from 1. Entry j stays aligned with parts[j], which the
        // level look-up below relies on, so sorting is done on a copy.
        vars.push_back(static_cast<std::int16_t>(idx + 1));
    }
    std::vector<std::int16_t> want = vars;
    std::sort(want.begin(), want.end());
    for (const usbterm& t : m.terms) {
        std::vector<std::int16_t> have = t.vars;
        std::sort(have.begin(), have.end());
        if (have != want) continue;
        // the requested levels in the term's order of variables
        std::vector<std::int32_t> lv(t.vars.size(), -1);
        // For a term stored as a*b, the request [b[2]*a[1]] gives the levels 1, 2.
        for (std::size_t k = 0; k < t.vars.size(); ++k)
            for (std::size_t j = 0; j < vars.size(); ++j)
                if (vars[j] == t.vars[k]) lv[k] = parts[j].level;
        for (const usbcombo& c : t.combos) {
            bool ok = c.levels.size() == lv.size();
            // A stored level of 0 accepts whatever was asked. A part written without a level holds
            // -1 and so matches only such an entry.
            for (std::size_t k = 0; ok && k < lv.size(); ++k) ok = c.levels[k] == 0 || c.levels[k] == lv[k];
            if (!ok) continue;
            *col = c.pos - (m.ndep > 0 ? m.ndep : 1) - (m.hascons ? 0 : 1);
            return 0;
        }
        // Only the first term with these variables is searched; if none of its combinations fits,
        // the reference is not found.
        break;
    }
    return nf(text, end);
}

namespace {

// Terms and levels: results without names, mlogit-style names, anova and
// manova models.
int findusb1(const char* text, const char* end, int which, int eq, int cls, double* value, int* index) {
    if (cls == 4) {
        // [eq]name may also be written eq:name.
        const char* colon = std::find(text, end, ':');
        if (colon != end && *text == '[') {
            if (eq != kNoEqPrefix) return error(198);
            const std::string eqname(text + 1, colon);
            const int e = getereqno(eqname.c_str());
            if (e < 0) return veqnonf(eqname.c_str());
            // Rebuilds the reference without its equation: [eq:name] becomes [name], looked up
            // again with the equation number filled in. A second colon then fails the prefix test
            // above.
            const std::string rest = "[" + std::string(colon + 1, end);
            return findusb1(rest.c_str(), rest.c_str() + rest.size(), which, e, cls, value, index);
        }
    }
    std::vector<termpart> parts;
    if (const int rc = parse_term(text, end, &parts); rc) return rc;
    const int e = eq == kNoEqPrefix ? 0 : eq;
    if ((cls == 0 || cls == 2) && e != 0) return eqnf(e);
    if (cls == 0) return nf(text, end);
    if (cls == 4) {
        if (parts.size() != 1) return nf(text, end);
        std::int32_t n = 0;
        // The names stored under "mlogit" take precedence over the column names.
        const mstripedf* s = static_cast<const mstripedf*>(dmfind0("mlogit", kDmEstNames));
        if (s) n = dm_length(s);
        else if ((s = static_cast<const mstripedf*>(dmfind0("colnames", kDmEstNames))) != nullptr) n = dm_length(s);
        int idx = 0;
        if (const int rc = listfind(parts[0].name, get_sinames_mstripe(s, n), &idx); rc) return rc;
        return ldvalue(which, cls, e, idx, index, value);
    }
    usbmodel m;
    if (!anovahooks.usb_load_model(cls, &m)) return error(909);
    // With two dependent variables, equations 0 and 1 are valid. The last-outcome marker is let
    // through because mldvalue handles it.
    if (cls == 9 && e >= std::max(m.ndep, 1) && e != kLastOutcome) return eqnf(e);
    std::int32_t col = 0;
    if (const int rc = findusb_term(m, text, end, &col); rc) return rc;
    if (cls == 9) return mldvalue(which, e, m.ndep, col, index, value);
    return ldvalue(which, cls, e, col, index, value);
}

// The posted coefficient names ("colnames").
int findusb2(const char* text, const char* end, int which, int eq, int cls, double* value, int* index) {
    const std::string all(text, end);
    if (all.size() < 3 || all.front() != '[' || all.back() != ']') return error(198);
    const std::string inside = all.substr(1, all.size() - 2);
    if (inside.find_first_of("[]") != std::string::npos) return error(198);
    mstripedf el{};
    if (const int rc = parse_mstripe(inside.c_str(), &el, 1); rc) return rc;
    std::string eqname = mstripe_field(el.eq);
    int eqno = eq == kNoEqPrefix ? 0 : eq;
    if (!eqname.empty()) {
        // An equation may be given as a prefix or inside the brackets, but not both.
        if (eq != kNoEqPrefix) return error(198);
        eqno = getereqno(eqname.c_str());
        if (eqno < 0 || eqno == kLastOutcome) {
            // Used for its message only; the code returned is 111, as for a name that is not
            // found.
            veqnonf(eqname.c_str());
            return 111;
        }
    }
    // Going back from number to name gives the key the posted spelling of the equation. A name
    // starting with # is dropped, and the search then runs without an equation.
    eqname = veqno(eqno);
    if (!eqname.empty() && eqname[0] == '#') eqname.clear();
    const std::string op = mstripe_field(el.op);
    // Equation y1, operator L and name x produce the key y1:L.x.
    std::string key = (op.empty() ? "" : op + ".") + mstripe_field(el.name);
    if (!eqname.empty()) key = eqname + ":" + key;
    const auto* s = static_cast<const mstripedf*>(dmfind0("colnames", kDmEstNames));
    std::int32_t idx = -1;
    // Mode 0 applies when variable abbreviation is switched off; otherwise the mode depends on
    // whether the key names an equation.
    const int mode = !datastate.talvo_varabbrev ? 0 : !eqname.empty() ? 1 : 2;
    if (!s || idx_first_mstripe(s, dm_length(s), key.c_str(), mode, 1, &idx) != 0 || idx < 0) {
        errline(all + " not found\n");
        return 111;
    }
    // The index already counts across all equations in the single row of names, so equation 0 is
    // passed to avoid adding an offset twice.
    return ldvalue(which, cls, 0, idx, index, value);
}

}  // namespace

int findusb(const char* text, const char* end, int which, int eq, double* value, int* index) {
    const int cls = leclass();
    if (cls == 0 || cls == 2 || cls == 4 || cls == 9) return findusb1(text, end, which, eq, cls, value, index);
    return findusb2(text, end, which, eq, cls, value, index);
}

}  // namespace talvo
