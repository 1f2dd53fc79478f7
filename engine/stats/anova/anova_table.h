// The term results of an anova and how they are shown: the table of the
// partial or sequential sums of squares, the stub pieces and names of terms
// that the manova and repeated-measures tables share, the labels of the
// coefficients, and the term test after anova with its term-list parse.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/stats/anova/anova_fit.h"

namespace talvo {

// The table: display 0 computes and posts the term results, 1 prints.
int anotab(const anovadf& r, int display);
// The stub pieces of a term and the table row.
template <class R>
void anostub(const R& r, int off, const std::vector<std::string>& names, std::string s[4]);
inline void manostub(const manovadf& r, int off, const std::vector<std::string>& names, std::string s[4]) {
    anostub(r, off, names, s);
}
// 1 + the longest stub piece, at least 11 and at most 24.
template <class R>
int findstublen(const R& r, const std::vector<std::string>& names);
// A term's name: its variables joined by "*" and "|".
template <class R>
std::string termname(const R& r, int off, const std::vector<std::string>& names);
// The stub pieces, one line each, the last left open at output level 0.
void ano_stubpieces(const std::string s[4]);
void ano_line(const std::string s[4], int df, int dfden, double ss, double F);
int ano_prtot(int kind, int w);
// The rule under a table head or an error-term row, for a stub width w.
void ano_seperat(int w);

// The label of coefficient col (0-based, the constant first when there is
// one): out1 the term's name for its first cell (else the levels), out2 the
// levels under it, out3 their continuation after the fourth variable.
void anohead(const anovadf& r, int col, const std::vector<std::string>& names, std::string out[3]);
// The same for the coefficient table of the current results.
bool ano_coef_label(int col, std::string* above, std::string* name);

// The test of a term list after anova ("a b / c|b"); text is the line
// after the word. -1 when no term was typed (the ordinary test applies).
int anova_term_test(const char* text);

// The typed term list after test or manovatest: names (of the model's
// variables, unique abbreviations allowed) and "*", "|", up to the end of
// the tokens or a "/", into set, checked against the model (111, 147, 198).
template <class R>
int doterms(const R& r, const std::vector<std::string>& names, const std::vector<std::string>& tk, std::size_t* i,
            anotdf& set);
// The label lines (at most 24 characters, "etc." when more is left) of a
// term set; the longest length.
int sethdr(const anotdf& set, const std::vector<std::string>& names, std::string l[4]);
// Splits a term list into names and the characters "*", "|", "/".
std::vector<std::string> termtokens(const std::string& s);

}  // namespace talvo
