// Tokens of dictionaries and infix specifications.
#include "engine/files/dict_lexer.h"

#include <cstring>

#include "engine/output/output.h"

namespace talvo {

namespace {

bool ispunct_tok(char c) { return std::strchr("{}():*-/,=[]<>|;", c) != nullptr; }

}  // namespace

// False means no further line, whether the source is a fixed text, has ended or has failed; only
// code 611 is kept in err_, so a caller must look there to tell that failure from a plain end.
bool dictlexer::fill() {
    if (fromtext_) return false;
    for (;;) {
        const int r = fb_->getrec(0);
        if (r == 611) {
            err_ = 611;
            return false;
        }
        if (r != 0) return false;
        line_ = fb_->rec;
        p_ = 0;
        if (echo_) {
            spoutat(1, (line_ + "\n").c_str());
        }
        return true;
    }
}

// Rescans from the start of the token next() found, so punctuation other than an opening brace
// stays in the name: "a-b{" gives "a-b", where next() alone would stop at "a". A pushed-back token
// must therefore come from the current line, since its position is applied to line_.
dicttok dictlexer::nextname() {
    dicttok t = next();
    if (t.kind == dicttok::eof || t.kind == dicttok::quoted) return t;
    std::size_t e = t.at;
    while (e < line_.size() && line_[e] != ' ' && line_[e] != '\t' && line_[e] != '{') ++e;
    t.kind = dicttok::word;
    t.text = line_.substr(t.at, e - t.at);
    p_ = e;
    return t;
}

dicttok dictlexer::next() {
    if (haspushed_) {
        haspushed_ = false;
        return pushed_;
    }
    dicttok t;
    // Blank lines are passed over here, and no token spans two lines.
    for (;;) {
        while (p_ < line_.size() && (line_[p_] == ' ' || line_[p_] == '\t')) ++p_;
        if (p_ < line_.size()) break;
        if (!fill()) {
            t.at = line_.size();
            return t;
        }
    }
    t.at = p_;
    const char c = line_[p_];
    if (c == '"' || (c == '`' && p_ + 1 < line_.size() && line_[p_ + 1] == '"')) {
        t.kind = dicttok::quoted;
        if (c == '"') {
            const auto e = line_.find('"', p_ + 1);
            const std::size_t end = e == std::string::npos ? line_.size() : e;
            t.text = line_.substr(p_ + 1, end - p_ - 1);
            p_ = e == std::string::npos ? line_.size() : e + 1;
        } else {
            // The first quote-apostrophe pair closes the compound form, so plain quotes may stand
            // inside it, but nested compound quotes are not counted. Without a closer the text
            // runs to the end of the line.
            const auto e = line_.find("\"'", p_ + 2);
            const std::size_t end = e == std::string::npos ? line_.size() : e;
            t.text = line_.substr(p_ + 2, end - p_ - 2);
            p_ = e == std::string::npos ? line_.size() : e + 2;
        }
        return t;
    }
    if (c == '%') {
        t.kind = dicttok::format;
        std::size_t e = p_ + 1;
        while (e < line_.size() && line_[e] != ' ' && line_[e] != '\t' && line_[e] != '}') ++e;
        // The percent sign is dropped and a closing brace is left for the next call: "%8.2f}"
        // gives "8.2f".
        t.text = line_.substr(p_ + 1, e - p_ - 1);
        p_ = e;
        return t;
    }
    if (ispunct_tok(c)) {
        t.kind = dicttok::punct;
        t.text = std::string(1, c);
        ++p_;
        return t;
    }
    // Punctuation, a quote or a percent sign ends a word without a blank, so "1-3" comes out as
    // three tokens.
    t.kind = dicttok::word;
    std::size_t e = p_;
    while (e < line_.size() && line_[e] != ' ' && line_[e] != '\t' && !ispunct_tok(line_[e]) && line_[e] != '"' &&
           line_[e] != '%')
        ++e;
    t.text = line_.substr(p_, e - p_);
    p_ = e;
    return t;
}

}  // namespace talvo
