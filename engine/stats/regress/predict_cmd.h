// _predict: a new variable from the current estimation results.
#pragma once

namespace talvo {

class builtin_binder;

int predict();
void register_builtins_predict(builtin_binder& b);

}  // namespace talvo
