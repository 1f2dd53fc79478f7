// The analysis-of-variance model after parsing: the design cross products
// built straight from the terms, the factor levels, the column order, the
// fit and its postings, term sets, hypothesis matrices and their Wald test,
// and the saved model for coefficient references. The sums of squares per
// term, the table and the term test are in anova_table.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/stats/anova/anova_rec.h"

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

// The anova and manova twins are one code over the record type R (anovadf
// or manovadf); these tell the records apart. In the design the dependent
// variables take indexes 0..ndeps-1 (anova: 1) and the constant ndeps, so
// the first cell is column ndeps + 1.
inline int ano_ndeps(const anovadf&) { return 1; }
inline int ano_ndeps(const manovadf& r) { return r.ndeps; }
inline int ano_depvar(const anovadf& r, int) { return r.depvar; }
inline int ano_depvar(const manovadf& r, int a) { return r.depvars[static_cast<std::size_t>(a)]; }
inline double& ano_ymean(anovadf& r, int) { return r.ymean; }
inline double& ano_ymean(manovadf& r, int a) { return r.ymean[static_cast<std::size_t>(a)]; }
inline double ano_ymean(const anovadf& r, int) { return r.ymean; }
inline double ano_ymean(const manovadf& r, int a) { return r.ymean[static_cast<std::size_t>(a)]; }
// The stripe of the model variables' names, the estimable functions and
// the hypothesis matrix of a term.
inline const char* ano_vnname(const anovadf&) { return "vn"; }
inline const char* ano_vnname(const manovadf&) { return "mvn"; }
inline const char* ano_lname(const anovadf&) { return "L"; }
inline const char* ano_lname(const manovadf&) { return "mL"; }
inline const char* ano_hname(const anovadf&) { return "H"; }
inline const char* ano_hname(const manovadf&) { return "mH"; }

// Entry field access by offset.
template <class R>
std::int32_t ano_errterm(const R& r, int off) { return anold32(r.termlist.data() + off + 4); }
template <class R>
void ano_set_errterm(R& r, int off, std::int32_t v);
// The 0-based list position of the entry at off, and the offset of position k.
template <class R>
int anogettermnum(const R& r, int off);
template <class R>
int gettermptr(const R& r, int k);

// Term sets.
template <class R>
void anosett(const R& r, int off, anotdf& set);
void anoinitt(anotdf& set);
// 1: the entry is a term of the set; 2: it holds every variable of the set
// and further categorical ones only; 0 otherwise.
template <class R>
int compterm(const R& r, int off, const anotdf& set);
// The model-form of each typed term; 147 when one is not a model term.
template <class R>
int anoverit(const R& r, anotdf& set);
inline void manosett(const manovadf& r, int off, anotdf& set) { anosett(r, off, set); }
inline void manoinitt(anotdf& set) { anoinitt(set); }
inline int manoverit(const manovadf& r, anotdf& set) { return anoverit(r, set); }

// The design pass: the cross products of the dependent variable, the
// constant and every cell into X (matsize x matsize), the sample marker,
// the centring value. 0, 146, 909, 2000, 2001 or the break value.
int anobuild(anovadf& r, const anovaopts& o, std::vector<double>& X);
// The same for manova: every dependent variable centred, nobs the sum of
// weights.
int manobuild(manovadf& r, std::vector<double>& X);
// Level numbers and the cell order of every term; 0.
template <class R>
int anonumb(R& r);
// The factor-level report; names from the stripe "vn" ("mvn") when
// fromsaved. Manova closes it with a rule.
template <class R>
int anorptlv(const R& r, bool fromsaved);
// Renumbers the columns term by term in term-number order and permutes X
// (the dependent variables and the constant stay in place).
template <class R>
int anormat(R& r, std::vector<double>& X);
inline int manonumb(manovadf& r) { return anonumb(r); }
inline int manorptlv(const manovadf& r, bool fromsaved) { return anorptlv(r, fromsaved); }
inline int manormat(manovadf& r, std::vector<double>& X) { return anormat(r, X); }
// The fit: "vn", "anova", "regress", "mns", "xTy", "VCE" and "L".
int anohermi(const anovadf& r, std::vector<double>& X);
// matrin on the block lo..hi at the anova tolerance (tol r 0, tol 1 = tol
// 2), both settings restored on every path.
int ano_sweep(double* X, int lo, int hi);
// A dense row-major copy of the stored matrix name of a family; false when
// it is absent.
bool ano_loadmat(const char* name, int family, std::vector<double>& m, int* rows, int* cols);
// (X'X)-(X'X) entries within 1e-7 of an integer of magnitude below 32000
// become that integer; rows and columns 0..m of a matsize-wide array.
void clean_smp(double* xx, int m);

// The hypothesis of one term set into H (p x k rows, row-major), also
// stored as "H" (manova: from "mL" into "mH"); 0 or a code.
template <class R>
int anohypo(const R& r, const anotdf& set, std::vector<double>& H, int* p);
inline int manohypo(const manovadf& r, const anotdf& set, std::vector<double>& H, int* p) { return anohypo(r, set, H, p); }
// The Wald sum of squares of H b = 0: ss, F against mse, df the rank.
int anotest(const std::vector<double>& H, int p, double* ss, double* F, int* df, double mse);

// The saved model of the current anova (class 2) or manova (class 9)
// results for the coefficient references _b[a[2]*b[1]]; false when none is
// kept. Installed as anovahooks.usb_load_model.
struct usbmodel;
bool ano_usb_model(int cls, usbmodel* m);

// The names of the model variables (stripe "vn"/"mvn", else the dataset's).
template <class R>
std::vector<std::string> ano_names(const R& r, bool fromsaved);

}  // namespace talvo
