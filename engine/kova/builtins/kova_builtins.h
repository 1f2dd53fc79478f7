// The built-in handler table and the calling protocol's stack primitives.
#pragma once
#include <cstdint>

namespace talvo {

inline constexpr int kKovaBuiltins = 470;

using kova_bihandler = void (*)(int nargs);
// The handler table of the built-ins, filled once by the family install
// routines at start-up; a dispatch table, not state.
extern kova_bihandler cbilist[kKovaBuiltins];

// Fills cbilist: 0 unimplemented (3997), the null handler for 4, 229, 230,
// opcount() at 273, the families of standard built-ins below, and the stub
// (3996) everywhere else.
void kova_builtins_install();
bool kova_builtin_stubbed(int id);  // still the 3996 stub
// The families of the standard built-ins, one file each: information and
// constructors (kova_bi_info.cpp), elementwise mathematics (kova_bi_math.cpp),
// reductions (kova_bi_reduce.cpp), wrappers of scalar functions with the date
// parsers (kova_bi_wrap.cpp), relative differences, symmetry and in-place
// transposition (kova_bi_sym.cpp), logical tests, edits and system values
// (kova_bi_logic.cpp), uniform numbers, error exits and timers
// (kova_bi_runif.cpp), variates and discrete distributions (kova_bi_rvar.cpp),
// strings (kova_bi_string.cpp), regular expressions and wildcard matching
// (kova_bi_regex.cpp), files (kova_bi_file.cpp), file names
// (kova_bi_path.cpp), directories (kova_bi_dir.cpp), binary buffers
// (kova_bi_buf.cpp), diagonals, trace products and running sums
// (kova_bi_sums.cpp), hashing and special matrices (kova_bi_hash.cpp),
// paging, the break key and system queries (kova_bi_console.cpp),
// sorting (kova_bi_sort.cpp), tokens, substitution and number conversion
// (kova_bi_token.cpp), printing (kova_bi_print.cpp), external variables
// (kova_bi_ext.cpp).
void kova_bi_info_install();
void kova_bi_math_install();
void kova_bi_reduce_install();
void kova_bi_wrap_install();
void kova_bi_sym_install();
void kova_bi_logic_install();
void kova_bi_runif_install();
void kova_bi_rvar_install();
void kova_bi_string_install();
void kova_bi_regex_install();
void kova_bi_file_install();
void kova_bi_path_install();
void kova_bi_dir_install();
void kova_bi_buf_install();
void kova_bi_sums_install();
void kova_bi_hash_install();
void kova_bi_console_install();
void kova_bi_sort_install();
void kova_bi_token_install();
void kova_bi_print_install();
void kova_bi_ext_install();
// Numerical linear algebra: weighted cross products (kova_bi_cross.cpp over
// the kernels of kova_xprod.cpp) and the sweep inverse (kova_bi_invsym.cpp).
void kova_bi_cross_install();
void kova_bi_invsym_install();
// The panel loops of the dynamic-panel GMM estimators (kova_bi_xtdpd.cpp).
void kova_bi_xtdpd_install();
// The dataset from Kova: data access (kova_bi_data.cpp), views and
// selection (kova_bi_view.cpp), variable information (kova_bi_varinfo.cpp),
// value labels (kova_bi_vallab.cpp), adding and dropping observations and
// variables with operated variables (kova_bi_dschange.cpp).
void kova_bi_data_install();
void kova_bi_view_install();
void kova_bi_varinfo_install();
void kova_bi_vallab_install();
void kova_bi_dschange_install();
// Host objects: macros with the name designator (kova_bi_macro.cpp),
// scalars (kova_bi_scalar.cpp), matrices and stripes (kova_bi_matrix.cpp),
// stored results, c() values and name directories (kova_bi_results.cpp).
void kova_bi_macro_install();
void kova_bi_scalar_install();
void kova_bi_matrix_install();
void kova_bi_results_install();
// Numerical built-ins without LAPACK: the GHK simulator (kova_bi_ghk.cpp),
// Halton sequences, transforms and Chebyshev series (kova_bi_fft.cpp), the
// own singular value decomposition and generalised inverse
// (kova_bi_svd.cpp).
void kova_bi_ghk_install();
void kova_bi_fft_install();
void kova_bi_svd_install();
// The LAPACK decompositions: Cholesky (kova_bi_chol.cpp), LU factor, solve
// and inverse (kova_bi_lu.cpp), pivoted QR (kova_bi_qr.cpp), the singular
// value decomposition (kova_bi_svdla.cpp), eigen systems (kova_bi_eigen.cpp).
void kova_bi_chol_install();
void kova_bi_lu_install();
void kova_bi_qr_install();
void kova_bi_svdla_install();
void kova_bi_eigen_install();
void kova_bi_talvo_install();
void kova_bi_usb_install();
// The mixed-model assembly and likelihood built-ins (kova_bi_xtgm.cpp).
void kova_bi_xtgm_install();
// Survey and robust variances (engine/kova/survey): _svy and _robust.
void kova_bi_svy_install();
void kova_bi_robust_install();

struct mobjdf;
// Rearranges a real or complex array into the storage order of its
// transpose, in place; the caller exchanges the row and column counts. 0, or
// 1 with m_xrc set (3102, 3251, 3103, 3900) and the value untouched.
int m_transposeonly(mobjdf* a);
// Relative difference of the complex numbers a + bi and c + di.
double creldif(double a, double b, double c, double d);
// The largest relative difference of a value from its real part.
double mreldifre_u(const mobjdf* x);
// A checked square real or complex array replaced in place by its lower
// Cholesky factor, or by missing values on and below the diagonal and zeros
// above when it is not positive definite or holds a missing value (m_xrc 1
// after a break, 3930 after a library argument error).
void bi_cholesky_u(mobjdf* a);

void binull(int nargs);
void pushint(std::int32_t x);
void pushhint(std::int64_t x);
void pushstr(const char* text, std::int32_t len);
void popoff(int k);

}  // namespace talvo
