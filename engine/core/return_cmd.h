// The return and sreturn commands: r-class programs set the results they
// leave in r() when they end, s-class programs set s(), and anybody lists r()
// or s() and clears the pending results or s().
#pragma once

namespace talvo {

class builtin_binder;

// The class of the running level (pgmrun.program_class): 0 do-files, the
// keyboard and n-class programs, 1 r-class, 2 s-class, 3 e-class. The level
// code sets it when a program level starts and puts the caller's value back
// when it ends.
inline constexpr unsigned char kClassN = 0;
inline constexpr unsigned char kClassR = 1;
inline constexpr unsigned char kClassS = 2;
inline constexpr unsigned char kClassE = 3;

// The list subcommand of return, ereturn and sreturn at the tokenizer
// position: everything, or the names given. A return code. (result_lists.cpp)
int retval_parse_and_list(int family);
// The scalar subcommand of return and ereturn at the tokenizer position: a
// name and an expression, evaluated once and stored by set (the writer of
// r() or e()). A return code. (return_cmds.cpp)
int retval_parse_scalar(int (*set)(const char* name, double value));

// Handlers.
int retcmd();   // return
int sretcmd();  // sreturn
int retdrop();  // 9999
int sretdrop(); // 9999

// Services of other subsystems that these commands use, with stand-ins
// until their owners attach them. (The local subcommands go to the macro
// command's definition, macgen.)
struct return_hooks {
    // The matrix subcommand of return (kind 'R'): name, an optional "=", an
    // existing matrix and the option copy. The stand-in reports the source
    // matrix not found (111), as no matrix exists yet.
    int (*postmatrixcmd)(int kind);
};
return_hooks& returnhooks();
void reset_return_hooks();  // tests

// Binds return, sreturn and timer.
void register_builtins_results(builtin_binder& b);

}  // namespace talvo
