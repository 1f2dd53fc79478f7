// The dense matrix operations of the VAR standard-error commands: results
// against numpy on random operands (tests/oracles/varmat_ops.py), the shape
// reports and which of them end with the conformability message, and the
// in-place forms.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/matrix/store/matrix_store.h"
#include "engine/stats/tseries/varmat_ops.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

// Checks the dense products, their shape reports and the in-place updates on small named matrices.
// Tests create operands and result matrices with make, pass handles from bind to the operation,
// and compare either elements with numbers read from the oracle file or return codes with the
// captured text. Results go into matrices created beforehand, so their shapes are part of the
// setup.
class VarMatOps : public testsup::MatrixFamilyTest {
protected:
    VarMatOps() : MatrixFamilyTest(40) {}

    // A full matrix of the given shape holding v (row by row; zeros when v is empty).
    matdf make(const char* name, int r, int c, const std::vector<double>& v = {}) {
        matdf h;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not
        // compile in a function returning matdf.
        EXPECT_EQ(makeusermat(&h, name, kMatFull, r, c), 0);
        // A non-empty v needs at least r * c values. With {1, 2, 3, 4} as 2 by 2, element (1, 0)
        // is v[1 * 2 + 0], which is 3.
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) matstel(h, i, j, v.empty() ? 0.0 : v[static_cast<std::size_t>(i * c + j)]);
        return bind(name);
    }
    // Static so that the captureless lambdas in ShapeReports can call it without a fixture object.
    static matdf bind(const char* name) {
        matdf h;
        matset(name, &h);
        return h;
    }
};

struct oracle_mat {
    int r = 0, c = 0;
    std::vector<double> v;
};

// One matrix per line: name, rows, columns, then the values by rows. A file that cannot be opened
// gives an empty map, which the caller has to test for; a repeated name keeps the last line.
std::map<std::string, oracle_mat> read_oracle() {
    std::map<std::string, oracle_mat> out;
    std::ifstream in(std::string(TALVO_TEST_DATA_DIR) + "/../oracles/varmat_ops.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string name;
        oracle_mat m;
        s >> name >> m.r >> m.c;
        double x;
        while (s >> x) m.v.push_back(x);
        out[name] = m;
    }
    return out;
}

// The shape assertions come first because the loop indexes by the wanted shape. A failed ASSERT
// returns from this helper only, and the calling test goes on.
void expect_near_all(const matdf& h, const oracle_mat& want, const char* what) {
    ASSERT_EQ(h.rows, want.r) << what;
    ASSERT_EQ(h.cols, want.c) << what;
    for (int i = 0; i < want.r; ++i)
        for (int j = 0; j < want.c; ++j) {
            const double w = want.v[static_cast<std::size_t>(i * want.c + j)];
            // The tolerance is relative for large values and absolute below 1: a wanted 250 allows
            // 2.5e-12, a wanted 0.001 allows 1e-14.
            EXPECT_NEAR(matel(h, i, j), w, 1e-14 * std::max(1.0, std::fabs(w))) << what << " (" << i << "," << j << ")";
        }
}

TEST_F(VarMatOps, ResultsEqualNumpys) {
    auto o = read_oracle();
    ASSERT_FALSE(o.empty()) << "tests/oracles/varmat_ops.txt missing";
    // The file has to name all ten operands, since operator[] makes an empty 0 by 0 entry for an
    // absent name. Names differ by case: A and a are two matrices.
    for (const char* n : {"A", "B", "Bt", "W", "C", "a", "c", "K1", "K2", "R"}) make(n, o[n].r, o[n].c, o[n].v);
    const matdf A = bind("A"), B = bind("B"), Bt = bind("Bt"), W = bind("W"), C = bind("C"), a = bind("a"),
                c = bind("c"), K1 = bind("K1"), K2 = bind("K2"), R = bind("R");
    make("out", 3, 2);
    make("outt", 3, 5);
    make("q", 3, 3);
    make("work", 4, 3);
    make("w1", 4, 1);
    make("kr", 6, 6);
    make("col", 3, 1);
    // The first column of B: B has 2 columns stored by rows, so its column 0 sits at indexes 0, 2,
    // 4 and 6.
    make("v", 4, 1, {o["B"].v[0], o["B"].v[2], o["B"].v[4], o["B"].v[6]});
    // bind again: creating matrices may move earlier ones
    const matdf A2 = bind("A"), B2 = bind("B"), Bt2 = bind("Bt"), W2 = bind("W"), C2 = bind("C"), a2 = bind("a"),
                c2 = bind("c"), K12 = bind("K1"), K22 = bind("K2"), R2 = bind("R");
    (void)A, (void)B, (void)Bt, (void)W, (void)C, (void)a, (void)c, (void)K1, (void)K2, (void)R;
    ASSERT_EQ(mprod(A2, B2, bind("out")), 0);
    expect_near_all(bind("out"), o["AB"], "mprod");
    ASSERT_EQ(mprodt(A2, Bt2, bind("outt")), 0);
    expect_near_all(bind("outt"), o["ABt"], "mprodt");
    ASSERT_EQ(oprods(A2, W2, C2, bind("q"), bind("work")), 0);
    expect_near_all(bind("q"), o["AWC"], "oprods");
    ASSERT_EQ(kron(K12, K22, bind("kr")), 0);
    expect_near_all(bind("kr"), o["K"], "kron");
    ASSERT_EQ(miprod2(A2, R2, 5, bind("col")), 0);
    expect_near_all(bind("col"), o["AR5"], "miprod2");
    double x = -1;
    ASSERT_EQ(oprods2(a2, W2, c2, &x, bind("w1")), 0);
    EXPECT_NEAR(x, o["aWc"].v[0], 1e-14 * std::max(1.0, std::fabs(o["aWc"].v[0])));
    ASSERT_EQ(iprod(a2, c2, &x), 0);
    EXPECT_NEAR(x, o["ac"].v[0], 1e-14 * std::max(1.0, std::fabs(o["ac"].v[0])));
    // Rows are counted from 1, as ShapeReports has row 0 refused, so this is the second row of A
    // times the first column of B.
    ASSERT_EQ(miprod(A2, bind("v"), 2, &x), 0);
    EXPECT_NEAR(x, o["A2B"].v[0], 1e-14 * std::max(1.0, std::fabs(o["A2B"].v[0])));
}

TEST_F(VarMatOps, ShapeReports) {
    make("a3", 1, 3, {1, 2, 3});
    make("a4", 1, 4, {1, 2, 3, 4});
    make("m22", 2, 2, {1, 2, 3, 4});
    make("m23", 2, 3);
    make("w3", 3, 3);
    // The Kronecker product of two 2 by 2 matrices is 4 by 4. Here only the column count is wrong,
    // while k35 misses both counts, which brings the longer report with the expected shape.
    make("k43", 4, 3);
    make("k35", 3, 5);
    make("c3", 3, 1);
    double x = 0;
    printed();
    struct row {
        const char* what;
        int (*run)(double*);
        int rc;
        std::vector<std::string> has;
        std::vector<std::string> hasnot;
    };
    const row rows[] = {
        {"iprod of lengths 3 and 4",
         [](double* y) { return iprod(bind("a3"), bind("a4"), y); },
         503,
         {"the two vectors do not have the same length", "    cannot compute inner product", "conformability error"},
         {}},
        {"kron with only the column count wrong",
         [](double*) { return kron(bind("m22"), bind("m22"), bind("k43")); },
         503,
         {"space for kroneker product improperly allocated", "conformability error"},
         {"expected"}},
        {"kron with both counts wrong",
         [](double*) { return kron(bind("m22"), bind("m22"), bind("k35")); },
         503,
         {"space for kroneker product improperly allocated:  expected", "4 by 4; received 3"},
         {}},
        {"oprods2 with a 2-row first operand",
         [](double* y) { return oprods2(bind("m22"), bind("m22"), bind("m22"), y, bind("c3")); },
         503,
         {"first matrix in quadratic form is not a vector"},
         {"conformability error"}},
        {"oprods with a wrong work matrix",
         [](double*) { return oprods(bind("m23"), bind("w3"), bind("m23"), bind("m22"), bind("m22")); },
         503,
         {"work matrix for quadradic form", "does not have the correct dimensions", "conformability error"},
         {}},
        {"miprod row 0",
         [](double* y) { return miprod(bind("m22"), bind("c3"), 0, y); },
         503,
         {"the row specified in the inner product is out of range"},
         {}},
        {"smprod2 into another shape",
         [](double*) { return smprod2(bind("m22"), bind("m23"), 2.0); },
         503,
         {"output matrix not conformable", "    scalar times matrix cannot be computed"},
         {}},
        {"not a GMAT", [](double*) { return notgmat_error("matrix OMh"); }, 498, {"matrix OMh is not a GMAT"},
         {"conformability error"}},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.run(&x), r.rc) << r.what;
        // Read on every pass: text left over from the iprod or kron rows would put "conformability
        // error" into the oprods2 row, where it must be absent.
        const std::string out = printed();
        for (const auto& s : r.has) EXPECT_NE(out.find(s), std::string::npos) << r.what << ": " << s << "\n" << out;
        for (const auto& s : r.hasnot) EXPECT_EQ(out.find(s), std::string::npos) << r.what << ": " << s << "\n" << out;
    }
}

TEST_F(VarMatOps, InPlaceForms) {
    make("m", 2, 2, {1, 2, 3, 4});
    ASSERT_EQ(madd2(bind("m"), bind("m")), 0);
    EXPECT_EQ(matel(bind("m"), 1, 0), 6);
    smprod(bind("m"), 0.0);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_EQ(matel(bind("m"), i, j), 0);
    // A symmetric first operand takes each stored element once.
    const double s[4] = {1, 2, 2, 5};
    ASSERT_NE(matstorx("S", kMatSym, s, 2, 0, 1, 0, 1), nullptr);
    make("T", 2, 2, {1, 1, 1, 1});
    ASSERT_EQ(madd2(bind("S"), bind("T")), 0);
    // 2 + 1. Adding for (0, 1) and again for (1, 0) would count the shared element twice and give
    // 4.
    EXPECT_EQ(matel(bind("S"), 0, 1), 3);
    EXPECT_EQ(matel(bind("S"), 1, 1), 6);
}

}  // namespace
}  // namespace talvo
