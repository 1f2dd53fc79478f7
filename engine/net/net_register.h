// The register functions of the command files of engine/net.
#pragma once

namespace talvo {

class builtin_binder;

void register_builtins_sysdir(builtin_binder& b);
void register_builtins_checksum(builtin_binder& b);
void register_builtins_copy(builtin_binder& b);
void register_builtins_mkdir_rmdir(builtin_binder& b);
void register_builtins_net(builtin_binder& b);
void register_builtins_ado(builtin_binder& b);
void register_builtins_news(builtin_binder& b);
void register_builtins_update(builtin_binder& b);

}  // namespace talvo
