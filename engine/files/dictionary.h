// Text data through dictionaries: a buffered byte source, the record reader
// (lines or fixed-length records), the compiled dictionary that infile
// dictionaries and infix column specifications produce, and the loader that
// reads observations by it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

struct vallabdf;

// Bytes of a file, read in large blocks.
class textsource {
public:
    static constexpr int kEof = -1;
    textsource() = default;
    textsource(const textsource&) = delete;
    textsource& operator=(const textsource&) = delete;
    ~textsource() { close(); }

    // Opens name for reading: 0, or the open's code (message unless quiet).
    int open(const char* name, bool quiet = false);
    void close();
    bool isopen() const { return fd_ >= 0; }
    int get() { return pos_ < len_ ? buf_[pos_++] : refill(); }
    // Puts back the byte just read (nothing at the end of the input).
    void unget(int c) {
        if (c != kEof && pos_ > 0) --pos_;
    }
    bool failed() const { return failed_; }
    // The name it was opened with.
    const std::string& name() const { return name_; }

private:
    int refill();
    int fd_ = -1;
    std::string name_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false, failed_ = false;
};

// One field of the compiled dictionary.
struct sreaditem {
    char fmt = 'f';            // 'f' numeric, 's' string, 'S' string keeping blanks
    int width = 0;             // 0: free field
    int dec = 0;               // implied decimals
    int line = 1;              // line within the observation, from 1
    std::int32_t col = -1;     // 0-based; -1 where the previous field ended
    std::int32_t skip = 0;     // columns skipped before the field
    int var = 0;               // variable number
};

struct sreaddf {
    std::vector<sreaditem> items;
    bool automatic = false;
    std::int32_t lrecl = 0;      // 0: records are lines
    int lines = 0;               // _lines, 0 unset
    int firstline = 0;           // lines skipped before the data
    int maxline = 0;             // largest line used
    std::vector<vallabdf*> labels;  // per variable
};

// The record reader: records from the current source (the dictionary file,
// then perhaps a data file).
struct fbufdf {
    textsource src;
    std::string rec;             // the current record
    std::string datafile;        // the data file the dictionary names
    bool datafile_failed = false;
    bool fromcmdline = false;    // infix: specifications come from the command line
    // Reads the next record into rec (tabs expanded without lrecl): 0, 1 at
    // the end of the input, 611 for a line too long.
    int getrec(std::int32_t lrecl);
};

inline constexpr std::size_t kRecMax = 524277;

// Finishes a compiled dictionary: 0 or 614 (not printed).
int compilerclose(fbufdf& fb, sreaddf& sd);
// Reads the observations; 0, 1 (break) or a reading code (not printed). The
// count read is in nobs.
int loaddata(fbufdf& fb, sreaddf& sd);
// loaddata, then the source closed and "(<n> observations read)" at the
// text level; loaddata's code.
int loaddata_report(fbufdf& fb, sreaddf& sd);
// A plain decimal number (digits, sign, point, exponent) converted exactly
// into *z; false for any other text, which the general reader then takes.
bool fastnumber(const std::string& t, double* z);
// Adds ".raw" to a file name without a suffix.
std::string withsuffix(const std::string& name, const char* suffix);

// infile with using and a dictionary (the tokenizer stands after "using").
int infile3();

}  // namespace talvo
