// file write and file read: text directives and line reading, binary
// fields in the handle's byte order.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

struct stfiledf;

int stfile_write();
int stfile_read();

// A binary field format: %1b %2b %4b (missing-aware), %#bs, %#bu, %4z, %8z
// and %#s. kind 's' string, 'z' floating point, 'b' integer.
struct binfmtdf {
    int width = 0;
    char kind = 0;
    bool issigned = true;
    bool missaware = false;
};
// Parses a format token; false when it is not a valid binary format.
bool getbinfmt(const char* token, binfmtdf& f);
// The bytes of a numeric value in the format (width bytes, byte order
// border: 1 hilo, 2 lohi) and back.
void binencode(const binfmtdf& f, double x, int border, unsigned char* out);
double bindecode(const binfmtdf& f, const unsigned char* in, int border);

// Reads one line (at most room characters) from the handle: the status
// word ("win", "mac", "unix", "none", "split", "eof"), or empty on an I/O error.
std::string lineread(stfiledf* h, std::string& line, std::size_t room);

}  // namespace talvo
