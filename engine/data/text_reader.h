// The delimited-text reader behind insheet: a character stream over a file
// or a text buffer, cells, separator detection, column types and names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

inline constexpr int kCellMax = 244;     // characters kept of one cell
inline constexpr int kCharEof = 1000;    // getactualchar: end of the input
inline constexpr int kCharError = 1001;  // getactualchar: read error

// The character stream: a descriptor read 1024 bytes at a time, or a text.
struct chstreamdf {
    int fd = -1;
    const std::string* text = nullptr;  // read from this instead of fd when set
    std::int64_t offset = 0;            // of buf[0] in the input
    char buf[1024] = {};
    int fill = 0, pos = 0;
    bool eof = false;
    bool skiplead = true;  // skip blanks at line starts and empty lines
    std::int32_t line = 1;
    int last = '\n';
    bool pendeof = false;  // the input ended without a line end: next cell is the end
    std::int64_t datastart = 0;  // where the first line holding data begins
};

// One cell as read.
struct celldf {
    std::string text;
    bool quoted = false, eol = false, eof = false;
    bool none = false;  // the input ended before any character of the cell
};

// Column type classes: 1 byte, 2 int, 3 long, 4 float, 5 double, 6 + w str w.
struct coltypedf {
    int cls = 1;
    int longest = 0;
};

int getactualchar(chstreamdf& s);
int getmappedchar(chstreamdf& s);
int getnextchar(chstreamdf& s);
// Finds the first line holding data (612 when there is none) and positions
// the stream there.
int rewindfile(chstreamdf& s);
void rewindchar(chstreamdf& s);
// Reads one cell ending at sep or a line end. 0, the break flag or 691.
int readcell(chstreamdf& s, char sep, celldf& c);
// The separator of the data: '\t' or ',', or 0 when it cannot be decided.
int findsep(chstreamdf& s);
// Widens the column's class to hold the cell; dbl makes floats double.
void checktype(coltypedf& t, const std::string& cell, bool dbl);
// Storage type of a class.
unsigned char convtype(const coltypedf& t);
// A valid name not yet taken, from text; col is the 1-based column (its
// default is "v<col>"). keepcase keeps upper-case letters; maxlen cuts the
// text first (8 under old language versions, else 80).
std::string fixname(const std::string& text, int col, bool keepcase, int* rc);

}  // namespace talvo
