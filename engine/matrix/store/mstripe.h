// Name stripes of matrices: one 96-byte element per row or column, holding
// an equation name, a time-series operator text and a simple name of up to
// 32 characters each (zero-padded; a 32-character field has no terminator).
// A stripe is a named object (length: element count, subtype 15) named as
// its matrix, of the family's row or column stripe type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct matdf;
struct recipedf;

struct mstripedf {
    char eq[32];
    char op[32];
    char name[32];
};
static_assert(sizeof(mstripedf) == 96, "stripe elements are 96 bytes");

inline constexpr int kStripeSubtype = 15;
inline constexpr int kStripeField = 32;

// A field as a string.
std::string mstripe_field(const char* f);
// Sets a field; false when the text is longer than 32 characters.
bool mstripe_setfield(char* f, const char* text);

// A zeroed stripe of n elements as a named object of that kind; null on failure.
mstripedf* make_mstripe(const char* name, int kind, std::int32_t n);
// Removes the row (rowcol 0) or column (1) names of a matrix, if any.
void drop_mstripe(const char* matname, int family, int rowcol);
// The stripe of a matrix (0 rows, 1 columns) in a family, made with n
// elements when absent or of another count; null (950 printed) on failure.
mstripedf* declare_mstripe(const char* matname, int family, int rowcol, std::int32_t n);
// The stripe object of a matrix, or null; *n its count.
mstripedf* find_mstripe(const char* matname, int family, int rowcol, std::int32_t* n);
// The one rule of default names: the prefix ("r" rows, "c" columns, or
// another a result names its columns by) and the 1-based position; and a
// stripe of n such names, without equations or operators.
std::string default_mstripe_name(const char* prefix, std::int32_t i);
std::vector<mstripedf> default_mstripe(std::int32_t n, const char* prefix);
// Default names r1.. and c1..; 0 or 950.
int make_std_mstripe(const char* matname, int family);
// prefix followed by the 1-based number for every row (0) or column (1).
int make_contig_mstripe(const char* matname, int family, int rowcol, const char* prefix);

void put_simple_mstripe(mstripedf* s, std::int32_t i, const char* eq, const char* op, const char* name);
void put_simple_siname(mstripedf* el, const char* name);
void put_simple_opname(mstripedf* el, const char* op);
// "_" or empty means none.
void put_eqname_mstripe(mstripedf* s, std::int32_t i, const char* eq);

// kind: bit 0 an operator, bit 1 an equation name.
void get_names_mstripe(const mstripedf* s, std::int32_t i, int* kind, std::string* eq, std::string* op,
                       std::string* name);
std::string get_eqname_mstripe(const mstripedf* s, std::int32_t i);
std::string get_opname_mstripe(const mstripedf* s, std::int32_t i);
// The simple name; with a null stripe or no name, prefix and i + 1.
std::string get_siname_mstripe(const mstripedf* s, std::int32_t i, const char* prefix);
std::vector<std::string> get_sinames_mstripe(const mstripedf* s, std::int32_t n);
std::string nameel_mstripe(const mstripedf* s, std::int32_t i);

// Parses "eq:op.name" (double quotes allowed around it) into el; 198 with
// its message on bad syntax or a part longer than 32 characters.
int parse_mstripe(const char* text, mstripedf* el, int noisy);
// Renders n elements: form 0 equation names, 1 names (with operators), 2
// full names; blank separated. 1000 when the text does not fit in size bytes.
int string_from_mstripe(const mstripedf* s, std::int32_t n, int form, char* buf, std::size_t size);
// The index of the element named by text (mode 0 exact; 1 and 2 accept a
// unique abbreviation; mode 2 accepts an equation name alone). 0, or 111
// (with a message unless quiet) when not found or ambiguous.
int idx_first_mstripe(const mstripedf* s, std::int32_t n, const char* text, int mode, int quiet, std::int32_t* idx);
// True when j < n and elements i and j have the same equation name.
bool eqnamsam(const mstripedf* s, std::int32_t i, std::int32_t j, std::int32_t n);
// The columns of an equation named, or numbered "#k"; 0 or 111.
int matfindeq(std::int32_t* first, std::int32_t* last, const char* eq, std::int32_t ncols, const mstripedf* s);

// The first and last column of equation eq (0-based) of the posted
// "colnames" stripe; 0 or 111.
int umlrange(int eq, std::int32_t* first, std::int32_t* last);
// Elements first..last of the stripe from the parsed varlist elements
// first..last (variable names with their time-series operators; "_cons" for
// an element of variable 0 and for the element past the list when cons is
// set), with the equation name eq (null for none). 0 or 111.
int sysvarlist_to_mstripe(mstripedf* s, const char* eq, std::int32_t first, std::int32_t last, int cons);
// Appends to the parsed list one element for each of the first n names of
// the stripe: the variable of that name, its operator text recorded as a
// recipe of the command's recipe store, or variable 0 for "_cons". Silent
// and exact: 0, 111 (no such variable), 198 (bad operator), 1000 (operator
// too long, or too many recipes) or 103 (list full). reserved: 0; unused: null.
int sysvarlist_from_mstripe(const mstripedf* s, std::int32_t n, int reserved, const void* unused);
// Resolves the n names of the stripe into vars (0 for "_cons") and recipes
// (one per element, trivial for a plain variable), setting *anyop when any
// element carries a time-series operator. The recipes are the caller's own
// table, not the command's store. 0, or 111 "variable ... not found", 198 or
// 1000 for a bad operator (reported), 909 when the tables cannot be made.
// The reserved arguments are 0.
int varlist_from_mstripe(const mstripedf* s, std::int32_t n, int reserved1, int reserved2,
                         std::vector<recipedf>* recipes, int reserved3, std::vector<std::int32_t>* vars, int* anyop);
// Gives the matrix of the current family row (rows set) and column (cols
// set) stripes of n elements copied from the posted "colnames"; without
// posted names default stripes are made and -1 returned; 950 on failure.
int attachestnames(const char* matname, int rows, int cols, std::int32_t n);

// Reads a matrix name (also r(name), e(name)) at the tokenizer and writes the
// row (0) or column (1) names into buf (size bytes): form 0 equations, 1
// names, 2 full names. 0, 111, or 1000 when the buffer is too small.
int matrownames(char* buf, std::size_t size, int rowcol, int form);

}  // namespace talvo
