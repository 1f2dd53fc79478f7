// Reading a text file line by line with any line end (line feed, carriage
// return or both), tabs expanded to stops every 8 columns.
#pragma once
#include <string>

namespace talvo {

class textlines {
public:
    explicit textlines(int fd) : fd_(fd) {}
    // The next line without its line end; false at the end of the file.
    bool next(std::string& line);
    long lineno() const { return lineno_; }  // number of the line last read

private:
    int get();
    int fd_;
    char buf_[4096];
    int fill_ = 0, pos_ = 0;
    bool eof_ = false;
    int pending_ = -1;
    long lineno_ = 0;
};

// Tabs expanded to stops every 8 columns.
std::string expand_tabs(const std::string& s);

}  // namespace talvo
