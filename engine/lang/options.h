// Options of the current command and the option finders. The parser records
// where each option after the comma starts (proption); a handler then asks
// for each option it knows by name and minimum abbreviation, and the finder
// marks the option it takes. chkopt finally reports the first option nobody
// took ("not allowed") or that was found but written wrongly ("incorrectly
// specified"). The option list itself (optl.noptn, optl.optlist, optl.optavbl, optl.lastio)
// lives with the parse results in parser.h.
//
// Finders never fail by themselves: an absent option gives the default, an
// option whose argument is wrong is flagged 2 and left for chkopt. Finders
// move the tokenizer; a handler that still needs its own position saves it
// around them.
#pragma once
#include <cstddef>

namespace talvo {

// optl.optavbl flag bits.
inline constexpr unsigned char opt_consumed = 1;  // taken by a finder
inline constexpr unsigned char opt_matched = 2;   // its name was matched
inline constexpr unsigned char opt_string = 4;    // it names a string variable where a number is needed

// The confidence level (one instance, `conflev`).
struct conflevdf {
    double cilevel;       // set by findlevel / findlevellike
    double dflt_cilevel;  // the default they fall back on: the set level setting, 95 until changed
};
extern conflevdf conflev;

// --- collecting (the parser) ------------------------------------------------

// Reads the options after a comma: 0, 101 (options not allowed), 1003 (more
// than 70), 100 (an argument not closed) or 198 (a quote not closed).
int proption();
// From just after an option's "(" to just after its matching ")": 0, 100
// ") required" at the end of the line, or 198 for an unclosed quote.
int moveto_opt_arg_end();
// A token read with prsestd; a quoted string is skipped whole and leaves a
// lone double quote as the token. 0, or 198 "unmatched quote".
int gettok_skipquote();

// --- bookkeeping --------------------------------------------------------------

// Clears the flags of every recorded option so they can be searched again.
void resetopt();
// 0 when every option was consumed; else reports the first one left and 198
// ("type mismatch" and 109 for one naming a string variable where a numeric
// one is needed).
int chkopt();

// --- finders --------------------------------------------------------------------

// The search every finder uses: 1-based option number or 0. With wantarg the
// option must be followed by "(" (the tokenizer then stands after it),
// without it must not.
int workopt(const char* name, int min, int wantarg);
int workopt_lc(const char* name, int min, int wantarg);  // names compared ignoring case

// A bare option: 1 present, 0 when "no" followed by the name is present,
// else dflt.
int findopt(const char* name, int min, int dflt);
int findopt_lc(const char* name, int min, int dflt);
// The integer argument of name(#); dflt when absent or not a 32-bit integer
// (then the option is flagged incorrectly specified).
int findopta(const char* name, int min, int dflt);
// Up to maxcount numbers of name(numlist) into values; the count, 0 when
// absent or wrong.
int findoptv(const char* name, int min, double* values, int maxcount, int allowmissing);
int findoptv_lc(const char* name, int min, double* values, int maxcount, int allowmissing);
// The older form: numbers separated by commas.
int old_findoptv(const char* name, int min, double* values, int maxcount, int exactcase);
// The raw text of the argument into dest (size bytes); empty when absent or
// too long. Returns dest.
char* findargasis(const char* name, int min, char* dest, std::size_t size);
// The argument as blank-separated words with their quotes removed, at most
// maxwords of them; empty when absent or when it does not fit. Returns dest.
char* findargn(const char* name, int min, char* dest, std::size_t size, int maxwords);
// Copies the text from the tokenizer position (just after an option's "(")
// to the end of the argument into buf (macrolen bytes) and points the
// tokenizer at the copy. Returns buf.
char* cpyarg(char* buf);
// The argument read as a list of existing variables into out (max entries);
// the count, 0 when absent or wrong.
int findvlist(const char* name, int min, int* out, int max);
// The same for an option whose variables must be numeric: a string variable
// among them gives 0, and chkopt reports "type mismatch" (109).
int findnumvlist(const char* name, int min, int* out, int max);
// The file of using(filename) or, with saving, saving(filename[, replace])
// into path (at least 499 bytes): 1, 2 when replace was given, 0 absent or wrong.
int findusg(int min, char* path, int saving);
// level(#) into cilevel (the default when absent): 0 or 198.
int findlevel(int min);
int findlevellike(const char* name, int min);
// Settles the weight type (defaulttype for an unspecified weight); 1 when
// the weights are analytic.
int findscal(int defaulttype, int min);

// Range checks of option values: 0, or "<what> must be between <lo> and <hi>"
// and 198. dchkrange prints the bounds with "%5.3f"; NaN passes.
int chkrange(const char* what, int value, int lo, int hi);
int dchkrange(const char* what, double x, double lo, double hi);

}  // namespace talvo
