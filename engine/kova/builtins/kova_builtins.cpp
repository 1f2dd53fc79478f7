// The built-in handler table (cbilist) with the handlers that belong to the
// machine itself (null, opcount()), and the push and pop primitives
// every built-in uses.
#include "engine/kova/builtins/kova_builtins.h"

#include "engine/kova/vm/kova_istmt.h"
#include "engine/kova/compiler/kova_object.h"
#include "engine/kova/vm/kova_values.h"

namespace talvo {

kova_bihandler cbilist[kKovaBuiltins] = {};

namespace {

void biunimplemented(int) { xrcstate.m_xrc = 3997; }
void bistub(int) { xrcstate.m_xrc = 3996; }

void biopcount(int) {
    mvm.m_xeqerrid = "opcount()";
    opldvoid();
    if (xrcstate.m_xrc == 0) mvm.m_xeqerrid = nullptr;
}

}  // namespace

void binull(int) {
    mvm.m_xeqerrid = "null()";
    xrcstate.m_xrc = 3995;
}

void kova_builtins_install() {
    for (auto& h : cbilist) h = bistub;
    cbilist[0] = biunimplemented;
    cbilist[4] = cbilist[229] = cbilist[230] = binull;
    cbilist[273] = biopcount;
    kova_bi_info_install();
    kova_bi_math_install();
    kova_bi_reduce_install();
    kova_bi_wrap_install();
    kova_bi_sym_install();
    kova_bi_logic_install();
    kova_bi_runif_install();
    kova_bi_rvar_install();
    kova_bi_string_install();
    kova_bi_regex_install();
    kova_bi_file_install();
    kova_bi_path_install();
    kova_bi_dir_install();
    kova_bi_data_install();
    kova_bi_view_install();
    kova_bi_varinfo_install();
    kova_bi_vallab_install();
    kova_bi_dschange_install();
    kova_bi_buf_install();
    kova_bi_sums_install();
    kova_bi_hash_install();
    kova_bi_console_install();
    kova_bi_sort_install();
    kova_bi_token_install();
    kova_bi_print_install();
    kova_bi_macro_install();
    kova_bi_scalar_install();
    kova_bi_matrix_install();
    kova_bi_ext_install();
    kova_bi_results_install();
    kova_bi_ghk_install();
    kova_bi_fft_install();
    kova_bi_svd_install();
    kova_bi_chol_install();
    kova_bi_lu_install();
    kova_bi_qr_install();
    kova_bi_svdla_install();
    kova_bi_eigen_install();
    kova_bi_cross_install();
    kova_bi_invsym_install();
    kova_bi_talvo_install();
    kova_bi_usb_install();
    kova_bi_xtgm_install();
    kova_bi_xtdpd_install();
    kova_bi_svy_install();
    kova_bi_robust_install();
}

bool kova_builtin_stubbed(int id) { return id >= 0 && id < kKovaBuiltins && cbilist[id] == bistub; }

void pushint(std::int32_t x) { pushdbl(static_cast<double>(x)); }
void pushhint(std::int64_t x) { pushdbl(static_cast<double>(x)); }

void pushstr(const char* text, std::int32_t len) {
    mobjdf* t = m_mkmat(m_tname, kElString, 1, 1);
    if (!t) return;
    if (selreplace(t, 0, text, len) || !m_push(t)) mo_freemat(t);
}

void popoff(int k) {
    while (k-- > 0) m_popfree();
    mvm.m_xeqerrid = nullptr;
}

}  // namespace talvo
