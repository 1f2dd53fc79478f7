// Reading linear restrictions on the coefficients, the constraint matrix
// and its display (the grammar is in lincons.h).
#include "engine/est/lincons.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/memory.h"
#include "engine/est/coef_table.h"
#include "engine/est/est_state.h"
#include "engine/lang/numlist.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// Skips over a bracketed or parenthesised group starting at p (at the
// opening character); returns the position after its close, or null.
const char* skip_group(const char* p) {
    const char open = *p, close = open == '(' ? ')' : ']';
    // Only brackets of the opening kind are counted: from "(a+(b))c" the result points at c, and a
    // "[" inside parentheses has no effect on the depth.
    int depth = 0;
    for (; *p; ++p) {
        if (*p == open) ++depth;
        if (*p == close && --depth == 0) return p + 1;
    }
    return nullptr;
}

// An "=" inside a group doesn't count, so "(a=b)" gives false and "[a]x=2" gives true. A group
// that never closes also gives false.
bool has_top_equal(const char* p) {
    for (; *p; ++p) {
        if (*p == '(' || *p == '[') {
            p = skip_group(p);
            if (!p) return false;
            // Steps back one because the loop's own increment follows; without it the character
            // right after the group, perhaps the "=", would be missed.
            --p;
            continue;
        }
        if (*p == '=') return true;
    }
    return false;
}

const char* skipws(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// A linear form in the coefficients.
struct linform {
    // One multiplier per coefficient, in column order; c is the constant added to their sum. A new
    // form has no multipliers yet and must be set from zero() before it is indexed.
    std::vector<double> a;
    double c = 0;
    // Tests the multipliers and not how the text was written, so "(x-x+2)*y" is accepted as 2
    // times y.
    bool constant() const {
        for (double v : a)
            if (v != 0) return false;
        return true;
    }
};

// A recursive descent over the text: side reads terms, term reads factors, and factor reads a
// number, a coefficient or a parenthesised side again. All share the cursor p_, and each leaves it
// just past what it has read. A nonzero code has already been reported, so callers only pass it
// up.
class reader {
public:
    // Neither the text nor the names are copied, so both must outlive the reader.
    reader(const char* text, const coefnames& c) : p_(text), c_(c) {}

    // exp = exp into row; 0 or a reported code.
    int restriction(consrow* row) {
        linform l, r;
        if (const int rc = side(&l); rc) return rc;
        p_ = skipws(p_);
        if (*p_ != '=') return syntax();
        ++p_;
        // "==" is taken as "=".
        if (*p_ == '=') ++p_;
        if (const int rc = side(&r); rc) return rc;
        if (*skipws(p_) != '\0') return syntax();
        row->R.assign(static_cast<std::size_t>(c_.K), 0.0);
        // Coefficients go to the left and constants to the right: "2*x + 1 = y + 4" gives 2 for x,
        // -1 for y and q = 3. The row is filled only once the whole text has been read without
        // error.
        for (int j = 0; j < c_.K; ++j) row->R[static_cast<std::size_t>(j)] = l.a[static_cast<std::size_t>(j)] - r.a[static_cast<std::size_t>(j)];
        row->q = r.c - l.c;
        return 0;
    }

    // One coefficient reference or name of a list; 0 or a reported code.
    int listitem(int* col) {
        linform f;
        if (const int rc = coefref(&f); rc) return rc;
        // coefref leaves exactly one nonzero multiplier, so this finds its column. On failure col
        // is not touched.
        for (int j = 0; j < c_.K; ++j)
            if (f.a[static_cast<std::size_t>(j)] != 0) *col = j;
        return 0;
    }
    // Also moves the cursor past blanks.
    bool atend() { return *(p_ = skipws(p_)) == '\0'; }

private:
    int syntax() { return error(198); }
    int nonlinear() { return errmsgline("restriction not linear in the coefficients", 198); }

    linform zero() const {
        linform f;
        f.a.assign(static_cast<std::size_t>(c_.K), 0.0);
        return f;
    }

    int side(linform* out) {
        *out = zero();
        p_ = skipws(p_);
        int sign = 1;
        // One sign may open a side, and each later sign belongs to the term after it. A further
        // minus is left to factor, so "a - -b" is read, while "a + +b" is a syntax error.
        if (*p_ == '+' || *p_ == '-') {
            sign = *p_ == '-' ? -1 : 1;
            ++p_;
        }
        for (;;) {
            linform t;
            if (const int rc = term(&t); rc) return rc;
            for (int j = 0; j < c_.K; ++j) out->a[static_cast<std::size_t>(j)] += sign * t.a[static_cast<std::size_t>(j)];
            out->c += sign * t.c;
            p_ = skipws(p_);
            if (*p_ == '+' || *p_ == '-') {
                sign = *p_ == '-' ? -1 : 1;
                ++p_;
                continue;
            }
            return 0;
        }
    }

    // Works from left to right, so "6/2*x" is 3 times x. At each "*" one of the two operands must
    // be constant, or the form would no longer be linear.
    int term(linform* out) {
        if (const int rc = factor(out); rc) return rc;
        for (;;) {
            p_ = skipws(p_);
            if (*p_ != '*' && *p_ != '/') return 0;
            const char op = *p_++;
            linform f;
            if (const int rc = factor(&f); rc) return rc;
            if (op == '/') {
                // A zero divisor gets the same message as a divisor that holds a coefficient.
                if (!f.constant() || f.c == 0) return nonlinear();
                scale(out, 1 / f.c);
            } else if (f.constant()) {
                scale(out, f.c);
            } else if (out->constant()) {
                // The constant is saved first because the next line overwrites out with the other
                // operand.
                const double k = out->c;
                *out = f;
                scale(out, k);
            } else {
                return nonlinear();
            }
        }
    }
    static void scale(linform* f, double k) {
        for (double& v : f->a) v *= k;
        f->c *= k;
    }

    int factor(linform* out) {
        p_ = skipws(p_);
        if (*p_ == '(') {
            ++p_;
            if (const int rc = side(out); rc) return rc;
            p_ = skipws(p_);
            if (*p_ != ')') return syntax();
            ++p_;
            return 0;
        }
        // Lets a minus follow an operator, as in "3*-x"; the one that opens a side has already
        // been taken by side.
        if (*p_ == '-') {
            ++p_;
            if (const int rc = factor(out); rc) return rc;
            scale(out, -1);
            return 0;
        }
        // A "." starts a number only when a digit follows. The product sign can't be left out:
        // "2x" stops after the 2 and ends as a syntax error.
        if (std::isdigit(static_cast<unsigned char>(*p_)) || (*p_ == '.' && std::isdigit(static_cast<unsigned char>(p_[1])))) {
            char* end = nullptr;
            const double v = std::strtod(p_, &end);
            if (end == p_) return syntax();
            p_ = end;
            *out = zero();
            out->c = v;
            return 0;
        }
        return coefref(out);
    }

    // A name: letters, digits, "_" and the "." of operators; at most 80 bytes.
    std::string word() {
        std::string w;
        p_ = skipws(p_);
        // "#" is admitted so that an equation can be given by number, as in "[#2]x". An empty
        // result means that no name starts here.
        while ((std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '_' || *p_ == '.' || *p_ == '#') && w.size() < 80)
            w += *p_++;
        return w;
    }

    // Reads "[eq]name", "_b[name]", "_b[eq:name]" and the bare name, with "_coef" allowed for
    // "_b". The result is a form with 1 in that coefficient's column and zeros elsewhere.
    int coefref(linform* out) {
        p_ = skipws(p_);
        std::string eq, name;
        if (*p_ == '[') {
            ++p_;
            eq = word();
            p_ = skipws(p_);
            if (*p_ != ']') return syntax();
            ++p_;
            name = word();
        } else {
            name = word();
            // The bracket must follow directly; after a blank, "_b" is looked up as a coefficient
            // name.
            if ((name == "_b" || name == "_coef") && *p_ == '[') {
                ++p_;
                name = word();
                p_ = skipws(p_);
                // The word already read turns out to be the equation when a colon follows it.
                if (*p_ == ':') {
                    ++p_;
                    eq = name;
                    name = word();
                }
                p_ = skipws(p_);
                if (*p_ != ']') return syntax();
                ++p_;
            }
        }
        if (name.empty()) return syntax();
        // The equation is checked before the coefficient so that an unknown equation gives 303 and
        // an unknown name 111. Looking up an empty name tests the equation alone: find gives -2
        // only when the equation is missing.
        if (!eq.empty() && (eq[0] == '#' ? getereqno(eq.c_str()) < 0 : c_.find(eq, "") == -2))
            return errmsgline("equation " + eq + " not found", 303);
        const int col = c_.find(eq, name);
        if (col < 0) return errmsgline((eq.empty() ? name : "[" + eq + "]" + name) + " not found", 111);
        *out = zero();
        out->a[static_cast<std::size_t>(col)] = 1;
        return 0;
    }

    const char* p_;
    const coefnames& c_;
};

std::string num(double v) { return est_fmt_trim("%10.0g", v); }

}  // namespace

// Decides the form from the text alone, without looking up names. "(a=b) (c)" is kConsParens,
// "[a=b]" kConsEqEqual, "[a]" kConsEqZero, "[a]x=2" kConsEquation and "x y" kConsList.
int constrcl(const char* text) {
    const char* p = skipws(text);
    if (*p == '\0' || *p == ',') return kConsEmpty;
    if (*p == '(') {
        // Only groups, one after another: several restrictions.
        const char* q = p;
        while (q && *q == '(') {
            q = skip_group(q);
            if (q) q = skipws(q);
        }
        // Text left after the groups, as in "(a+b)=2", means the parentheses belong to an
        // expression, so the later tests decide.
        if (q && *q == '\0') return kConsParens;
    }
    if (*p == '[') {
        const char* close = std::strchr(p, ']');
        // Looks no further than the first "]"; parse_restrictions refuses any text after it.
        if (close && std::memchr(p, '=', static_cast<std::size_t>(close - p))) return kConsEqEqual;
        if (close && *skipws(close + 1) == '\0') return kConsEqZero;
    }
    return has_top_equal(p) ? kConsEquation : kConsList;
}

// Returns the column, -1 when the equation has no such coefficient, or -2 when the equation itself
// is unknown. An empty equation name stands for the first equation.
int coefnames::find(const std::string& eqname, const std::string& nm) const {
    int eqi = 0;
    if (!eqname.empty()) {
        if (eqname[0] == '#') {
            eqi = getereqno(eqname.c_str());
        } else {
            eqi = -1;
            for (std::size_t k = 0; k < eqs.size(); ++k)
                if (eqs[k] == eqname) eqi = static_cast<int>(k);
        }
        if (eqi < 0) return -2;
    }
    if (nm.empty()) return -1;
    const std::string want = eqs.empty() ? std::string() : eqs[static_cast<std::size_t>(eqi < static_cast<int>(eqs.size()) ? eqi : 0)];
    // Both the name and the equation must match exactly; the first such column is returned.
    for (int j = 0; j < K; ++j)
        if (name[static_cast<std::size_t>(j)] == nm && eq[static_cast<std::size_t>(j)] == want) return j;
    return -1;
}

int load_coefnames(coefnames* c) {
    matdf b;
    if (!matset_f("_b", kDmEstResult, &b) || b.cols == 0) return error(301);
    c->K = b.rows * b.cols;  // one row per equation in multinomial results
    c->eq.assign(static_cast<std::size_t>(c->K), "");
    c->name.assign(static_cast<std::size_t>(c->K), "");
    c->eqs.clear();
    void* p = dmfind0("colnames", kDmEstNames);
    const auto* s = static_cast<const mstripedf*>(p);
    const int n = p ? dm_length(p) : 0;
    for (int j = 0; j < c->K; ++j) {
        // Columns without a stripe entry are named by position, c1, c2 and so on. Their equation
        // stays blank and adds nothing to eqs.
        if (!s || j >= n) {
            c->name[static_cast<std::size_t>(j)] = "c" + std::to_string(j + 1);
            continue;
        }
        const std::string op = get_opname_mstripe(s, j);
        c->name[static_cast<std::size_t>(j)] = (op.empty() ? "" : op + ".") + get_siname_mstripe(s, j, "c");
        c->eq[static_cast<std::size_t>(j)] = get_eqname_mstripe(s, j);
        // Equations are listed in column order with neighbouring repeats dropped; consrow_text
        // shows equation names only when this list has more than one entry.
        if (c->eqs.empty() || c->eqs.back() != c->eq[static_cast<std::size_t>(j)]) c->eqs.push_back(c->eq[static_cast<std::size_t>(j)]);
    }
    return 0;
}

// Rows are appended to those already there. After an error, rows from earlier groups may remain,
// so the caller should discard the vector.
int parse_restrictions(const char* text, const coefnames& c, std::vector<consrow>* rows) {
    const int cls = constrcl(text);
    const char* p = skipws(text);
    switch (cls) {
    case kConsEquation: {
        consrow r;
        reader rd(p, c);
        if (const int rc = rd.restriction(&r); rc) return rc;
        rows->push_back(r);
        return 0;
    }
    case kConsList: {
        reader rd(p, c);
        // Each name makes a row of its own with a single 1, so "x y" gives two rows. q keeps the
        // value a new consrow starts with.
        while (!rd.atend()) {
            int col = -1;
            if (const int rc = rd.listitem(&col); rc) return rc;
            consrow r;
            r.R.assign(static_cast<std::size_t>(c.K), 0.0);
            r.R[static_cast<std::size_t>(col)] = 1;
            rows->push_back(r);
        }
        return 0;
    }
    case kConsParens:
        while (*(p = skipws(p)) != '\0') {
            if (*p != '(') return error(198);
            const char* end = skip_group(p);
            if (!end) return error(198);
            // end is one past the closing parenthesis, so taking 2 off the length drops both:
            // "(ab)" spans 4 characters and leaves 2.
            const std::string inner(p + 1, static_cast<std::size_t>(end - p - 2));
            // A group may not be empty or consist only of groups, so "((x=1))" gives 198 and the
            // recursion goes one level deep.
            if (constrcl(inner.c_str()) == kConsParens || constrcl(inner.c_str()) == kConsEmpty) return error(198);
            if (const int rc = parse_restrictions(inner.c_str(), c, rows); rc) return rc;
            p = end;
        }
        return 0;
    case kConsEqEqual:
    case kConsEqZero: {
        const char* close = std::strchr(p, ']');
        if (!close || *skipws(close + 1) != '\0') return error(198);
        std::string in(p + 1, static_cast<std::size_t>(close - p - 1));
        std::string e1 = in, e2;
        if (const auto eqpos = in.find('='); eqpos != std::string::npos) {
            e1 = in.substr(0, eqpos);
            e2 = in.substr(eqpos + 1);
        }
        const auto trim = [](std::string& s) {
            s.erase(0, s.find_first_not_of(' '));
            // For text of blanks only, the first erase empties the string; the failed search plus
            // one then wraps to 0, so the second erase is harmless.
            s.erase(s.find_last_not_of(' ') + 1);
        };
        trim(e1);
        trim(e2);
        // Tells only whether the equation exists: the 0 is not its position.
        const auto eqindex = [&](const std::string& e) { return c.find(e, "") == -2 ? -1 : 0; };
        if (e1.empty() || eqindex(e1) < 0) return errmsgline("equation " + e1 + " not found", 303);
        if (cls == kConsEqEqual && (e2.empty() || eqindex(e2) < 0))
            return errmsgline("equation " + e2 + " not found", 303);
        // Rows are matched by equation name, so "#2" is turned into the second equation's name.
        // One that can't be resolved stays as typed. The caller has made sure that e isn't empty,
        // as its first character is read.
        const auto eqname_of = [&](const std::string& e) {
            if (e[0] != '#') return e;
            const int k = getereqno(e.c_str());
            return k >= 0 && k < static_cast<int>(c.eqs.size()) ? c.eqs[static_cast<std::size_t>(k)] : e;
        };
        const std::string n1 = eqname_of(e1);
        for (int j = 0; j < c.K; ++j) {
            if (c.eq[static_cast<std::size_t>(j)] != n1) continue;
            consrow r;
            r.R.assign(static_cast<std::size_t>(c.K), 0.0);
            if (cls == kConsEqZero) {
                // Setting an equation to zero leaves its constant free; setting two equations
                // equal does include "_cons".
                if (c.name[static_cast<std::size_t>(j)] == "_cons") continue;
                r.R[static_cast<std::size_t>(j)] = 1;
            } else {
                const int k = c.find(e2, c.name[static_cast<std::size_t>(j)]);
                // Coefficients with no counterpart are skipped: if the first equation has x, z and
                // _cons and the second x and _cons, two rows result.
                if (k < 0) continue;
                r.R[static_cast<std::size_t>(j)] = 1;
                r.R[static_cast<std::size_t>(k)] = -1;
            }
            rows->push_back(r);
        }
        return 0;
    }
    default:
        return error(198);
    }
}

// The sign is written apart from the size, and a size of 1 is left out: multipliers 1 and -2 with
// q = 3 as row 1 give " ( 1)  x - 2 y = 3".
std::string consrow_text(const consrow& r, const coefnames& c, int n) {
    char head[32];
    std::snprintf(head, sizeof head, " (%2d)  ", n);
    std::string t = head;
    bool first = true;
    const bool multi = c.eqs.size() > 1;
    for (int j = 0; j < c.K; ++j) {
        const double a = r.R[static_cast<std::size_t>(j)];
        if (a == 0) continue;
        if (!first) t += a < 0 ? " - " : " + ";
        else if (a < 0) t += "- ";
        first = false;
        if (std::fabs(a) != 1) t += num(std::fabs(a)) + " ";
        if (multi) t += "[" + c.eq[static_cast<std::size_t>(j)] + "]";
        t += c.name[static_cast<std::size_t>(j)];
    }
    // A row whose multipliers are all zero still needs a left side.
    if (first) t += "0";
    return t + " = " + num(r.q);
}

int mkconstr(int model, const char* numlist, std::vector<double>* cns, int* r) {
    (void)model;
    coefnames c;
    if (const int rc = load_coefnames(&c); rc) return rc;
    // Each row has one column per coefficient and one more for q, and that width must fit the
    // matrix size limit.
    if (c.K + 1 > memlimits.matsize) return error(908);
    int nums[2000];
    const int n = sinumlist(numlist, nums, 1, 1999, nl_lower | nl_upper, 1, 1999, nullptr);
    // A negative count carries the error code with its sign reversed.
    if (n < 0) return error(-n);
    std::vector<consrow> rows;
    for (int i = 0; i < n; ++i) {
        const std::string key = std::to_string(nums[i]);
        const void* p = dmfind0(key.c_str(), kDmConstraint);
        if (!p) return errmsgline("constraint " + key + " not found", 111);
        // One stored constraint can add several rows, so the count handed back is of rows and not
        // of constraint numbers. "Cns" isn't touched until all have been read, so an error here
        // leaves the earlier matrix in place.
        if (const int rc = parse_restrictions(static_cast<const char*>(p), c, &rows); rc) return rc;
    }
    *r = static_cast<int>(rows.size());
    const std::size_t w = static_cast<std::size_t>(c.K) + 1;
    // Laid out row by row with q last: with 3 coefficients w is 4, and the second row's q is at
    // index 7.
    cns->assign(rows.size() * w, 0.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int j = 0; j < c.K; ++j) (*cns)[i * w + static_cast<std::size_t>(j)] = rows[i].R[static_cast<std::size_t>(j)];
        (*cns)[i * w + static_cast<std::size_t>(c.K)] = rows[i].q;
    }
    while (void* old = dmfind0("Cns", kDmEstResult)) dmrm(old);
    // With no rows the old "Cns" is already gone and none replaces it, so diconstr prints nothing.
    if (rows.empty()) return 0;
    const std::int32_t saved = curcmd.dynmattype;
    // The type is switched for this one store and put back before the outcome is tested, so a
    // failed store doesn't leave it changed. The bounds passed to matstorx are inclusive.
    curcmd.dynmattype = kDmEstResult;
    void* stored = matstorx("Cns", kMatFull, cns->data(), static_cast<std::int32_t>(w), 0, *r - 1, 0, c.K);
    curcmd.dynmattype = saved;
    return stored ? 0 : error(950);
}

int diconstr(int model, const void* unused) {
    (void)model;
    (void)unused;
    matdf h;
    if (!matset_f("Cns", kDmEstResult, &h)) return 0;
    coefnames c;
    // A width that doesn't fit the current coefficients means the rows can't be labelled with
    // their names, so nothing is shown and the result is still 0.
    if (load_coefnames(&c) != 0 || h.cols != c.K + 1) return 0;
    const outlev_keeper keep;
    outlevs.c_outlev = 1;
    for (int i = 0; i < h.rows; ++i) {
        consrow r;
        r.R.resize(static_cast<std::size_t>(c.K));
        // Rebuilds each row from the stored layout, multipliers first and q in the last column, so
        // that consrow_text can write it.
        for (int j = 0; j < c.K; ++j) r.R[static_cast<std::size_t>(j)] = matel(h, i, j);
        r.q = matel(h, i, c.K);
        if (const int rc = spout21((consrow_text(r, c, i + 1) + "\n").c_str()); rc) return rc;
    }
    return 0;
}

}  // namespace talvo
