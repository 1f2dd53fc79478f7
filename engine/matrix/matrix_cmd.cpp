// The matrix command and its subcommands, and the posting of matrices as
// return() and e() results.
#include "engine/matrix/matrix_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/core/builtin_table.h"
#include "engine/core/return_cmd.h"
#include "engine/expr/expr_compile.h"
#include "engine/expr/expr_eval.h"
#include "engine/lang/lexical.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tempnames.h"
#include "engine/lang/tokenizer.h"
#include "engine/matrix/matrix_subcmds.h"
#include "engine/matrix/matrix_umat.h"
#include "engine/matrix/scalar_cmd.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/statfn/numutil.h"
#include "engine/statfn/storage_conv.h"

namespace talvo {

namespace {

bool tokis(const char* t, const char* w) { return std::strcmp(t, w) == 0; }

// Reads one token and copies it into its own string, so that the name outlives the next gettok. At
// the end of the line the result is empty, which callers test for as a syntax error.
std::string next_name() {
    char name[256];
    stccpy(name, gettok(prsestd), sizeof name);
    return name;
}

// The rest of the command line as text; the tokenizer is moved to its end.
std::string rest_of_line() {
    // The text is copied before the loop runs, because wheretok reports the current position and
    // the loop then consumes every remaining token. Callers can therefore parse the text
    // themselves without leaving anything on the line.
    std::string s = wheretok();
    while (gettok(prsestd)[0] != '\0') {
    }
    return s;
}

// --- input ----------------------------------------------------------------------------------

int parse_number(const std::string& t, double* v) {
    // Returns 0 or 1, not a return code; matinput turns the 1 into error 198. A lone "." is the
    // plain missing value, code 0.
    if (t == ".") {
        *v = misval_code(0);
        return 0;
    }
    // The extended missing values map to codes 1 to 26: ".a" gives 'a' - 'a' + 1 = 1 and ".z"
    // gives 26. Capital letters do not match here and then fail as numbers.
    if (t.size() == 2 && t[0] == '.' && t[1] >= 'a' && t[1] <= 'z') {
        *v = misval_code(static_cast<unsigned>(t[1] - 'a' + 1));
        return 0;
    }
    char* end = nullptr;
    *v = std::strtod(t.c_str(), &end);
    // The whole text must be a number: "1x" stops strtod early and is refused. The isfinite test
    // refuses "inf" and "nan", which strtod accepts, and an overflow such as "1e999".
    if (t.empty() || end != t.c_str() + t.size() || !std::isfinite(*v)) return 1;
    return 0;
}

// Parses and checks the whole literal before makeusermat is called, so a syntax or shape error
// leaves a matrix already stored under that name as it was.
int matinput() {
    const std::string name = next_name();
    if (name.empty()) return error(198);
    if (const int rc = chkname(name.c_str(), 1); rc) return rc;
    if (!tokis(gettok(prsestd), "=")) return error(198);
    const std::string text = rest_of_line();
    const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trimmed = [&](const std::string& t) {
        std::size_t b = 0, e = t.size();
        while (b < e && is_blank(t[b])) ++b;
        while (e > b && is_blank(t[e - 1])) --e;
        return t.substr(b, e - b);
    };
    std::string body = trimmed(text);
    // The size test has to come first, since front() and back() need a non-empty string. It also
    // makes sure that the two parentheses are different characters.
    if (body.size() < 2 || body.front() != '(' || body.back() != ')') return error(198);
    body = body.substr(1, body.size() - 2);
    // Starts with one empty row because flush appends to rows.back(). Each backslash adds the next
    // row.
    std::vector<std::vector<double>> rows(1);
    std::string cur;
    // Converts the text gathered in cur into an element of the current row and empties cur for the
    // next one. An empty element fails in parse_number, so "1,,2" and a backslash at the very end
    // are errors.
    auto flush = [&]() {
        double v = 0;
        // Blanks may surround an element but not split one: "1 2" is not 12.
        cur = trimmed(cur);
        if (parse_number(cur, &v)) return 1;
        rows.back().push_back(v);
        cur.clear();
        return 0;
    };
    // For "1,2\3,4" the comma flushes 1, the backslash flushes 2 and opens a second row, and the
    // next comma flushes 3. The element must be flushed before the row is added, or it would land
    // in the wrong row.
    for (char c : body) {
        if (c == ',' || c == '\\') {
            if (flush()) return error(198);
            if (c == '\\') rows.emplace_back();
        } else {
            cur += c;
        }
    }
    // No separator follows the last element, so the 4 of the example is stored here. This is also
    // where "()" fails, so from here on each row has at least one element.
    if (flush()) return error(198);
    const std::size_t ncol = rows[0].size();
    for (const auto& r : rows)
        if (r.size() != ncol) return error(503);
    const std::size_t nrow = rows.size();
    // The sizes are compared as 64-bit values, before they are narrowed to 32 bits for
    // makeusermat.
    if (static_cast<std::int64_t>(nrow) > memlimits.matsize || static_cast<std::int64_t>(ncol) > memlimits.matsize) return error(908);
    matdf h;
    if (const int rc = makeusermat(&h, name.c_str(), kMatFull, static_cast<std::int32_t>(nrow),
                                   static_cast<std::int32_t>(ncol));
        rc)
        return rc;
    for (std::size_t i = 0; i < nrow; ++i)
        for (std::size_t j = 0; j < ncol; ++j)
            matstel(h, static_cast<std::int64_t>(i), static_cast<std::int64_t>(j), rows[i][j]);
    return 0;
}

// --- list -----------------------------------------------------------------------------------

std::string el_text(const mstripedf* s, std::int32_t i, const char* prefix) {
    // Builds "equation:operator.name", leaving out an empty equation or operator together with its
    // separator. Without a stripe the name is the default one for the prefix, "r" for rows or "c"
    // for columns.
    if (!s) return default_mstripe_name(prefix, i);
    const std::string eq = get_eqname_mstripe(s, i), op = get_opname_mstripe(s, i);
    std::string t = (op.empty() ? "" : op + ".") + get_siname_mstripe(s, i, prefix);
    if (!eq.empty()) t = eq + ":" + t;
    return t;
}

// Resolves the reference, reads the options into o, then binds the matrix and its names and hands
// all of it to matlist. Options are checked first, so a bad option is reported even when the
// matrix does not exist.
int matlst() {
    exmatrefdf r;
    if (const int rc = parseexmatname(&r, 0); rc) return rc;
    matlistoptdf o;
    std::string fmt, title;
    const char* t = gettok(prsestd);
    if (tokis(t, ",")) {
        // The comma is put back because parse_ifinopts reads the option list from the comma on.
        ungettok();
        if (const int rc = parse_ifinopts({.ifable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed});
            rc)
            return rc;
        char buf[256] = {};
        if (findargasis("format", 3, buf, sizeof buf)[0] != '\0') {
            fmtdescdf d{};
            if (chkfmt(buf, 1, &d) != 0) return error(120);
            fmt = buf;
            // The column width follows the display format, and is at least 1 so that matlist never
            // converts a negative width to an unsigned size.
            o.width = std::max(d.width, 1);
        }
        char tbuf[1024] = {};
        if (findargasis("title", 1, tbuf, sizeof tbuf)[0] != '\0') {
            title = tbuf;
            if (title.size() >= 2 && title.front() == '"' && title.back() == '"') title = title.substr(1, title.size() - 2);
            // o keeps only a pointer into title, as it does into fmt below. Both strings must stay
            // unchanged and alive until matlist has returned.
            o.title = title.c_str();
        }
        o.header = findopt("header", 6, 1);
        o.half = findopt("half", 4, 1);
        o.names = findopt("names", 5, 1);
        if (const int rc = chkopt(); rc) return rc;
        if (!fmt.empty()) o.format = fmt.c_str();
    } else if (t[0] != '\0') {
        return error(198);
    }
    matdf h;
    std::string name;
    int fam = 0;
    if (!bind_exmat(r, &h, &name, &fam)) return r.kind == 'm' ? matnotfound(r.name) : exmatnotfound(r);
    std::int32_t nr = 0, nc = 0;
    const mstripedf* rs = exmat_stripe(r, name.c_str(), fam, 0, &nr);
    const mstripedf* cs = exmat_stripe(r, name.c_str(), fam, 1, &nc);
    // A stripe whose length differs from the matrix dimension is dropped, as el_text would index
    // it by row or column number. The listing then shows default names.
    if (nr != h.rows) rs = nullptr;
    if (nc != h.cols) cs = nullptr;
    std::string head = r.name;
    if (r.kind == 'r') head = "r(" + head + ")";
    if (r.kind == 'e') head = "e(" + head + ")";
    return matlist(head.c_str(), h, rs, cs, o, scalarhooks.est_vce_scale(name, fam));
}

int matdir() {
    if (gettok(prsestd)[0] != '\0') return error(198);
    for (void* p = dmnext(nullptr, nullptr, kDmMatrix, nullptr); p; p = dmnext(p, nullptr, kDmMatrix, nullptr)) {
        int r = 0, c = 0;
        if (!matdebug(p, &r, &c)) continue;
        char buf[80];
        std::snprintf(buf, sizeof buf, "%12s[%d,%d]", dm_name(p), r, c);
        if (const int rc = spout21(buf); rc) return rc;
        // For a matrix entry the length field is compared with the storage kind, so this tells
        // symmetric matrices from full ones.
        if (dm_length(p) == kMatSym)
            if (const int rc = spout21(" symmetric"); rc) return rc;
        if (const int rc = newline(); rc) return rc;
        if (breakpending()) return breakcode();
    }
    return 0;
}

// Gathers and checks all the arguments before erasing anything. _all may stand at any place in the
// list, but not together with names.
int matdrop() {
    std::vector<std::string> names;
    bool all = false;
    for (const char* t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) {
        if (tokis(t, "_all")) {
            all = true;
            continue;
        }
        if (const int rc = chkname(t, 1); rc) return rc;
        names.emplace_back(t);
    }
    if (all) {
        if (!names.empty()) return error(198);
        // The names are collected in a first pass because dmnext continues from the entry it is
        // given; erasing that entry during the walk would take away the place to continue from.
        std::vector<std::string> every;
        for (void* p = dmnext(nullptr, nullptr, kDmMatrix, nullptr); p; p = dmnext(p, nullptr, kDmMatrix, nullptr))
            every.emplace_back(dm_name(p));
        for (const auto& n : every) materase_f(n.c_str(), kDmMatrix);
        return 0;
    }
    if (names.empty()) return error(198);
    // All the names are looked up before the first is erased, so one unknown name leaves every
    // matrix in place.
    for (const auto& n : names)
        if (!dmfind0(n.c_str(), kDmMatrix)) return matnotfound(n.c_str());
    for (const auto& n : names) materase_f(n.c_str(), kDmMatrix);
    return 0;
}

int matren() {
    // The two declarators are evaluated left to right, so the old name is the first token and the
    // new name the second.
    const std::string from = next_name(), to = next_name();
    if (from.empty() || to.empty() || gettok(prsestd)[0] != '\0') return error(198);
    if (const int rc = chkname(from.c_str(), 1); rc) return rc;
    if (const int rc = chkname(to.c_str(), 1); rc) return rc;
    if (!dmfind0(from.c_str(), kDmMatrix)) return matnotfound(from.c_str());
    return matmove_f(from.c_str(), kDmMatrix, to.c_str(), kDmMatrix);
}

// Splits the names after "=": blanks separate them, double quotes group.
std::vector<std::string> split_names(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    // any records that a name has begun, even one without characters. With it, a "b c" "" splits
    // into three names: a, then b c, then an empty one. A run of blanks adds none.
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t')) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
            continue;
        }
        cur += c;
        any = true;
    }
    if (any) out.push_back(cur);
    return out;
}

// rownames, colnames (eqonly 0) and roweq, coleq (eqonly 1).
int matnames(int rowcol, int eqonly) {
    // rowcol selects the rows (0) or the columns (1). The new labels are built completely in els
    // and written to the stripe only at the end, so a wrong count or an invalid name leaves the
    // old labels alone.
    const std::string name = next_name();
    if (name.empty()) return error(198);
    if (const int rc = chkname(name.c_str(), 1); rc) return rc;
    matdf h;
    if (!matset_f(name.c_str(), kDmMatrix, &h)) return matnotfound(name.c_str());
    if (!tokis(gettok(prsestd), "=")) return error(198);
    const std::vector<std::string> names = split_names(rest_of_line());
    const std::int32_t n = rowcol ? h.cols : h.rows;
    if (names.empty()) return error(198);
    std::vector<mstripedf> els(static_cast<std::size_t>(n));
    std::int32_t have = 0;
    // The present labels are the starting point, which lets roweq and coleq change the equation
    // and keep operator and name. If there is no stripe of the right length, the elements start
    // zeroed.
    const mstripedf* old = find_mstripe(name.c_str(), kDmMatrix, rowcol, &have);
    for (std::int32_t i = 0; i < n; ++i) {
        if (old && have == n)
            els[static_cast<std::size_t>(i)] = old[i];
        else
            std::memset(&els[static_cast<std::size_t>(i)], 0, sizeof(mstripedf));
    }
    if (eqonly) {
        if (names.size() != 1 && static_cast<std::int32_t>(names.size()) != n) return error(503);
        for (std::int32_t i = 0; i < n; ++i) {
            // A single equation name is applied to all n elements; otherwise the names are matched
            // by position. "_" bypasses the name check and is passed on as it stands.
            const std::string& e = names.size() == 1 ? names[0] : names[static_cast<std::size_t>(i)];
            if (e != "_")
                if (const int rc = chkname(e.c_str(), 1); rc) return rc;
            put_eqname_mstripe(els.data(), i, e.c_str());
        }
    } else {
        if (static_cast<std::int32_t>(names.size()) != n) return error(503);
        for (std::int32_t i = 0; i < n; ++i) {
            mstripedf el;
            if (const int rc = parse_mstripe(names[static_cast<std::size_t>(i)].c_str(), &el, 1); rc) return rc;
            els[static_cast<std::size_t>(i)] = el;
        }
    }
    mstripedf* s = declare_mstripe(name.c_str(), kDmMatrix, rowcol, n);
    // A null stripe is a failure only when there are elements to label; for n = 0 there is nothing
    // to write.
    if (!s && n > 0) return 950;
    for (std::int32_t i = 0; i < n; ++i) s[i] = els[static_cast<std::size_t>(i)];
    return 0;
}

// name = ref where ref alone makes up the rest of the line (a matrix, r()
// or e() matrix): the whole matrix is copied with its names. -1 when the
// rest is something else (the tokenizer is then where it was).
int copy_lone_reference(const std::string& name) {
    // The guard puts the tokenizer back on every return until dismiss is called, so matdefine can
    // compile the same text as an expression after a -1.
    tokpos_guard back;
    std::string ref;
    exmatrefdf r;
    if (read_exmat_text(&ref) != 0 || gettok(prsestd)[0] != '\0') return -1;
    // Anything but a name, r(name), e(name) or return(name) is an
    // expression: checked quietly, so that "3" is no "invalid name".
    const auto open = ref.find('(');
    // For "r(A)" open is 1, so substr(2, 4 - 1 - 2) gives "A". A reference without a parenthesis
    // is checked whole.
    const std::string inner = open == std::string::npos ? ref : ref.substr(open + 1, ref.size() - open - 2);
    if (chkname(inner.c_str(), 0) != 0 || parseexmatname_text(ref.c_str(), &r) != 0) return -1;
    matdf h;
    std::string from;
    int fam = 0;
    // A well-formed name that is bound to no matrix also gives -1, leaving it to the expression
    // compiler to resolve or to report.
    if (!bind_exmat(r, &h, &from, &fam)) return -1;
    // From here on the line counts as handled: the tokenizer stays at its end, and an error from
    // copy_exmat goes to the user instead of starting a second attempt.
    back.dismiss();
    return copy_exmat(r, from, fam, name.c_str(), kDmMatrix);
}

// Compiles the rest of the line as a matrix expression (a number or a matrix).
int compile_rest(exppgmdf* pgm) {
    // Matrix operators are allowed only during this one compilation. The old setting is restored
    // before rc is tested, so a failed compile does not leave the flag on.
    const unsigned char saved = compstate.allowmatops;
    compstate.allowmatops = 1;
    const int rc = compmatexp(pgm, 5, 0, 0, 1);
    compstate.allowmatops = saved;
    if (rc) return rc;
    return gettok(prsestd)[0] != '\0' ? error(198) : 0;
}

// Compiles and evaluates the numeric expression at the tokenizer, ended by
// a top-level comma or by "]" (closebracket).
int subscript(double* v, int closebracket) {
    auto pgm = std::make_unique<exppgmdf>();
    // The expression is evaluated at observation ifin.nobs1, so the caller must set up the ifin
    // range beforehand, as matassign does.
    if (const int rc = compexp(pgm.get(), 0, closebracket, 0); rc) return rc;
    *v = xeq(pgm.get(), ifin.nobs1);
    return 0;
}

// name[i,j] = exp: element (i, j) of an existing matrix becomes the number,
// or, when exp is a matrix, the block that starts there becomes it. The
// matrix is changed only when everything fits (503 otherwise).
int matassign(const std::string& name) {
    // matdefine has already consumed the name and the "[". The first subscript ends at the comma,
    // the second at the "]", and each terminator is then read and checked here.
    double di = 0, dj = 0;
    initialize_compexp_xeq();
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    if (const int rc = subscript(&di, 0); rc) return rc;
    if (!tokis(gettok(prsestd), ",")) return error(198);
    if (const int rc = subscript(&dj, 1); rc) return rc;
    if (!tokis(gettok(prsestd), "]")) return error(198);
    if (!tokis(gettok(prsestd), "=")) return error(198);
    matdf h;
    if (!matset_f(name.c_str(), kDmMatrix, &h)) return matnotfound(name.c_str());
    auto pgm = std::make_unique<exppgmdf>();
    if (const int rc = compile_rest(pgm.get()); rc) return rc;
    // A matrix result needs a place in the store, so it goes under a temporary name. A number
    // comes back in x instead.
    char tmp[kTmpvnSize];
    mktmpvn(tmp);
    double x = stmissing;
    if (const int rc = xeqmat_g(pgm.get(), tmp, 'm', &x); rc) return rc;
    umat block;
    if (pgm->restype == restype_mat) {
        // The temporary matrix is erased before rc is tested, so it does not stay behind when the
        // load fails.
        const int rc = umat_load((std::string("m") + tmp).c_str(), block);
        materase_f(tmp, kDmMatrix);
        if (rc) return rc;
    } else {
        block.shape(1, 1);
        block.v[0] = x;
    }
    // The target is loaded after the right side has been evaluated, and the block is copied into
    // this working copy. The stored matrix changes only in the final umat_store.
    umat m;
    if (const int rc = umat_load(("m" + name).c_str(), m); rc) return rc;
    // Missing and fractional subscripts are refused here, before the casts to 32-bit integers
    // below.
    if (ismissing(di) || ismissing(dj) || di != std::trunc(di) || dj != std::trunc(dj)) return error(503);
    // The last row and column covered are computed as doubles, so a huge subscript cannot
    // overflow. In a 3-row matrix, a 2-row block at di = 2 ends at row 3 and fits; at di = 3 it
    // would end at row 4 and gives 503.
    const double lasti = di + block.rows - 1, lastj = dj + block.cols - 1;
    if (di < 1 || dj < 1 || lasti > m.rows || lastj > m.cols) return error(503);
    const auto i0 = static_cast<std::int32_t>(di) - 1, j0 = static_cast<std::int32_t>(dj) - 1;
    for (std::int32_t i = 0; i < block.rows; ++i)
        for (std::int32_t j = 0; j < block.cols; ++j) m.at(i0 + i, j0 + j) = block.at(i, j);
    return umat_store(("m" + name).c_str(), m);
}

// name = exp: a copy of a matrix or a number stored as 1 x 1.
int matdefine() {
    const std::string name = next_name();
    if (name.empty()) return error(198);
    if (const int rc = chkname(name.c_str(), 1); rc) return rc;
    const char* t = gettok(prsestd);
    if (tokis(t, "[")) return matassign(name);
    if (!tokis(t, "=")) return error(198);
    // The plain copy is tried first because it carries the row and column names over. Only -1
    // falls through to the compiler; 0 and error codes are final.
    if (const int rc = copy_lone_reference(name); rc >= 0) return rc;
    initialize_compexp_xeq();
    ifin.nobs1 = ifin.nobss1 = 1;
    ifin.nobs2 = ifin.nobss2 = dataset.nobs;
    auto pgm = std::make_unique<exppgmdf>();
    if (const int rc = compile_rest(pgm.get()); rc) return rc;
    return xeqmat_mat(pgm.get(), name.c_str(), 'm');
}

std::string fmt_el(const char* fmt, double v) {
    char buf[512];
    safereforms(buf, fmt, v);
    return buf;
}

}  // namespace

int matlist(const char* title, const matdf& h, const mstripedf* rows, const mstripedf* cols, const matlistoptdf& o,
            double scale) {
    // Only the stored kind decides this: a matrix stored as full is listed in full even if its
    // values happen to be symmetric.
    const bool sym = h.kind == kMatSym && o.half;
    if (o.header) {
        std::string head = std::string(h.kind == kMatSym && o.half ? "symmetric " : "") + title + "[" +
                           std::to_string(h.rows) + "," + std::to_string(h.cols) + "]";
        if (o.title) head += std::string(":  ") + o.title;
        head += '\n';
        if (const int rc = spout21(head.c_str()); rc) return rc;
    }
    const std::size_t w = static_cast<std::size_t>(o.width);
    // The stub is as wide as the longest row name, and stays 0 when names are off. Row names are
    // thus never cut, whereas column names are cut to the column width.
    std::size_t stub = 0;
    if (o.names)
        for (std::int32_t i = 0; i < h.rows; ++i) stub = std::max(stub, el_text(rows, i, "r").size());
    std::string line(stub, ' ');
    if (o.names) {
        for (std::int32_t j = 0; j < h.cols; ++j) {
            std::string c = el_text(cols, j, "c");
            if (c.size() > w) c = c.substr(0, w);
            line += ' ';
            line += std::string(w - c.size(), ' ') + c;
        }
        line += '\n';
        if (const int rc = spout21(line.c_str()); rc) return rc;
    }
    for (std::int32_t i = 0; i < h.rows; ++i) {
        if (breakpending()) return breakcode();
        std::string r = o.names ? el_text(rows, i, "r") : std::string();
        // The subtraction is unsigned and cannot wrap: stub is the maximum over these same names,
        // and both sizes are 0 when names are off.
        line = r + std::string(stub - r.size(), ' ');
        // In the lower triangle, zero-based row i shows i + 1 elements, so the first row shows
        // just one.
        const std::int32_t last = sym ? i + 1 : h.cols;
        for (std::int32_t j = 0; j < last; ++j) {
            const double x = scale == 1.0 ? matel(h, i, j) : matel(h, i, j) * scale;
            std::string e = fmt_el(o.format, x);
            // Shorter elements are padded on the left. A longer one is printed whole and pushes
            // the rest of its row to the right, so no digits are lost.
            if (e.size() < w) e = std::string(w - e.size(), ' ') + e;
            line += ' ' + e;
        }
        line += '\n';
        if (const int rc = spout21(line.c_str()); rc) return rc;
    }
    return 0;
}

int postmatrixcmd(int kind) {
    const std::string name = next_name();
    if (name.empty()) return error(198);
    if (const int rc = chkname(name.c_str(), 1); rc) return rc;
    std::string src = next_name();
    // The "=" is optional: when the second token is one, the source name is the token after it.
    if (src == "=") src = next_name();
    if (src.empty()) return error(198);
    bool copy = false;
    const char* t = gettok(prsestd);
    if (tokis(t, ",")) {
        for (t = gettok(prsestd); t[0] != '\0'; t = gettok(prsestd)) {
            if (cmdcmp(t, "copy", 4))
                copy = true;
            else
                return notalow(t);
        }
    } else if (t[0] != '\0') {
        return error(198);
    }
    if (const int rc = chkname(src.c_str(), 1); rc) return rc;
    if (!dmfind0(src.c_str(), kDmMatrix)) return matnotfound(src.c_str());
    const int fam = family_of_kind(kind == 'E' ? 'e' : 'R');
    // ereturn refuses the names b and V here. The comparison is exact, so "B" and "v" pass.
    if (kind == 'E' && (name == "b" || name == "V")) return error(198);
    // Reached only after the syntax, the names and the source have been checked, so a rejected
    // command leaves pending results alone. The level comes from the matrix family, which limits
    // the removal to scalars and macros pending at that same level; each loop runs until no entry
    // of that name is left.
    if (kind != 'E') {
        // A pending scalar or macro of that name goes too.
        const int level = fam - kDmPendMatrixBase;
        while (void* p = dmfind0(name.c_str(), dm_pend_scalar_type(level))) dmrm(p);
        while (void* p = dmfind0(name.c_str(), dm_pend_macro_type(level))) dmrm(p);
    }
    // With copy the source matrix stays; otherwise it is moved and is no longer available under
    // its old name.
    const int rc = copy ? matcopy_f(src.c_str(), kDmMatrix, name.c_str(), fam)
                        : matmove_f(src.c_str(), kDmMatrix, name.c_str(), fam);
    if (rc == 111) return matnotfound(src.c_str());
    return rc;
}

int matif2() {
    // The position is kept because the first word may turn out to be a matrix name and not a
    // subcommand; matdefine must then read that word again.
    tokposdf start;
    stattok(&start);
    const char* w = gettok(prsestd);
    if (w[0] == '\0') return error(198);
    // The number is the shortest abbreviation accepted. With these minimums no word matches two
    // subcommands, so the order of the tests does not matter. A matrix named like a subcommand
    // needs an explicit define: "matrix l = 2" goes to list.
    if (cmdcmp(w, "input", 2)) return matinput();
    if (cmdcmp(w, "list", 1)) return matlst();
    if (cmdcmp(w, "dir", 3)) return matdir();
    if (cmdcmp(w, "drop", 2)) return matdrop();
    if (cmdcmp(w, "rename", 3)) return matren();
    // The first argument picks rows (0) or columns (1), the second full names (0) or equations
    // only (1).
    if (cmdcmp(w, "rownames", 4)) return matnames(0, 0);
    if (cmdcmp(w, "colnames", 4)) return matnames(1, 0);
    if (cmdcmp(w, "roweq", 4)) return matnames(0, 1);
    if (cmdcmp(w, "coleq", 4)) return matnames(1, 1);
    if (cmdcmp(w, "define", 3)) return matdefine();
    if (cmdcmp(w, "accum", 3)) return matrix_accum(0);
    if (cmdcmp(w, "vecaccum", 8)) return matrix_accum(1);
    if (cmdcmp(w, "glsaccum", 8)) return matrix_glsaccum();
    if (cmdcmp(w, "symeigen", 8)) return matrix_symeigen();
    if (cmdcmp(w, "eigenvalues", 6)) return matrix_eigenvalues();
    if (cmdcmp(w, "svd", 3)) return matrix_svd();
    if (cmdcmp(w, "score", 5)) return matrix_score();
    if (cmdcmp(w, "dissimilarity", 6)) return matrix_dissimilarity();
    // No subcommand matched, so the line is read from its first word as "name = exp" or "name[i,j]
    // = exp".
    resettok(&start);
    return matdefine();
}

void register_builtins_matrix(builtin_binder& b) {
    b.bind("matif2", matif2);
    // return and ereturn reach postmatrixcmd through this hook, so it has to be set before either
    // handles a matrix subcommand.
    returnhooks().postmatrixcmd = postmatrixcmd;
}

}  // namespace talvo
