// The review ring buffer of past command lines (recalled by the line editor
// and listed by "#review"), and the short commands more and beep.
//
// The ring is `revbuf` (conslen + 1 cells, made by alloc_console) with the
// write position `revloc`, held in the record revring. Lines are stored one
// after another, each ended by a NUL; the cell at revloc holds the end mark
// 1; positions wrap from conslen to 0.
#pragma once
#include <cstdint>

namespace talvo {

struct revringdf {
    char* revbuf = nullptr;
    std::int32_t revloc = 0;
};
extern revringdf revring;

// The end mark that follows the newest line.
inline constexpr char kRevEnd = 1;
// Entries "#review" lists at most, and by default.
inline constexpr int kReviewMax = 100;
inline constexpr int kReviewDefault = 5;

int bumpf(int i);    // the position after i
int bumpb(int i);    // the position before i
int findsol(int i);  // the start of the line that ends just before position i

// Appends a line, with the value of a secret setting hidden; a line longer
// than conslen - 2 characters is cut so that it stays retrievable. The same
// kept line goes to the front end's command list (expectrc as its hook
// takes it: 1 for a typed command, 0 for a line pushed into the history).
void rollin(const char* line, int expectrc = 1);
// Copies the line n places back (0 the newest) into buf, at most len - 1
// characters; 1, or 0 with an empty buffer when there is no such line.
int rolloutb(int n, char* buf, int len);
// rolloutb into console with conslen.
int rollout(int n);

// "#review [n [m]]": n (default 5; negative 5; above 100 100) and m (used
// only when 1 <= m <= n, else n). Entries n, n - 1, ..., n - m + 1 are
// recalled, oldest first; leading empty entries are skipped and each later
// one is printed at output level 2 as its number, a blank and the line.
// console is left holding the last entry recalled.
void revlist(int n, int m);
// The same with n and m read from the text after the word ("" for none; a
// word that is not a whole number is taken as not given).
void revlist_text(const char* args);

// The commands more and beep (console_cmds.cpp).
int more();
int cbeep();

}  // namespace talvo
