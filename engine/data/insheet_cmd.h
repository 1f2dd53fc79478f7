// insheet: delimited text into an empty dataset.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace talvo {

class builtin_binder;

// insheet [varlist] using filename [, tab comma delimiter(char) clear names
// nonames case double]
int insheet();
int insheet_u();

void register_builtins_insheet(builtin_binder& b);

// --- the clipboard mode (the Data Editor's paste) -----------------------------
// One clipboard text is open at a time, from clipopen to clipclose: the
// reader reads it as it reads a file, and the front end may look at its
// start through clipread.
// 1 when the text is taken (not empty), else 0; the read position is 0.
int clipopen(const std::string& text);
// Copies up to n bytes from the read position (not NUL-terminated; buf[0]
// is NUL first) and advances; the count copied, 0 at the end.
std::int32_t clipread(char* buf, std::int32_t n);
// whence 0 sets the position to offset, 1 adds offset, 2 goes to the end;
// a position outside the text leaves the old one. The position.
std::int64_t clipseek(std::int64_t offset, int whence);
// Forgets the text. 0.
int clipclose();

// The grid's hooks for a paste and what the paste read. For field k
// (0-based) of data line i (1-based) the reader asks for the observation of
// row startrow + i - 1 and the variable of column startcol + k, the cell's
// current text, hands the field to paste_field (error kind 1 stops the
// paste, 2 notes a string pasted into a numeric variable) and the flags to
// post_edit. With a names line the variables at the pasted columns are
// renamed after the data.
struct clippastedf {
    std::function<std::int32_t(std::int32_t row)> obs_of_row;
    std::function<std::int32_t(int col)> var_of_col;  // -1 past the last
    std::function<std::string(std::int32_t var, std::int32_t obs)> contents;
    std::function<int(int col, std::int32_t obs, int* error_kind, const char* old_text, std::string& text)> paste_field;
    std::function<void(int flags)> post_edit;
    int startcol = 1;
    std::int32_t startrow = 1;
    // read
    int nvars = 0;
    std::int32_t nobs = 0;
    std::int32_t line = 0;
    bool str_to_num = false, pasteabort = false;
};
// Runs the reader over the open clipboard text in clipboard mode (the
// separator and the names line found as insheet finds them, double on);
// 0, 1 after a break, or an error code (after its message).
int clippaste(clippastedf& c);

}  // namespace talvo
