// Kova's Cholesky and LU built-ins against numpy and scipy: the fixtures
// and results that tests/oracles/kova_lu_chol.py wrote (real and complex,
// orders 0 to 300, tall, wide, rank-deficient, not positive definite),
// rebuilt here from the same formulas and compared within the stated
// tolerances; pivots must be the same.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/kova/builtins/kova_bis.h"
#include "engine/kova/builtins/kova_builtins.h"
#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/vm/kova_values.h"
#include "tests/unit/kova_test_support.h"

namespace talvo {
namespace {

using cplx = std::complex<double>;

// A "case" line fills the name, kinds and sizes, and each later line adds one named vector to
// fields. one() throws if the field is absent, so a gap in the oracle can't pass as 0.
struct oracle_case {
    std::string name, builtin, kind;
    int m = 0, n = 0, k = 0;
    std::map<std::string, std::vector<double>> fields;
    double one(const std::string& f) const { return fields.at(f).at(0); }
};

std::vector<oracle_case> read_cases() {
    // If the file can't be opened, the loop never runs and the list comes back empty; the test's
    // check on the number of cases catches that.
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/../oracles/kova_lu_chol.txt");
    std::vector<oracle_case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::string word;
        is >> word;
        if (word == "case") {
            oracle_case c;
            is >> c.name >> c.builtin >> c.kind >> c.m >> c.n >> c.k;
            cases.push_back(c);
            continue;
        }
        std::size_t count = 0;
        is >> count;
        // A field line belongs to the latest case, so a case line must come first. After its name
        // stand a count and that many values: "diag 2 1.5 3" stores {1.5, 3}.
        std::vector<double>& v = cases.back().fields[word];
        v.resize(count);
        for (double& x : v) is >> x;
    }
    return cases;
}

cplx element(const std::string& kind, int i, int j, int n) {
    // i and j count from 1. Adding n to the diagonal makes it outweigh the other n - 1 sines of
    // its row, which keeps the matrix positive definite.
    if (kind == "spd") return std::sin(i + j) + (i == j ? n : 0);
    // sin(i - j) changes sign when i and j are swapped and is 0 on the diagonal, so the matrix is
    // Hermitian.
    if (kind == "hpd") return {std::sin(i + j) + (i == j ? 2 * n : 0), std::sin(i - j)};
    // With no diagonal shift, element (2,2) is sin(4), about -0.76, which rules out positive
    // definiteness from order 2 up.
    if (kind == "indef") return std::sin(i + j);
    if (kind == "gen") return std::sin(i * j + 1) + std::cos(i + 2 * j) / 2;
    if (kind == "genc") return {std::sin(i * j + 1), std::cos(i + 2 * j)};
    return j < n - 1 ? element("gen", i, j, n) : 0.0;  // rank: the last two columns 0
}

// Must name each kind for which element() gives an imaginary part; fixture() drops that part for
// the rest.
bool complexkind(const std::string& kind) { return kind == "hpd" || kind == "genc"; }

mobjdf* fixture(const oracle_case& c) {
    const bool cx = complexkind(c.kind);
    mobjdf* a = m_mkmat(m_tname, cx ? kElComplex : kElReal, c.m, c.n);
    auto* d = static_cast<double*>(a->data);
    // Storage is by rows, with the whole real plane before the imaginary one. For 2 x 3, N is 6,
    // and the last element lies at 5 and 11.
    const std::int64_t N = std::int64_t{c.m} * c.n;
    for (int i = 0; i < c.m; ++i)
        for (int j = 0; j < c.n; ++j) {
            const cplx v = element(c.kind, i + 1, j + 1, c.n);
            d[std::int64_t{i} * c.n + j] = v.real();
            if (cx) d[N + std::int64_t{i} * c.n + j] = v.imag();
        }
    return a;
}

mobjdf* rhs(int n, int k, bool cx) {
    mobjdf* b = m_mkmat(m_tname, cx ? kElComplex : kElReal, n, k);
    auto* d = static_cast<double*>(b->data);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= k; ++j) {
            // i and j start at 1 here: with k = 3, row 2, column 1 goes to index 3 and holds
            // cos(5).
            d[(i - 1) * k + j - 1] = std::cos(i + 3 * j);
            if (cx) d[n * k + (i - 1) * k + j - 1] = std::sin(2 * i - j);
        }
    return b;
}

mobjdf* scalar(double x) {
    mobjdf* m = m_mkmat(m_tname, kElReal, 1, 1);
    static_cast<double*>(m->data)[0] = x;
    return m;
}

// The fields of matrix a that the oracle may give for it (see the script).
std::map<std::string, std::vector<double>> fields_of(const mobjdf* a) {
    const auto* d = static_cast<const double*>(a->data);
    const std::int64_t r = a->rows, c = a->cols, N = r * c;
    const int planes = a->eltype == kElComplex ? 2 : 1;
    std::map<std::string, std::vector<double>> f;
    // The plane loop is outermost, so each field lists its real parts before its imaginary ones. A
    // complex 2 x 2 block 1 to 8 gives diag {1, 4, 5, 8} and rowlast {3, 4, 7, 8}.
    for (int p = 0; p < planes; ++p)
        for (std::int64_t i = 0; i < r; ++i)
            for (std::int64_t j = 0; j < c; ++j) {
                const double x = d[p * N + i * c + j];
                f["full"].push_back(x);
                if (i == j) f["diag"].push_back(x);
                if (j == 0) f["col1"].push_back(x);
                if (i == r - 1) f["rowlast"].push_back(x);
            }
    return f;
}

class KovaLinalgLuChol : public kovatest::KovaBuiltinTest {
protected:
    // Runs the built-in on args, each pushed twice so that it outlives the
    // call; the flag it returned, or -1.
    static double call(const std::string& name, const std::vector<mobjdf*>& args) {
        for (mobjdf* a : args) m_push(a);
        // The list is repeated as a whole, giving a b a b, so that the upper copies lie next to
        // each other in argument order.
        for (mobjdf* a : args) m_push(a);
        xrcstate.m_xrc = 0;
        cbilist[bis[m_findbuiltin(name.c_str())].id](static_cast<int>(args.size()));
        EXPECT_EQ(xrcstate.m_xrc, 0) << name;
        const mobjdf* top = *mvm.m_stak;
        // An argument left on top is no flag. dm is itself a 1 x 1 real, so only the pointer
        // comparison keeps its value from being returned as one.
        return top->eltype == kElReal && top->rows == 1 && top->cols == 1 && top != args.back()
                   ? static_cast<const double*>(top->data)[0]
                   : -1;
    }
    // Every field of the oracle that a matrix result has agrees within tol.
    static void agree(const oracle_case& c, const mobjdf* a, double tol) {
        const auto got = fields_of(a);
        int compared = 0;
        for (const char* f : {"full", "diag", "col1", "rowlast"}) {
            const auto want = c.fields.find(f);
            if (want == c.fields.end()) continue;
            ++compared;
            const std::vector<double>& g = got.at(f);
            // The loop below indexes the oracle's vector by the result's size, so unequal sizes
            // must leave agree() first.
            ASSERT_EQ(g.size(), want->second.size()) << c.name << " " << f;
            double worst = 0;
            for (std::size_t i = 0; i < g.size(); ++i) worst = std::max(worst, std::fabs(g[i] - want->second[i]));
            EXPECT_LE(worst, tol) << c.name << " " << f;
        }
        // Without this count, a case with none of the four fields would pass with nothing
        // compared.
        EXPECT_GT(compared, 0) << c.name;
    }
};

TEST_F(KovaLinalgLuChol, AgreesWithNumpy) {
    const auto cases = read_cases();
    ASSERT_EQ(cases.size(), 40u);
    for (const oracle_case& c : cases) {
        SCOPED_TRACE(c.name);
        clearstack(mvm.m_stakbase);
        mobjdf* a = fixture(c);
        if (c.builtin == "_cholesky") {
            call(c.builtin, {a});
            if (c.one("fail") == 1) {
                const auto* d = static_cast<const double*>(a->data);
                // Failure leaves missing values on the diagonal and zeros off it. d[1] is row 1,
                // column 2, so a failing case needs order 2 or more.
                EXPECT_GE(d[0], kKovaMisval);
                EXPECT_GE(d[std::int64_t{c.n} * c.n - 1], kKovaMisval);
                EXPECT_EQ(d[1], 0.0);
            } else {
                // The tolerance grows with the oracle's scale: a scale of 300 allows 3e-10.
                agree(c, a, 1e-12 * c.one("scale"));
            }
        } else if (c.builtin == "_lud2_la") {
            mobjdf* p = scalar(0);
            // Starting from 7 shows up a call that never sets dm, unless the oracle's value is 7
            // too.
            mobjdf* dm = scalar(7);
            call(c.builtin, {a, p, dm});
            // p went in as 1 x 1, so its data and row count are read only after the call has given
            // it its final size.
            const auto* pd = static_cast<const double*>(p->data);
            EXPECT_EQ(std::vector<double>(pd, pd + p->rows), c.fields.at("piv"));
            EXPECT_EQ(static_cast<const double*>(dm->data)[0], c.one("dm"));
            agree(c, a, 1e-13 * c.one("scale"));
        } else if (c.builtin == "_lusolve_la") {
            mobjdf* b = rhs(c.n, c.k, complexkind(c.kind));
            EXPECT_EQ(call(c.builtin, {a, b}), c.one("flag"));
            // The call empties a; the solution is in b, which is compared only when the flag is 0.
            EXPECT_EQ(a->rows, 0);
            if (c.one("flag") == 0) agree(c, b, 1e-12 * c.one("scale"));
        } else {
            // Any other built-in named by the oracle is called with the matrix and dm. A nonzero
            // flag leaves both unchecked.
            mobjdf* dm = scalar(7);
            EXPECT_EQ(call(c.builtin, {a, dm}), c.one("flag"));
            if (c.one("flag") == 0) {
                EXPECT_EQ(static_cast<const double*>(dm->data)[0], c.one("dm"));
                agree(c, a, 1e-12 * c.one("scale"));
            }
        }
    }
}

}  // namespace
}  // namespace talvo
