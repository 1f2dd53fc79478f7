// Line reading with any line end, for help files and keyword databases.
#include "engine/output/textlines.h"

#include <unistd.h>

#include <cerrno>

namespace talvo {

int textlines::get() {
    // The byte that next() read past a lone carriage return comes before the rest of the buffer.
    if (pending_ >= 0) {
        const int c = pending_;
        pending_ = -1;
        return c;
    }
    if (pos_ == fill_) {
        if (eof_) return -1;
        ssize_t n;
        do {
            n = ::read(fd_, buf_, sizeof buf_);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            eof_ = true;
            return -1;
        }
        fill_ = static_cast<int>(n);
        pos_ = 0;
    }
    // Through unsigned char a 0xFF byte comes out as 255, not as the end mark -1.
    return static_cast<unsigned char>(buf_[pos_++]);
}

bool textlines::next(std::string& line) {
    line.clear();
    int c = get();
    if (c < 0) return false;
    ++lineno_;
    while (c >= 0 && c != '\n' && c != '\r') {
        line += static_cast<char>(c);
        c = get();
    }
    if (c == '\r') {
        // A line feed here belongs to the same line end; in "a\rb" the b is kept for the next
        // line.
        const int d = get();
        if (d != '\n' && d >= 0) pending_ = d;
    }
    return true;
}

std::string expand_tabs(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\t') {
            // At least one blank goes out: 6 after "ab", 8 at column 8.
            do out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace talvo
