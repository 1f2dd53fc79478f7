// Named scalars (numeric or string objects of type 15) and the references
// to matrices and scalars written name, r(name), e(name) or return(name).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace talvo {

struct matdf;
struct mstripedf;

// 0 and the value of a numeric scalar; 109 for a string scalar, 111 when
// absent (messages only when noisy).
int sclrld(const char* name, double* value, int noisy);
// The same for a string scalar into buf (size bytes).
int ssclrld(const char* name, char* buf, std::size_t size, int noisy);
// Stores a numeric (string) scalar, replacing a scalar or user matrix of
// that name; 0, 198 for a bad name, or 950.
int sclrsv(const char* name, const double* value);
int ssclrsv(const char* name, const char* text);
// Drops a scalar; false when there was none.
bool scalar_drop(const char* name);

// A parsed reference: kind 'm' (a user matrix), 'r', 'e' or 'R' (return()).
struct exmatrefdf {
    int kind = 'm';
    char name[34] = {};
};
// Reads the reference at the tokenizer as one text ("r(name)"); 0 or 198.
int read_exmat_text(std::string* ref);
// Parses the reference at the tokenizer; 0 or the code of its message.
int parseexmatname(exmatrefdf* r, int flag);
int parseexmatname_text(const char* text, exmatrefdf* r);
// The store family of the reference ("e" references to b and V give the
// posted objects, family 5).
int mxnmt(const exmatrefdf& r);
// Binds the referenced matrix; false when absent. *name and *family receive
// the stored name and family.
bool bind_exmat(const exmatrefdf& r, matdf* h, std::string* name, int* family);
// The factor by which a bound matrix is shown and copied: the posted
// variance of a regression is kept unscaled and reads as that times the
// mean squared error. The estimation layer installs the rule; 1 otherwise.
struct scalarhooksdf {
    double (*est_vce_scale)(const std::string& name, int family) = nullptr;
};
extern scalarhooksdf scalarhooks;
// Its row (0) or column (1) stripe, or null (*n its count).
const mstripedf* exmat_stripe(const exmatrefdf& r, const char* name, int family, int rowcol, std::int32_t* n);
// "r(name) not found" and the like; 111.
int exmatnotfound(const exmatrefdf& r);
int exscanotfound(const exmatrefdf& r);

}  // namespace talvo
