// Factor-variable levels and parse information: the sample information of a
// factor-variable list (observations, sum of weights, means of variable
// terms, levels and shares of factors and interactions), the implicit
// variables, the fv_parinfo_ accessors that fall back on the plain varlist,
// and the fvdescribe command.
#pragma once
#include <cstdint>
#include <string>

namespace talvo {

class builtin_binder;
struct fvtocdf;

// Accessors over the current list (prsperm.parinfo.toc). Codes: 171 sample
// information not computed, 172 terms not read, 173 position out of range.
int fv_parinfo_nterms();
int fv_parinfo_nfactors();
int fv_parinfo_ninteractions();
int fv_parinfo_nobs();
double fv_parinfo_sumw();
int fv_parinfo_setinfo();
int fv_parinfo_complete();
int fv_parinfo_fixrcp();
int fv_parinfo_varlist();
int fv_parinfo_ivars();
int fv_parinfo_lnvar();
double fv_parinfo_data(int i, std::int32_t j);
double fv_parinfo_mean(int i);
double fv_parinfo_sum(int i);
int fv_parinfo_drop(int i);
// The display names from element (or term) k on, joined by blanks, into out.
int fv_parinfo_fvlist(std::string& out, int k);
int fv_parinfo_insert_var(std::int32_t v, const char* name, int pos);

// The workers, on a given list.
int fv_fixrcp(fvtocdf& toc);
// Sample information over the observations whose marker byte is nonzero;
// weight: the weight work variable (0: none).
int fv_setinfo(fvtocdf& toc, std::int32_t marker, std::int32_t weight);
int fv_build_ivars(fvtocdf& toc);
int fv_drop(fvtocdf& toc, int i);
double fv_mean(fvtocdf& toc, int i);
double fv_sum(fvtocdf& toc, int i);
double fv_data(fvtocdf& toc, int i, std::int32_t j);
int fv_fixvarlist(fvtocdf& toc);
int fv_rebuild_fvlist(fvtocdf& toc, std::string& out, int first);
int fv_insert_var(fvtocdf& toc, std::int32_t v, const char* name, int pos);
// The operator-prefixed name of a term entry.
std::string fv_term_realopvarname(fvtocdf& toc, int entry);
// Prints the report of a list.
void fv_report(fvtocdf& toc);

// "variable", "factor" or "interaction".
const char* fv_kind_name(std::int32_t kind);

// The fvdescribe command (fvdescribe_cmd.cpp).
int fvdescribe();

// Binds fvdescribe.
void register_builtins_fvlevels(builtin_binder& b);

}  // namespace talvo
