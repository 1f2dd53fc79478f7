// The Kova statement compiler: the compile driver with its recovery from
// errors and breaks, the layout of a compiled unit, statements and control
// structures, and the storing of the finished unit as a function object.
// Function headers, declarations and the prologue are in kova_function.h.
#pragma once
#include <cstdint>

#include "engine/kova/compiler/kova_object.h"

namespace talvo {

struct exprtoklistdf;

// Compiles the unit the tokenizer is pointed at: 0 when it was stored, -1
// when the text holds no statement (only comments), 1 on an error.
int cc_compile();
// Abandons the compilation with "--Break--" while one is running.
void breakout();
void cc_istmt();
void cc_stmt();
int cc_stofunc();
mobjdf* m_mkfcn(int interactive, const char* name, std::int32_t words, std::int32_t cols,
                int eltype, const std::int32_t* code);
void addlinenum();
// The version number of a version statement times 100, or -1 when invalid.
int getlibnum(double v);

// The struct definition compiler and the built-in look-up (a row of the
// name table, or -1).
void cc_structdef();
int m_findbuiltin(const char* name);

// The compiler's hooks. The first three, when set, run instead of the struct
// definition compiler, the built-in look-up and the expression compiler
// proper (test doubles); pgmdump dumps a finished program (dumppgm, empty).
struct cchooksdf {
    void (*cc_structdef_hook)() = nullptr;
    int (*m_findbuiltin_hook)(const char* name) = nullptr;
    void (*cc_exprtok_hook)(exprtoklistdf* b, int first, int end) = nullptr;
    void (*pgmdump)() = nullptr;
};
extern cchooksdf cchooks;

// The optimiser.
void cc_optimize();

}  // namespace talvo
