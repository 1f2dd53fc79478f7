// The tokens of dictionaries and of infix column specifications: words,
// punctuation, quoted texts and input formats, read from the records of a
// dictionary file (each echoed as it is read) or from a command line.
#pragma once
#include <string>

#include "engine/files/dictionary.h"

namespace talvo {

struct dicttok {
    enum kind_t { eof, word, punct, quoted, format } kind = eof;
    std::string text;
    std::size_t at = 0;  // offset in a command-line text where the token began
};

class dictlexer {
public:
    // Tokens from the records of fb's source; echo prints each record.
    dictlexer(fbufdf& fb, bool echo) : fb_(&fb), echo_(echo) {}
    // Tokens from a text (a command line).
    explicit dictlexer(const std::string& text) : line_(text), inrecord_(true), fromtext_(true) {}

    dicttok next();
    // A file name: a quoted text, or everything up to a blank or "{".
    dicttok nextname();
    void pushback(const dicttok& t) {
        pushed_ = t;
        haspushed_ = true;
    }
    // Drops the rest of the current record (a comment, or after "}").
    void skiprecord() { p_ = line_.size(); }
    int error() const { return err_; }

private:
    bool fill();
    fbufdf* fb_ = nullptr;
    bool echo_ = false;
    std::string line_;
    std::size_t p_ = 0;
    bool inrecord_ = false;
    bool fromtext_ = false;
    dicttok pushed_;
    bool haspushed_ = false;
    int err_ = 0;
};

}  // namespace talvo
