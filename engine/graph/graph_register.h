// The register functions of the graphics engine's command files.
#pragma once

namespace talvo {

class builtin_binder;

void register_builtins_serset(builtin_binder& b);
void register_builtins_natscale(builtin_binder& b);
void register_builtins_gprefs(builtin_binder& b);
void register_builtins_stypop(builtin_binder& b);
void register_builtins_gdi(builtin_binder& b);
void register_builtins_gedi(builtin_binder& b);
void register_builtins_splot(builtin_binder& b);
void register_builtins_asis(builtin_binder& b);
void register_builtins_gph(builtin_binder& b);

}  // namespace talvo
