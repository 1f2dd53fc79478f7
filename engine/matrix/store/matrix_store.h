// The command language's matrix store: named matrices kept as objects of the
// named-object store, one family per object type (5 posted estimation
// objects, 9 user matrices, 22 r(), 27 e(), the pending return() types of
// each level), with their row and column name stripes as objects of the
// family's stripe types. A matrix payload is a 16-byte header (rows,
// columns, nonzero count) followed by its elements: full row-major, the
// packed lower triangle of a symmetric matrix, or sparse (row, column,
// value) triplets. The node's length holds the storage kind.
#pragma once
#include <cstddef>
#include <cstdint>

namespace talvo {

// Storage kinds.
inline constexpr int kMatFull = 1;
inline constexpr int kMatSym = 2;
inline constexpr int kMatSparse = 3;

// The handle of one named matrix.
struct matdf {
    double* data = nullptr;  // elements (sparse: the triplet array); null when absent
    void* obj = nullptr;     // the stored object (its payload)
    std::int32_t kind = kMatFull;
    std::int64_t nnz = 0;
    std::int32_t rows = 0;
    std::int32_t cols = 0;
};

// Header in front of the elements of a stored matrix.
struct mathdrdf {
    std::int32_t rows;
    std::int32_t cols;
    std::int64_t nnz;
};
static_assert(sizeof(mathdrdf) == 16, "matrix header is 16 bytes");

// One element of sparse storage.
struct matspeldf {
    std::int32_t i;
    std::int32_t j;
    double v;
};
static_assert(sizeof(matspeldf) == 16, "sparse element is 16 bytes");

// Named-object kind of the row and column stripes of a matrix family; -1
// when the family keeps none (the estimation objects use "colnames").
int rowtype(int family);
int coltype(int family);

// --- binding, reading, writing ------------------------------------------------
// Binds the named matrix of the family dynmattype (or the family given)
// into h; an absent matrix gives an empty full 0 x 0 handle. The data pointer.
double* matset(const char* name, matdf* h);
double* matset_f(const char* name, int family, matdf* h);
// Binds the payload of a stored matrix.
void matbind(void* obj, matdf* h);
double matel(const matdf& h, std::int64_t i, std::int64_t j);
double matij(const matdf& h, std::int64_t i, std::int64_t j);
void matstel(const matdf& h, std::int64_t i, std::int64_t j, double v);

// --- declaring and storing --------------------------------------------------------
// Declares a named matrix of the family dynmattype (an object of the same
// shape and storage is kept; sparse is declared full). Data pointer, or null
// after the store's message.
double* matdcl(matdf* h, const char* name, int kind, std::int32_t rows, std::int32_t cols);
double* matdcl_f(matdf* h, const char* name, int family, int kind, std::int32_t rows, std::int32_t cols);
// Declares a sparse matrix of nnz elements (left unset) in a family,
// replacing one of that name. The stored object, or null after the store's
// message.
void* matdcl_sparse(const char* name, int family, std::int32_t rows, std::int32_t cols, std::int64_t nnz);
// Stores rows r0..r1 and columns c0..c1 of an array of leading dimension ld
// (kind 2 takes the lower triangle; kind 3 falls back to full when dense).
// The stored object, or null.
void* matstorx(const char* name, int kind, const double* a, std::int32_t ld, std::int32_t r0, std::int32_t r1,
               std::int32_t c0, std::int32_t c1);
void* matstor(const char* name, const double* a, std::int32_t r0, std::int32_t r1, std::int32_t c0, std::int32_t c1,
              int kind);
void* symatstor(const char* name, const double* a, std::int32_t first, std::int32_t last);
void* gmatstor(const char* name, const double* a, std::int32_t rows, std::int32_t cols);
void* vecstor(const char* name, const double* v, std::int32_t first, std::int32_t last);
// Copies into a matsize-wide array (a 1 x n matrix into a vector); 1 when
// absent or too large.
int matload(const char* name, double* a);
int matloadx(const char* name, double* a, std::int32_t ld);
int matloadasvec(const char* name, double* v);
void matloadmatasvec(const matdf& h, double* dest);
int symatswap(const char* name, double* a, std::int32_t ld, std::int32_t first, std::int32_t last, double* work);

// --- user matrices and the kind-prefixed names ----------------------------------------
// The family of a kind letter: 'm' 9, 'r' 22, 'e' 27, 'R' the pending
// return() matrices of the running level, 't' 19; a matrix family code
// gives itself; -1 otherwise.
int family_of_kind(int kind);
// Creates (replacing) a user matrix with default names; 0 or 950.
int makeusermat(matdf* h, const char* name, int kind, std::int32_t rows, std::int32_t cols);
// The mark in front of the name of a nullmat() operand (after the kind
// letter): an absent matrix so named is the null matrix, 0 x 0, which a
// join takes as nothing.
inline constexpr char kNullmatMark = '\x01';
// The same for a kind-prefixed name ("m", "r", "e", "R").
int umatmake(matdf* h, const char* kname, int kind, std::int32_t rows, std::int32_t cols);
void killusermat(const char* name);
// Erases a matrix of the family of kind (a letter or a family code) with its
// stripes, and a scalar of that name for user matrices.
int umaterase(const char* name, int kind);
int mat_rename(const char* from, const char* to);
int umatrename(const char* kfrom, const char* kto);
int umatcopy(const char* kfrom, const char* kto);
int umatfixstripe(const char* kname);
void mxnmake(char* dest, const char* name, int kind);
int umatmk1x1(const char* kname, int rowflag, int colflag, double x);
bool ismatrixname(const char* name);
int ismatname(const char* name, matdf* h);
int getmatname(char* dest, matdf* h);
int umatnotmiss(const matdf& h, int flag, const char* name);
bool matdebug(const void* payload, int* rows, int* cols);
// Copies a matrix of one family and name to another with its stripes; 0 or 950.
int matcopy_f(const char* from, int ffam, const char* to, int tfam);
// Moves it (the target replaced); 0, 111 when absent.
int matmove_f(const char* from, int ffam, const char* to, int tfam);
void materase_f(const char* name, int family);

bool check_matrix_assumptions();
// Rows and columns of a stored matrix payload of the given object type;
// false when the payload is not a matrix.
bool matrix_dims(const void* payload, int type, int* rows, int* cols);

}  // namespace talvo
