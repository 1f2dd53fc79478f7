// The matrix store: storage kinds through one handle, stripes and their
// limits (32-character parts, buffers that end with 1000), refused sizes,
// scalars replacing matrices, and the products of the arithmetic layer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/base/dm_store.h"
#include "engine/core/base/memory.h"
#include "engine/matrix/matrix_arith.h"
#include "engine/matrix/store/matrix_store.h"
#include "engine/matrix/store/mstripe.h"
#include "engine/matrix/store/scalars.h"
#include "tests/unit/test_support.h"

namespace talvo {
namespace {

class MatrixStore : public testsup::MatrixFamilyTest {};

TEST_F(MatrixStore, StorageKindsReadTheSameThroughTheHandle) {
    // A symmetric block with a zero: full, packed lower and sparse storage.
    const double a[16] = {4, 1, 0, 9, 1, 3, 2, 9, 0, 2, 5, 9, 9, 9, 9, 9};
    ASSERT_NE(matstorx("F", kMatFull, a, 4, 0, 2, 0, 2), nullptr);
    ASSERT_NE(matstorx("S", kMatSym, a, 4, 0, 2, 0, 2), nullptr);
    const double sp[16] = {0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_NE(matstorx("P", kMatSparse, sp, 4, 0, 2, 0, 2), nullptr);
    matdf f, s, p;
    matset("F", &f);
    matset("S", &s);
    matset("P", &p);
    EXPECT_EQ(s.kind, kMatSym);
    EXPECT_EQ(p.kind, kMatSparse);
    EXPECT_EQ(p.nnz, 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(matel(f, i, j), a[i * 4 + j]);
            EXPECT_EQ(matel(s, i, j), a[i * 4 + j]);
            EXPECT_EQ(matel(p, i, j), sp[i * 4 + j]);
        }
    // Either triangle of a symmetric matrix is one element.
    matstel(s, 0, 2, 8);
    EXPECT_EQ(matel(s, 2, 0), 8);
    // Loading expands symmetric storage into both triangles.
    std::vector<double> out(16, -1);
    ASSERT_EQ(matload("S", out.data()), 0);
    EXPECT_EQ(out[2], 8);
    EXPECT_EQ(out[8], 8);
    EXPECT_EQ(matload("nosuch", out.data()), 1);
    // An absent matrix binds as an empty full handle.
    matdf none;
    EXPECT_EQ(matset("nosuch", &none), nullptr);
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.kind, kMatFull);
}

TEST_F(MatrixStore, StripeLimits) {
    mstripedf el;
    const std::string n32(32, 'a'), n33(33, 'a');
    EXPECT_EQ(parse_mstripe(("eq:L.x" + n32.substr(1)).c_str(), &el, 0), 0);
    EXPECT_EQ(mstripe_field(el.name), "x" + n32.substr(1));
    EXPECT_EQ(mstripe_field(el.eq), "eq");
    EXPECT_EQ(mstripe_field(el.op), "L");
    const struct {
        std::string text;
        int rc;
    } cases[] = {{n32, 0}, {n33, 198}, {n33 + ":x", 198}, {"a:" + n33, 198}, {"\"a b\"", 198},
                 {":x", 198}, {".x", 198}, {"\"eq:x\"", 0}, {"", 198}};
    for (const auto& c : cases) EXPECT_EQ(parse_mstripe(c.text.c_str(), &el, 0), c.rc) << c.text;

    matdf h;
    ASSERT_EQ(makeusermat(&h, "A", kMatFull, 1, 3), 0);
    std::int32_t n = 0;
    const mstripedf* cs = find_mstripe("A", kDmMatrix, 1, &n);
    ASSERT_NE(cs, nullptr);
    char big[9];
    EXPECT_EQ(string_from_mstripe(cs, n, 1, big, 9), 0);
    EXPECT_STREQ(big, "c1 c2 c3");
    // One byte short: 1000, and nothing written past the buffer.
    char small[9];
    std::memset(small, 'Z', sizeof small);
    EXPECT_EQ(string_from_mstripe(cs, n, 1, small, 8), 1000);
    EXPECT_EQ(small[8], 'Z');
    EXPECT_EQ(string_from_mstripe(cs, n, 2, big, 9), 1000);
}

TEST_F(MatrixStore, SizesTheStoreCannotHoldAre950) {
    matdf h;
    EXPECT_EQ(makeusermat(&h, "Huge", kMatFull, 2147483647, 2147483647), 950);
    EXPECT_EQ(h.data, nullptr);
    EXPECT_FALSE(ismatrixname("Huge"));
}

TEST_F(MatrixStore, ScalarsAndMatricesReplaceEachOther) {
    matdf h;
    ASSERT_EQ(makeusermat(&h, "a", kMatFull, 1, 1), 0);
    const double five = 5;
    ASSERT_EQ(sclrsv("a", &five), 0);
    EXPECT_FALSE(ismatrixname("a"));
    double v = 0;
    EXPECT_EQ(sclrld("a", &v, 0), 0);
    EXPECT_EQ(v, 5);
    ASSERT_EQ(ssclrsv("a", "text"), 0);
    EXPECT_EQ(sclrld("a", &v, 0), 109);
    char buf[16];
    EXPECT_EQ(ssclrld("a", buf, sizeof buf, 0), 0);
    EXPECT_STREQ(buf, "text");
    EXPECT_EQ(sclrsv("1bad", &five), 198);
    EXPECT_EQ(sclrld("none", &v, 0), 111);
}

TEST_F(MatrixStore, ProductsTakeTheLesserInnerDimensionAndInvertBySweep) {
    const double a[16] = {1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 2 x 3
    const double b[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 2 x 2 identity
    matstorx("A", kMatFull, a, 4, 0, 1, 0, 2);
    matstorx("B", kMatFull, b, 4, 0, 1, 0, 1);
    // B * A: 2 x 3; A' * B: 3 x 2; A * B uses A's first two columns.
    ASSERT_EQ(matmulta("C", "B", "A", 0), 0);
    matdf c;
    matset("C", &c);
    EXPECT_EQ(c.rows, 2);
    EXPECT_EQ(c.cols, 3);
    EXPECT_EQ(matel(c, 1, 2), 6);
    ASSERT_EQ(matmulta("D", "A", "B", kMatTransA), 0);
    matset("D", &c);
    EXPECT_EQ(c.rows, 3);
    EXPECT_EQ(matel(c, 2, 1), 6);
    ASSERT_EQ(matmulta("E", "A", "B", 0), 0);
    matset("E", &c);
    EXPECT_EQ(c.cols, 2);
    EXPECT_EQ(matel(c, 1, 1), 5);
    // A 5-column result does not fit matsize 4.
    const double w[16] = {1, 1, 1, 1};
    matstorx("W", kMatFull, w, 4, 0, 0, 0, 3);
    EXPECT_EQ(matmulta("X", "W", "W", kMatTransA), 0);
    memlimits.matsize = 3;
    EXPECT_EQ(matmulta("X", "W", "W", kMatTransA), 908);
    memlimits.matsize = 4;

    const double s[16] = {4, 2, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    matstorx("S", kMatSym, s, 4, 0, 1, 0, 1);
    ASSERT_EQ(matinvra("Si", "S"), 0);
    matset("Si", &c);
    EXPECT_DOUBLE_EQ(matel(c, 0, 0), .375);
    EXPECT_DOUBLE_EQ(matel(c, 0, 1), -.25);
    EXPECT_DOUBLE_EQ(mattrace("Si"), .875);
    EXPECT_DOUBLE_EQ(pythag(3e300, 4e300), 5e300);
}

}  // namespace
}  // namespace talvo
