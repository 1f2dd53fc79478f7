// The batch log: its name and its opening at the start of a batch run.
#pragma once
#include <string>
#include <vector>

namespace talvo {

// The words of text split at blanks (runs of blanks count as one), appended
// to out.
void split_words(const char* text, std::vector<std::string>& out);

// The batch run: the do-file of its first command (as typed, without
// quotes; empty when the command is not "do" or "run" of a file), the log's
// name (as made by getfn) and its descriptor (-1 before inibatch).
struct batchrundf {
    std::string batchfn;
    std::string batchlog;
    int batchfd = -1;
};
extern batchrundf batchrun;

// The batch log's name into out (500 bytes): the base name of the do-file
// of "do file" or "run file", cut at its first ".", with ".tmcl" (markup
// set) or ".log"; "talvo.tmcl" or "talvo.log" for any other command. 1 when
// the command line is empty (out then holds the default), else 0.
int getfn(char* out, const char* cmdline, int markup);
// Starts batch mode: creates the log in the working directory and attaches
// it to the results stream (a markup log when markup is set). 1 after a
// message on standard error when that fails.
int inibatch(const char* cmdline, int markup);

}  // namespace talvo
