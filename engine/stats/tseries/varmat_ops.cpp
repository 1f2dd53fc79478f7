// The dense matrix operations of the VAR standard-error commands and their
// report printers.
#include "engine/stats/tseries/varmat_ops.h"

#include <cstdio>

#include "engine/output/errmsg.h"
#include "engine/output/output.h"

namespace talvo {

namespace {

// A plain message at the error level, then the conformability error.
int plain503(const char* text) {
    {
        // The inner block ends the keeper's lifetime before error(503) runs, so the level set here
        // covers just this message.
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%s", text);
        spout21o();
        spoutflush();
    }
    return error(503);
}

void putoutint(int n) {
    std::snprintf(outtext.outbuf, sizeof outtext.outbuf, "%d", n);
    spout21o();
}

bool same_shape(const matdf& a, const matdf& b) { return a.rows == b.rows && a.cols == b.cols; }

// Element access with a direct path for full storage, the commonest kind:
// a local copy of the handle's pointer and width, so that the loops keep
// them in registers.
struct rd {
    const double* p;
    std::int64_t ld;
    const matdf* h;
    // The reader keeps the address of the handle, so the matdf must outlive it. A null p marks any
    // storage other than full and sends each access through matel.
    explicit rd(const matdf& m) : p(m.kind == kMatFull ? m.data : nullptr), ld(m.cols), h(&m) {}
    double operator()(std::int64_t i, std::int64_t j) const { return p ? p[i * ld + j] : matel(*h, i, j); }
};
struct wr {
    double* p;
    std::int64_t ld;
    const matdf* h;
    // The const on the handle covers its fields, not the elements, which is why output matrices
    // can be passed as const references and still be filled.
    explicit wr(const matdf& m) : p(m.kind == kMatFull ? m.data : nullptr), ld(m.cols), h(&m) {}
    void operator()(std::int64_t i, std::int64_t j, double v) const {
        if (p) p[i * ld + j] = v;
        else matstel(*h, i, j, v);
    }
};

}  // namespace

// The text is the subject of the printed sentence, so callers pass a noun phrase: "output vector"
// gives "output vector does not have the correct dimensions".
int dim_error(const char* what) {
    {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout_setcoloroflev();
        spouttml("{p 0 4}\n");
        spouttml(what);
        newline();
        spouttml("does not have the correct dimensions\n");
        spouttml("{p_end}\n");
    }
    return error(503);
}

int misalloc_error(const char* what, int er, int ec, int rr, int rc) {
    {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout_setcoloroflev();
        spouttml("{p 0 4}\n");
        spouttml(what);
        spouttml(" improperly allocated");
        if (er == rr || ec == rc) {
            newline();
        } else {
            spouttml(":  expected\n");
            putoutint(er);
            spout21(" by ");
            putoutint(ec);
            spout21("; received ");
            putoutint(rr);
            spout21(" by ");
            putoutint(rc);
        }
        spouttml("{p_end}\n");
    }
    return error(503);
}

int notvec_error(const char* what) {
    spoutat(3, what, " is not a vector\n");
    // The code is returned without going through error(), which lets iprod add a line of its own
    // before it reports the failure.
    return 503;
}

int notgmat_error(const char* what) {
    spoutat(3, what, " is not a GMAT\n");
    return 498;
}

// Both shape checks come before the first write, so a failed call leaves c untouched. The
// accessors built above them only copy handle fields. c must not share storage with a or b,
// because finished elements of c would then be read as inputs.
int mprod(const matdf& a, const matdf& b, const matdf& c) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_c(c);
    if (a.cols != b.rows) return plain503("matrices not conformable, matrix product cannot be computed\n");
    if (c.rows != a.rows || c.cols != b.cols) return dim_error("output of matrix product");
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < b.cols; ++j) {
            double s = 0;
            for (int k = 0; k < a.cols; ++k) s += r_a(i, k) * r_b(k, j);
            w_c(i, j, s);
        }
    return 0;
}

// The shared dimension is the column count of both inputs: a 2 x 3 with b 4 x 3 needs c 2 x 4. Row
// j of b stands in for column j of its transpose, so no transposed copy is made.
int mprodt(const matdf& a, const matdf& b, const matdf& c) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_c(c);
    if (a.cols != b.cols) return plain503("matrix product with transpose cannot be computed\n");
    if (c.rows != a.rows || c.cols != b.rows) return dim_error("output matrix of product with transpose");
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < b.rows; ++j) {
            double s = 0;
            for (int k = 0; k < a.cols; ++k) s += r_a(i, k) * r_b(j, k);
            w_c(i, j, s);
        }
    return 0;
}

int madd(const matdf& a, const matdf& b, const matdf& c) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_c(c);
    if (!same_shape(a, b)) return dim_error("second matrix for addition");
    if (!same_shape(a, c)) return dim_error("output matrix for addition");
    // Each result depends only on the same position in a and b, so with full storage c may be one
    // of the inputs.
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) w_c(i, j, r_a(i, j) + r_b(i, j));
    return 0;
}

int madd2(const matdf& a, const matdf& b) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_a(a);
    if (!same_shape(a, b)) return dim_error("second matrix");
    // In symmetric storage (i, j) and (j, i) are one element, so an in-place sum may visit it once
    // only. With a = 1 and b = 2 off the diagonal, the lower triangle gives 3; a walk over the
    // full square would add b twice and give 5.
    const bool sym = a.kind == kMatSym;
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < (sym ? i + 1 : a.cols); ++j) w_a(i, j, r_a(i, j) + r_b(i, j));
    return 0;
}

int msub(const matdf& a, const matdf& b, const matdf& c) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_c(c);
    if (!same_shape(a, b)) return dim_error("subtraction matrix");
    if (!same_shape(a, c)) return dim_error("output matrix for subtraction");
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) w_c(i, j, r_a(i, j) - r_b(i, j));
    return 0;
}

int smprod(const matdf& a, double c) {
    const rd r_a(a);
    const wr w_a(a);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) w_a(i, j, c * r_a(i, j));
    return 0;
}

int smprod2(const matdf& a, const matdf& b, double c) {
    const rd r_a(a);
    const wr w_b(b);
    if (!same_shape(a, b)) {
        {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21("output matrix not conformable\n");
            spout21("    scalar times matrix cannot be computed\n");
            spoutflush();
        }
        return error(503);
    }
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) w_b(i, j, c * r_a(i, j));
    return 0;
}

int kron(const matdf& a, const matdf& b, const matdf& c) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_c(c);
    // The expected sizes are formed in 64 bits because a product of two int dimensions can
    // overflow: 70000 rows times 70000 rows is 4,900,000,000. The comparison uses the wide values;
    // they are narrowed only for the message.
    const long long er = static_cast<long long>(a.rows) * b.rows, ec = static_cast<long long>(a.cols) * b.cols;
    if (c.rows != er || c.cols != ec)
        return misalloc_error("space for kroneker product", static_cast<int>(er), static_cast<int>(ec), c.rows,
                              c.cols);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) {
            const double x = r_a(i, j);
            // Each element of a scales a whole copy of b. With b 2 x 3, element (1, 2) of a fills
            // rows 2 to 3 and columns 6 to 8 of c.
            for (int k = 0; k < b.rows; ++k)
                for (int l = 0; l < b.cols; ++l)
                    w_c(static_cast<std::int64_t>(i) * b.rows + k, static_cast<std::int64_t>(j) * b.cols + l,
                            x * r_b(k, l));
        }
    return 0;
}

int initm(const matdf& a, double c) {
    const wr w_a(a);
    for (int i = 0; i < a.rows; ++i)
        for (int j = 0; j < a.cols; ++j) w_a(i, j, c);
    return 0;
}

int iprod(const matdf& a, const matdf& b, double* x) {
    const rd r_a(a);
    const rd r_b(b);
    int rc = 0;
    // Both vectors must be rows. A column vector is refused even when its length matches, unless
    // it is 1 x 1.
    if (a.rows != 1) {
        rc = notvec_error("first matrix");
    } else if (b.rows != 1) {
        rc = notvec_error("second matrix");
    } else if (a.cols != b.cols) {
        outlev_keeper keep;
        outlevs.c_outlev = 3;
        spout21("the two vectors do not have the same length\n");
        rc = 503;
    }
    // All three failures meet here, so each one prints its own reason first, then this shared
    // line, and returns through error(503). *x has not been written at this point.
    if (rc) {
        {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21("    cannot compute inner product\n");
            spoutflush();
        }
        return error(503);
    }
    *x = 0;
    // The sum builds up directly in *x, so x must not point into either vector. Zero-length
    // vectors give 0.
    for (int j = 0; j < a.cols; ++j) *x += r_a(0, j) * r_b(0, j);
    return 0;
}

int miprod(const matdf& a, const matdf& v, int r, double* x) {
    const rd r_a(a);
    const rd r_v(v);
    // r counts rows from 1, while the accessors count from 0; hence the r - 1 below. For a matrix
    // with 4 rows, r = 4 reads row index 3 and r = 0 is refused.
    if (r < 1 || r > a.rows) return plain503("the row specified in the inner product is out of range\n");
    if (a.cols != v.rows || v.cols != 1) return dim_error("column vector");
    *x = 0;
    for (int j = 0; j < a.cols; ++j) *x += r_a(r - 1, j) * r_v(j, 0);
    return 0;
}

// Multiplies a by row r of b taken as a column. With a 2 x 3, b 4 x 3 and r = 2, out is 2 x 1 and
// each element sums three products with row index 1 of b. out must be separate from both inputs,
// as they are read again after each store.
int miprod2(const matdf& a, const matdf& b, int r, const matdf& out) {
    const rd r_a(a);
    const rd r_b(b);
    const wr w_out(out);
    if (r < 1 || r > b.rows) return plain503("the row specified in the matrix product is out of range\n");
    if (a.cols != b.cols) return plain503("the second matrix does not have the correct number of columns\n");
    if (out.rows != a.rows || out.cols != 1) return dim_error("output vector");
    for (int i = 0; i < a.rows; ++i) {
        double s = 0;
        for (int j = 0; j < a.cols; ++j) s += r_a(i, j) * r_b(r - 1, j);
        w_out(i, 0, s);
    }
    return 0;
}

// Computes a w c' in two passes, with work holding w c' in between. For a and c 2 x 3 and w 3 x 3,
// work is 3 x 2 and out is 2 x 2. The previous contents of work are lost, and it must not overlap
// any input.
int oprods(const matdf& a, const matdf& w, const matdf& c, const matdf& out, const matdf& work) {
    const rd r_a(a);
    const rd r_c(c);
    const rd r_w(w);
    // r_work and w_work are two views of the same matrix: the first pass writes through one and
    // the second pass reads the results through the other.
    const rd r_work(work);
    const wr w_out(out);
    const wr w_work(work);
    const int n = a.cols, m = a.rows;
    if (w.rows != n || w.cols != n) return dim_error("weight matrix in quadradic form");
    if (c.rows != m || c.cols != n) return dim_error("third matrix in quadradic form");
    if (work.rows != n || work.cols != m) return dim_error("work matrix for quadradic form");
    if (out.rows != m || out.cols != m) return dim_error("output matrix for quadradic form");
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += r_w(i, k) * r_c(j, k);
            w_work(i, j, s);
        }
    // This pass starts only once work is complete, since every element of out reads a full column
    // of it.
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += r_a(i, k) * r_work(k, j);
            w_out(i, j, s);
        }
    return 0;
}

// The scalar case of oprods, with a and c as 1 x n rows and work as n x 1. For a = (1, 2), w the
// identity and c = (3, 4), work becomes (3, 4) and *x is 3 + 8 = 11.
int oprods2(const matdf& a, const matdf& w, const matdf& c, double* x, const matdf& work) {
    const rd r_a(a);
    const rd r_c(c);
    const rd r_w(w);
    const rd r_work(work);
    const wr w_work(work);
    // The row check on a comes first because n, which all later shape checks compare against, is
    // taken from its columns.
    if (a.rows != 1) return notvec_error("first matrix in quadratic form");
    const int n = a.cols;
    if (w.rows != n || w.cols != n) return dim_error("weight matrix in scalar quadradic form");
    if (c.rows != 1 || c.cols != n) return dim_error("third matrix in scalar quadradic form");
    if (work.rows != n || work.cols != 1) return dim_error("work matrix for scalar quadradic form");
    for (int i = 0; i < n; ++i) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += r_w(i, k) * r_c(0, k);
        w_work(i, 0, s);
    }
    *x = 0;
    for (int k = 0; k < n; ++k) *x += r_a(0, k) * r_work(k, 0);
    return 0;
}

}  // namespace talvo
