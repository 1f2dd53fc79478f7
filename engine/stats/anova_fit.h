// The analysis-of-variance model after parsing: the design cross products
// built straight from the terms, the factor levels, the column order, the
// fit and its postings, term sets and hypothesis matrices, the partial and
// sequential sums of squares, the table, and the term test after anova.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/stats/anova_rec.h"

namespace talvo {

// Variable kinds of the model record.
inline constexpr std::uint8_t kAnoCat = 0;
inline constexpr std::uint8_t kAnoCont = 1;
inline constexpr std::uint8_t kAnoUnclassified = 2;

// The options of the anova command.
struct anovaopts {
    std::uint8_t table = 1, regress = 0, output = 1, detail = 0;
    std::int32_t nrep = 0;
    std::int16_t repvars[4] = {0, 0, 0, 0};
    std::int32_t bse = -1, bseunit = -1, grouping = -1;
};

// A set of terms: count terms whose variables (model-variable indices) run
// ends[t-1] .. ends[t]-1 of tvars (as typed), svars (sorted within each
// term) and tops (the operator after each); dvars the distinct variables.
struct anotdf {
    std::int32_t count = 0;
    std::int32_t nvdist = 0;
    std::vector<std::int32_t> ends;
    std::vector<std::int16_t> tvars, svars, dvars;
    std::vector<std::uint8_t> tops;
};

// Entry field access by offset.
inline std::int32_t ano_errterm(const anovadf& r, int off) { return anold32(r.termlist.data() + off + 4); }
void ano_set_errterm(anovadf& r, int off, std::int32_t v);
// The 0-based list position of the entry at off, and the offset of position k.
int anogettermnum(const anovadf& r, int off);
int gettermptr(const anovadf& r, int k);

// Term sets.
void anosett(const anovadf& r, int off, anotdf& set);
void anoinitt(anotdf& set);
// 1: the entry is a term of the set; 2: it holds every variable of the set
// and further categorical ones only; 0 otherwise.
int compterm(const anovadf& r, int off, const anotdf& set);
// The model-form of each typed term; 147 when one is not a model term.
int anoverit(const anovadf& r, anotdf& set);

// The design pass: the cross products of the dependent variable, the
// constant and every cell into X (matsize x matsize), the sample marker,
// the centring value. 0, 146, 909, 2000, 2001 or the break value.
int anobuild(anovadf& r, const anovaopts& o, std::vector<double>& X);
// Level numbers and the cell order of every term; 0.
int anonumb(anovadf& r);
// The factor-level report; names from the stripe "vn" when fromsaved.
int anorptlv(const anovadf& r, bool fromsaved);
// Renumbers the columns term by term in term-number order and permutes X.
int anormat(anovadf& r, std::vector<double>& X);
// The fit: "vn", "anova", "regress", "mns", "xTy", "VCE" and "L".
int anohermi(const anovadf& r, std::vector<double>& X);
// (X'X)-(X'X) entries within 1e-7 of an integer of magnitude below 32000
// become that integer; rows and columns 0..m of a matsize-wide array.
void clean_smp(double* xx, int m);

// The hypothesis of one term set into H (p x k rows, row-major); 0 or a code.
int anohypo(const anovadf& r, const anotdf& set, std::vector<double>& H, int* p);
// The Wald sum of squares of H b = 0: ss, F against mse, df the rank.
int anotest(const std::vector<double>& H, int p, double* ss, double* F, int* df, double mse);

// The table: display 0 computes and posts the term results, 1 prints.
int anotab(const anovadf& r, int display);
// The stub pieces of a term and the table row.
void anostub(const anovadf& r, int off, const std::vector<std::string>& names, std::string s[4]);
// The stub pieces, one line each, the last left open at output level 0.
void ano_stubpieces(const std::string s[4]);
void ano_line(const std::string s[4], int df, int dfden, double ss, double F);
int ano_prtot(int kind, int w);
// The rule under a table head or an error-term row, for a stub width w.
void ano_seperat(int w);

// The test of a term list after anova ("a b / c|b"); text is the line
// after the word. -1 when no term was typed (the ordinary test applies).
int anova_term_test(const char* text);

// The label of coefficient col (0-based, the constant first when there is
// one): out1 the term's name for its first cell (else the levels), out2 the
// levels under it, out3 their continuation after the fourth variable.
void anohead(const anovadf& r, int col, const std::vector<std::string>& names, std::string out[3]);
// The same for the coefficient table of the current results.
bool ano_coef_label(int col, std::string* above, std::string* name);

// The names of the model variables (stripe "vn", else the dataset's).
std::vector<std::string> ano_names(const anovadf& r, bool fromsaved);

}  // namespace talvo
