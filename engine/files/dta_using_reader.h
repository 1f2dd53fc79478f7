// The using-dataset reader shared by _merge and append: opening and
// describing the using file, deciding which using variables come in and
// which master variable receives each (adding and widening variables),
// fetching using records block by block, turning using values into master
// values, and filling observations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/dta_format.h"
#include "engine/files/preserve.h"

namespace talvo {

struct mfiledf {
    std::int32_t nvar0 = 0;
    std::int32_t fd = -1;
    std::int32_t nvar = 0, nobs = 0;
    std::int64_t width = 0, perblock = 0, bufsize = 0;
    std::int64_t next = 0, done = 0, inblock = 0;  // position in the block, records read, records in the block
    std::vector<std::int32_t> keymap;  // using variable (0-based) of each key
    std::vector<std::int32_t> target;  // master variable of each using variable, 0 none
    std::vector<std::int32_t> offset;  // byte offset in a using record
    std::vector<unsigned char> types;  // storage codes (246..250 for old releases)
    std::vector<std::int32_t> mkeys;   // master key variables
    std::vector<unsigned char> block;
    unsigned char swap = 0, release = 0, update = 0, replace = 0, keep = 1, uniqmaster = 0, uniqusing = 0;
    int keepnotes = 1;
    dtadesc desc;
    std::string fname;
    // The data in memory, kept when the using file is read from a pipe (its
    // records cannot be checked before the data change) and put back by
    // merfinish when the reading fails.
    datacopy copy;
    void close();
    ~mfiledf() { close(); }
};

// 2 string against numeric; for strings 1 when m is at least as wide; for
// numbers 1 when u fits m without loss; else 0.
int willfit(unsigned char m, unsigned char u);

// Reads the header and descriptors of the open using file (s.fd, s.fname)
// and decides the variables. keeplist: blank-separated names and patterns
// (empty: all). 0 or a code (reported); on a header error s.fd is -1.
int mersetup(mfiledf& s, const std::string& keeplist);
// Opens the file the parsed command names after using (suffix ".dta"
// added) into s.fd and s.fname. 0 or the open's code.
int meropen(mfiledf& s);
// The end of _merge or append, whose work returned rc; m: the master's
// observation count before. On failure the added observations go; on
// success the data is marked changed and unsorted and, with label, the
// using file's value labels are loaded. The file is closed and the
// characteristics held aside are settled. rc, or the code of settling them.
int merfinish(mfiledf& s, int rc, std::int32_t m, int label);
// The next using record, or null when the file ends early (reported as
// corrupt).
const unsigned char* getrec(mfiledf& s);
// Using variable i of rec as a number / as a string (NUL-terminated in buf,
// at least 245 bytes).
double tomd(const unsigned char* rec, const mfiledf& s, int i);
void stomd(const unsigned char* rec, const mfiledf& s, int i, char* buf);
// Stores using variable i of rec into master variable var, observation obs.
int cpyiju(std::int32_t var, std::int32_t obs, const unsigned char* rec, mfiledf& s, int i);
// Fills observation obs from rec (master variables missing first).
int addobs(std::int32_t obs, const unsigned char* rec, mfiledf& s);
void copyd(std::int32_t from, std::int32_t to);
// One more observation. 0 or a code (reported).
int bump();
void fixesvar(const mfiledf& s, std::int32_t firstnew);

}  // namespace talvo
