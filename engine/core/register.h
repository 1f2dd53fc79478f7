// One register function per engine folder: each binds the handlers of its
// folder's command files to their rows of the command table (and installs
// the folder's hooks into the expression compiler and the level code).
// install_builtins (dispatch.cpp) calls every one of them once at start-up.
#pragma once

namespace talvo {

class builtin_binder;

void register_core(builtin_binder& b);
void register_output(builtin_binder& b);
void register_lang(builtin_binder& b);
void register_expr(builtin_binder& b);
void register_data(builtin_binder& b);
void register_files(builtin_binder& b);
void register_est(builtin_binder& b);
void register_matrix(builtin_binder& b);
void register_stats(builtin_binder& b);
void register_kova(builtin_binder& b);
void register_net(builtin_binder& b);
void register_graph(builtin_binder& b);

}  // namespace talvo
