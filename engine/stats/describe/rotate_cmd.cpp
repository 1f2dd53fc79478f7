// rotate_cmd8 (handler rotatecmd): varimax or promax rotation of the
// loadings of the last factor solution, optionally with Horst
// normalisation of the rows; the rotated loadings table and the rotation
// kept in the solution for scores. rotate1 does the work for any record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dm_store.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/base/macros.h"
#include "engine/core/base/memory.h"
#include "engine/core/builtin_table.h"
#include "engine/core/cmdloop.h"
#include "engine/est/est_state.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/matrix/eigen.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/sweep.h"
#include "engine/output/errmsg.h"
#include "engine/output/numfmt.h"
#include "engine/output/output.h"
#include "engine/stats/describe/facmat.h"
#include "engine/stats/describe/factor_cmd.h"
#include "engine/stats/describe/fet.h"

namespace talvo {

namespace {

// Rotates the stored loadings Ld towards the varimax criterion, or on from there to an oblique
// promax solution, and keeps the result for scoring. rotatecmd copies the factor record,
// rotate_options fills in its settings, and rotate1 iterates on the loadings and saves the
// matrices L and M, with M2 and the target B for promax. fixbadB is the planar step used inside
// that iteration. The record is stored only after the matrices it describes.
constexpr double kPi = 3.14159265358979323846;

inline int brk() { return breakcode(); }

// One sweep of planar rotations over the column pairs (i, i + 1); Ld holds
// the c columns being rotated.
void fixbadB(const dmat& Ld, dmat& M, dmat& L, int c) {
    const int p = Ld.r;
    for (int i = 0; i + 1 < c; ++i) {
        // u and w are the real and imaginary parts of (a + ib)^2, so turning the pair by t turns
        // them by 2t and the fourth-power terms by 4t. That is why the sums give an angle four
        // times the one needed.
        double U = 0, W = 0, X = 0, Y = 0;
        for (int k = 0; k < p; ++k) {
            const double a = L(k, i), b = L(k, i + 1);
            const double u = a * a - b * b, w = 2 * a * b;
            U += u;
            W += w;
            X += u * w;
            Y += u * u - w * w;
        }
        const double A = Y - (U * U - W * W) / p, B = 2 * X - 2 * U * W / p;
        double phi;
        if (A != 0) {
            phi = std::atan(B / A);
            // atan covers only the right half-plane, so a negative A needs half a turn more. For A
            // = -1, B = 1 it gives -pi/4, shifted to -5pi/4, the same direction as 3pi/4.
            if (A < 0) phi -= kPi;
        } else {
            phi = B < 0 ? -kPi : kPi;
        }
        // A quarter of phi stays within a right angle either way, so the cosine is the positive
        // root.
        const double s = std::sin(phi / 4), k = std::sqrt(1 - s * s);
        for (int r = 0; r < c; ++r) {
            const double ci = M(r, i), cj = M(r, i + 1);
            M(r, i) = k * ci + s * cj;
            M(r, i + 1) = k * cj - s * ci;
        }
        // L is formed afresh from Ld and the updated M, because the next pair shares column i + 1
        // and must see this turn.
        L = dmul(Ld, M);
    }
}

void text(const char* s) {
    outlevs.c_outlev = 1;
    spout21(s);
}

}  // namespace

// A Break ends the iteration, but the rotation reached so far is still completed and saved before
// its code is returned. A failing eigenvalue or inverse routine returns before L and M are saved.
int rotate1(facrecdf* f, int display) {
    outlev_keeper keep;
    dmat Ld0;
    if (!facload("Ld", &Ld0)) return error(301);
    const int p = Ld0.r, q = Ld0.c;
    int c = std::min(f->nrot, q);
    dmat Ld = Ld0;
    std::vector<double> h(static_cast<std::size_t>(p), 1.0);
    // Row lengths are taken over all q columns even when fewer are rotated. A row (0.3, 0.4) has
    // length 0.5 and becomes (0.6, 0.8).
    if (f->horst)
        for (int i = 0; i < p; ++i) {
            double s = 0;
            for (int j = 0; j < q; ++j) s += Ld(i, j) * Ld(i, j);
            // A row of zeros is left as it is.
            h[static_cast<std::size_t>(i)] = s > 0 ? std::sqrt(s) : 1.0;
            for (int j = 0; j < q; ++j) Ld(i, j) /= h[static_cast<std::size_t>(i)];
        }
    dmat M, L;
    int code = 0;
    double crit = 0, prev = -1;
    bool restart = true;
    while (restart) {
        restart = false;
        M = dmat(c, c);
        for (int j = 0; j < c; ++j) M(j, j) = 1;
        // The rotation acts on the first c columns only (c x c), whatever q.
        const dmat Ldc = firstcols(Ld, c);
        L = Ldc;
        // A single column has nothing to turn against: M stays the identity.
        if (c < 2) break;
        crit = 0;
        for (int iter = 1;; ++iter) {
            if ((code = brk()) != 0) break;
            std::vector<double> s(static_cast<std::size_t>(c), 0.0);
            for (int k = 0; k < p; ++k)
                for (int j = 0; j < c; ++j) s[static_cast<std::size_t>(j)] += L(k, j) * L(k, j);
            // B = Ldc' (L^3 - L diag(s) / p), cubes by element: up to a constant factor, the
            // gradient of the varimax criterion with respect to M.
            dmat B(c, c);
            for (int j = 0; j < c; ++j)
                for (int i = 0; i < c; ++i) {
                    double t = 0;
                    for (int k = 0; k < p; ++k)
                        t += Ldc(k, j) * L(k, i) * (L(k, i) * L(k, i) - s[static_cast<std::size_t>(i)] / p);
                    B(j, i) = t;
                }
            dmat A = dmul(B, B, true);
            std::vector<double> v(static_cast<std::size_t>(c));
            // A goes in as B'B and comes back as its eigenvectors, the eigenvalues in v.
            if (const int rc = eigenrs_ld(c, A.v.data(), c, v.data()); rc) return rc;
            if (v[0] <= 0 || c <= 2) {
                fixbadB(Ldc, M, L, c);
                // Equal values make the gain 0, so with a positive rottol two columns stop after
                // the third sweep, the fewest the loop test allows.
                if (c == 2) crit = prev = 1;
            } else {
                prev = crit;
                crit = 0;
                // The roots of the eigenvalues of B'B are the singular values of B; their sum is
                // watched for convergence.
                for (double e : v) crit += std::sqrt(std::max(e, 0.0));
                if (f->trace) {
                    text("criterion = ");
                    outlevs.c_outlev = 0;
                    spout21(sreforms("%12.7f", crit));
                    text("\n");
                }
                if (v[static_cast<std::size_t>(c - 1)] <= 0) {
                    // The inverse roots below need positive eigenvalues. Two columns take the
                    // branch above, so c is at least 3 here and the restart has two or more.
                    --c;
                    if (display) text("cannot rotate; attempting fewer factors\n");
                    restart = true;
                    break;
                }
                dmat D(c, c);
                for (int j = 0; j < c; ++j) D(j, j) = 1 / std::sqrt(v[static_cast<std::size_t>(j)]);
                dmat At(c, c);
                for (int i = 0; i < c; ++i)
                    for (int j = 0; j < c; ++j) At(i, j) = A(j, i);
                // M = B (B'B)^(-1/2), the orthogonal matrix nearest to B. It replaces the old M
                // outright, since B was formed against Ldc and not against L.
                M = dmul(dmul(dmul(B, A), D), At);
                L = dmul(Ldc, M);
            }
            if (!(iter < 3 || (crit - prev >= crit * f->rottol && iter < 1000))) break;
        }
    }
    f->nrot = c;
    auto unhorst = [&](dmat& m) {
        if (f->horst)
            for (int i = 0; i < p; ++i)
                for (int j = 0; j < m.c; ++j) m(i, j) *= h[static_cast<std::size_t>(i)];
    };
    if (f->rotkind == 2 && c > 0) {
        dmat T(L.r, c);
        // The sign survives the power: with power 3, -0.5 becomes -0.125 and 0.9 becomes 0.729, so
        // small loadings shrink most. The target is taken before the row lengths are multiplied
        // back into L.
        for (std::size_t k = 0; k < L.v.size(); ++k) T.v[k] = L.v[k] * std::pow(std::fabs(L.v[k]), f->power - 1);
        unhorst(L);
        dmat LtL, UtUi;
        if (const int rc = syminv(dmul(L, L, true), &LtL); rc) return rc;
        // Least squares fit of the target on the columns of L: U = (L'L)^-1 L'T.
        dmat U = dmul(LtL, dmul(L, T, true));
        if (const int rc = syminv(dmul(U, U, true), &UtUi); rc) return rc;
        dmat Dg(c, c);
        // This scaling gives (M2'M2)^-1 a unit diagonal, so the oblique factors keep unit
        // variance.
        for (int j = 0; j < c; ++j) Dg(j, j) = std::sqrt(UtUi(j, j));
        dmat M2 = dmul(U, Dg);
        if (!facsave("M2", M2) || !facsave("B", T)) return error(950);
        L = dmul(L, M2);
    } else {
        unhorst(L);
    }
    f->rotated = 1;
    if ((c > 0 && !facsave("L", L)) || (c > 0 && !facsave("M", M))) return error(950);
    // Without display the record is not stored here; the new nrot and rotated stay in the caller's
    // f.
    if (!display) return code;
    if (daddstor("factor", 8, f->p, sizeof *f, f)) return error(950);
    text(f->rotkind == 2 ? "\n            (promax rotation)\n" : "\n            (varimax rotation)\n");
    if (code) return code;
    return preval(*f, 1);
}

int rotate_options(facrecdf* f) {
    f->rotkind = 1;
    f->power = 3;
    if (findopt("varimax", 1, 0) != 1) {
        double pw = 0;
        if (findoptv("promax", 1, &pw, 1, 0) == 1) {
            f->rotkind = 2;
            // The floor of 1 keeps the exponent power - 1 in rotate1 from going negative, which
            // would turn a zero loading into a NaN.
            f->power = pw < 1 ? 1 : pw;
        } else if (findopt("promax", 1, 0) == 1) {
            f->rotkind = 2;
        }
    }
    f->horst = static_cast<unsigned char>(findopt("horst", 1, 0) == 1);
    f->nrot = f->q;
    double nf = 0;
    if (findoptv("factors", 1, &nf, 1, 0) == 1) {
        if (nf < 1) {
            spouttmlat(3, "{p}factors() must be greater than 0{p_end}\n");
            return 198;
        }
        // The cast truncates, so factors(2.7) rotates 2.
        f->nrot = nf > f->q ? f->q : static_cast<std::int32_t>(nf);
    }
    f->rottol = 1e-8;
    double tol = 0;
    if (findoptv("ltolerance", 1, &tol, 1, 0) == 1) f->rottol = tol;
    f->trace = static_cast<unsigned char>(findopt("trace", 1, 0) == 1);
    return 0;
}

int rotatecmd() {
    killus();
    if (const int rc = parse({.vable = perm_notallowed, .opable = perm_allowed}); rc) return rc;
    if (estres.lastest != 7) return error(301);
    const void* rec = dmfind0("factor", kDmEstResult);
    if (!rec) return error(301);
    facrecdf f;
    std::memcpy(&f, rec, sizeof f);
    if (f.method == kFacPc) {
        spouttmlat(3, "{p 3 4 4}(You previously estimated using -factor, pc-, but you probably\n"
                      "intended to use -factor, pcf-.  -factor, pc- means principal\n"
                      "component analysis and -factor, pcf- means principal component\n"
                      "FACTOR analysis.  You need to reestimate the model.){p_end}\n");
        return 301;
    }
    if (const int rc = rotate_options(&f); rc) return rc;
    f.rotated = 0;
    if (const int rc = chkopt(); rc) return rc;
    const int rc = rotate1(&f, 1);
    return rc < 0 ? 0 : rc;
}

void register_builtins_rotate(builtin_binder& b) { b.bind("rotatecmd", rotatecmd); }

}  // namespace talvo
