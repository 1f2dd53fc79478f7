// The VAR standard-error commands, internal words of the VAR programs:
//   _varfstd   the coefficient-uncertainty term OMh of dynamic forecasts
//   _fevdstd   the forecast-error variance decomposition at one horizon and
//              the delta-method variance of its cells
//   _sfevdstd  the delta-method variance of the structural decomposition
// All arithmetic is done on named user matrices through varmat_ops; the
// intermediates are made under names the caller supplies and are deleted
// on every way out.
#include "engine/stats/tseries/varstd_cmds.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/cmdstate.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/dm_types.h"
#include "engine/core/builtin_table.h"
#include "engine/lang/options.h"
#include "engine/lang/parser.h"
#include "engine/lang/tsops.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/output/errmsg.h"
#include "engine/output/output.h"
#include "engine/statfn/sfbase.h"
#include "engine/stats/tseries/varmat_ops.h"

namespace talvo {

namespace {

using sf::miss;

// This limit covers a complete matrix name. findname applies it to the option as given, and
// chkfamily applies it again to a prefix with its number attached.
constexpr int kNameMax = 32;

// The intermediates a command made: deleted, last made first, when it ends;
// the matrix family is the user matrices' while it runs.
class madeset {
public:
    madeset() = default;
    // This body runs before the members are destroyed, so the names are deleted under the matrix
    // family and family_ puts the caller's family back afterwards. The workers hold a madeset as a
    // local, so an early return after an error cleans up as well.
    ~madeset() {
        curcmd.dynmattype = kDmMatrix;
        for (auto it = names_.rbegin(); it != names_.rend(); ++it) killusermat(it->c_str());
    }
    // A copy would hold the same names and delete them a second time.
    madeset(const madeset&) = delete;
    madeset& operator=(const madeset&) = delete;
    // Creates name (rows x cols, full, zero) and remembers it.
    int make(const std::string& name, int rows, int cols) {
        // The handle serves for the zero fill and is then dropped. The workers bind the names
        // again once their creations are done.
        matdf h;
        const int rc = makeusermat(&h, name.c_str(), kMatFull, rows, cols);
        // A name that could not be created is not recorded, so the destructor leaves alone a
        // matrix this object did not make.
        if (rc) return rc;
        names_.push_back(name);
        initm(h, 0.0);
        return 0;
    }

private:
    dynmattype_guard family_{kDmMatrix};  // put back after the intermediates are gone
    std::vector<std::string> names_;
};

// A matrix-name option: one word of at most 32 characters. 198 when it is
// absent, empty or longer.
int findname(const char* opt, int min, std::string* out) {
    char buf[256];
    findargasis(opt, min, buf, sizeof buf);
    std::string s(buf);
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    // With no non-blank character b is npos, which substr would reject by throwing. That case
    // becomes an empty string, which the next line refuses.
    s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    // A blank that survives the trimming lies between two words, so the value is not a single
    // name. *out keeps its old value on failure.
    if (s.empty() || s.size() > kNameMax || s.find(' ') != std::string::npos) return error(198);
    *out = s;
    return 0;
}

// An integer option of at least lo; 198 when absent or smaller.
int findint(const char* opt, int min, int lo, int* out) {
    // INT_MIN is passed as the default, so getting it back means the option was absent.
    const int v = findopta(opt, min, INT_MIN);
    if (v == INT_MIN || v < lo) return error(198);
    *out = v;
    return 0;
}

// The member names prefix0 .. prefix<last> must be names: 198 otherwise.
int chkfamily(const std::string& prefix, int last) {
    // The largest index has the most digits, so the smaller members fit if this one does. A
    // 31-character prefix passes with last = 9 (32 characters) and fails with last = 10 (33).
    const std::string n = prefix + std::to_string(last);
    if (n.size() > kNameMax) return error2(1, n.c_str());
    return 0;
}

std::string member(const std::string& prefix, int i) { return prefix + std::to_string(i); }

int bind_matrix(const std::string& name, matdf* h) { return ismatname(name.c_str(), h); }

// ---------------------------------------------------------------------------
// _varfstd

struct varfopts {
    // btp and theta are prefixes of numbered families 0 .. step-1; the others name single
    // matrices. The families, v2 and omh must exist beforehand, while qt, zt, work and the temp
    // names are created for the run.
    std::string tempa, tempb, tempc, work, qt, zt, btp, theta, omh, v2;
    int touse = 0, constant = 0, step = 0, eqs = 0, vcols = 0;
};

// For each marked observation this builds Q = sum over i of (z B_(step-1-i)) (x) Theta_i, with z
// the row of regressors, and adds Q V2 Q' to OMh. The result is a plain sum over observations; it
// is not divided by their number here.
int varfstd_w(const varfopts& o) {
    // The constant takes a column of its own when the option is exactly 1; other accepted values
    // mean no constant.
    const int k = vlist.lnvar + (o.constant == 1 ? 1 : 0);
    madeset made;
    if (int rc = made.make(o.tempa, 1, k)) return rc;
    if (int rc = made.make(o.tempb, o.eqs, o.vcols)) return rc;
    if (int rc = made.make(o.tempc, o.eqs, o.eqs)) return rc;
    // oprods keeps V2 Q' here, hence vcols x eqs, the transposed shape of Q.
    if (int rc = made.make(o.work, o.vcols, o.eqs)) return rc;
    if (int rc = made.make(o.zt, 1, k)) return rc;
    if (int rc = made.make(o.qt, o.eqs, o.vcols)) return rc;
    matdf ta, tb, tc, wk, zt, qt, v, omh;
    // Binding waits until the last intermediate exists. v2 and omh are the caller's matrices and
    // join the list here.
    for (auto [n, h] : {std::pair{&o.tempa, &ta}, {&o.tempb, &tb}, {&o.tempc, &tc}, {&o.work, &wk},
                        {&o.zt, &zt}, {&o.qt, &qt}, {&o.v2, &v}, {&o.omh, &omh}})
        if (int rc = bind_matrix(*n, h)) return rc;
    // A symmetric OMh is accepted because madd2 knows how to add a full matrix into one. Other
    // storage kinds are refused before anything is written.
    if (omh.kind != kMatFull && omh.kind != kMatSym) return notgmat_error("(internal _varfstd error) matrix OMh");
    // Whatever OMh held before the call is discarded.
    initm(omh, 0.0);
    for (std::int32_t t = 1; t <= dataset.nobs; ++t) {
        if (talvo_data(o.touse, t) == 0) continue;
        // Q belongs to one observation and must start from zero, since the step loop only adds to
        // it.
        initm(qt, 0.0);
        for (int j = 0; j < k; ++j) {
            double x;
            // With a constant, column 0 is 1 and variable j-1 goes to column j, so the variables
            // are shifted right by one. The rows of the btp matrices must follow the same order.
            if (o.constant == 1) x = j == 0 ? 1.0 : talvo_data(vlist.varlist_vr[static_cast<std::size_t>(j - 1)], t);
            else x = talvo_data(vlist.varlist_vr[static_cast<std::size_t>(j)], t);
            // A missing value enters as 0, so that regressor contributes nothing to the products
            // instead of spoiling the whole row.
            matstel(zt, 0, j, miss(x) ? 0.0 : x);
        }
        // The two indexes run in opposite directions and add up to step-1. With step = 3 the pairs
        // are B2 with Theta0, B1 with Theta1 and B0 with Theta2.
        for (int i = 0; i < o.step; ++i) {
            matdf B, Th;
            if (int rc = bind_matrix(member(o.btp, o.step - 1 - i), &B)) return rc;
            if (int rc = bind_matrix(member(o.theta, i), &Th)) return rc;
            if (int rc = mprod(zt, B, ta)) return rc;
            // The Kronecker product of the 1 x k row and Theta is eqs wide in rows and k times
            // Theta's columns across. With k = 5 and a 2 x 2 Theta, vcols must be 10. The product
            // is taken in 64 bits so that it cannot wrap before the comparison.
            if (Th.rows != o.eqs || static_cast<long long>(B.cols) * Th.cols != o.vcols) return dim_error("tempb matrix");
            if (int rc = kron(ta, Th, tb)) return rc;
            if (int rc = madd2(qt, tb)) return rc;
        }
        // Q is both the left and the right factor: work receives V2 Q' and tempc then receives Q
        // times work.
        if (int rc = oprods(qt, v, qt, tc, wk)) return rc;
        if (int rc = madd2(omh, tc)) return rc;
    }
    return 0;
}

// The options are read and checked here before varfstd_w creates or changes a matrix. The variable
// list holds the regressors, without the constant, and may use time-series operators.
int varfstd() {
    prspermdf perm{.vable = perm_required, .ifable = perm_notallowed, .oable = perm_notallowed, .opable = perm_allowed};
    perm.parinfo.tsable = perm_allowed;
    if (int rc = parse(perm)) return rc;
    varfopts o;
    if (int rc = findname("qt", 2, &o.qt)) return rc;
    if (int rc = findname("zt", 2, &o.zt)) return rc;
    if (int rc = findname("btp", 3, &o.btp)) return rc;
    if (int rc = findname("theta", 5, &o.theta)) return rc;
    if (int rc = findname("omh", 3, &o.omh)) return rc;
    if (int rc = findname("v2", 2, &o.v2)) return rc;
    if (int rc = findname("tempa", 5, &o.tempa)) return rc;
    if (int rc = findname("tempb", 5, &o.tempb)) return rc;
    if (int rc = findname("tempc", 5, &o.tempc)) return rc;
    if (int rc = findname("work", 4, &o.work)) return rc;
    {
        int tv = 0;
        // The option must yield at least one variable; its number in the dataset is kept and read
        // per observation in the worker.
        if (findnumvlist("touse", 5, &tv, 1) < 1) return error(198);
        o.touse = tv;
    }
    if (int rc = findint("constant", 8, 0, &o.constant)) return rc;
    if (int rc = findint("step", 4, 1, &o.step)) return rc;
    if (int rc = findint("eqs", 3, 1, &o.eqs)) return rc;
    if (int rc = findint("vcols", 4, 1, &o.vcols)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    // Members are numbered from 0, so step matrices end at step-1. findint has already made sure
    // that step is at least 1.
    if (int rc = chkfamily(o.btp, o.step - 1)) return rc;
    if (int rc = chkfamily(o.theta, o.step - 1)) return rc;
    return varfstd_w(o);
}

// ---------------------------------------------------------------------------
// _fevdstd

struct fevdopts {
    // phi, gname and theta are prefixes of families numbered 0 .. im1, and et, z3 and z6 are
    // prefixes of families numbered 1 .. eqs. The remaining strings name single matrices.
    std::string zp2a, zp2, et, phi, ftempa, sigu, mse, z3, gname, ftempb, ftempc, ftempd, dname, z6, worka, theta,
        omegas, omegab, z1name, z4name, zp0name, pname, ftempe, ftempf, ftempg, hname, littled, dbar, v2, sigsig,
        omegaerr, workb, workc;
    // These fix the shapes: eqs is the number of equations K, k2p the width of the g matrices and
    // ksum the width of D and H. im1 is the index of the horizon's newest term.
    int eqs = 0, im1 = 0, k2p = 0, ksum = 0;
};

const std::string kFevdPfx = "internal _fevdstd error: ";

// Binds name and checks its shape (words through dim_error) and, with
// full set, its storage kind (words through notgmat_error).
int bindchk(const std::string& name, int rows, int cols, const std::string& words, matdf* h, bool full) {
    // The order decides the error: an unknown name comes first, then the shape, then the storage
    // kind. Callers set full for the matrices this command writes to; those it merely reads may be
    // stored in another kind.
    if (int rc = bind_matrix(name, h)) return rc;
    if (h->rows != rows || h->cols != cols) return dim_error((kFevdPfx + words).c_str());
    if (full && h->kind != kMatFull) return notgmat_error((kFevdPfx + words).c_str());
    return 0;
}

// mse, omegas and the z3 and z6 rows are running sums kept by the caller: one call adds the term
// for im1. They must start at zero, and calls must go through im1 = 0, 1, 2 and so on without
// repeats. omega and omegaerr are overwritten with the values for the current horizon. A failure
// part way leaves updates already made in place.
int fevdstd_w(const fevdopts& o) {
    const int K = o.eqs, u = o.k2p, v = o.ksum, t = o.im1, K2 = K * K;
    madeset made;
    // The shapes follow from row vectors: K for one equation, K2 for a Kronecker product of two
    // such rows, u and v for gradients. The three work matrices are columns because oprods2 stores
    // W c' in them.
    const std::pair<const std::string*, std::pair<int, int>> mk[] = {
        {&o.zp2a, {1, K}},     {&o.zp2, {1, K}},     {&o.ftempa, {1, K2}}, {&o.ftempb, {1, u}},
        {&o.ftempc, {1, K2}},  {&o.ftempd, {1, v}},  {&o.worka, {K, 1}},   {&o.z1name, {1, u}},
        {&o.z4name, {1, v}},   {&o.zp0name, {1, K}}, {&o.ftempe, {1, K}},  {&o.ftempf, {1, K2}},
        {&o.ftempg, {1, u}},   {&o.littled, {1, u}}, {&o.dbar, {1, v}},    {&o.workb, {u, 1}},
        {&o.workc, {v, 1}}};
    for (const auto& [n, rc_] : mk)
        if (int rc = made.make(*n, rc_.first, rc_.second)) return rc;
    matdf zp2a, zp2, fa, fb, fc, fd, wa, z1, z4, zp0, fe, ff, fg, ld, db, wb, wc;
    for (auto [n, h] : {std::pair{&o.zp2a, &zp2a}, {&o.zp2, &zp2}, {&o.ftempa, &fa}, {&o.ftempb, &fb},
                        {&o.ftempc, &fc}, {&o.ftempd, &fd}, {&o.worka, &wa}, {&o.z1name, &z1}, {&o.z4name, &z4},
                        {&o.zp0name, &zp0}, {&o.ftempe, &fe}, {&o.ftempf, &ff}, {&o.ftempg, &fg},
                        {&o.littled, &ld}, {&o.dbar, &db}, {&o.workb, &wb}, {&o.workc, &wc}})
        if (int rc = bind_matrix(*n, h)) return rc;
    matdf phit, sigu, mse, gt, D, tht, oms, omb, P, H, V, ss, ome;
    // The caller's matrices are checked before the loops, so a wrong shape among these is reported
    // before any running sum has changed.
    if (int rc = bindchk(member(o.phi, t), K, K, "phi_im1", &phit, false)) return rc;
    if (int rc = bindchk(o.sigu, K, K, "sigu", &sigu, false)) return rc;
    if (int rc = bindchk(o.mse, K, 1, "mse matrix", &mse, true)) return rc;
    if (int rc = bindchk(member(o.gname, t), K2, u, "g_im1", &gt, false)) return rc;
    if (int rc = bindchk(o.dname, K2, v, "D", &D, false)) return rc;
    if (int rc = bindchk(member(o.theta, t), K, K, "theta_im1", &tht, false)) return rc;
    if (int rc = bindchk(o.omegas, K, K, "omega_s", &oms, true)) return rc;
    if (int rc = bindchk(o.omegab, K, K, "omega", &omb, true)) return rc;
    if (int rc = bindchk(o.pname, K, K, "P matrix", &P, false)) return rc;
    if (int rc = bindchk(o.hname, K2, v, "H matrix", &H, false)) return rc;
    if (int rc = bindchk(o.v2, u, u, "V2 matrix", &V, false)) return rc;
    if (int rc = bindchk(o.sigsig, v, v, "sigisg matrix", &ss, false)) return rc;
    if (int rc = bindchk(o.omegaerr, K, K, "omegaerr  matrix", &ome, true)) return rc;
    // The family members, bound once: nothing is created from here on.
    std::vector<matdf> phis(static_cast<std::size_t>(t) + 1), gs(static_cast<std::size_t>(t) + 1),
        ets(static_cast<std::size_t>(K) + 1);
    for (int j = 1; j <= K; ++j) {
        matdf ej, z3j, z6j;
        if (int rc = bindchk(member(o.et, j), 1, K, "et_j3", &ej, false)) return rc;
        ets[static_cast<std::size_t>(j)] = ej;
        if (int rc = bindchk(member(o.z3, j), 1, u, "z3_j3", &z3j, true)) return rc;
        if (int rc = bindchk(member(o.z6, j), 1, v, "z6_j3", &z6j, true)) return rc;
        double x = 0;
        // With f = e_j Phi_t, the mean squared error of equation j grows by f Sigma f'. If f is
        // (0.5, 0.2) and Sigma is the identity, x is 0.25 + 0.04 = 0.29.
        if (int rc = mprod(ej, phit, zp2a)) return rc;
        if (int rc = mprod(zp2a, sigu, zp2)) return rc;
        if (int rc = iprod(zp2, zp2a, &x)) return rc;
        matstel(mse, j - 1, 0, matel(mse, j - 1, 0) + x);
        // This adds the derivative of that term with respect to the coefficients, (f Sigma (x)
        // e_j) G_t. Its factor 2 is left out and comes back when littled is scaled.
        if (int rc = kron(zp2, ej, fa)) return rc;
        if (int rc = mprod(fa, gt, fb)) return rc;
        if (int rc = madd2(z3j, fb)) return rc;
        // The derivative with respect to Sigma is (f (x) f) D. It has no factor 2, which is why z6
        // is scaled differently from z3 below.
        if (int rc = kron(zp2a, zp2a, fc)) return rc;
        if (int rc = mprod(fc, D, fd)) return rc;
        if (int rc = madd2(z6j, fd)) return rc;
        for (int k = 1; k <= K; ++k) {
            matdf ek;
            if (int rc = bindchk(member(o.et, k), 1, K, "et_i3", &ek, false)) return rc;
            // The first cell binds the phi and g families for all later cells. Their shapes are
            // not tested here; the products that use them do that.
            if (j == 1 && k == 1)
                for (int i = 0; i <= t; ++i) {
                    if (int rc = bind_matrix(member(o.phi, i), &phis[static_cast<std::size_t>(i)])) return rc;
                    if (int rc = bind_matrix(member(o.gname, i), &gs[static_cast<std::size_t>(i)])) return rc;
                }
            double y = 0;
            if (int rc = oprods2(ej, tht, ek, &y, wa)) return rc;
            // The contribution of shock k is the sum of squared responses, so this horizon's
            // square is added to those of earlier calls.
            matstel(oms, j - 1, k - 1, matel(oms, j - 1, k - 1) + y * y);
            const double m = matel(mse, j - 1, 0);
            // Written as a negation so that a NaN is refused too. The value divides the share
            // below and, squared, both gradients.
            if (!(m > 0)) {
                {
                    // The keeper limits the raised output level to this block, so error() runs
                    // with the caller's level again.
                    outlev_keeper keep;
                    outlevs.c_outlev = 3;
                    spout21((kFevdPfx + "mse is not greater than zero\n").c_str());
                    spoutflush();
                }
                return error(498);
            }
            // The share of shock k in equation j: a contribution of 0.25 out of an mse of 0.29
            // gives about 0.862.
            matstel(omb, j - 1, k - 1, matel(oms, j - 1, k - 1) / m);
            // Unlike z3 and z6, the sums for the numerator are rebuilt from i = 0 for each cell,
            // since they depend on k as well as j.
            initm(z1, 0.0);
            initm(z4, 0.0);
            double s = 0;
            for (int i = 0; i <= t; ++i) {
                const matdf& phii = phis[static_cast<std::size_t>(i)];
                const matdf& gi = gs[static_cast<std::size_t>(i)];
                double w = 0;
                if (int rc = mprod(ej, phii, zp0)) return rc;
                // w is the response of equation j to shock k after i steps, e_j Phi_i P e_k'. The
                // numerator of the share is the sum of w squared, whose derivative is twice the
                // sum of w dw; z1 and z4 collect w dw without the 2.
                if (int rc = oprods2(zp0, P, ek, &w, wa)) return rc;
                if (int rc = mprodt(ek, P, fe)) return rc;
                // First part of dw: the change through Phi_i, (e_k P' (x) e_j) G_i.
                if (int rc = kron(fe, ej, ff)) return rc;
                smprod(ff, w);
                if (int rc = mprod(ff, gi, fg)) return rc;
                if (int rc = madd2(z1, fg)) return rc;
                s += w * w;
                // Second part of dw: the change through P, (e_k (x) e_j Phi_i) H. ftempf can be
                // reused because the first part is already in z1.
                if (int rc = kron(ek, zp0, ff)) return rc;
                smprod(ff, w);
                if (int rc = mprod(ff, H, fd)) return rc;
                if (int rc = madd2(z4, fd)) return rc;
            }
            // Quotient rule for s / m in the coefficients: (2 m z1 - 2 s z3) / m^2. Both terms
            // lack their 2, so one factor 2 / m^2 supplies it for the difference.
            smprod(z1, m);
            // The scaled copy goes to ftempg so that z3 stays intact for the other shocks and for
            // later horizons.
            if (int rc = smprod2(z3j, fg, s)) return rc;
            if (int rc = msub(z1, fg, ld)) return rc;
            smprod(ld, 2.0 / (m * m));
            // Same rule for Sigma: (2 m z4 - s z6) / m^2. Here just the first term lacks a 2, so
            // it must be applied before the subtraction.
            smprod(z4, 2.0 * m);
            if (int rc = smprod2(z6j, fd, s)) return rc;
            if (int rc = msub(z4, fd, db)) return rc;
            smprod(db, 1.0 / (m * m));
            double a = 0, b = 0;
            // Delta method: each gradient is put around its own variance matrix and the two
            // results are added. There is no cross term, so the coefficient and Sigma estimates
            // are treated as uncorrelated.
            if (int rc = oprods2(ld, V, ld, &a, wb)) return rc;
            if (int rc = oprods2(db, ss, db, &b, wc)) return rc;
            matstel(ome, j - 1, k - 1, a + b);
        }
    }
    return 0;
}

int fevdstd() {
    if (int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                        .opable = perm_allowed}))
        return rc;
    fevdopts o;
    struct nopt {
        const char* name;
        std::string* s;
        int* i;
        int lo;
    };
    // An entry has either a string target or an integer target, and the null pointer tells the
    // loop which finder to call. lo matters for integers alone: im1 may be 0, the sizes must be at
    // least 1.
    const nopt order[] = {{"zp2a", &o.zp2a, nullptr, 0},     {"et", &o.et, nullptr, 0},
                          {"phi", &o.phi, nullptr, 0},       {"ftempa", &o.ftempa, nullptr, 0},
                          {"eqs", nullptr, &o.eqs, 1},       {"im1", nullptr, &o.im1, 0},
                          {"zp2", &o.zp2, nullptr, 0},       {"sigu", &o.sigu, nullptr, 0},
                          {"mse", &o.mse, nullptr, 0},       {"z3", &o.z3, nullptr, 0},
                          {"gname", &o.gname, nullptr, 0},   {"k2p", nullptr, &o.k2p, 1},
                          {"ftempb", &o.ftempb, nullptr, 0}, {"ftempc", &o.ftempc, nullptr, 0},
                          {"ftempd", &o.ftempd, nullptr, 0}, {"ksum", nullptr, &o.ksum, 1},
                          {"dname", &o.dname, nullptr, 0},   {"z6", &o.z6, nullptr, 0},
                          {"worka", &o.worka, nullptr, 0},   {"theta", &o.theta, nullptr, 0},
                          {"omegas", &o.omegas, nullptr, 0}, {"omegab", &o.omegab, nullptr, 0},
                          {"z1name", &o.z1name, nullptr, 0}, {"z4name", &o.z4name, nullptr, 0},
                          {"zp0name", &o.zp0name, nullptr, 0}, {"pname", &o.pname, nullptr, 0},
                          {"ftempe", &o.ftempe, nullptr, 0}, {"ftempf", &o.ftempf, nullptr, 0},
                          {"ftempg", &o.ftempg, nullptr, 0}, {"hname", &o.hname, nullptr, 0},
                          {"littled", &o.littled, nullptr, 0}, {"dbar", &o.dbar, nullptr, 0},
                          {"v2", &o.v2, nullptr, 0},         {"sigsig", &o.sigsig, nullptr, 0},
                          {"omegaerr", &o.omegaerr, nullptr, 0}, {"workb", &o.workb, nullptr, 0},
                          {"workc", &o.workc, nullptr, 0}};
    for (const nopt& op : order) {
        // The minimum is the full length of the name, as it is for the option names of _sfevdstd.
        const int min = static_cast<int>(std::strlen(op.name));
        if (int rc = op.s ? findname(op.name, min, op.s) : findint(op.name, min, op.lo, op.i)) return rc;
    }
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    // These families have one member per equation, so the last index is eqs.
    for (const std::string* f : {&o.et, &o.z3, &o.z6})
        if (int rc = chkfamily(*f, o.eqs)) return rc;
    // These run over horizons from 0, so the last index is im1.
    for (const std::string* f : {&o.phi, &o.theta, &o.gname})
        if (int rc = chkfamily(*f, o.im1)) return rc;
    return fevdstd_w(o);
}

// ---------------------------------------------------------------------------
// _sfevdstd

struct sfevdopts {
    // biga, svarg and svarz are prefixes of families numbered 0 .. im1; the other strings name
    // single matrices.
    std::string stdsfevdm, biga, svari, svarmid, tempa, bigj, tempb, v2, svarg, tempc, svarq4j, svarsighb, svarq4i,
        svarsig0, svarz, tempd, tempe, worka, workb, workc;
    int eqs = 0, im1 = 0;
};

// The products M_lm do not depend on the cell: each is formed once, and for
// every cell r the sum over m of M_lm z_m,r' is kept, so each cell adds
// z_l,r (sum over m) for l = 0 .. t in that order.
int sfevdstd_w2(const sfevdopts& o) {
    // The variance of cell r is the double sum over l and m of z_l,r M_lm z_m,r', with M_lm = G_l
    // V G_m' + (S (x) J A_l J') S0 (S (x) J A_m J')'. The first part carries V through the g
    // matrices and the second carries S0.
    const int n = o.eqs, t = o.im1, n2 = n * n;
    madeset made;
    matdf J, S, V, S0, A0, G0, Z0, res;
    // This first binding supplies the dimensions from which the intermediates are made. The
    // handles used for the arithmetic are bound again after the last creation.
    for (auto [nm, h] : {std::pair{&o.bigj, &J}, {&o.svari, &S}, {&o.v2, &V}, {&o.svarsig0, &S0}})
        if (int rc = bind_matrix(*nm, h)) return rc;
    if (int rc = bind_matrix(member(o.biga, 0), &A0)) return rc;
    if (int rc = bind_matrix(member(o.svarg, 0), &G0)) return rc;
    if (int rc = bind_matrix(member(o.svarz, 0), &Z0)) return rc;
    if (int rc = bind_matrix(o.stdsfevdm, &res)) return rc;
    if (res.kind != kMatFull) return notgmat_error("(internal _sfevdstd error) matrix stdsfevdm");
    initm(res, 0.0);
    const int K = J.rows, N = A0.rows, R = S.rows, C = S.cols, g = G0.rows;
    // The sizes of S (x) J A J' are formed in 64 bits before they are narrowed to int. With S 2 x
    // 2 and K = 2 the product is 4 x 4.
    const long long RK = static_cast<long long>(R) * K, CK = static_cast<long long>(C) * K;
    if (int rc = made.make(o.tempa, K, K)) return rc;
    if (int rc = made.make(o.worka, N, K)) return rc;
    if (int rc = made.make(o.tempb, K, K)) return rc;
    if (RK < 1 || CK < 1) return misalloc_error("svarq4i", 0, 0, 0, 0);
    if (int rc = made.make(o.svarq4i, static_cast<int>(RK), static_cast<int>(CK))) return rc;
    if (int rc = made.make(o.svarq4j, static_cast<int>(RK), static_cast<int>(CK))) return rc;
    if (int rc = made.make(o.svarmid, n2, 1)) return rc;
    if (int rc = made.make(o.tempc, g, g)) return rc;
    if (int rc = made.make(o.workb, V.rows, g)) return rc;
    if (int rc = made.make(o.tempd, static_cast<int>(RK), static_cast<int>(RK))) return rc;
    if (int rc = made.make(o.workc, S0.rows, static_cast<int>(RK))) return rc;
    if (int rc = made.make(o.svarsighb, static_cast<int>(RK), static_cast<int>(RK))) return rc;
    // The two parts of M_lm are g x g and RK x RK and are added together, so the sizes must agree.
    // Returning here also deletes the intermediates made so far.
    if (RK != g) {
        {
            outlev_keeper keep;
            outlevs.c_outlev = 3;
            spout21("svarq4j has different number of rows than svargi\n");
            spoutflush();
        }
        return error(503);
    }
    if (int rc = made.make(o.tempe, static_cast<int>(RK), 1)) return rc;
    matdf ta, wa, tb, q4i, q4j, mid, tc, wb, td, wc, sh, te;
    for (auto [nm, h] : {std::pair{&o.bigj, &J}, {&o.svari, &S}, {&o.v2, &V}, {&o.svarsig0, &S0}, {&o.stdsfevdm, &res},
                         {&o.tempa, &ta}, {&o.worka, &wa}, {&o.tempb, &tb}, {&o.svarq4i, &q4i},
                         {&o.svarq4j, &q4j}, {&o.svarmid, &mid}, {&o.tempc, &tc}, {&o.workb, &wb}, {&o.tempd, &td},
                         {&o.workc, &wc}, {&o.svarsighb, &sh}, {&o.tempe, &te}})
        if (int rc = bind_matrix(*nm, h)) return rc;
    // There is one cell for each pair of the n variables, and the vectors multiplied by M_lm are
    // copied into buffers of n2 elements, so M_lm must have exactly that order.
    if (n2 != RK) return dim_error("second matrix");
    // Row r-1 holds the n2 elements kept for cell r, so n = 2 needs 16 doubles.
    std::vector<double> sums(static_cast<std::size_t>(n2) * n2);
    for (int l = 0; l <= t; ++l) {
        matdf Al, Gl, Zl;
        if (int rc = bind_matrix(member(o.biga, l), &Al)) return rc;
        if (int rc = bind_matrix(member(o.svarg, l), &Gl)) return rc;
        if (int rc = oprods(J, Al, J, ta, wa)) return rc;
        if (int rc = kron(S, ta, q4i)) return rc;
        // The sums belong to one l and would otherwise carry over M matrices of the previous one.
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int m = 0; m <= t; ++m) {
            matdf Am, Gm, Zm;
            if (int rc = bind_matrix(member(o.biga, m), &Am)) return rc;
            if (int rc = bind_matrix(member(o.svarg, m), &Gm)) return rc;
            if (int rc = oprods(J, Am, J, tb, wa)) return rc;
            if (int rc = kron(S, tb, q4j)) return rc;
            // Forming M_lm here, outside the loop over cells, means (t+1)^2 matrix products in
            // total instead of that number for each of the n2 cells.
            if (int rc = oprods(Gl, V, Gm, tc, wb)) return rc;
            if (int rc = oprods(q4i, S0, q4j, td, wc)) return rc;
            if (int rc = madd(tc, td, sh)) return rc;
            if (int rc = bind_matrix(member(o.svarz, m), &Zm)) return rc;
            for (int r = 1; r <= n2; ++r) {
                // te is M_lm times the transpose of row r of svarz_m. Copying it into sums frees
                // te for the next cell.
                if (int rc = miprod2(sh, Zm, r, te)) return rc;
                double* s = &sums[static_cast<std::size_t>(r - 1) * n2];
                for (int e = 0; e < n2; ++e) s[e] += matel(te, e, 0);
            }
        }
        if (int rc = bind_matrix(member(o.svarz, l), &Zl)) return rc;
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= n; ++k) {
                // Cells are numbered with k running fastest, but k is the row of the result and i
                // its column. With n = 3, i = 2 and k = 1, row 4 of svarz goes to element (0, 1).
                const int r = (i - 1) * n + k;
                const double* s = &sums[static_cast<std::size_t>(r - 1) * n2];
                for (int e = 0; e < n2; ++e) matstel(mid, e, 0, s[e]);
                double x = 0;
                // Multiplying the finished sum over m by row r of svarz_l closes the quadratic
                // form for this l, and the result accumulates over l.
                if (int rc = miprod(Zl, mid, r, &x)) return rc;
                matstel(res, k - 1, i - 1, matel(res, k - 1, i - 1) + x);
            }
    }
    return 0;
}

// The options are read in table order, then the two integers. The result matrix stays untouched
// until they have passed and sfevdstd_w2 has bound its inputs.
int sfevdstd() {
    if (int rc = parse({.vable = perm_notallowed, .ifable = perm_notallowed, .oable = perm_notallowed,
                        .opable = perm_allowed}))
        return rc;
    sfevdopts o;
    const std::pair<const char*, std::string*> names[] = {
        {"stdsfevdm", &o.stdsfevdm}, {"biga", &o.biga},         {"svari", &o.svari},       {"svarmid", &o.svarmid},
        {"tempa", &o.tempa},         {"bigj", &o.bigj},         {"tempb", &o.tempb},       {"v2", &o.v2},
        {"svarg", &o.svarg},         {"tempc", &o.tempc},       {"svarq4j", &o.svarq4j},   {"svarsighb", &o.svarsighb},
        {"svarq4i", &o.svarq4i},     {"svarsig0", &o.svarsig0}, {"svarz", &o.svarz},       {"tempd", &o.tempd},
        {"tempe", &o.tempe},         {"worka", &o.worka},       {"workb", &o.workb},       {"workc", &o.workc}};
    for (const auto& [nm, s] : names)
        if (int rc = findname(nm, static_cast<int>(std::strlen(nm)), s)) return rc;
    if (int rc = findint("eqs", 3, 1, &o.eqs)) return rc;
    if (int rc = findint("im1", 3, 0, &o.im1)) return rc;
    if (int rc = chkopt()) return rc;
    if (int rc = rcpfixvarlist()) return rc;
    // The three families share the index range 0 .. im1, and the worker uses member 0 of each even
    // when im1 is 0.
    for (const std::string* f : {&o.biga, &o.svarg, &o.svarz})
        if (int rc = chkfamily(*f, o.im1)) return rc;
    return sfevdstd_w2(o);
}

}  // namespace

// The words are bound without the leading underscore that the command names carry.
void register_builtins_varstd(builtin_binder& b) {
    b.bind("varfstd", varfstd);
    b.bind("fevdstd", fevdstd);
    b.bind("sfevdstd", sfevdstd);
}

}  // namespace talvo
