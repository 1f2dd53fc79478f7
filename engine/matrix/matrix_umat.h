// The matrix operations that matrix expressions call, on matrices named by
// kind-prefixed names ("m" user, "r" r(), "e" e(), "R" pending return()),
// and the functions of a matrix that return a number. A destination may be
// one of the operands. Each operation returns 0 or a return code whose
// message has been printed (503 conformability, 504 missing values, 505 not
// symmetric, 506 not positive definite, 908 matsize too small, 950 no room).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/matrix/store/mstripe.h"

namespace talvo {

struct exmatrefdf;

// A matrix held apart from the store: elements row by row and its names
// (empty when it has none of that count).
struct umat {
    std::int32_t rows = 0;
    std::int32_t cols = 0;
    std::vector<double> v;
    std::vector<mstripedf> rn, cn;
    // A side without names at all (a number written in an expression, and
    // what joins it along the other side): stored without names, so that a
    // later join names it by its position.
    bool rbare = false, cbare = false;

    void shape(std::int32_t r, std::int32_t c) {
        rows = r;
        cols = c;
        v.assign(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), 0.0);
    }
    double& at(std::int32_t i, std::int32_t j) { return v[static_cast<std::size_t>(i) * cols + j]; }
    double at(std::int32_t i, std::int32_t j) const { return v[static_cast<std::size_t>(i) * cols + j]; }
    bool square() const { return rows == cols; }
    bool symmetric() const;   // square, and equal to its transpose element by element
    bool anymissing() const;  // a missing value among the elements
};

// Reads the matrix of a kind-prefixed name with its names (111 reported
// when absent), and stores one under such a name (replacing it; 908, 950).
int umat_load(const char* kname, umat& m);
int umat_store(const char* kname, const umat& m);
// Reads the matrix reference at the tokenizer (name, r(name), e(name), e(b)
// and e(V) read as copying them reads them) into m. 0 or the code reported.
int umat_read_ref(umat* m);
// Reads "name =" at the tokenizer, the name of a matrix to be made
// (198 when it is missing or no "=" follows; chkname's code for a bad name).
int umat_read_target(std::string* name);

int umatmkid(const char* dest, double* work, double n);
int umatmkj(const char* dest, double* work, double r, double c, double v);
int umatunif(const char* dest, double* work, double r, double c);
int umatmults(const char* dest, const char* src, int flag, double* work, double k);
int umatadd(const char* dest, const char* a, const char* b, int flag, double* work);
int umatmult(const char* dest, const char* a, const char* b, int flag, double* work);
int umatcomma(const char* dest, const char* a, const char* b, int flag, double* work);
int umatslash(const char* dest, const char* a, const char* b, int flag, double* work);
int umatkron(const char* dest, const char* a, const char* b, int flag, double* work);
int umathadam(const char* dest, const char* a, const char* b, int flag, double* work);
int umattranspose(const char* dest, const char* src, int flag, double* work);
int umatcorr(const char* dest, const char* src, int flag, double* work);
int umatdiag(const char* dest, const char* src, int flag, double* work);
int umatvecdiag(const char* dest, const char* src, int flag, double* work);
int umatcholesky(const char* dest, const char* src, int flag, double* work);
int umatnsinv(const char* dest, const char* src, int flag, double* work);
int umatvec(const char* dest, const char* src, int flag, double* work);
int umatsyminv(const char* dest, const char* src, double* work);
int umatsweep(const char* dest, const char* src, int flag, double* work, double k);
// Copies a posted system matrix ("_b" or "VCE", read as e(b) and e(V)) with
// its names to dest.
int umatget(const char* dest, const char* sysname, double* work);
// The 1-based index range of the rows (rowcol 1) or columns (2) named by
// name ("eq:name", "eq:" for a whole equation); 503 when the matrix has no
// names, 111 when none matches.
int umatlookup(double* first, double* last, const char* entry, int rowcol, const char* name);
// The sub-matrix of rows r0..r1 and columns c0..c1 (1-based; a missing
// bound means the last row or column).
int umatextract(const char* dest, const char* src, double* work, double r0, double r1, double c0, double c1);

// 0 when the matrix of the entry exists, else its not-found report (111).
int umatfound(const char* entry);
// Functions of a matrix entry that return a number (`.` where undefined, and
// without a message for a matrix that does not exist).
double msftrace(const char* entry);
double msfdet(const char* entry);
double msfmreldif(const char* a, const char* b);
double msfrowsof(const char* entry, int cols);
double msfrownumb(const char* entry, int cols, const char* name);
double msfelement(const char* entry, double i, double j);
double msfdiag0(const char* entry);
double msfmatmiss(const char* entry);
double msfissym(const char* entry);

// Copies the bound result matrix `from` of family fam (as read through
// reference r) to `to` of family tfam, with its names, applying the variance
// scale of posted results. 0 or a return code (printed).
int copy_exmat(const exmatrefdf& r, const std::string& from, int fam, const char* to, int tfam);

}  // namespace talvo
