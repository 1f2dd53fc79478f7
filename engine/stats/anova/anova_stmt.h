// The pieces of the model statement shared by anova and manova: one term
// read from the tokenizer, the repeated-term check, posting an entry to the
// term list with its error term, the variable classes, the repeated
// categorical variables and the term numbers. Each works on either record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/stats/anova/anova_rec.h"

namespace talvo {

// A new, empty working record sized by matsize (constant on).
template <class R>
std::unique_ptr<R> ano_newrecord();
// The command level of anova (manova): a replay when the line starts with a
// keyword (the saved record loaded; 301 when the last estimates are not
// this command's), else a new record whose statement is skipped (manova
// through its "="); then if, in, weights and options; the tokenizer is left
// at the statement. 0 or the failure's code.
template <class R>
int anoprse_u(std::unique_ptr<R>& rec, bool* replay);
// A failed fit: the estimation results go (the sample marker was
// rewritten), 2000 and 2001 print their messages.
int ano_buildfail(int rc);
// A line of text at the error output level.
void ano_errline(const char* text);

// The index of a dataset variable among the model variables; -1 when absent.
template <class R>
int ano_stvn(const R& r, int dsvar);
inline int mano_stvn(const manovadf& r, int dsvar) { return ano_stvn(r, dsvar); }

// One term from the current token: its dataset variables and operators.
int fillterm(int vars[8], int* n, std::uint8_t ops[8]);
// The words of an option's argument.
std::vector<std::string> ano_words(const char* buf);

// The terms of the statement from the current token up to a keyword or "[":
// terms, "/" before error terms, a trailing "/". 0 or the code of the
// failure (printed).
template <class R>
int anoterms(R& r);
// The classes from category()/class() and continuous(); 142, 143, 144.
template <class R>
int settype(R& r);
// hascont of every entry; 140 for a categorical variable twice in a term.
template <class R>
int chkdup(R& r);
// Term numbers: fewer variables first (an exchange sort, not stable).
template <class R>
int sortterm(R& r);

}  // namespace talvo
