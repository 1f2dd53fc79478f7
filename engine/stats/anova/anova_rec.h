// The saved model records of anova and manova: the working records, their
// stored images (the estimation objects "anova", subtype 14, and "manova",
// subtype 16) and the walk of the packed term list they carry.
//
// Term-list entry (n variables, c cells; fields unaligned, native order):
//   0 i32 entlen = 3n + 14 + c(6n + 2)   4 i32 errterm   8 i16 termno
//   10 u8 nvar   11 i16 ncell   13 u8 hascont   14 i16 x n var   14+2n u8 x n op
//   14+3n cells of 6n + 2 bytes: i16 col, then per variable i16 level, f32 key
//   (the float missing value for a continuous variable).
// A 32-bit 0 ends the list.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace talvo {

struct anovadf {
    double ymean = 0;
    std::int16_t depvar = 0;
    char depname[33] = {0};
    std::int16_t nvars = 0;
    std::vector<std::int16_t> varno;
    std::vector<std::uint8_t> varkind;
    std::int32_t varcap = 0;
    std::int16_t nterms = 0;
    std::int16_t ncols = 0;
    std::uint8_t constant = 0, dev = 0, sstype = 1, normwt = 0, reserved = 0;
    std::vector<std::uint8_t> termlist;  // termcap bytes
    std::int32_t termcap = 0;
    std::int32_t workcap = 0;
    std::string cmdline;
};

struct manovadf {
    std::vector<double> ymean;
    std::vector<std::int16_t> depvars;
    std::int16_t ndeps = 0;
    std::int32_t depcap = 0;
    std::vector<std::int16_t> varno;
    std::vector<std::uint8_t> varkind;
    std::int16_t nvars = 0;
    std::int32_t varcap = 0;
    std::int16_t nterms = 0;
    std::int16_t ncols = 0;
    std::int16_t ncolsused = 0;
    double nobs = 0;
    std::uint8_t constant = 0, dev = 0, sstype = 1, normwt = 0, reserved = 0;
    std::vector<std::uint8_t> termlist;
    std::int32_t termcap = 0;
    std::int32_t workcap = 0;
    std::string cmdline;
};

// --- the term list ---------------------------------------------------------------
int anoldvn(const std::uint8_t* p);
void anostovn(std::uint8_t* p, int v);
void termmove(void* dst, const void* src, std::size_t n);
std::int32_t anold32(const std::uint8_t* p);
// The entry after the one at off (off -1: the first); -1 at the terminator.
int termnext(const std::vector<std::uint8_t>& list, int off);
// Bytes in use, the terminating 0 included.
int termstotallength(const std::vector<std::uint8_t>& list);

// Empties the model: no terms, variables or columns; the list holds its
// terminator alone (manova: no columns used and no observations either).
void terminit(anovadf& r);
void mterminit(manovadf& r);
// The offset of the entry whose term number is k; -1 when none has it.
int termfind(const std::vector<std::uint8_t>& list, int k);
// True when the n keys of the cell equal keys (single-precision equality;
// a key that is not a number never matches).
bool ismatch(const std::uint8_t* cell, int n, const float* keys);
// Appends a cell with the entry's n keys to the entry at off, moving the
// later entries up: the new cell's column (anova ncols + 2, manova ncols +
// ndeps + 1), or -146 (list full, or the column not below matsize), -909,
// or the negated break value.
int addterm(anovadf& r, int off, const float* keys);
int addterm(manovadf& r, int off, const float* keys);

// A read view of one entry.
struct termview {
    const std::uint8_t* e;
    int nvar() const { return e[10]; }
    int ncell() const { return anoldvn(e + 11); }
    int termno() const { return anoldvn(e + 8); }
    int var(int i) const { return anoldvn(e + 14 + 2 * i); }
    const std::uint8_t* cell(int c) const { return e + 14 + 3 * nvar() + c * (6 * nvar() + 2); }
    int col(int c) const { return anoldvn(cell(c)); }
    int level(int c, int i) const { return anoldvn(cell(c) + 2 + 6 * i); }
    float key(int c, int i) const;
};

// --- the stored images ---------------------------------------------------------------
// Loads the record from the current estimation object "anova" ("manova");
// null when it is absent or its image is inconsistent.
std::unique_ptr<anovadf> malloc_and_load_anova_struct();
std::unique_ptr<manovadf> malloc_and_load_manova_struct();
// Saves the record as the estimation object (user integer ncols + constant).
// 0, or 950 when the store refuses.
int save_anova_struct(const anovadf& r);
int save_manova_struct(const manovadf& r);
// The same from and to a named image of any name, user integer k and
// subtype (the Kova exchange); a load of null gives null.
std::unique_ptr<anovadf> load_anova_image(const std::uint8_t* img);
std::unique_ptr<manovadf> load_manova_image(const std::uint8_t* img);
int save_anova_image(const anovadf& r, const char* name, int k, int subtype);
int save_manova_image(const manovadf& r, const char* name, int k, int subtype);

}  // namespace talvo
