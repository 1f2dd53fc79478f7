// Name stripes of matrices: making, filling, reading, parsing and rendering
// them, finding elements and equations, and the row and column name lists
// of the extended macro functions.
#include "engine/matrix/store/mstripe.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/lang/lexical.h"
#include "engine/lang/parser.h"
#include "engine/lang/tokenizer.h"
#include "engine/lang/tsops.h"
#include "engine/lang/varlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"

namespace talvo {

// A field is a fixed-width byte array that has no terminator when its text fills it, so the length
// is capped at kStripeField instead of being read as a C string.
std::string mstripe_field(const char* f) { return std::string(f, strnlen(f, kStripeField)); }

// Zero-fills the field first, so shorter text leaves no bytes of the old value behind and a null
// text clears it. Text longer than the field gives false and leaves the field empty, not
// truncated; text of exactly kStripeField bytes is accepted without a terminator.
bool mstripe_setfield(char* f, const char* text) {
    std::memset(f, 0, kStripeField);
    if (!text) return true;
    const std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(kStripeField)) return false;
    std::memcpy(f, text, n);
    return true;
}

// Replaces every object of this name and kind with one new stripe. The element count goes into the
// object's length, which is where find_mstripe reads it back, and zeroed elements read as empty
// equation, operator and name. Pointers to the former stripe are invalid after the call.
mstripedf* make_mstripe(const char* name, int kind, std::int32_t n) {
    while (void* old = dmfind0(name, kind)) dmrm(old);
    const std::uint64_t bytes = static_cast<std::uint64_t>(n > 0 ? n : 0) * sizeof(mstripedf);
    void* p = dmadd2(name, kind, n, kStripeSubtype, bytes);
    if (!p) return nullptr;
    if (bytes) std::memset(p, 0, static_cast<std::size_t>(bytes));
    return static_cast<mstripedf*>(p);
}

// rowcol is 0 for rows and nonzero for columns. Null means either that the family keeps no such
// stripe or that none is stored; *n is written only on success, so callers must preset it if they
// read it afterwards.
mstripedf* find_mstripe(const char* matname, int family, int rowcol, std::int32_t* n) {
    const int t = rowcol ? coltype(family) : rowtype(family);
    if (t < 0) return nullptr;
    void* p = dmfind0(matname, t);
    if (!p) return nullptr;
    if (n) *n = dm_length(p);
    return static_cast<mstripedf*>(p);
}

void drop_mstripe(const char* matname, int family, int rowcol) {
    if (mstripedf* s = find_mstripe(matname, family, rowcol, nullptr)) dmrm(s);
}

// A stripe that already has n elements comes back with its old contents, while any other is
// replaced by a zeroed one. Callers must therefore fill every element themselves.
mstripedf* declare_mstripe(const char* matname, int family, int rowcol, std::int32_t n) {
    // No stripe stored leaves have at -1, as find_mstripe does not touch it then.
    std::int32_t have = -1;
    if (mstripedf* s = find_mstripe(matname, family, rowcol, &have); s && have == n) return s;
    const int t = rowcol ? coltype(family) : rowtype(family);
    if (t < 0) return nullptr;
    return make_mstripe(matname, t, n);
}

// Indexes count from 0 but names from 1: prefix "c" and i = 0 give "c1".
std::string default_mstripe_name(const char* prefix, std::int32_t i) {
    return std::string(prefix ? prefix : "") + std::to_string(i + 1);
}

std::vector<mstripedf> default_mstripe(std::int32_t n, const char* prefix) {
    std::vector<mstripedf> s(static_cast<std::size_t>(std::max<std::int32_t>(n, 0)));
    for (std::int32_t i = 0; i < n; ++i)
        put_simple_mstripe(s.data(), i, nullptr, nullptr, default_mstripe_name(prefix, i).c_str());
    return s;
}

// Takes the length from the matrix itself, so the matrix has to be stored before its stripe; an
// absent one binds as 0 x 0 and gets an empty stripe. A family without this stripe counts as
// success.
int make_contig_mstripe(const char* matname, int family, int rowcol, const char* prefix) {
    matdf h;
    matset_f(matname, family, &h);
    const std::int32_t n = rowcol ? h.cols : h.rows;
    const int t = rowcol ? coltype(family) : rowtype(family);
    if (t < 0) return 0;
    mstripedf* s = make_mstripe(matname, t, n);
    // A null stripe is a failure only when there are elements to hold; with n = 0 the copy below
    // moves nothing.
    if (!s && n > 0) return 950;
    const std::vector<mstripedf> d = default_mstripe(n, prefix);
    std::copy(d.begin(), d.end(), s);
    return 0;
}

int make_std_mstripe(const char* matname, int family) {
    if (const int rc = make_contig_mstripe(matname, family, 0, "r"); rc) return rc;
    return make_contig_mstripe(matname, family, 1, "c");
}

// "_" is the written form of no equation and is stored as an empty field, so readers test for
// emptiness and string_from_mstripe puts the "_" back.
void put_eqname_mstripe(mstripedf* s, std::int32_t i, const char* eq) {
    if (eq && std::strcmp(eq, "_") == 0) eq = nullptr;
    mstripe_setfield(s[i].eq, eq);
}

void put_simple_mstripe(mstripedf* s, std::int32_t i, const char* eq, const char* op, const char* name) {
    put_eqname_mstripe(s, i, eq);
    mstripe_setfield(s[i].op, op);
    mstripe_setfield(s[i].name, name);
}

void put_simple_siname(mstripedf* el, const char* name) { mstripe_setfield(el->name, name); }

void put_simple_opname(mstripedf* el, const char* op) { mstripe_setfield(el->op, op); }

// *kind is a bit mask: 1 for an operator, 2 for an equation, so an element such as eq:L.x gives 3.
// A null stripe reads as all empty, and any output pointer may be null.
void get_names_mstripe(const mstripedf* s, std::int32_t i, int* kind, std::string* eq, std::string* op,
                       std::string* name) {
    const std::string e = s ? mstripe_field(s[i].eq) : "";
    const std::string o = s ? mstripe_field(s[i].op) : "";
    if (kind) *kind = (o.empty() ? 0 : 1) | (e.empty() ? 0 : 2);
    if (eq) *eq = e;
    if (op) *op = o;
    if (name) *name = s ? mstripe_field(s[i].name) : "";
}

std::string get_eqname_mstripe(const mstripedf* s, std::int32_t i) { return s ? mstripe_field(s[i].eq) : ""; }

std::string get_opname_mstripe(const mstripedf* s, std::int32_t i) { return s ? mstripe_field(s[i].op) : ""; }

// An empty stored name, or a null stripe, falls back to the positional default for the prefix.
std::string get_siname_mstripe(const mstripedf* s, std::int32_t i, const char* prefix) {
    std::string n = s ? mstripe_field(s[i].name) : "";
    if (n.empty()) n = default_mstripe_name(prefix, i);
    return n;
}

// Elements that carry an operator give an empty string, so the result still has n entries and
// lines up with the stripe by index.
std::vector<std::string> get_sinames_mstripe(const mstripedf* s, std::int32_t n) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < n; ++i)
        out.push_back(s && mstripe_field(s[i].op).empty() ? mstripe_field(s[i].name) : "");
    return out;
}

std::string nameel_mstripe(const mstripedf* s, std::int32_t i) { return get_siname_mstripe(s, i, "c"); }

// Splits [eq:][op.]name, optionally in double quotes. For example price:L.mpg gives equation
// price, operator L and name mpg. *el is written only after every check has passed, so a failed
// parse leaves it as it was.
int parse_mstripe(const char* text, mstripedf* el, int noisy) {
    std::string t = text ? text : "";
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    auto bad = [&]() { return noisy ? error(198) : 198; };
    std::string eq, op, name = t;
    if (const auto c = name.find(':'); c != std::string::npos) {
        eq = name.substr(0, c);
        name = name.substr(c + 1);
        // A leading colon or a second colon is an error; an element without an equation is written
        // with no colon or as "_:name".
        if (eq.empty() || name.find(':') != std::string::npos) return bad();
    }
    // The last dot separates the name, so a chain of operators stays together: L2.D.x gives
    // operator L2.D and name x.
    if (const auto d = name.rfind('.'); d != std::string::npos) {
        op = name.substr(0, d);
        name = name.substr(d + 1);
        if (op.empty()) return bad();
    }
    if (name.empty() || name.find(' ') != std::string::npos || eq.find(' ') != std::string::npos) return bad();
    if (eq.size() > 32 || op.size() > 32 || name.size() > 32) return bad();
    std::memset(el, 0, sizeof *el);
    mstripe_setfield(el->eq, eq == "_" ? "" : eq.c_str());
    mstripe_setfield(el->op, op.c_str());
    mstripe_setfield(el->name, name.c_str());
    return 0;
}

// form 0 writes equations, 1 writes op.name, and other values write eq:op.name, separated by
// single blanks. When the next element does not fit the result is 1000, and buf holds the elements
// before it, still terminated.
int string_from_mstripe(const mstripedf* s, std::int32_t n, int form, char* buf, std::size_t size) {
    if (size == 0) return 1000;
    buf[0] = '\0';
    std::size_t len = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        std::string el;
        const std::string eq = get_eqname_mstripe(s, i);
        const std::string op = get_opname_mstripe(s, i);
        const std::string nm = s ? mstripe_field(s[i].name) : "";
        const std::string full = (op.empty() ? "" : op + ".") + nm;
        if (form == 0) el = eq.empty() ? "_" : eq;
        else if (form == 1) el = full;
        else el = (eq.empty() ? "_" : eq) + ":" + full;
        const std::size_t need = len + (i ? 1 : 0) + el.size();
        // The extra byte is the terminator: "r1 r2" needs a size of at least 6.
        if (need + 1 > size) return 1000;
        if (i) buf[len++] = ' ';
        std::memcpy(buf + len, el.data(), el.size());
        len += el.size();
        buf[len] = '\0';
    }
    return 0;
}

// Tries an exact match first, then, in mode 2 without an equation in the text, an equation name,
// then an abbreviation; mode 0 stops after the exact pass. *idx is set only on success.
int idx_first_mstripe(const mstripedf* s, std::int32_t n, const char* text, int mode, int quiet, std::int32_t* idx) {
    auto notfound = [&]() { return quiet ? 111 : gnrnotfound(text); };
    std::string eq, nm = text;
    if (const auto c = nm.find(':'); c != std::string::npos) {
        eq = nm.substr(0, c);
        nm = nm.substr(c + 1);
    }
    const auto full = [&](std::int32_t i) {
        const std::string op = get_opname_mstripe(s, i);
        return (op.empty() ? "" : op + ".") + mstripe_field(s[i].name);
    };
    const auto eqok = [&](std::int32_t i) { return eq.empty() || get_eqname_mstripe(s, i) == eq; };
    // The exact pass runs before abbreviations so that a full name is never ambiguous: with weight
    // and weight2 in the stripe, "weight" finds the first, while "wei" matches both and fails.
    // Among duplicates the first wins.
    for (std::int32_t i = 0; i < n; ++i)
        if (eqok(i) && full(i) == nm) {
            *idx = i;
            return 0;
        }
    if (mode == 0) return notfound();
    if (mode == 2 && eq.empty()) {
        for (std::int32_t i = 0; i < n; ++i)
            if (get_eqname_mstripe(s, i) == nm) {
                *idx = i;
                return 0;
            }
    }
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n; ++i)
        if (eqok(i) && !nm.empty() && full(i).compare(0, nm.size(), nm) == 0) {
            // A second element with the same leading text makes the abbreviation ambiguous, which
            // is an error, not a choice of the first.
            if (found >= 0) return quiet ? 111 : (spouterrblnk(text), error(111));
            found = i;
        }
    if (found < 0) return notfound();
    *idx = found;
    return 0;
}

// False once j reaches n, which is what ends the run-extending loops of matfindeq at the end of
// the stripe.
bool eqnamsam(const mstripedf* s, std::int32_t i, std::int32_t j, std::int32_t n) {
    if (j >= n) return false;
    return get_eqname_mstripe(s, i) == get_eqname_mstripe(s, j);
}

// Gives the inclusive 0-based range of a run of adjacent elements with one equation name, found by
// name or by position as "#k". With equations a a b b a, "a" gives 0 to 1, "#2" gives 2 to 3 and
// "#3" gives 4 to 4.
int matfindeq(std::int32_t* first, std::int32_t* last, const char* eq, std::int32_t ncols, const mstripedf* s) {
    if (eq[0] == '#') {
        char* end = nullptr;
        const long k = std::strtol(eq + 1, &end, 10);
        // Trailing characters and numbers below 1 are reported as an equation not found.
        if (!end || *end != '\0' || k < 1) return eqnotfound(eq);
        long count = 0;
        for (std::int32_t i = 0; i < ncols; ++i) {
            // A new run starts at element 0 and wherever the name differs from the one before, so
            // a name that comes back later counts again.
            if (i == 0 || !eqnamsam(s, i - 1, i, ncols)) ++count;
            if (count == k) {
                std::int32_t j = i;
                while (eqnamsam(s, i, j + 1, ncols)) ++j;
                *first = i;
                *last = j;
                return 0;
            }
        }
        return eqnotfound(eq);
    }
    for (std::int32_t i = 0; i < ncols; ++i)
        if (get_eqname_mstripe(s, i) == eq) {
            std::int32_t j = i;
            while (eqnamsam(s, i, j + 1, ncols)) ++j;
            *first = i;
            *last = j;
            return 0;
        }
    return eqnotfound(eq);
}

// eq counts from 0 while "#k" counts from 1, hence the added 1. Without stored estimation names
// the result is 111 with no message from here.
int umlrange(int eq, std::int32_t* first, std::int32_t* last) {
    void* p = dmfind0("colnames", kDmEstNames);
    if (!p) return 111;
    const std::string text = "#" + std::to_string(eq + 1);
    return matfindeq(first, last, text.c_str(), dm_length(p), static_cast<const mstripedf*>(p));
}

// Stripe position i takes entry i of the current variable list. Positions past the end of the list
// become _cons when cons is set and are error 111 otherwise; elements filled before an error stay
// filled.
int sysvarlist_to_mstripe(mstripedf* s, const char* eq, std::int32_t first, std::int32_t last, int cons) {
    for (std::int32_t i = first; i <= last; ++i) {
        if (i < vlist.lnvar) {
            const std::int32_t v = realvarlist(i);
            if (v == 0) {  // the constant, as the stripe readers below leave it
                put_simple_mstripe(s, i, eq, nullptr, "_cons");
                continue;
            }
            if (v < 0 || v > dataset.nvar) return error(111);
            const char* op = rcpstr(realrcp(i), 0);
            // Variable numbers start at 1, with 0 kept for the constant handled above, so the name
            // is at v - 1.
            put_simple_mstripe(s, i, eq, op[0] ? op : nullptr, dataset.varlist[v - 1]);
        } else if (cons) {
            put_simple_mstripe(s, i, eq, nullptr, "_cons");
        } else {
            return error(111);
        }
    }
    return 0;
}

namespace {

// The variable and recipe of stripe element i: variable 0 and a trivial
// recipe for "_cons". 0, 111 (no such variable), 198 (bad operator) or 1000.
int stripe_element_var(const mstripedf* s, std::int32_t i, std::int32_t* var, recipedf* recipe) {
    *recipe = recipedf{};
    *var = 0;
    const std::string name = mstripe_field(s[i].name);
    const std::string op = mstripe_field(s[i].op);
    // Only a bare _cons is the constant; with an operator in front it goes through the ordinary
    // variable lookup.
    if (op.empty() && name == "_cons") return 0;
    if (name.empty()) return 111;
    const std::string text = op.empty() ? name : op + "." + name;
    int v = 0;
    if (const int rc = sysrcpfindvar(recipe, &v, text.c_str()); rc) return rc;
    *var = v;
    return 0;
}

}  // namespace

// Appends to the current variable list without clearing it. On an error, the elements already
// appended remain, so a caller that needs the old list has to restore it.
int sysvarlist_from_mstripe(const mstripedf* s, std::int32_t n, int reserved, const void* unused) {
    (void)reserved;
    (void)unused;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t v = 0;
        recipedf r{};
        if (const int rc = stripe_element_var(s, i, &v, &r); rc) return rc;
        if (const int rc = varlist_append(v); rc) return rc;
        // The recipe belongs to the entry just appended, at lnvar - 1. If attaching fails, that
        // entry is taken off again so that no variable stays in the list without its operator.
        if (const int rc = rcpattach(&r, vlist.lnvar - 1); rc) {
            --vlist.lnvar;
            return rc;
        }
    }
    return 0;
}

// Unlike sysvarlist_from_mstripe, leaves the current variable list alone and fills two parallel
// vectors, where entry i of each describes stripe element i. *anyop becomes 1 when at least one
// element has a nontrivial recipe.
int varlist_from_mstripe(const mstripedf* s, std::int32_t n, int reserved1, int reserved2,
                         std::vector<recipedf>* recipes, int reserved3, std::vector<std::int32_t>* vars, int* anyop) {
    (void)reserved1;
    (void)reserved2;
    (void)reserved3;
    if (anyop) *anyop = 0;
    try {
        recipes->assign(static_cast<std::size_t>(n > 0 ? n : 0), recipedf{});
        vars->assign(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    } catch (const std::bad_alloc&) { return error(909); }
    for (std::int32_t i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int rc = stripe_element_var(s, i, &(*vars)[k], &(*recipes)[k]);
        if (rc == 111) return varnotfound(mstripe_field(s[i].name).c_str());
        if (rc) {
            const std::string op = mstripe_field(s[i].op);
            // The scratch recipe is discarded; normalizing the operator again serves only to get
            // its message. If that succeeds, the operator was not at fault and the original code
            // is reported instead.
            recipedf scratch{};
            // Reports the operator's own message (too long, invalid).
            if (rcpnormalize(&scratch, op.c_str()) == 0) return error(rc);
            return rc;
        }
        if (!rcptrivial((*recipes)[k]) && anyop) *anyop = 1;
    }
    return 0;
}

// Names the rows, columns or both of a matrix in the family dynmattype after the first n
// estimation names. Returns 0 when they were copied, -1 when too few exist and default names were
// given instead, and 950 when a stripe could not be made.
int attachestnames(const char* matname, int rows, int cols, std::int32_t n) {
    void* p = dmfind0("colnames", kDmEstNames);
    if (!p || dm_length(p) < n) {
        if (rows && make_contig_mstripe(matname, curcmd.dynmattype, 0, "r")) return 950;
        if (cols && make_contig_mstripe(matname, curcmd.dynmattype, 1, "c")) return 950;
        return -1;
    }
    const auto* src = static_cast<const mstripedf*>(p);
    // Here rc is the rowcol selector, 0 for rows and 1 for columns, not a return code.
    for (int rc = 0; rc < 2; ++rc) {
        if (rc == 0 ? !rows : !cols) continue;
        mstripedf* s = declare_mstripe(matname, curcmd.dynmattype, rc, n);
        if (!s && n > 0) return 950;
        for (std::int32_t i = 0; i < n; ++i) s[i] = src[i];
    }
    return 0;
}

// Reads the matrix reference from the command being parsed and writes its row or column names into
// buf in a form of string_from_mstripe.
int matrownames(char* buf, std::size_t size, int rowcol, int form) {
    std::string ref;
    if (const int rc = read_exmat_text(&ref); rc) return rc;
    exmatrefdf r;
    if (const int rc = parseexmatname_text(ref.c_str(), &r); rc) return rc;
    matdf h;
    std::string mname;
    int fam = 0;
    if (!bind_exmat(r, &h, &mname, &fam)) return r.kind == 'm' ? matnotfound(r.name) : exmatnotfound(r);
    std::int32_t n = 0;
    const mstripedf* s = exmat_stripe(r, mname.c_str(), fam, rowcol, &n);
    const std::int32_t want = rowcol ? h.cols : h.rows;
    std::vector<mstripedf> dflt;
    // A stripe whose length disagrees with the matrix is not used, since the rendering below reads
    // one element per row or column; r1, r2, ... or c1, c2, ... stand in. dflt is declared outside
    // the block because s points into it.
    if (!s || n != want) {
        dflt = default_mstripe(want, rowcol ? "c" : "r");
        s = dflt.data();
    }
    const int rc = string_from_mstripe(s, want, form, buf, size);
    return rc ? error(rc) : 0;
}

}  // namespace talvo
