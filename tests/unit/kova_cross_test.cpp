// Kova's cross products and sweep inverse: agreement with numpy and
// math.fsum (tests/oracles/kova_cross.py wrote kova_cross.txt beside it),
// the same sums at one and at several processors on both sides of the
// kernel thresholds (200/201 rows, 250/251 columns), the thread-count rule,
// a team smaller than the shares, the compensated sums, and break.
#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/breakflags.h"
#include "engine/core/base/dataset_rec.h"
#include "engine/core/base/processors.h"
#include "engine/core/base/settings.h"
#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/numerics/kova_xprod.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

using testsup::value_guard;
const double dot = kKovaMisval;

struct mat {
    std::int32_t r = 0, c = 0;
    std::vector<double> v;
    double at(int i, int j) const { return v[static_cast<std::size_t>(i) * c + j]; }
};

// The oracle's cases by name.
std::map<std::string, mat> oracle() {
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/../oracles/kova_cross.txt");
    std::map<std::string, mat> out;
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || l[0] == '#') continue;
        std::istringstream s(l);
        std::string name;
        mat m;
        s >> name >> m.r >> m.c;
        m.v.resize(static_cast<std::size_t>(m.r) * m.c);
        for (double& x : m.v) s >> x;
        out[name] = m;
    }
    return out;
}

// The oracle's inputs, by the same formulas (every operation correctly rounded).
mat xdata(int n, int k, double offset = 0.0) {
    mat m{n, k, {}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) {
            const bool na = (i * 13 + j * 7) % 97 == 0;
            const double v = ((i * 37 + j * 101) % 1000 - 500) / 64.0 + ((i + 3 * j) % 7) / 3.0;
            m.v.push_back(na ? dot : v + offset);
        }
    return m;
}
mat zdata(int n, int k) {
    mat m{n, k, {}};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < k; ++j) {
            const bool na = (i * 11 + j * 5) % 89 == 0;
            m.v.push_back(na ? dot : ((i * 53 + j * 29) % 800 - 400) / 32.0 + ((2 * i + j) % 5) / 7.0);
        }
    return m;
}
mat wdata(int n) {
    mat m{n, 1, {}};
    for (int i = 0; i < n; ++i) m.v.push_back(i % 101 == 50 ? dot : 0.5 + (i % 9) / 4.0);
    return m;
}
mat rowv(std::vector<double> v) { return {1, static_cast<std::int32_t>(v.size()), v}; }
mat one(double x) { return {1, 1, {x}}; }

// A dataset variable x = (4, ., 9) for views.
class KovaCross : public kovatest::KovaViewTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(KovaViewTest::SetUp());
        kova_builtins_install();
        ASSERT_EQ(init_bis(), 0);
        ASSERT_NO_FATAL_FAILURE(testsup::add_vars({{"x", kTypeDouble}}));
        ASSERT_NO_FATAL_FAILURE(obs(3));
        const double xs[] = {4, dot, 9};
        for (int i = 1; i <= 3; ++i) store(1, i, xs[i - 1]);
    }
    static mobjdf* obj(const mat& m) {
        mobjdf* o = m_mkmat(m_tname, kElReal, m.r, m.c);
        for (std::size_t k = 0; k < m.v.size(); ++k) static_cast<double*>(o->data)[k] = m.v[k];
        return o;
    }
    // The built-in applied to the objects (an object given twice is the same
    // object); its result, or the return code in rc.
    static mat call(const char* name, const std::vector<mobjdf*>& args, int* rc = nullptr) {
        const int row = m_findbuiltin(name);
        EXPECT_GE(row, 0) << name;
        xrcstate.m_xrc = 0;
        for (mobjdf* a : args) m_push(a);
        cbilist[bis[row].id](static_cast<int>(args.size()));
        mat out;
        if (rc) *rc = xrcstate.m_xrc;
        if (xrcstate.m_xrc == 0) {
            const mobjdf* r = *mvm.m_stak;
            out.r = r->rows;
            out.c = r->cols;
            const auto* d = static_cast<const double*>(r->data);
            out.v.assign(d, d + static_cast<std::size_t>(r->rows) * r->cols);
        }
        clearstack(mvm.m_stakbase);
        mvm.m_xeqerrid = nullptr;
        return out;
    }
};

double ulpdist(double a, double b) {
    if (a == b) return 0;
    return std::fabs(a - b) / std::fabs(std::nextafter(b, 2 * b + 1) - b);
}

TEST_F(KovaCross, AgreesWithNumpyAndFsum) {
    const auto ref = oracle();
    ASSERT_EQ(ref.size(), 18u);
    const int n = 1000;
    mobjdf* X = obj(xdata(n, 4));
    mobjdf* Z = obj(zdata(n, 3));
    mobjdf* W = obj(wdata(n));
    mobjdf* XB = obj(xdata(n, 2, 1e6));
    mobjdf* xm = obj(rowv({0.5, -1.25, 2.0, 0.1, 0.25}));
    mobjdf* xm4 = obj(rowv({0.5, -1.25, 2.0, 0.1}));
    mobjdf* zm = obj(rowv({1.0, -2.0, 0.3}));
    mobjdf* xbm = obj(rowv({1e6 + 0.5, 1e6 - 0.25}));
    mobjdf* c1 = obj(one(1));
    mobjdf* c0 = obj(one(0));
    for (mobjdf* o : {X, Z, W, XB, xm, xm4, zm, xbm, c1, c0}) o->refcount += 1;  // kept across calls
    struct kase {
        const char* name;
        const char* fn;
        std::vector<mobjdf*> args;
        bool quad;
    };
    const kase cases[] = {
        {"cross_xz", "cross", {X, Z}, false},
        {"cross_xx", "cross", {X, X}, false},
        {"cross_xwx_c", "cross", {X, c1, W, X, c1}, false},
        {"cross_xwz_c", "cross", {X, c1, W, Z, c1}, false},
        {"crossdev_xwz", "crossdev", {X, c1, xm, W, Z, c0, zm}, false},
        {"crossdev_xx", "crossdev", {X, xm4, X, xm4}, false},
        {"quadcross_xwz", "quadcross", {X, W, Z}, true},
        {"quadcross_xx_c", "quadcross", {X, c1, X, c1}, true},
        {"quadcrossdev_xwx_c", "quadcrossdev", {X, c1, xm, W, X, c1, xm}, true},
        {"quadcrossdev_big", "quadcrossdev", {XB, xbm, XB, xbm}, true},
        {"quadcross_big_z", "quadcross", {XB, c1, Z, c0}, true},
    };
    for (int procs : {1, 4}) {
        value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
        smpprocs.smpprocs_avail = procs;
        for (const kase& k : cases) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(procs) + " processors");
            const mat& want = ref.at(k.name);
            const mat got = call(k.fn, k.args);
            ASSERT_EQ(got.r, want.r);
            ASSERT_EQ(got.c, want.c);
            double scale = 1;
            for (double v : want.v) scale = std::max(scale, std::fabs(v));
            for (std::size_t e = 0; e < want.v.size(); ++e) {
                if (k.quad)
                    EXPECT_LE(ulpdist(got.v[e], want.v[e]), 2.0) << "element " << e;
                else
                    EXPECT_NEAR(got.v[e], want.v[e], 1e-12 * scale) << "element " << e;
            }
        }
    }
    // The plain sums of the large offset lose what the compensated ones keep.
    const mat plain = call("crossdev", {XB, xbm, XB, xbm});
    const mat quad = call("quadcrossdev", {XB, xbm, XB, xbm});
    EXPECT_EQ(quad.v, call("quadcrossdev", {XB, xbm, XB, xbm}).v);
    EXPECT_NE(plain.v, quad.v);
    for (mobjdf* o : {X, Z, W, XB, xm, xm4, zm, xbm, c1, c0}) o->refcount -= 1;
}

TEST_F(KovaCross, InvsymAgreesWithNumpy) {
    const auto ref = oracle();
    struct kase {
        const char* a;
        const char* r;
        std::vector<double> order;
    };
    const kase cases[] = {{"invsym_a5", "invsym_a5_r", {}},
                          {"invsym_a12", "invsym_a12_r", {}},
                          {"invsym_a4", "invsym_a4_r", {1, 2, 3}},
                          {"invsym_a4", "invsym_a4_o", {4, 3, 2}}};
    for (const kase& k : cases) {
        SCOPED_TRACE(k.r);
        std::vector<mobjdf*> args{obj(ref.at(k.a))};
        if (!k.order.empty()) args.push_back(obj(rowv(k.order)));
        const mat got = call("invsym", args);
        const mat& want = ref.at(k.r);
        ASSERT_EQ(got.v.size(), want.v.size());
        double scale = 0;
        for (double v : want.v) scale = std::max(scale, std::fabs(v));
        for (std::size_t e = 0; e < want.v.size(); ++e) {
            if (want.v[e] == 0)
                EXPECT_EQ(got.v[e], 0.0) << "element " << e;  // a dropped row or column
            else
                EXPECT_NEAR(got.v[e], want.v[e], 1e-10 * scale) << "element " << e;
        }
    }
}

TEST_F(KovaCross, InvsymNaturalOrderUnderTolR0) {
    value_guard<matrinddf> g(matrind);
    matrind.tol_r = 0;
    const mat a{2, 2, {1, 1, 1, 1}};
    EXPECT_EQ(call("invsym", {obj(a), obj(one(2))}).v, (std::vector<double>{1, 0, 0, 0}));
    int rc = 0;
    call("invsym", {obj(a), obj(one(3))}, &rc);
    EXPECT_EQ(rc, 3300);  // still checked
}

// The same sums, bit for bit, at one processor and at several, where the
// kernels change their work order or start to open a region.
TEST_F(KovaCross, ProcessorsGiveTheSameSums) {
    value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
    value_guard<bool> gv(smpprocs.bVarProcs);
    smpprocs.bVarProcs = false;
    struct kase {
        int n, p;
        int T2;
    };
    // Threads at 2 processors of cross(X, 1, X, 1): the observation order
    // opens a region from 201 rows; the triangle rows of 251 columns split
    // into blocks of 63.
    const kase cases[] = {{200, 3, 1}, {201, 3, 2}, {201, 250, 2}, {201, 251, 2}, {60, 251, 2}};
    for (const kase& k : cases) {
        mat xs{k.n, k.p, {}};
        for (int i = 0; i < k.n; ++i)
            for (int j = 0; j < k.p; ++j) xs.v.push_back(std::sin(i + 2.0 * j) + ((i + j) % 3) / 7.0);
        mobjdf* X = obj(xs);
        mobjdf* Z = obj(zdata(k.n, 3));
        mobjdf* W = obj(wdata(k.n));
        mobjdf* c1 = obj(one(1));
        std::vector<double> means;
        for (int j = 0; j < k.p; ++j) means.push_back(0.01 * j);
        mobjdf* xm = obj(rowv(means));
        mobjdf* zm = obj(rowv({0.1, 0.2, 0.3}));
        for (mobjdf* o : {X, Z, W, c1, xm, zm}) o->refcount += 1;
        struct form {
            const char* fn;
            std::vector<mobjdf*> args;
            int rows;  // what the dispatch compares: columns of X, plus the constant in the general shape
        };
        const form forms[] = {{"cross", {X, c1, X, c1}, k.p},
                              {"cross", {X, W, X}, k.p},
                              {"quadcross", {X, c1, W, X, c1}, k.p},
                              {"quadcross", {X, Z}, k.p},
                              {"cross", {X, c1, W, Z, c1}, k.p + 1},
                              {"crossdev", {X, xm, X, xm}, k.p},
                              {"quadcrossdev", {X, xm, W, X, xm}, k.p},
                              {"crossdev", {X, c1, xm, W, Z, c1, zm}, k.p + 1}};
        for (const form& f : forms) {
            SCOPED_TRACE(std::string(f.fn) + " n=" + std::to_string(k.n) + " p=" + std::to_string(k.p) +
                         " args=" + std::to_string(f.args.size()));
            smpprocs.smpprocs_avail = 1;
            const mat one_proc = call(f.fn, f.args);
            ASSERT_EQ(xrcstate.m_xrc, 0);
            const xprod_order order = f.rows > kXprodObsMax ? xprod_order::col : xprod_order::obs;
            for (int procs : {2, 3, 8}) {
                smpprocs.smpprocs_avail = procs;
                const mat many = call(f.fn, f.args);
                ASSERT_EQ(many.v.size(), one_proc.v.size());
                for (std::size_t e = 0; e < many.v.size(); ++e)
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(many.v[e]), std::bit_cast<std::uint64_t>(one_proc.v[e]))
                        << procs << " processors, element " << e;
                EXPECT_EQ(xprod_last.order, order);
                if (procs == 2 && &f == &forms[0]) { EXPECT_EQ(xprod_last.T, k.T2); }
            }
        }
        for (mobjdf* o : {X, Z, W, c1, xm, zm}) o->refcount -= 1;
    }
}

// Views are read element by element wherever a matrix is taken.
TEST_F(KovaCross, ViewsAreRead) {
    mobjdf* v = view(kElReal, 1);
    v->refcount += 1;
    EXPECT_EQ(call("cross", {v, v}).v, std::vector<double>{97});
    EXPECT_EQ(call("quadcross", {v, obj(one(1)), v, obj(one(1))}).v, (std::vector<double>{97, 13, 13, 2}));
    EXPECT_EQ(call("crossdev", {v, obj(one(1)), v, obj(one(1))}).v, std::vector<double>{73});
    EXPECT_EQ(call("crossdev", {obj(mat{3, 1, {1, 2, 3}}), obj(one(0)), v, v, obj(one(1))}).v,
              std::vector<double>{4 * 1 * 3 + 9 * 3 * 8});  // weights and Z from the view
    v->refcount -= 1;
}

// The thread count of the observation order: over all rows, then again over
// the used ones.
TEST(KovaCrossRule, ObservationThreads) {
    value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
    value_guard<bool> gv(smpprocs.bVarProcs);
    struct kase {
        int procs;
        bool var;
        std::int64_t n, used;
        int T;
    };
    const kase cases[] = {
        {1, false, 100000, 100000, 1},  // one processor: serial
        {2, false, 201, 201, 2},        // chunks of 101
        {2, false, 200, 200, 1},        // chunks of 100
        {2, true, 200, 200, 1},         // ceil(200/100 - 1) = 1
        {2, true, 250, 250, 2},         // min(2, 2, 15), chunk 125
        {4, false, 250, 250, 1},        // chunk 63
        {4, false, 404, 404, 4},        // chunk 101
        {4, false, 1000, 300, 1},       // most rows left out: serial on the second pass
        {4, false, 1000, 600, 4},
    };
    for (const kase& k : cases) {
        smpprocs.smpprocs_avail = k.procs;
        smpprocs.bVarProcs = k.var;
        EXPECT_EQ(xprod_obs_threads(k.n, k.used), k.T) << k.procs << " " << k.var << " " << k.n << " " << k.used;
    }
    // Blocks of at least 101 rows, at most 16, fewer when the partials are large.
    EXPECT_EQ(xprod_obs_blocks(101, 10), 1);
    EXPECT_EQ(xprod_obs_blocks(201, 10), 2);
    EXPECT_EQ(xprod_obs_blocks(1000000, 10), 16);
    EXPECT_EQ(xprod_obs_blocks(1000000, 8 << 20), 1);
}

// A team smaller than the thread count asked for (here one thread, inside
// an outer region that allows no nesting) still sums every share.
TEST_F(KovaCross, SmallerTeamSumsEveryShare) {
    value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
    mobjdf* X = obj(xdata(3000, 4));
    mobjdf* Xw = obj(xdata(40, 260));
    for (mobjdf* o : {X, Xw}) o->refcount += 1;
    smpprocs.smpprocs_avail = 1;
    const mat a1 = call("quadcross", {X, X});
    const mat b1 = call("cross", {Xw, Xw});
    smpprocs.smpprocs_avail = 4;
    const int levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    mat a4, b4;
#pragma omp parallel num_threads(2)
    {
#pragma omp master
        {
            a4 = call("quadcross", {X, X});
            b4 = call("cross", {Xw, Xw});
        }
    }
    omp_set_max_active_levels(levels);
    EXPECT_EQ(a4.v, a1.v);
    EXPECT_EQ(b4.v, b1.v);
    for (mobjdf* o : {X, Xw}) o->refcount -= 1;
}

// 1, a million times 1e-16, then -1: the compensated sums keep 1e-10, the
// plain ones lose part of it, at one processor and at several.
TEST_F(KovaCross, CompensatedSumsKeepTinyTerms) {
    value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
    const int n = 1000002;
    mat x{n, 1, std::vector<double>(n, 1e-16)};
    x.v.front() = 1.0;
    x.v.back() = -1.0;
    mobjdf* X = obj(x);
    mobjdf* Z = obj(mat{n, 1, std::vector<double>(n, 1.0)});
    mobjdf* m0 = obj(one(0));
    for (mobjdf* o : {X, Z, m0}) o->refcount += 1;
    for (int procs : {1, 4}) {
        smpprocs.smpprocs_avail = procs;
        const mat q = call("quadcrossdev", {X, m0, Z, m0});
        ASSERT_EQ(q.v.size(), 1u);
        EXPECT_NEAR(q.v[0], 1e-10, 1e-22);
        // The plain sums lose the tiny terms within each block of rows.
        EXPECT_GT(std::fabs(call("crossdev", {X, m0, Z, m0}).v[0] - 1e-10), 1e-13);
        EXPECT_NEAR(call("quadcross", {X, Z}).v[0], 1e-10, 1e-22);
    }
    for (mobjdf* o : {X, Z, m0}) o->refcount -= 1;
}

// A break stops every kernel with 1 and leaves no result, serially and in a
// region, in both work orders.
TEST_F(KovaCross, BreakLeavesNoResult) {
    value_guard<std::int32_t> g(smpprocs.smpprocs_avail);
    const mat xs = xdata(1000, 260);
    mobjdf* X = obj(xs);
    std::vector<unsigned char> touse(1000, 1);
    xprodjob j;
    j.X = j.Z = X;
    j.n = 1000;
    j.touse = touse.data();
    std::vector<double> R(261 * 261);
    for (int procs : {1, 4})
        for (int k : {3, 260}) {
            smpprocs.smpprocs_avail = procs;
            j.k = j.l = k;
            for (bool quad : {false, true}) {
                j.quad = quad;
                breakflags.stopflag.store(1);
                xrcstate.m_xrc = 0;
                EXPECT_EQ(xprod_sym(j, R.data()), 1);
                EXPECT_EQ(xrcstate.m_xrc, 1);
                xrcstate.m_xrc = 0;
                EXPECT_EQ(xprod_general(j, R.data()), 1);
                EXPECT_EQ(xrcstate.m_xrc, 1);
                breakflags.stopflag.store(0);
            }
        }
    xrcstate.m_xrc = 0;
    // Through the built-in: the row mask notices it first.
    breakflags.stopflag.store(1);
    int rc = 0;
    call("cross", {X, X}, &rc);
    breakflags.stopflag.store(0);
    EXPECT_EQ(rc, 1);
}

}  // namespace
}  // namespace talvo
