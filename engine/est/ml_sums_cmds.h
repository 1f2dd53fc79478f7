// mleval, mlsum, mlvecsum, mlmatsum, mlmatbysum and _mlmatbysum: the sums of
// likelihood evaluators written in the command language.
#pragma once

namespace talvo {

class builtin_binder;

int mleval();
int mlsum();
int mlvecsum();
int mlmatsum();
int mlmatbysum();
void register_builtins_mlsums(builtin_binder& b);

}  // namespace talvo
