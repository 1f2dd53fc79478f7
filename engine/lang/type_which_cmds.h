// type, view and which, and the file display services behind them.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace talvo {

class builtin_binder;

// Cuts a text file's bytes into printable lines: CR, LF, CR LF and LF CR end
// a line; a tab becomes blanks to the next multiple of 8 columns (or "<T>");
// other bytes of signed value up to 31 (and so every byte of 128 and above)
// become "."; a line reaching 81 characters with more to come is handed
// over in pieces. Unless every line is wanted, only lines starting "*!" (or,
// with markup, "{* *!") are handed over. The sink gets each piece and
// whether it ends the line.
class linecutter {
public:
    using sink = std::function<void(const std::string&, bool)>;
    static constexpr std::size_t kPiece = 81;
    linecutter(bool all, bool showtabs, bool markup, sink s)
        : all_(all), showtabs_(showtabs), markup_(markup), sink_(std::move(s)) {}
    void feed(const char* bytes, std::size_t n);
    void finish();  // the last unfinished line

private:
    bool shown() const;
    void add(const std::string& piece);
    void end_line();
    bool all_, showtabs_, markup_;
    sink sink_;
    std::string text_;
    char raw_[5] = {};
    std::size_t nraw_ = 0;
    std::size_t col_ = 0;
    char pair_ = 0;  // the line-end character that would complete a pair
};

// Finds the version texts of a plug-in: after each "pluginversionnumber*!",
// the text from its closing "*!" up to the first CR, LF or NUL within 80
// characters, also when the signature straddles two reads.
class sigscanner {
public:
    static constexpr const char* kSignature = "pluginversionnumber*!";
    explicit sigscanner(std::function<void(const std::string&)> s) : sink_(std::move(s)) {}
    void feed(const char* bytes, std::size_t n);
    void finish();

private:
    std::function<void(const std::string&)> sink_;
    std::string buf_;
    bool eof_ = false;
};

// Prints a text file at the results level through a linecutter. 0, the
// open failure's code, or the break code.
int display_file(const char* name, bool all, bool showtabs, bool markup);

void register_builtins_typewhich(builtin_binder& b);

}  // namespace talvo
