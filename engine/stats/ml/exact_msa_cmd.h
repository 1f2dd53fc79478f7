// _exact_msa: the exact logistic and Poisson sample space (see exact_msa_cmd.cpp).
#pragma once

namespace talvo {

class builtin_binder;

int exact_msa();
void register_builtins_exact_msa(builtin_binder& b);

}  // namespace talvo
